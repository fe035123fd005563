// ReplacementFile: writes a file so that its target is replaced only once
// everything was written.
//
// Open creates ".tmp-<name>-XXXXXX" beside the target (the target is neither
// created nor truncated yet); Write appends; Commit closes and renames the
// temporary file over the target. Any failed step removes the temporary file
// and leaves the target as it was; the destructor does the same for a file
// never committed. A new file gets 0666 less the umask; a replaced file keeps
// its permission bits.
//
// Targets that are not plain files are never replaced: a symbolic link is
// followed (the file it names is replaced, the link stays), and a device, pipe
// or socket is written in place. Open refuses a folder and an existing file
// that may not be written. Errors are the system's short texts. Not
// thread-safe (reads the umask).
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <string_view>

class ReplacementFile {
 public:
  // The system call Write uses; tests pass one that fails like a full disk.
  using WriteCall = ssize_t (*)(int fd, const void* data, std::size_t size);

  explicit ReplacementFile(WriteCall write = ::write) : write_(write) {}
  ~ReplacementFile() { Discard(); }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool Open(const std::string& path, std::string* error);
  bool Write(std::string_view bytes, std::string* error);
  bool Commit(std::string* error);
  void Discard() noexcept;
  bool IsOpen() const { return fd_ >= 0; }

 private:
  std::string target_;
  std::string tempPath_;  // empty when writing in place
  int fd_ = -1;
  WriteCall write_;
};
