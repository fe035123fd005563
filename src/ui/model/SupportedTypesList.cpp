/*
 * Builds the supported-type lines from one of two sources and the text for the Log View. Each
 * loader fills a MessageTypeNameMap and hands it to Lines, which formats every entry; LogText then
 * puts those lines under a fixed two-line header.
 */
#include "ui/model/SupportedTypesList.h"

#include <set>

#include "base/MessageBox.h"
#include "base/SettingsKeys.h"
#include "rules/DBFormat.h"
#include "rules/FileFormatLoader.h"

namespace supportedtypes {

std::vector<std::string> Lines(const MessageTypeNameMap& names) {
  std::vector<std::string> lines;
  lines.reserve(names.size());
  for (const auto& [type, description] : names) {
    lines.push_back(type + " - " + (description.empty() ? std::string("Message Description missing.") : description));
  }
  return lines;
}

std::string LogText(const std::vector<std::string>& lines) {
  std::string text =
      "This messages are supported by the loaded rule files:\n"
      "-----------------------------------------------------\n";
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::vector<std::string> LoadFromRuleFiles() {
  // An empty rule path ends here with a warning and an empty list, and the loader is never built.
  if (settings::PathToRuleFiles().empty()) {
    ShowWarning("Error in Application Setup: 'PathToRuleFiles' is empty.");
    return {};
  }
  FileFormatLoader loader;
  loader.ConfigureFromSettings();
  MessageTypeNameMap names;
  loader.LoadMessageTypeNames(names);
  return Lines(names);
}

std::vector<std::string> LoadFromFormatDatabase() {
  DBFormat& database = DBFormat::GetInstance();
  MessageTypeNameMap names;
  database.LoadMessageTypeNames(names);
  std::set<std::string> types;
  database.ListMessageTypes(types);
  MessageTypeNameMap supported;
  // Only types that have a state table are listed, in the set's sorted order. A type with no name
  // in tMessageTypes gets an empty description, which Lines turns into "Message Description
  // missing.".
  for (const std::string& type : types) {
    const std::string* name = names.Find(type);
    supported.AddLast(type, name != nullptr ? *name : std::string());
  }
  return Lines(supported);
}

}  // namespace supportedtypes
