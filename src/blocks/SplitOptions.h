// SplitOptions: what the block splitter does besides splitting: the type
// filter, the text replacement, the message limit and the removal of the
// wrapper of the n98 message types.
//
// FromSettings reads the PARSER settings once (ReplaceActive, ReplaceThis,
// ReplaceBy, UseMaxLimit with MaxMessageLimit, RemoveMessageWrapper,
// UseLoadFilter with FilterMsgType); a batch run's "/FILTER:" value replaces
// type_filter through ParseTypeFilter.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct SplitOptions {
  std::vector<std::string> type_filter;  // empty: keep every type
  bool replace = false;
  std::string replace_this;  // "\n" and "\r" written as backslash sequences
  std::string replace_by;
  long max_messages = 0;  // 0 or less: no limit
  bool remove_wrapper = true;

  static SplitOptions FromSettings();
  // "515;;940" -> {"515", "940"}: split at ";", empty pieces dropped.
  static std::vector<std::string> ParseTypeFilter(std::string_view text);
};
