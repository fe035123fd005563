// AutomaticXmlSink: the automatic XML conversion as a sink of the import: the
// messages of the parsed file are written, chunk by chunk, to the XML export
// file XmlExportFileName(input, directory, extension), which appears under its
// name only when the import completed. Then "Converted <input> to XML file
// <path>" joins the import's log lines. A failure (the file cannot be opened,
// a write fails) adds its text (XmlExportFile.h) to the log lines once, at
// the end, and the import goes on without the file. After a failed import
// nothing is written.
#pragma once

#include <memory>
#include <string>

#include "import/ImportSink.h"
#include "xml/XmlAutoConvert.h"
#include "xml/XmlExportFile.h"

namespace xmlexport {

class AutomaticXmlSink : public ImportSink {
 public:
  // bytes: where the file's bytes go (tests); nullptr writes the file.
  explicit AutomaticXmlSink(XmlConvertSettings settings, XmlExportSink* bytes = nullptr);
  ~AutomaticXmlSink() override;

  void Begin(SwiftImport& import, const std::string& path) override;
  Result Consume(SwiftImport& import, const ImportChunk& chunk) override;
  void Finish(SwiftImport& import, bool complete) override;

 private:
  XmlConvertSettings settings_;
  XmlExportSink* bytes_;
  std::string input_;
  std::unique_ptr<XmlExportWriter> writer_;
  std::string failure_;
};

}  // namespace xmlexport
