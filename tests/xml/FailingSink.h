// A sink for the XML writer tests that fails like a full disk.
#pragma once

#include <string>
#include <string_view>

#include "xml/XmlExportSink.h"

namespace xmlfixtures {

// Passes everything to a real temporary file but fails the Nth write, or the
// commit, the way a full disk would.
class FailingSink : public XmlExportSink {
 public:
  explicit FailingSink(int failWrite, bool failCommit = false) : failWrite_(failWrite), failCommit_(failCommit) {}
  bool Open(const std::string& path, std::string* error) override { return real_.Open(path, error); }
  bool Write(std::string_view bytes, std::string* error) override {
    if (++writes == failWrite_) {
      // Half of the piece reaches the file before the disk is full.
      real_.Write(bytes.substr(0, bytes.size() / 2), error);
      *error = "No space left on device";
      return false;
    }
    return real_.Write(bytes, error);
  }
  bool Commit(std::string* error) override {
    if (failCommit_) {
      *error = "Input/output error";
      return false;
    }
    return real_.Commit(error);
  }
  void Discard() noexcept override { real_.Discard(); }

  int writes = 0;

 private:
  TempFileSink real_;
  int failWrite_;
  bool failCommit_;
};

}  // namespace xmlfixtures
