/*
 * Writes a file through a temporary file beside the target, renamed over it only on Commit, so the
 * target changes only once writing is done. Open chooses between that path and writing in place
 * (devices, pipes, sockets, dangling links) and keeps the descriptor in fd_. Write and Commit then
 * use fd_, and an empty tempPath_ tells Commit and Discard there is nothing to rename or unlink.
 */
#include "base/ReplacementFile.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Keeps the temporary name within the usual 255-byte name limit.
constexpr std::size_t kMaxNameInTempName = 200;

// Stores the system's text for err when the caller asked for it, and yields false so callers can
// return the call directly.
bool Fail(int err, std::string* error) {
  if (error) *error = std::strerror(err);
  return false;
}

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool ReplacementFile::Open(const std::string& path, std::string* error) {
  Discard();
  if (path.empty()) return Fail(ENOENT, error);
  if (path.back() == '/') return Fail(EISDIR, error);

  std::string target = path;
  struct stat st {};
  bool exists = ::lstat(target.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode)) {
    // Replace the file the link names, not the link.
    char resolved[PATH_MAX];
    if (::realpath(target.c_str(), resolved) != nullptr) {
      target = resolved;
      exists = ::stat(target.c_str(), &st) == 0;
    } else {
      exists = false;  // a dangling link: write through it below
      // O_TRUNC empties the link's target as soon as Open succeeds, unlike the rename path.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      if (fd < 0) return Fail(errno, error);
      fd_ = fd;
      target_ = path;
      return true;
    }
  }
  mode_t mode = 0;
  if (exists) {
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR, error);
    // Checked here because renaming over the target could succeed even when the file itself may
    // not be written.
    if (::access(target.c_str(), W_OK) != 0) return Fail(errno, error);
    if (!S_ISREG(st.st_mode)) {
      // Devices, pipes and sockets are written, never replaced.
      const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return Fail(errno, error);
      fd_ = fd;
      target_ = target;
      return true;
    }
    mode = st.st_mode & 07777;
  } else {
    // The umask can only be read by setting it, so the old mask is put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }

  std::string temp = FolderOf(target) + "/.tmp-" + NameOf(target).substr(0, kMaxNameInTempName) + "-XXXXXX";
  // mkostemp fills in the six X's in place and creates the file exclusively.
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Fail(errno, error);
  if (::fchmod(fd, mode) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    return Fail(err, error);
  }
  fd_ = fd;
  target_ = std::move(target);
  tempPath_ = std::move(temp);
  return true;
}

bool ReplacementFile::Write(std::string_view bytes, std::string* error) {
  if (fd_ < 0) return Fail(EBADF, error);
  while (!bytes.empty()) {
    // write may take fewer bytes than asked, so the loop drops what was taken and writes the rest.
    const ssize_t n = write_(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      Discard();
      return Fail(err, error);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool ReplacementFile::Commit(std::string* error) {
  if (fd_ < 0) return Fail(EBADF, error);
  const int fd = fd_;
  // Cleared first so that Discard never closes the same number a second time after a failing
  // close.
  fd_ = -1;
  // close can report a delayed write error (network file systems).
  if (::close(fd) != 0) {
    const int err = errno;
    Discard();
    return Fail(err, error);
  }
  if (!tempPath_.empty() && ::rename(tempPath_.c_str(), target_.c_str()) != 0) {
    const int err = errno;
    Discard();
    return Fail(err, error);
  }
  tempPath_.clear();
  return true;
}

void ReplacementFile::Discard() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!tempPath_.empty()) {
    ::unlink(tempPath_.c_str());
    tempPath_.clear();
  }
}
