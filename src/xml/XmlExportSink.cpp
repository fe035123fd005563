/*
 * Implements TempFileSink with POSIX calls. Open creates a unique temporary file in the target's
 * folder, Write appends to it, Commit closes it and renames it over the target, and Discard closes
 * and removes it. fd_ is -1 when nothing is open, and tempPath_ is empty once the temporary file
 * has been renamed or removed, so Discard after a successful Commit leaves the target alone.
 */
#include "xml/XmlExportSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Keeps the temporary name within the usual 255-byte name limit.
constexpr std::size_t kMaxNameInTempName = 200;

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  // For example, "out.xml" gives "." and "/out.xml" gives "/".
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(int err, std::string* error) {
  if (error) *error = std::strerror(err);
  return false;
}

}  // namespace

bool TempFileSink::Open(const std::string& path, std::string* error) {
  // Drops anything left from an earlier Open before starting again.
  Discard();
  if (path.empty()) return Fail(ENOENT, error);
  if (path.back() == '/') return Fail(EISDIR, error);
  // "/tmp/MT.xml" becomes "/tmp/.tmp-MT.xml-XXXXXX"; mkstemp overwrites the six X's in place,
  // which works because data() is writable.
  std::string temp = FolderOf(path) + "/.tmp-" + NameOf(path).substr(0, kMaxNameInTempName) + "-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(errno, error);
  // mkstemp makes the file private; give it the bits a plain create would.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // The umask can only be read by setting it, so it is set to 0 and restored. With a mask of 022
  // the file gets 0644.
  if (::fchmod(fd, 0666 & ~mask) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(err, error);
  }
  fd_ = fd;
  path_ = path;
  tempPath_ = std::move(temp);
  return true;
}

bool TempFileSink::Write(std::string_view bytes, std::string* error) {
  if (fd_ < 0) return Fail(EBADF, error);
  while (!bytes.empty()) {
    // write may take fewer bytes than asked; the loop advances past what was written and retries
    // after EINTR.
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool TempFileSink::Commit(std::string* error) {
  if (fd_ < 0) return Fail(EBADF, error);
  const int fd = fd_;
  // fd_ is cleared before close so that Discard never closes it twice, while tempPath_ is kept so
  // a failed close or rename still lets Discard remove the temporary file.
  fd_ = -1;
  // close can report a delayed write error (network file systems).
  if (::close(fd) != 0) return Fail(errno, error);
  if (::rename(tempPath_.c_str(), path_.c_str()) != 0) return Fail(errno, error);
  // With tempPath_ empty, a later Discard no longer touches the renamed file.
  tempPath_.clear();
  return true;
}

void TempFileSink::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}
