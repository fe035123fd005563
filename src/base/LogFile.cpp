#include "base/LogFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Unbuffered: a line is complete in the file once Write returns, and a
// failure is seen by the Write that caused it, not by a later flush.
class DescriptorLogFile final : public LogFile {
 public:
  explicit DescriptorLogFile(int fd) : fd_(fd) {}
  ~DescriptorLogFile() override { ::close(fd_); }
  DescriptorLogFile(const DescriptorLogFile&) = delete;
  DescriptorLogFile& operator=(const DescriptorLogFile&) = delete;

  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        error_ = std::strerror(errno);
        return false;
      }
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  bool Flush() override { return true; }
  const std::string& Error() const override { return error_; }

 private:
  int fd_;
  std::string error_;
};

}  // namespace

std::unique_ptr<LogFile> OpenLogFile(const std::string& path, LogFileMode mode, std::string* error) {
  const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (mode == LogFileMode::kAppend ? O_APPEND : O_TRUNC);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) {
    if (error) *error = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<DescriptorLogFile>(fd);
}
