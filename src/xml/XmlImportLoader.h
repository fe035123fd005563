// XmlImportLoader: reads the import document and the message document back
// into a parsed import and parsed messages, without parsing SWIFT text again.
//
// Every message gets a fresh id (ids stored with a document are never
// reused); the import keeps the id of its document (a fresh one when the
// document carries none). What a document does not carry stays empty: error
// list, raw text block, file position, number, reference keys. The header
// values come back as header block texts that give exactly those values.
//
// An import document is read in pieces and parsed message by message
// (XmlLoadStream.h), so its size is bounded by the model it fills, not by a
// DOM of the whole text. Messages in the plain form this system writes are
// read by a quick scan (XmlLoadScan.h), any other through pugixml. Past its
// first 128 messages, a document is read and scanned ahead on a second thread
// (where there is a second core) while the calling thread builds the
// messages, in document order; a fault stops the load as it would alone.
//
// Failures raise SException ("Cannot load the XML document: " and what, with
// the line and, inside a message, its number): a document that is not XML,
// whose root is not PMML, without an import element (import document) or msg
// element (message document), that ends before its end tags, with a number
// attribute that is not a number; "Cannot allocate memory to read XML file."
// when memory runs out. Nothing is returned then. A missing attribute reads
// as empty text or 0, a missing header element as empty header values.
//
// Thread-safe: no shared state; the reading thread ends before a call returns.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <string_view>

#include "model/SwiftImport.h"
#include "model/SwiftParsedMessage.h"

SwiftImport LoadImportXml(std::istream& in);
SwiftImport LoadImportXmlFile(const std::string& path);

// The first msg element of the PMML root. Its import id is left empty for the
// caller to set.
SwiftParsedMessage LoadMessageXml(std::string_view document);

// Reads message documents one after another, as a stored import's messages
// come back: the same messages and failures as LoadMessageXml each. One in
// the plain form this system writes is read by the quick scan (XmlLoadScan.h),
// any other through pugixml. What the last one built is kept for the next:
// the scan's and parse's buffers, the tables of distinct descriptions and,
// with shareStorage, a storage the messages' texts and finished records go to
// (a new one every 8192 messages), so that many messages cost no allocation
// each; without, each message holds its own.
//
// Not thread-safe: one loader per thread.
class MessageXmlLoader {
 public:
  explicit MessageXmlLoader(bool shareStorage = true);
  ~MessageXmlLoader();
  MessageXmlLoader(const MessageXmlLoader&) = delete;
  MessageXmlLoader& operator=(const MessageXmlLoader&) = delete;

  SwiftParsedMessage Load(std::string_view document);

 private:
  SwiftParsedMessage LoadFully(std::string_view document);

  struct State;
  std::unique_ptr<State> state_;
  bool shareStorage_;
};
