#include "blocks/BlockParser.h"

#include <climits>

#include "base/MessageBox.h"
#include "blocks/MessageFileReader.h"

namespace {

// Everything in one hand-over (no file holds INT_MAX records): the list
// takes the reader's storage as it is.
int ReadAll(MessageFileReader& reader, SwiftRawMessageList& list) {
  reader.Next(list, INT_MAX);
  if (reader.status() != BlockSplitter::Status::kNoValidMessage) return 0;
  ShowMessage(BlockParser::kNoValidMessageText, msgbox::kIconWarning);
  return -1;
}

}  // namespace

int BlockParser::ReadSwiftFile(const std::string& path, SwiftRawMessageList& list,
                               const SplitOptions& options) {
  list.Clear();
  MessageFileReader reader(options);
  reader.Open(path);
  return ReadAll(reader, list);
}

int BlockParser::ReadSwiftFile(const std::string& path, SwiftRawMessageList& list,
                               const std::vector<std::string>& typeFilter, bool replace,
                               const std::string& replaceThis, const std::string& replaceBy, long maxMessages,
                               bool removeWrapper) {
  SplitOptions options;
  options.type_filter = typeFilter;
  options.replace = replace;
  options.replace_this = replaceThis;
  options.replace_by = replaceBy;
  options.max_messages = maxMessages;
  options.remove_wrapper = removeWrapper;
  return ReadSwiftFile(path, list, options);
}

int BlockParser::ReadSwiftText(std::string_view bytes, SwiftRawMessageList& list,
                               const SplitOptions& options) {
  list.Clear();
  MessageFileReader reader(options);
  reader.OpenText(bytes);
  return ReadAll(reader, list);
}
