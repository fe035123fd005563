// FieldLine and LineAttribute: the lines of a parsed field and the values
// decomposed from each line.
//
// Plain values; copying copies everything, ids included. A new object gets a
// new generated id; owner ids (lineId, fieldId) stay empty when the parser
// builds the tree and are set by the loaders that read stored messages back.
// Millions of these are held at once: descriptions and reference keys are
// shared texts, ids are 16 bytes.
#pragma once

#include <string>
#include <vector>

#include "parser/model/SharedText.h"
#include "rules/ObjectId.h"

struct LineAttribute {
  ObjectId attributeId = ObjectId::New();
  ObjectId lineId;
  std::string value;
  SharedText description;  // FLDItemLabel or MLNDesc
  SharedText refKey;       // stored as ATRRefKey
  int dataType = 0;        // data type code (0 String ... 6 Currency)
  int number = 0;          // FLDSeqNum or MLNDetailSeq; may have gaps
  int messageLine = 0;     // fieldLine of the field
};

struct FieldLine {
  ObjectId lineId = ObjectId::New();
  ObjectId fieldId;
  // The line without its carriage return; on the first line only what
  // follows the field tag.
  std::string value;
  int lineNumber = 0;  // 1-based within the field
  std::vector<LineAttribute> attributes;
};
