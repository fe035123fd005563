// BlockParser: reads a SWIFT FIN message file and splits it into raw messages
// (SwiftRawMessage) with the texts of their five blocks, in one go.
//
// ReadSwiftFile clears the list, reads the file as raw bytes through a
// MessageFileReader and fills the list in file order, numbering the records
// from 0: the kept messages and, between them, the broken pieces of the file
// (SwiftRawMessage::broken; see BlockSplitter). It returns
//    0  when the file was read: also when it holds no message but only
//       blanks, when it held broken pieces beside a complete message, and
//       when the message limit stopped the reading;
//   -1  when it held no complete message but other text: "Found no valid
//       SWIFT message.\nFile does not look like a SWIFT file." is shown
//       (ShowMessage: a warning box, or the logs in batch runs); the broken
//       pieces stay in the list.
// Failures raise the reader's SException: "Can't open SWIFT file <path>",
// "Error while parsing SWIFT file: <system error text>" when reading fails,
// "Can't allocate memory.". A failing field-replacement pattern is shown and
// its RegexError passed on. The file is closed before return.
//
// Cost: one pass; memory grows with the records kept (their block texts
// once, plus a record each), never with the file. Callers that need not hold
// the whole file use MessageFileReader directly.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "blocks/SplitOptions.h"
#include "blocks/SwiftRawMessage.h"

class BlockParser {
 public:
  static constexpr char kNoValidMessageText[] =
      "Found no valid SWIFT message.\nFile does not look like a SWIFT file.";

  int ReadSwiftFile(const std::string& path, SwiftRawMessageList& list, const SplitOptions& options);
  int ReadSwiftFile(const std::string& path, SwiftRawMessageList& list,
                    const std::vector<std::string>& typeFilter, bool replace, const std::string& replaceThis,
                    const std::string& replaceBy, long maxMessages, bool removeWrapper);

  // The same for bytes held in memory (pasted text).
  int ReadSwiftText(std::string_view bytes, SwiftRawMessageList& list, const SplitOptions& options);
};
