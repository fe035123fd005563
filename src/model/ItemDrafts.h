// Drafts: items, lines and attributes written out as plain values, for trees
// built outside the parser (loaders, tests). SwiftParsedMessage::AddItem and
// AddChild copy a draft into the message's records.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "base/SharedText.h"

struct AttributeDraft {
  std::string value;
  SharedText description;
  int dataType = 0;
  SharedText refKey;
  int number = 0;
};

struct LineDraft {
  std::string value;
  std::vector<AttributeDraft> attributes;
};

struct FieldDraft {
  std::string tag;
  std::string qualifier;
  SharedText shortDescription;
  std::vector<LineDraft> lines;
  SharedText longDescription;
  std::string tagNo;
  int level = 0;
  int fieldLine = 0;
  int qualifierSeq = 0;
};

struct ItemDraft;

struct SequenceDraft {
  std::string name;
  SharedText shortDescription;
  SharedText longDescription;
  std::vector<ItemDraft> children;
  std::string tag;
  std::string tagNo;
  int level = 0;
};

struct ItemDraft {
  ItemDraft(FieldDraft field) : item(std::move(field)) {}           // NOLINT: converts implicitly by design
  ItemDraft(SequenceDraft sequence) : item(std::move(sequence)) {}  // NOLINT
  std::variant<FieldDraft, SequenceDraft> item;
};
