#include "blocks/SplitOptions.h"

#include "base/SettingsKeys.h"

SplitOptions SplitOptions::FromSettings() {
  SplitOptions options;
  options.replace = settings::ReplaceActive();
  if (options.replace) {
    options.replace_this = settings::ReplaceThis();
    options.replace_by = settings::ReplaceBy();
  }
  options.max_messages = settings::UseMaxLimit() ? settings::MaxMessageLimit() : 0;
  options.remove_wrapper = settings::RemoveMessageWrapper();
  if (settings::UseLoadFilter()) options.type_filter = ParseTypeFilter(settings::FilterMsgType());
  return options;
}

std::vector<std::string> SplitOptions::ParseTypeFilter(std::string_view text) {
  std::vector<std::string> types;
  while (!text.empty()) {
    const auto cut = text.find(';');
    const std::string_view piece = text.substr(0, cut);
    if (!piece.empty()) types.emplace_back(piece);
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  return types;
}
