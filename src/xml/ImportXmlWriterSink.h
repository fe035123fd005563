// ImportXmlWriterSink: the import document (ImportXmlDocument.h) written while
// the file is parsed, so that the messages need not be kept in the import.
//
// The import start line carries the final counts, which are known only at
// the end: each chunk's messages are formatted at once into an anonymous
// temporary file (removed by the system when closed); Finish of a complete
// import writes the start lines with the import's counts and the time of
// Finish, then the temporary file's contents and the closing lines to the
// target stream. A failed import writes nothing to the target. Memory stays
// bounded by one chunk's text.
//
// Failures: a message with a value over the limit is left out and listed in
// failures(), as WriteImportXml does. When the temporary file cannot be made
// or written, error() says why, nothing is written to the target and the
// import goes on (the sink never stops it). Single-threaded, as the sinks of
// an import are.
#pragma once

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "import/ImportSink.h"
#include "xml/ImportXmlDocument.h"
#include "xml/XmlTextBuffer.h"

class ImportXmlWriterSink : public ImportSink {
 public:
  // target outlives the sink.
  explicit ImportXmlWriterSink(std::ostream& target, MatchKeyFunction matchKey = nullptr);

  void Begin(SwiftImport& import, const std::string& path) override;
  Result Consume(SwiftImport& import, const ImportChunk& chunk) override;
  void Finish(SwiftImport& import, bool complete) override;

  const std::vector<ImportXmlFailure>& failures() const { return failures_; }
  // "" unless the temporary file failed.
  const std::string& error() const { return error_; }

 private:
  struct CloseFile {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  void Spill();
  void Fail(const std::string& what);

  std::ostream& target_;
  MatchKeyFunction matchKey_;
  std::unique_ptr<std::FILE, CloseFile> spill_;
  XmlTextBuffer buffer_;
  std::size_t index_ = 0;
  std::vector<ImportXmlFailure> failures_;
  std::string error_;
};
