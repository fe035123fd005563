// The message tree as rows of the tables tFldSequence, tField, tFldLine and
// tFldAttribute, and a message tree rebuilt from such rows.
//
// Ids: one new id per message is the stem; each row's id is the stem followed
// by its number in the message, zero-padded to one width for the whole
// message (at least six digits). Ids of one message so have one length and
// sort as text (ORDER BY ...Id) in the order the rows were made: items depth
// first in message order, each field's lines and attributes after it. Plain
// generated ids would not: their processor-time and counter parts grow by a
// digit now and then ("...9" sorts after "...10").
//
// Row contents: SEQKey the sequence's tag, SEQName its name, SEQMandatory 0
// (the tree does not know it); FLDLevel and SEQLevel the item levels; ATRType
// the data type's name (as tValue's VALType), ATROrderId the attribute's
// number, ATRFromMsgLine the field's line in the text block. SEQParentId and
// FLDSEQId are empty at the top level. Not kept: tag numbers, a field's
// qualifier sequence, and the line of a field without attributes.
#pragma once

#include <string>
#include <vector>

class SwiftParsedMessage;

namespace db {

struct SequenceRow {
  std::string SEQId;
  std::string SEQMSGId;
  std::string SEQParentId;
  std::string SEQKey;
  std::string SEQName;
  int SEQLevel = 0;
  int SEQMandatory = 0;
  std::string SEQShortDesc;
  std::string SEQLongDesc;
};

struct FieldRow {
  std::string FLDId;
  std::string FLDMSGId;
  std::string FLDSEQId;
  std::string FLDTag;
  std::string FLDQualifier;
  int FLDLevel = 0;
  std::string FLDShortDesc;
  std::string FLDLongDesc;
};

struct LineRow {
  std::string LINId;
  std::string LINFLDId;
  int LINSeqnum = 0;
  std::string LINValue;
};

struct AttributeRow {
  std::string ATRId;
  std::string ATRLINId;
  std::string ATRValue;
  std::string ATRDesc;
  std::string ATRType;
  int ATROrderId = 0;
  std::string ATRRefKey;
  int ATRFromMsgLine = 0;
};

struct TreeRows {
  std::vector<SequenceRow> sequences;
  std::vector<FieldRow> fields;
  std::vector<LineRow> lines;
  std::vector<AttributeRow> attributes;
};

// Appends the rows of the message's tree (message id: its messageId).
void AppendTreeRows(const SwiftParsedMessage& message, TreeRows& rows);

enum class TreeOrder {
  // As the stored tree is read level by level: top-level sequences before
  // top-level fields, within a sequence its fields before its sub-sequences.
  kByTable,
  // The order of the message: fields and sequences of one parent merged by
  // id (rows made by AppendTreeRows).
  kById,
};

// Adds the items the rows describe to the message's tree, each group of
// siblings ordered by id as text. Rows whose parent is not among the rows are
// left out. SException when sequences nest deeper than 100 levels.
void AddTreeFromRows(const TreeRows& rows, TreeOrder order, SwiftParsedMessage& message);

}  // namespace db
