#include "blocks/BlockParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <new>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "blocks/BlockSplitter.h"

namespace {

constexpr std::size_t kReadBufferSize = std::size_t{512} << 10;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

int Result(BlockSplitter::Status status) {
  if (status != BlockSplitter::Status::kNoValidMessage) return 0;
  ShowMessage(BlockParser::kNoValidMessageText, msgbox::kIconWarning);
  return -1;
}

}  // namespace

int BlockParser::ReadSwiftFile(const std::string& path, SwiftRawMessageList& list,
                               const SplitOptions& options) {
  list.Clear();
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) THROW_SEXCEPTION("Can't open SWIFT file " + path);
  ::posix_fadvise(file.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  BlockSplitter::Status status = BlockSplitter::Status::kGoOn;
  try {
    std::unique_ptr<char[]> buffer(new char[kReadBufferSize]);
    BlockSplitter splitter(list, options);
    for (;;) {
      const ssize_t got = ::read(file.get(), buffer.get(), kReadBufferSize);
      if (got < 0) {
        if (errno == EINTR) continue;
        THROW_SEXCEPTION(std::string("Error while parsing SWIFT file: ") + std::strerror(errno));
      }
      if (got == 0) {
        status = splitter.Finish();
        break;
      }
      status = splitter.Feed(buffer.get(), static_cast<std::size_t>(got));
      if (status != BlockSplitter::Status::kGoOn) {
        if (status == BlockSplitter::Status::kLimitReached) splitter.Finish();
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    THROW_SEXCEPTION("Can't allocate memory.");
  }
  return Result(status);
}

int BlockParser::ReadSwiftFile(const std::string& path, SwiftRawMessageList& list,
                               const std::vector<std::string>& typeFilter, bool replace,
                               const std::string& replaceThis, const std::string& replaceBy, long maxMessages,
                               bool removeWrapper) {
  SplitOptions options;
  options.type_filter = typeFilter;
  options.replace = replace;
  options.replace_this = replaceThis;
  options.replace_by = replaceBy;
  options.max_messages = maxMessages;
  options.remove_wrapper = removeWrapper;
  return ReadSwiftFile(path, list, options);
}

int BlockParser::ReadSwiftText(std::string_view bytes, SwiftRawMessageList& list,
                               const SplitOptions& options) {
  list.Clear();
  BlockSplitter::Status status = BlockSplitter::Status::kGoOn;
  try {
    BlockSplitter splitter(list, options);
    status = splitter.Feed(bytes.data(), bytes.size());
    if (status != BlockSplitter::Status::kNoValidMessage) status = splitter.Finish();
  } catch (const std::bad_alloc&) {
    THROW_SEXCEPTION("Can't allocate memory.");
  }
  return Result(status);
}
