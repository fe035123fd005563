#include "keys/ReferenceDefinitions.h"

#include "base/MessageBox.h"
#include "base/SettingsKeys.h"
#include "keys/DefinitionFile.h"

namespace keys {

namespace {

constexpr char kLoadFailure[] = "Error loading Reference Definition Rules";

// Calls visit(field) for every field, depth first in document order.
template <class Visit>
void ForEachField(const ItemRange& items, Visit& visit) {
  for (const MessageItem item : items) {
    if (const auto field = item.AsField()) {
      visit(*field);
    } else if (const auto sequence = item.AsSequence()) {
      ForEachField(sequence->children(), visit);
    }
  }
}

// Appends group 1 of every line of the field; the evaluation warning for a
// search that fails.
void AppendFromLines(const FieldItem& field, const KeyPart& part, std::string* out) {
  try {
    for (const FieldLine line : field.lines()) AppendCapture(part, line.value(), out);
  } catch (const RegexError& e) {
    ShowWarning(regex::EvaluationErrorText(part.pattern->pattern(), e.what()));
    throw;
  }
}

}  // namespace

std::vector<KeyPart> ReferenceKeyParts(std::string_view definition, std::string* failed) {
  std::vector<KeyPart> parts;
  const std::string text = std::string(definition) + kPartSeparator;
  for (const std::string_view part : SplitFields(text, kPartSeparator)) {
    if (part.empty()) break;
    try {
      parts.push_back(MakeKeyPart(part, false));
    } catch (const RegexError&) {
      const std::vector<std::string_view> fields = SplitFields(part, kFieldSeparator);
      *failed = std::string(fields.size() > 2 ? fields[2] : std::string_view());
      throw;
    }
  }
  return parts;
}

std::size_t ReferenceDefinitions::LoadReferenceDefinitions() {
  return LoadFile(settings::MessageReferenceXmlFile());
}

std::size_t ReferenceDefinitions::LoadFile(const std::string& path) {
  entries_.clear();
  if (path.empty()) return 0;
  DefinitionFile file;
  if (!file.Open(path, kLoadFailure)) return 0;
  const pugi::xml_node section = file.Section({"PMML", "MessageReferenceConfig"});
  if (!section) {
    file.Warn("No PMML/MessageReferenceConfig element.");
    return 0;
  }
  for (const pugi::xml_node reference : section.children("MessageReference")) {
    ReferenceEntry entry;
    entry.type = DefinitionFile::Value(reference, "type");
    std::string failed;
    try {
      entry.refKeyParts = ReferenceKeyParts(DefinitionFile::Value(reference, "refKeyDefinition"), &failed);
      for (const pugi::xml_node definition : reference.children("Definition")) {
        ReferenceLink link;
        link.fromType = DefinitionFile::Value(definition, "fromMsgType");
        link.toType = DefinitionFile::Value(definition, "toMsgType");
        link.fromParts = ReferenceKeyParts(DefinitionFile::Value(definition, "fromKeyDefinition"), &failed);
        link.toKeyDefinition = DefinitionFile::Value(definition, "toKeyDefinition");
        entry.links.push_back(std::move(link));
      }
    } catch (const RegexError& e) {
      ShowWarning(regex::EvaluationErrorText(failed, e.what()));
      continue;
    }
    std::string type = entry.type;
    entries_[std::move(type)] = std::move(entry);
  }
  return entries_.size();
}

const ReferenceEntry* ReferenceDefinitions::Find(const std::string& type) const {
  const auto found = entries_.find(type);
  return found == entries_.end() ? nullptr : &found->second;
}

std::string ReferenceDefinitions::ComputeReferenceKey(const SwiftParsedMessage& message) const {
  std::string key;
  const ReferenceEntry* entry = Find(message.messageType);
  if (entry == nullptr || entry->refKeyParts.empty()) return key;
  auto visit = [&](const FieldItem& field) {
    for (const KeyPart& part : entry->refKeyParts) {
      if (FieldMatches(field, part)) AppendFromLines(field, part, &key);
    }
  };
  ForEachField(message.items(), visit);
  return key;
}

CollectedReferences ReferenceDefinitions::CollectReferences(const SwiftParsedMessage& message) const {
  CollectedReferences references;
  const ReferenceEntry* entry = Find(message.messageType);
  if (entry == nullptr || entry->links.empty()) return references;
  auto visit = [&](const FieldItem& field) {
    for (const ReferenceLink& link : entry->links) {
      if (link.fromType != entry->type) continue;
      for (const KeyPart& part : link.fromParts) {
        if (!FieldMatches(field, part)) continue;
        std::string captured;
        bool any = false;
        try {
          for (const FieldLine line : field.lines()) any |= AppendCapture(part, line.value(), &captured);
        } catch (const RegexError& e) {
          ShowWarning(regex::EvaluationErrorText(part.pattern->pattern(), e.what()));
          throw;
        }
        if (any) references[link.toType] += captured;
      }
    }
  };
  ForEachField(message.items(), visit);
  return references;
}

}  // namespace keys
