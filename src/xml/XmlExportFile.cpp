/*
 * Streams SwiftMessage elements into one export file through an XmlExportSink. The constructor
 * opens the sink and writes the prolog and the root start tag. Add appends each message's text to
 * buffer_ and sends the buffer to the sink once it holds at least kFlushBytes. Finish closes the
 * root, flushes and commits. state_ moves from kOpen to kFinished or kFailed and never back, and
 * the destructor discards any output that was not committed. The free functions build the target
 * name and run one writer over spans of messages or imports.
 */
#include "xml/XmlExportFile.h"

#include <utility>

#include "base/AppLog.h"
#include "base/SException.h"

namespace xmlexport {
namespace {

using namespace std::string_view_literals;

// Pieces handed to the sink: big enough that writes cost little, small
// enough to stay in cache-friendly memory.
constexpr std::size_t kFlushBytes = std::size_t{1} << 20;
// 1 MiB plus 256 KiB, which is 1,310,720 bytes, so a message that carries the buffer past the
// flush threshold usually fits without the buffer growing.
constexpr std::size_t kBufferReserve = kFlushBytes + (std::size_t{256} << 10);

}  // namespace

XmlExportWriter::XmlExportWriter(std::string path, XmlExportSink* sink) : path_(std::move(path)), sink_(sink) {
  if (!sink_) {
    // The owned sink lives exactly as long as the writer, and sink_ points at it.
    ownSink_ = std::make_unique<TempFileSink>();
    sink_ = ownSink_.get();
  }
  std::string reason;
  if (!sink_->Open(path_, &reason)) {
    // A constructor that throws gets no destructor call, so the sink has to be discarded here.
    sink_->Discard();
    state_ = State::kFailed;
    AppLog::Instance().Write("Cannot open xml file " + path_ + " for writing: " + reason);
    THROW_SEXCEPTION(kCannotOpenXmlFile);
  }
  buffer_.Reserve(kBufferReserve);
  buffer_.Append(kXmlExportProlog);
  buffer_.Append("<XMLSwiftExport>\n"sv);
}

XmlExportWriter::~XmlExportWriter() {
  // Only a successful Commit sets kFinished; after kFailed this is a repeat Discard, which the
  // sink interface allows.
  if (state_ != State::kFinished) sink_->Discard();
}

void XmlExportWriter::Add(const SwiftParsedMessage& message) {
  CheckOpen();
  try {
    AppendSwiftMessageXml(message, buffer_);
  } catch (...) {
    // Out of memory halfway through a message: the file must not be
    // completed with it.
    sink_->Discard();
    state_ = State::kFailed;
    throw;
  }
  // The check runs after a whole message, so pieces end at message boundaries and may exceed
  // kFlushBytes by up to one message.
  if (buffer_.size() >= kFlushBytes) Flush();
}

void XmlExportWriter::Add(std::span<const SwiftParsedMessage> messages) {
  for (const SwiftParsedMessage& message : messages) Add(message);
}

void XmlExportWriter::Finish() {
  CheckOpen();
  buffer_.Append("</XMLSwiftExport>\n"sv);
  Flush();
  std::string reason;
  if (!sink_->Commit(&reason)) FailWrite(reason);
  // This is reached only when Commit succeeded, because FailWrite throws.
  state_ = State::kFinished;
  // Assigning a fresh buffer releases the reserved memory once the file is done.
  buffer_ = XmlTextBuffer();
}

void XmlExportWriter::Flush() {
  std::string reason;
  if (!sink_->Write(buffer_.view(), &reason)) FailWrite(reason);
  // The buffer is cleared only after a successful write; on failure FailWrite throws first.
  buffer_.clear();
}

void XmlExportWriter::CheckOpen() {
  if (state_ == State::kFinished) FailWrite("the file is already complete");
  if (state_ == State::kFailed) FailWrite("an earlier step failed");
}

void XmlExportWriter::FailWrite(const std::string& reason) {
  // Discard runs only from kOpen, so a call on a finished writer raises without touching the
  // committed file.
  if (state_ == State::kOpen) {
    sink_->Discard();
    state_ = State::kFailed;
  }
  THROW_SEXCEPTION("Cannot write xml file " + path_ + " (" + reason + ").");
}

std::string XmlExportFileName(std::string_view inputPath, std::string_view directory, std::string_view extension) {
  std::string_view name = inputPath;
  // For example, "C:\in\MT103.fin" with directory "out" and extension "xml" yields
  // "out/MT103.xml"; ':' is used only when there is no slash, so "C:file.txt" gives "file".
  if (const auto separator = name.find_last_of("\\/"); separator != std::string_view::npos) {
    name.remove_prefix(separator + 1);
  } else if (const auto colon = name.rfind(':'); colon != std::string_view::npos) {
    name.remove_prefix(colon + 1);
  }
  // The dot > 0 test keeps a name such as ".profile" whole.
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);

  std::string path;
  path.reserve(directory.size() + name.size() + extension.size() + 2);
  path += directory;
  path += '/';
  path += name;
  path += '.';
  path += extension;
  return path;
}

std::string WriteXmlExportFile(std::span<const SwiftParsedMessage> messages, std::string_view inputPath,
                               std::string_view directory, std::string_view extension, XmlExportSink* sink) {
  // If Add or Finish throws, the writer's destructor discards the partial output.
  XmlExportWriter writer(XmlExportFileName(inputPath, directory, extension), sink);
  writer.Add(messages);
  writer.Finish();
  return writer.path();
}

void WriteXmlExport(std::span<const SwiftImport> imports, const std::string& path, XmlExportSink* sink) {
  XmlExportWriter writer(path, sink);
  for (const SwiftImport& import : imports) writer.Add(import.messages);
  writer.Finish();
}

void WriteXmlExport(std::span<const SwiftImport* const> imports, const std::string& path, XmlExportSink* sink) {
  XmlExportWriter writer(path, sink);
  for (const SwiftImport* import : imports) {
    // Null entries are skipped.
    if (import) writer.Add(import->messages);
  }
  writer.Finish();
}

}  // namespace xmlexport
