// BlockParser: reads a SWIFT FIN message file and splits it into raw messages
// (SwiftRawMessage) with the texts of their five blocks.
//
// ReadSwiftFile clears the list, reads the file as raw bytes and fills the
// list in file order, numbering the kept messages from 0. It returns
//    0  when the file was read, also when it holds no message, and when the
//       message limit stopped the reading;
//   -1  when a block closes with no message to belong to, or a block is longer
//       than 40,001 characters: "Found no valid SWIFT message.\nFile does not
//       look like a SWIFT file." is shown (ShowMessage: a warning box, or the
//       logs in batch runs); the messages read so far stay in the list.
// Failures raise SException (module BlockParser): "Can't open SWIFT file
// <path>", "Error while parsing SWIFT file: <system error text>" when reading
// fails, "Can't allocate memory.". A failing field-replacement pattern is
// shown and its RegexError passed on. The file is closed before return.
//
// Cost: one pass through a buffer of its own; memory grows with the messages
// kept (their block texts once, plus a record each), never with the file.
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
