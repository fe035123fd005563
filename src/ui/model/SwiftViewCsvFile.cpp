#include "ui/model/SwiftViewCsvFile.h"

bool SwiftViewCsvFile::Open(const std::string& path, std::string* error) {
  Discard();
  if (path.empty()) {
    *error = "No file name";
    return false;
  }
  if (!file_.Open(path, error)) return false;
  buffer_.clear();
  buffer_.reserve(kBlockSize + kBlockSize / 4);
  return true;
}

bool SwiftViewCsvFile::Flush(std::string* error) {
  if (!file_.IsOpen()) {
    *error = "File not open";
    return false;
  }
  if (!file_.Write(buffer_, error)) {
    Discard();
    return false;
  }
  buffer_.clear();
  return true;
}

bool SwiftViewCsvFile::Commit(std::string* error) {
  if (!Flush(error)) return false;
  return file_.Commit(error);
}

void SwiftViewCsvFile::Discard() noexcept {
  file_.Discard();
  buffer_.clear();
}
