#include "ui/model/SwiftViewCsvFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

bool SwiftViewCsvFile::Open(const std::string& path, std::string* error) {
  Discard();
  if (path.empty()) {
    *error = "No file name";
    return false;
  }
  struct stat target {};
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) {
      *error = Reason(EISDIR);
      return false;
    }
    if (::access(path.c_str(), W_OK) != 0) {
      *error = Reason(errno);
      return false;
    }
  }
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp = folder + "/.tmp-" + name + "-XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = Reason(errno);
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::fchmod(fd, 0666 & ~mask) != 0) {
    *error = Reason(errno);
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  fd_ = fd;
  path_ = path;
  tempPath_ = std::move(temp);
  buffer_.clear();
  buffer_.reserve(kBlockSize + kBlockSize / 4);
  return true;
}

bool SwiftViewCsvFile::Flush(std::string* error) {
  if (fd_ < 0) {
    *error = "File not open";
    return false;
  }
  const char* data = buffer_.data();
  std::size_t left = buffer_.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = Reason(errno);
      Discard();
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  buffer_.clear();
  return true;
}

bool SwiftViewCsvFile::Commit(std::string* error) {
  if (!Flush(error)) return false;
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    *error = Reason(errno);
    Discard();
    return false;
  }
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) {
    *error = Reason(errno);
    Discard();
    return false;
  }
  tempPath_.clear();
  return true;
}

void SwiftViewCsvFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
  buffer_.clear();
}
