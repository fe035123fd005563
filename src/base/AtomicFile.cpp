#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace atomicfile {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string Reason(const char* step, int err) { return std::string(step) + ": " + std::strerror(err); }

bool WriteAll(int fd, std::string_view bytes, std::string* error) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      *error = Reason("write", errno);
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  // Makes the rename itself durable; a failure here loses nothing written.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, std::string* error,
                         const BeforeRename& before_rename) {
  std::string scratch;
  if (!error) error = &scratch;
  const std::string folder = FolderOf(path);
  std::string temp = folder + "/.tmp-" + path.substr(path.rfind('/') + 1) + "-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    const int err = errno;
    *error = Reason(("create temporary file in " + folder).c_str(), err);
    return false;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool ok = true;
  if (::fchmod(fd, mode & ~mask) != 0) {
    *error = Reason("chmod", errno);
    ok = false;
  }
  ok = ok && WriteAll(fd, bytes, error);
  if (ok && ::fsync(fd) != 0) {
    *error = Reason("fsync", errno);
    ok = false;
  }
  if (::close(fd) != 0 && ok) {
    *error = Reason("close", errno);
    ok = false;
  }
  if (ok && before_rename) ok = before_rename(error);
  if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
    *error = Reason("rename", errno);
    ok = false;
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

}  // namespace atomicfile
