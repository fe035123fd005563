#include "xml/XmlImportSink.h"

#include "base/SException.h"

namespace xmlexport {

AutomaticXmlSink::AutomaticXmlSink(XmlConvertSettings settings, XmlExportSink* bytes)
    : settings_(std::move(settings)), bytes_(bytes) {}

AutomaticXmlSink::~AutomaticXmlSink() = default;

void AutomaticXmlSink::Begin(SwiftImport& /*import*/, const std::string& path) {
  input_ = path;
  writer_.reset();
  failure_.clear();
  if (!settings_.automatic) return;
  try {
    writer_ = std::make_unique<XmlExportWriter>(
        XmlExportFileName(path, settings_.directory, settings_.extension), bytes_);
  } catch (const SException& e) {
    failure_ = e.what();
  }
}

ImportSink::Result AutomaticXmlSink::Consume(SwiftImport& /*import*/, const ImportChunk& chunk) {
  if (!writer_) return Result::kGoOn;
  try {
    writer_->Add(std::span<const SwiftParsedMessage>(chunk.messages));
  } catch (const SException& e) {
    failure_ = e.what();
    writer_.reset();
  }
  return Result::kGoOn;
}

void AutomaticXmlSink::Finish(SwiftImport& import, bool complete) {
  if (!complete) {
    // A failed import converts nothing; the partial output is discarded.
    writer_.reset();
    return;
  }
  if (writer_) {
    try {
      writer_->Finish();
      import.logLines.push_back("Converted " + input_ + " to XML file " + writer_->path());
    } catch (const SException& e) {
      failure_ = e.what();
    }
    writer_.reset();
  }
  if (!failure_.empty()) import.logLines.push_back(failure_);
}

}  // namespace xmlexport
