#include "rules/compiler/CodeListStatement.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace rulec {
namespace {

[[noreturn]] void Fail(const SourcePlace& place, const std::string& why) {
  throw RuleSourceError(place.Text() + ": " + why);
}

bool IsUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool IsTag(const std::string& tag) {
  return (tag.size() == 2 || tag.size() == 3) && tag[0] >= '0' && tag[0] <= '9' && tag[1] >= '0' &&
         tag[1] <= '9' && (tag.size() == 2 || (tag[2] >= 'A' && tag[2] <= 'Z'));
}

// A code is 1 to 35 printable characters without blank, comma or quote.
bool IsCodeWord(const std::string& code) {
  return !code.empty() && code.size() <= 35 && std::all_of(code.begin(), code.end(), [](char c) {
    return c > ' ' && c < 0x7F && c != ',' && c != '"';
  });
}

// The tags of a message with the qualifiers their fields declare; a tag of
// an open field takes any qualifier ("*").
using TagQualifiers = std::map<std::string, std::set<std::string>>;

void CollectTags(const SequenceDecl& sequence, TagQualifiers& tags) {
  for (const ElementDecl& element : sequence.elements) {
    if (element.sequence) {
      CollectTags(*element.sequence, tags);
      continue;
    }
    const FieldDecl& field = *element.field;
    for (const std::string& tag : field.tags) {
      std::set<std::string>& qualifiers = tags[tag];
      if (field.open) qualifiers.insert("*");
      for (const QualifierDecl& qualifier : field.qualifiers) qualifiers.insert(qualifier.code);
    }
  }
}

bool Declares(const TagQualifiers& tags, const CodeListDecl& list) {
  const auto found = tags.find(list.tag);
  if (found == tags.end()) return false;
  return list.qualifier.empty() || found->second.count(list.qualifier) || found->second.count("*");
}

}  // namespace

CodeListDecl ParseCodeListStatement(const std::vector<StatementWord>& words, const SourcePlace& place) {
  CodeListDecl list;
  list.place = place;
  bool hasPlace = false;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const StatementWord& word = words[i];
    if (word.quoted && word.key.empty()) Fail(place, "a code list takes no text");
    if (i == 0) {
      if (!word.key.empty() || !IsTag(word.value))
        Fail(place, "'" + word.value + "' is not a field tag (NN or NNX)");
      list.tag = word.value;
      continue;
    }
    if (word.key.empty()) {
      if (!IsCodeWord(word.value)) Fail(place, "'" + word.value + "' is not a code");
      if (std::find(list.codes.begin(), list.codes.end(), word.value) != list.codes.end()) {
        Fail(place, "code " + word.value + " given twice");
      }
      list.codes.push_back(word.value);
    } else if (word.key == "qualifier") {
      if (word.value.size() != 4 || !std::all_of(word.value.begin(), word.value.end(), IsUpperOrDigit)) {
        Fail(place, "'" + word.value + "' is not a four-character qualifier");
      }
      list.qualifier = word.value;
    } else if (word.key == "types") {
      for (const std::string& type : SplitList(word.value)) {
        if (type.size() != 5 || type.compare(0, 2, "MT") != 0 ||
            !std::all_of(type.begin() + 2, type.end(), [](char c) { return c >= '0' && c <= '9'; })) {
          Fail(place, "'" + type + "' is not a message type (MT and three digits)");
        }
        list.types.push_back(type);
      }
    } else if (word.key == "at") {
      const std::optional<CodePlace> at = CodePlaceFromName(word.value);
      if (!at) Fail(place, "unknown code place '" + word.value + "'");
      list.at = *at;
      hasPlace = true;
    } else {
      Fail(place, "unknown option '" + word.key + "'");
    }
  }
  if (list.tag.empty()) Fail(place, "tag expected");
  if (!hasPlace) Fail(place, "a code list needs at=");
  if (list.at == CodePlace::kScheme && list.qualifier.empty()) Fail(place, "at=scheme needs a qualifier");
  if (list.codes.empty()) Fail(place, "a code list needs codes");
  return list;
}

std::vector<CodeListRow> CompileCodeLists(const ReleaseSource& source) {
  std::map<std::string, TagQualifiers> byType;
  TagQualifiers anyType;
  for (const MessageDecl& message : source.messages) {
    CollectTags(message.body, byType[message.type]);
    CollectTags(message.body, anyType);
  }
  std::vector<CodeListRow> rows;
  std::set<std::tuple<std::string, std::string, std::string, CodePlace>> seen;
  for (const CodeListDecl& list : source.codeLists) {
    const std::string what =
        "code list of " + list.tag + (list.qualifier.empty() ? "" : "::" + list.qualifier);
    std::vector<std::string> types = list.types;
    if (types.empty()) {
      if (!Declares(anyType, list)) Fail(list.place, what + ": no message declares that field");
      types.push_back(std::string());
    }
    for (const std::string& type : types) {
      if (!type.empty()) {
        const auto message = byType.find(type);
        if (message == byType.end())
          Fail(list.place, what + ": message type " + type + " is not in the release");
        if (!Declares(message->second, list))
          Fail(list.place, what + ": " + type + " does not declare that field");
      }
      if (!seen.emplace(type, list.tag, list.qualifier, list.at).second) {
        Fail(list.place, what + " is given twice" + (type.empty() ? std::string() : " for " + type));
      }
      CodeListRow row;
      row.messageType = type;
      row.tag = list.tag;
      row.qualifier = list.qualifier;
      row.place = list.at;
      row.codes = list.codes;
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

}  // namespace rulec
