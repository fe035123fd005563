// ImportDocumentCutter: reads an import document from a stream in pieces and
// cuts out the msg elements of its import one at a time, so that a document
// of a million messages never becomes one text or one DOM. What is left (the
// declaration, the PMML and import tags and whatever stands between the
// messages) is collected as the outline, a small document of its own.
//
// The cut is made by a scan of the markup: comments, processing
// instructions, CDATA sections, the document type and quoted attribute
// values are passed over whole, so a "<msg" or "</msg>" inside them cuts
// nothing. A msg element is cut where it stands as a child of the first
// import element of a PMML root; it ends at the end tag that brings its own
// nesting back to zero. Line breaks play no part.
//
// Failures raise SException with the line: a NUL byte, text or a second element outside
// the root, a root that is not PMML, markup that is not XML (a "<" that
// opens nothing, a tag left open, an end tag that closes nothing or another
// element), and a document that ends inside a message or an element. What is
// inside a message is left to the parser of its element.
//
// Memory: the piece being read (64 KiB, growing to 1 MiB on a long stream) and the message being cut, plus the
// outline and one line-number entry per message. Single-threaded.
#pragma once

#include <cstddef>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace xmlload {

struct MessageFragment {
  char* text = nullptr;  // the msg element, writable (parsed in place); valid until the next cut
  std::size_t size = 0;
  long line = 0;   // of its "<"
  int number = 0;  // in the import, from 1
  bool scanned = false;  // read by the scanner (its Message()); else left to pugixml
};

class MessageScanner;

class ImportDocumentCutter {
 public:
  // Where the msg elements to cut stand: in the first import element of the
  // root (an import document), or in the root itself (a message document,
  // whose outline is then the root without them).
  enum class Messages { kOfImport, kOfRoot };

  explicit ImportDocumentCutter(std::istream& in, Messages messages = Messages::kOfImport);

  // Lets the scanner read each message where it stands before it is cut
  // (XmlLoadScan.h); a message it does not take is cut as usual.
  void UseScanner(MessageScanner* scanner) { scanner_ = scanner; }

  // The next msg element; false at the end of the document, which has then
  // been read whole.
  bool Next(MessageFragment& fragment);

  // The start tag of the import element (as written), once Next has passed it.
  const std::string& ImportTag() const { return importTag_; }

  // The document without its messages; complete once Next returned false.
  const std::string& Outline() const { return outline_; }
  // The line of the document where an offset of the outline stands.
  long OutlineLine(std::size_t offset) const;

 private:
  struct Cut {
    std::size_t outlineOffset;
    long linesRemoved;  // by this cut and every earlier one
  };
  // Reads the next piece; false at the end of the stream.
  bool Fill();
  // Moves the bytes up to `to` into the outline.
  void KeepUpTo(std::size_t to);
  long LineAt(std::size_t offset) const;
  [[noreturn]] void Fail(std::size_t offset, const std::string& what) const;
  void CheckOutsideText(std::size_t from, std::size_t to) const;
  // Passes over the markup at `at` (a "<"): sets name_ and the kind of tag
  // and *end after its ">"; false when it needs more input.
  bool Markup(std::size_t at, bool inMessage, std::size_t* end);
  // Cuts the message starting at start (its start tag ends at tagEnd).
  void CutMessage(std::size_t start, std::size_t tagEnd, bool empty, MessageFragment& fragment);
  // The scanner's try at the message at *start; false when it did not take
  // it (*start follows the buffer if it was refilled).
  bool ScanMessage(std::size_t* start, MessageFragment& fragment);

  std::istream& in_;
  Messages messagesOf_;
  MessageScanner* scanner_ = nullptr;
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_ = 0;
  int fills_ = 0;
  std::size_t start_ = 0;  // first byte not yet kept or cut
  std::size_t pos_ = 0;    // scan position
  std::size_t end_ = 0;    // bytes in the buffer
  bool eof_ = false;
  bool started_ = false;
  long line_ = 1;  // line of buffer_[start_]

  std::vector<std::string> open_;  // elements open outside messages
  bool rootSeen_ = false;
  int imports_ = 0;  // import elements seen as children of the root
  int messages_ = 0;
  std::string outline_;
  std::string importTag_;
  std::vector<Cut> cuts_;
  long linesRemoved_ = 0;

  // The name of the last markup passed over (a view into the buffer).
  std::string_view name_;
  bool startTag_ = false;
  bool endTag_ = false;
  bool emptyTag_ = false;
};

}  // namespace xmlload
