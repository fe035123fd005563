// The XML export file (root XMLSwiftExport): the frame around the per-message
// texts of XmlExportText.h, the file name of an automatic conversion, and the
// writers used by the Import View's export command and by the parse driver.
//
// File: the line <?xml version="1.0" encoding="ISO-8859-1"?>, the line
// <XMLSwiftExport>, the SwiftMessage element of every message in order, the
// line </XMLSwiftExport>. Lines end with "\n". Texts are single-byte (Latin-1)
// and written byte for byte, hence the declared encoding.
//
// Writing streams: message texts are appended to one reused buffer that goes
// to the sink in pieces of about 1 MiB, always at a message boundary, so
// memory stays bounded by that plus the largest message. The file appears
// under its name only when complete (see XmlExportSink.h); an existing file
// of that name is replaced without asking.
//
// Failures raise SException and leave no file under the target name (an
// existing one stays as it was):
//   - the target cannot be opened (missing or unwritable folder):
//     "Cannot open xml file for writing." (the path and the system's reason
//     go to the application log first);
//   - a write, the close or the final rename fails (full disk ...):
//     "Cannot write xml file <path> (<reason>)."
// Single-threaded; the writers keep no state between calls.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"
#include "xml/XmlExportSink.h"
#include "xml/XmlExportText.h"
#include "xml/XmlTextBuffer.h"

namespace xmlexport {

inline constexpr char kXmlExportProlog[] = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n";
inline constexpr char kCannotOpenXmlFile[] = "Cannot open xml file for writing.";

// One export file, written message by message. The parse driver can feed it
// chunk by chunk (before each chunk of messages is released).
class XmlExportWriter {
 public:
  // Opens the target and writes the start of the frame. sink: where the bytes
  // go; nullptr writes a temporary file beside path (TempFileSink). The sink
  // must outlive the writer. Raises "Cannot open xml file for writing.".
  explicit XmlExportWriter(std::string path, XmlExportSink* sink = nullptr);
  // A writer destroyed before Finish (also by an exception) discards its
  // output.
  ~XmlExportWriter();
  XmlExportWriter(const XmlExportWriter&) = delete;
  XmlExportWriter& operator=(const XmlExportWriter&) = delete;

  void Add(const SwiftParsedMessage& message);
  void Add(std::span<const SwiftParsedMessage> messages);
  // Ends the frame and puts the file in place. After a failure (raised here
  // or by Add) the output is discarded and every further call raises again.
  void Finish();

  const std::string& path() const { return path_; }

 private:
  void Flush();
  void CheckOpen();
  [[noreturn]] void FailWrite(const std::string& reason);

  std::string path_;
  std::unique_ptr<XmlExportSink> ownSink_;
  XmlExportSink* sink_ = nullptr;
  XmlTextBuffer buffer_;
  enum class State { kOpen, kFinished, kFailed } state_ = State::kOpen;
};

// The file an automatic conversion writes: directory + "/" + the input's name
// + "." + extension. The input's name is what follows its last "\" or "/",
// else its last ":", else the whole path, cut at its last dot when that dot is
// not the first character. The directory is taken as it stands (no check that
// it exists; a trailing separator gives a doubled one); an empty extension
// leaves the trailing dot.
std::string XmlExportFileName(std::string_view inputPath, std::string_view directory, std::string_view extension);

// Automatic conversion of one parsed input file: writes the messages to
// XmlExportFileName(inputPath, directory, extension) and returns that path.
std::string WriteXmlExportFile(std::span<const SwiftParsedMessage> messages, std::string_view inputPath,
                               std::string_view directory, std::string_view extension,
                               XmlExportSink* sink = nullptr);

// The Import View's export: every message of every import, import after
// import, to path.
void WriteXmlExport(std::span<const SwiftImport> imports, const std::string& path, XmlExportSink* sink = nullptr);
void WriteXmlExport(std::span<const SwiftImport* const> imports, const std::string& path,
                    XmlExportSink* sink = nullptr);

}  // namespace xmlexport
