#include "keys/MatchKeyDefinitions.h"

#include "base/MessageBox.h"
#include "base/SettingsKeys.h"
#include "keys/DefinitionFile.h"
#include "rules/GeneralTools.h"

namespace keys {

namespace {

constexpr char kLoadFailure[] = "Error loading Reference Definition for Matching Rules";

// Shows the evaluation warning and passes the error on.
[[noreturn]] void ReportSearchFailure(const KeyPart& part, const RegexError& error) {
  ShowWarning(regex::EvaluationErrorText(part.pattern->pattern(), error.what()));
  throw error;
}

void Walk(const ItemRange& items, std::string& prefix, AttributeMatchKeys& keys) {
  for (const MessageItem item : items) {
    const std::size_t mark = prefix.size();
    if (const auto sequence = item.AsSequence()) {
      prefix += '_';
      prefix += sequence->name();
      Walk(sequence->children(), prefix, keys);
    } else if (const auto field = item.AsField()) {
      prefix += '_';
      prefix += field->tag();
      prefix += '_';
      prefix += field->qualifier();
      for (const FieldLine line : field->lines()) {
        for (const LineAttribute attribute : line.attributes()) {
          std::string key = prefix;
          key += '_';
          key += generaltools::DataTypeName(attribute.dataType());
          key += '_';
          key += attribute.value();
          keys.Set(attribute.index(), std::move(key));
        }
      }
    }
    prefix.resize(mark);
  }
}

}  // namespace

const std::string& AttributeMatchKeys::Of(const LineAttribute& attribute) const {
  static const std::string kEmpty;
  const std::uint32_t index = attribute.index();
  return index < keys_.size() ? keys_[index] : kEmpty;
}

void AttributeMatchKeys::Set(std::uint32_t attributeIndex, std::string key) {
  if (attributeIndex >= keys_.size()) {
    keys_.resize(attributeIndex + 1);
    set_.resize(attributeIndex + 1);
  }
  if (!set_[attributeIndex]) ++count_;
  set_[attributeIndex] = true;
  keys_[attributeIndex] = std::move(key);
}

bool MatchKeyDefinitions::IsSpecialType(std::string_view type) {
  static constexpr std::string_view kSpecial[] = {"MTXA1", "MTXA2", "MTXA3", "MTXA4", "MTXA5", "MTXA6",
                                                  "MTXP1", "MTXP2", "MTXP3", "MTXC1", "MTXC2", "MTXC3"};
  for (const std::string_view special : kSpecial) {
    if (type == special) return true;
  }
  return false;
}

std::size_t MatchKeyDefinitions::Load() { return LoadFile(settings::MatchRefXmlFile()); }

std::size_t MatchKeyDefinitions::LoadFile(const std::string& path) {
  definitions_.clear();
  if (path.empty()) return 0;
  DefinitionFile file;
  if (!file.Open(path, kLoadFailure)) return 0;
  const pugi::xml_node section = file.Section({"PMML", "ApplConfig", "RefKeyExpression"});
  if (!section) {
    file.Warn("No PMML/ApplConfig/RefKeyExpression element.");
    return 0;
  }
  for (const pugi::xml_node definition : section.children("Definition")) {
    SetDefinition(DefinitionFile::Value(definition, "messageType"),
                  DefinitionFile::Value(definition, "keyDefinition"));
  }
  return definitions_.size();
}

bool MatchKeyDefinitions::SetDefinition(const std::string& messageType, std::string_view keyDefinition) {
  Definition definition;
  definition.text = std::string(keyDefinition);
  definition.special = IsSpecialType(messageType);
  std::vector<std::string_view> parts;
  if (definition.special || keyDefinition.find(kPartSeparator) == std::string_view::npos) {
    parts.push_back(keyDefinition);
  } else {
    parts = SplitFields(keyDefinition, kPartSeparator);
  }
  for (const std::string_view text : parts) {
    // An empty part (a trailing "¦") names nothing and adds nothing.
    if (text.empty()) continue;
    try {
      definition.parts.push_back(MakeKeyPart(text, !definition.special));
    } catch (const RegexError& e) {
      const std::vector<std::string_view> fields = SplitFields(text, kFieldSeparator);
      ShowWarning(regex::EvaluationErrorText(fields.size() > 2 ? fields[2] : std::string_view(), e.what()));
      definitions_.erase(messageType);
      return false;
    }
  }
  definitions_[messageType] = std::move(definition);
  return true;
}

const std::string* MatchKeyDefinitions::DefinitionText(const std::string& messageType) const {
  const auto found = definitions_.find(messageType);
  return found == definitions_.end() ? nullptr : &found->second.text;
}

std::string MatchKeyDefinitions::ComputeMatchKey(const SwiftParsedMessage& message) const {
  std::string key;
  const auto found = definitions_.find(message.messageType);
  if (found == definitions_.end()) return key;
  const Definition& definition = found->second;
  if (definition.parts.empty()) return key;
  key.reserve(64);  // one allocation for the usual key
  bool basicHeaderUsed = false;

  // Depth first in document order, fields only.
  auto visitField = [&](const FieldItem& field) {
    if (definition.special) {
      const KeyPart& part = definition.parts.front();
      if (field.tag() != part.tag || field.qualifier() != part.qualifier || field.lines().empty()) return;
      try {
        std::string_view group;
        if (PartCapture(part, field.lines().front().value(), &group)) key.assign(group);
      } catch (const RegexError& e) {
        ReportSearchFailure(part, e);
      }
      return;
    }
    const std::string_view tag = field.tag();
    const std::uint32_t tagCode = TagCode(tag);
    for (const KeyPart& part : definition.parts) {
      try {
        if (!basicHeaderUsed && part.tagCode == kLongTag && part.tag == kBasicHeaderTag) {
          basicHeaderUsed = AppendCapture(part, message.BasicHeaderText(), &key);
          continue;
        }
        if (!TagMatches(tagCode, tag, part) || !QualifierMatches(field.qualifier(), part)) continue;
        const LineRange lines = field.lines();
        if (part.occurrence > 0) {
          if (static_cast<std::size_t>(part.occurrence) <= lines.size()) {
            AppendCapture(part, lines[part.occurrence - 1].value(), &key);
          }
          continue;
        }
        for (const FieldLine line : lines) AppendCapture(part, line.value(), &key);
      } catch (const RegexError& e) {
        ReportSearchFailure(part, e);
      }
    }
  };
  auto walk = [&](auto&& self, const ItemRange& items) -> void {
    for (const MessageItem item : items) {
      if (const auto field = item.AsField()) {
        visitField(*field);
      } else if (const auto sequence = item.AsSequence()) {
        self(self, sequence->children());
      }
    }
  };
  walk(walk, message.items());
  return key;
}

AttributeMatchKeys MatchKeyDefinitions::ComputeAttributeMatchKeys(const SwiftParsedMessage& message) {
  AttributeMatchKeys keys;
  std::string prefix = message.messageType;
  Walk(message.items(), prefix, keys);
  return keys;
}

}  // namespace keys
