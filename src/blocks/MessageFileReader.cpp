#include "blocks/MessageFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "base/SException.h"

namespace {

// Reading message files has always been the block parser's part: its errors
// keep the module name that users, logs and batch error files show.
[[noreturn]] void Fail(const std::string& message, int line) {
  throw SException(message, "BlockParser", line);
}

}  // namespace

MessageFileReader::MessageFileReader(const SplitOptions& options) : options_(options) {}

MessageFileReader::~MessageFileReader() { Close(); }

void MessageFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void MessageFileReader::Reset() {
  Close();
  splitter_.reset();
  working_.Clear();
  splitter_ = std::make_unique<BlockSplitter>(working_, options_);
  text_ = std::string_view();
  input_done_ = handed_over_ = false;
  status_ = BlockSplitter::Status::kGoOn;
  bytes_read_ = 0;
}

void MessageFileReader::Open(const std::string& path) {
  try {
    Reset();
    if (!buffer_) buffer_.reset(new char[kReadSize]);
  } catch (const std::bad_alloc&) {
    Fail("Can't allocate memory.", __LINE__);
  }
  from_text_ = false;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) {
    input_done_ = handed_over_ = true;
    Fail("Can't open SWIFT file " + path, __LINE__);
  }
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void MessageFileReader::OpenText(std::string_view bytes) {
  try {
    Reset();
  } catch (const std::bad_alloc&) {
    Fail("Can't allocate memory.", __LINE__);
  }
  from_text_ = true;
  text_ = bytes;
}

bool MessageFileReader::Next(SwiftRawMessageList& out, int wanted) {
  out.Clear();
  if (handed_over_) return false;
  const std::size_t at_least = static_cast<std::size_t>(std::max(wanted, 1));
  try {
    while (!input_done_ && splitter_->FinalCount() < at_least) ReadMore();
    splitter_->TakeFinal(out);
  } catch (const std::bad_alloc&) {
    Fail("Can't allocate memory.", __LINE__);
  }
  if (!input_done_) return true;
  handed_over_ = true;
  return false;
}

void MessageFileReader::ReadMore() {
  const char* data = nullptr;
  std::size_t size = 0;
  if (from_text_) {
    const auto at = static_cast<std::size_t>(bytes_read_);
    size = std::min(kReadSize, text_.size() - at);
    data = text_.data() + at;
  } else {
    ssize_t got = 0;
    do {
      got = ::read(fd_, buffer_.get(), kReadSize);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
      const int error = errno;
      Close();
      input_done_ = handed_over_ = true;
      Fail(std::string("Error while parsing SWIFT file: ") + std::strerror(error), __LINE__);
    }
    size = static_cast<std::size_t>(got);
    data = buffer_.get();
  }
  if (size == 0) {
    EndOfInput();
    return;
  }
  bytes_read_ += static_cast<std::int64_t>(size);
  if (splitter_->Feed(data, size) == BlockSplitter::Status::kLimitReached) EndOfInput();
}

void MessageFileReader::EndOfInput() {
  Close();
  input_done_ = true;
  status_ = splitter_->Finish();
}
