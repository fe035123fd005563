// XmlExportSink: the target that an XML export file's bytes are written to,
// behind a small interface so that tests can fail any step.
//
// Protocol: Open once, Write any number of times, then Commit; Discard at
// any point drops what was written. Until Commit succeeds the file at the
// target path is untouched (neither created, truncated nor half written);
// after a failed step the caller discards. Each failing step returns false
// and sets *error to a short reason ("No space left on device").
//
// TempFileSink writes to a temporary file created with mkstemp in the
// target's folder (".tmp-" + the target's name + "-XXXXXX") and renames it
// over the target on Commit, with the permission bits a newly created file
// gets (0666 less the umask). It does not sync to disk: it guards against
// failed exports, not against power loss. Not thread-safe (reads the umask).
#pragma once

#include <string>
#include <string_view>

class XmlExportSink {
 public:
  virtual ~XmlExportSink() = default;
  virtual bool Open(const std::string& path, std::string* error) = 0;
  virtual bool Write(std::string_view bytes, std::string* error) = 0;
  virtual bool Commit(std::string* error) = 0;
  // Never fails; safe to call more than once and before Open.
  virtual void Discard() noexcept = 0;
};

class TempFileSink final : public XmlExportSink {
 public:
  TempFileSink() = default;
  ~TempFileSink() override { Discard(); }
  TempFileSink(const TempFileSink&) = delete;
  TempFileSink& operator=(const TempFileSink&) = delete;

  bool Open(const std::string& path, std::string* error) override;
  bool Write(std::string_view bytes, std::string* error) override;
  bool Commit(std::string* error) override;
  void Discard() noexcept override;

  // The temporary file while one is open ("" otherwise).
  const std::string& temp_path() const { return tempPath_; }

 private:
  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
};
