// XmlExportSink: the target that an XML export file's bytes are written to,
// behind a small interface so that tests can fail any step.
//
// Protocol: Open once, Write any number of times, then Commit; Discard at
// any point drops what was written. Until Commit succeeds the file at the
// target path is untouched (neither created, truncated nor half written);
// after a failed step the caller discards. Each failing step returns false
// and sets *error to a short reason ("No space left on device").
//
// TempFileSink writes through a ReplacementFile: a temporary file beside the
// target renamed over it on Commit (links are followed, devices written in
// place). It does not sync to disk: it guards against failed exports, not
// against power loss.
#pragma once

#include <string>
#include <string_view>

#include "base/ReplacementFile.h"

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

  bool Open(const std::string& path, std::string* error) override { return file_.Open(path, error); }
  bool Write(std::string_view bytes, std::string* error) override { return file_.Write(bytes, error); }
  bool Commit(std::string* error) override { return file_.Commit(error); }
  void Discard() noexcept override { file_.Discard(); }

 private:
  ReplacementFile file_;
};
