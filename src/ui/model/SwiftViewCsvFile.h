// SwiftViewCsvFile: a buffered writer that builds a file beside its target
// and puts it in place only when everything was written.
//
// Open creates ".tmp-<name>-XXXXXX" beside the target through ReplacementFile
// (the target itself is neither created nor truncated yet; links are followed
// and devices written in place, never replaced). Text is appended to
// buffer() and written out in blocks of about 1 MiB by Flush/Commit. Commit
// writes the rest, closes and renames the file over the target, with the
// permission bits a new file gets (0666 less the umask). Any failed step
// removes the temporary file and leaves the target as it was; the destructor
// does the same for a file never committed.
//
// Open refuses a target that is a folder or an existing file that may not be
// written. Errors are short texts with the system's reason ("No space left on
// device"). Not thread-safe (reads the umask).
#pragma once

#include <cstddef>
#include <string>

#include "base/ReplacementFile.h"

class SwiftViewCsvFile {
 public:
  static constexpr std::size_t kBlockSize = 1 << 20;

  SwiftViewCsvFile() = default;
  ~SwiftViewCsvFile() { Discard(); }
  SwiftViewCsvFile(const SwiftViewCsvFile&) = delete;
  SwiftViewCsvFile& operator=(const SwiftViewCsvFile&) = delete;

  bool Open(const std::string& path, std::string* error);
  std::string& buffer() { return buffer_; }
  // Writes the buffer out once it holds a block or more.
  bool FlushIfFull(std::string* error) { return buffer_.size() < kBlockSize || Flush(error); }
  bool Flush(std::string* error);
  bool Commit(std::string* error);
  void Discard() noexcept;

 private:
  ReplacementFile file_;
  std::string buffer_;
};
