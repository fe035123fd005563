// settings-import: merges ./Quorvale.reg into the settings store of the current
// user without asking. A missing file, or one that is not a registry export
// (no header, unreadable lines), changes nothing. Keys outside the program's
// own key and unsupported value kinds are left out. Arguments are ignored;
// problems go to standard error; the exit code is always 0.
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/LogSink.h"
#include "base/RegFile.h"
#include "base/SettingsStore.h"

namespace {

constexpr char kTransferFile[] = "./Quorvale.reg";
constexpr std::streamoff kMaxFileBytes = std::streamoff{64} << 20;

void Import() {
  std::error_code ec;
  const bool there = std::filesystem::exists(kTransferFile, ec);
  if (ec) {
    logsink::Write(std::string("Cannot read ") + kTransferFile + ": " + ec.message() + "; nothing imported");
    return;
  }
  if (!there) return;  // nothing to import is not a problem
  if (!std::filesystem::is_regular_file(kTransferFile, ec)) {
    logsink::Write(std::string(kTransferFile) + " is not a file; nothing imported");
    return;
  }
  std::ifstream in(kTransferFile, std::ios::binary);
  if (!in) {
    logsink::Write(std::string("Cannot open ") + kTransferFile + "; nothing imported");
    return;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > kMaxFileBytes) {
    logsink::Write(std::string(kTransferFile) + " is too large; nothing imported");
    return;
  }
  in.seekg(0);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    logsink::Write(std::string("Cannot read ") + kTransferFile + "; nothing imported");
    return;
  }
  const regfile::ParseResult parsed = regfile::Parse(bytes);
  for (const auto& note : parsed.notes) logsink::Write(std::string(kTransferFile) + ": " + note);
  if (!parsed.header_ok || parsed.damage > 0) {
    logsink::Write(std::string(kTransferFile) + " is not a readable registry export; nothing imported");
    return;
  }
  SettingsStore::Instance().Apply(parsed.changes);
}

}  // namespace

int main() {
  logsink::UseStandardError();
  try {
    Import();
  } catch (const std::exception& e) {
    logsink::Write(std::string("settings-import: ") + e.what());
  } catch (...) {
    logsink::Write("settings-import: unexpected failure");
  }
  return 0;
}
