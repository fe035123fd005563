#include "import/HoldFileSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/AppLog.h"
#include "base/MessageBox.h"

namespace {
constexpr std::size_t kFlushSize = std::size_t{1} << 20;
}  // namespace

HoldFileSink::HoldFileSink(std::string holdFilePathSetting, std::string path)
    : setting_(std::move(holdFilePathSetting)), path_(std::move(path)) {}

HoldFileSink::~HoldFileSink() { CloseFile(); }

bool HoldFileSink::OpenFile(std::string* error) {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    *error = std::strerror(errno);
    return false;
  }
  return true;
}

bool HoldFileSink::WriteFile(std::string_view bytes, std::string* error) {
  // A write that fails halfway is cut back, so the file ends with a whole message.
  struct stat before {};
  const bool sized = ::fstat(fd_, &before) == 0;
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = std::strerror(errno);
      if (sized && ::ftruncate(fd_, before.st_size) != 0) *error += " (the last message may be cut)";
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void HoldFileSink::CloseFile() {
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && writeError_.empty()) writeError_ = std::strerror(errno);
    fd_ = -1;
  }
}

void HoldFileSink::Write(std::string_view bytes) {
  if (setting_.empty() || openFailed_ || !writeError_.empty()) return;
  if (fd_ < 0) {
    std::string error;
    if (!OpenFile(&error)) {
      openFailed_ = true;
      AppLog::Instance().Write("Hold file " + path_ + ": " + error);
      return;
    }
  }
  buffer_.append(bytes);
}

void HoldFileSink::EndMessage() {
  if (buffer_.size() < kFlushSize || fd_ < 0 || !writeError_.empty()) return;
  std::string error;
  if (!WriteFile(buffer_, &error)) writeError_ = error.empty() ? "write failed" : error;
  buffer_.clear();
}

ImportSink::Result HoldFileSink::Consume(SwiftImport& /*import*/, const ImportChunk& chunk) {
  auto piece = chunk.held.begin();
  auto writePiecesBefore = [&](int number) {
    for (; piece != chunk.held.end() && piece->number < number; ++piece) {
      ++rejected_;
      Write(piece->text);
      EndMessage();
    }
  };
  for (const SwiftParsedMessage& m : chunk.messages) {
    if (m.loadError != 1) continue;
    writePiecesBefore(m.number);
    ++rejected_;
    for (std::string_view block : {m.BasicHeaderText(), m.ApplicationHeaderText(), m.UserHeaderText(),
                                   m.TextBlockText(), m.TrailerText()}) {
      Write(block);
    }
    EndMessage();
  }
  writePiecesBefore(chunk.firstNumber + chunk.numbers);
  return Result::kGoOn;
}

void HoldFileSink::Finish(SwiftImport& import, bool /*complete*/) {
  if (fd_ >= 0 && !buffer_.empty() && writeError_.empty()) {
    std::string error;
    if (!WriteFile(buffer_, &error)) writeError_ = error.empty() ? "write failed" : error;
  }
  buffer_.clear();
  CloseFile();
  if (rejected_ == 0) return;
  if (setting_.empty()) {
    const std::string text = "Error in Database Setup: Value 'HoldFilePath' is empty.";
    AppLog::Instance().Write(text);
    ShowMessage(text, msgbox::kIconWarning);
    return;
  }
  char text[64];
  std::snprintf(text, sizeof text, "Write %d rejected messages to hold file ", rejected_);
  const std::string notice = text + path_ + ".";
  AppLog::Instance().Write(notice);
  import.logLines.push_back(notice);
  std::string failure;
  if (openFailed_) {
    failure = "Can't open hold file " + path_;
  } else if (!writeError_.empty()) {
    failure = "Can't write hold file " + path_ + ": " + writeError_;
  }
  if (!failure.empty()) {
    AppLog::Instance().Write(failure);
    ShowMessage(failure, msgbox::kIconWarning);
  }
}
