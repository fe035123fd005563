// settings-export: writes the whole settings store of the current user to
// ./Quorvale.reg (REGEDIT4, CRLF), replacing an existing file. Arguments are
// ignored; problems go to standard error; the exit code is always 0.
#include <exception>
#include <string>

#include "base/AtomicFile.h"
#include "base/LogSink.h"
#include "base/RegFile.h"
#include "base/SettingsStore.h"

namespace {

constexpr char kTransferFile[] = "./Quorvale.reg";

void Export() {
  const std::string text = regfile::Write(SettingsStore::Instance().Snapshot());
  std::string error;
  if (!atomicfile::WriteFileAtomically(kTransferFile, text, 0666, &error)) {
    logsink::Write(std::string("Cannot write ") + kTransferFile + ": " + error);
  }
}

}  // namespace

int main() {
  logsink::UseStandardError();
  try {
    Export();
  } catch (const std::exception& e) {
    logsink::Write(std::string("settings-export: ") + e.what());
  } catch (...) {
    logsink::Write("settings-export: unexpected failure");
  }
  return 0;
}
