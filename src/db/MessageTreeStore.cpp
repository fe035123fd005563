/*
 * Writes a message's tree rows into tFldSequence, tField, tFldLine and tFldAttribute, and reads
 * them back into one TreeRows. StoreTreeRows hands each vector to WriteRows through a row provider
 * that yields one record's values per call, in the column order of the matching columns list.
 * ReadTreeRows walks the stored tree with TreeReader, one query per level. Each row it reads is
 * appended to the shared TreeRows, and the ids it returns lead to the next level's queries.
 */
#include "db/MessageTreeStore.h"

#include "base/SException.h"
#include "db/DbStatements.h"
#include "db/RowWriter.h"
#include "db/TableColumns.h"
#include "sql/DBInterface.h"
#include "sql/DBSpLink.h"

namespace db {
namespace {

// Rows of one vector as a row provider; `fill` turns one record into values.
template <typename Record, typename Fill>
sql::RowProvider Rows(const std::vector<Record>& records, Fill fill) {
  // The provider keeps a reference to the vector, which must outlive it, and its own cursor i.
  // Each call clears row, fills it from the next record and returns true; once all records are
  // given it returns false, so an empty vector yields no rows.
  return [&records, fill, i = std::size_t{0}](std::vector<sql::Value>& row) mutable {
    if (i >= records.size()) return false;
    row.clear();
    fill(records[i++], row);
    return true;
  };
}

// Nested sequences deeper than this are a damaged table, not a message.
constexpr int kMaxDepth = 100;

// Reads depth first: each Read method appends full rows to rows_ and returns just their ids, which
// drive the next queries. Rows therefore land in visiting order, not grouped by level.
class TreeReader {
 public:
  TreeReader(sql::DBInterface& database, TreeRows& rows) : database_(database), rows_(rows) {}

  // All top-level sequence and field ids are read before any recursion starts, so every top-level
  // sequence row comes before the rows of its children in rows_.sequences.
  void TopLevel(const std::string& messageId) {
    std::vector<std::string> sequences = ReadSequences(sqltext::SelectTopSequences(Dialect()), "msgId", messageId);
    std::vector<std::string> fields = ReadFields(sqltext::SelectTopFields(Dialect()), "msgId", messageId);
    for (const std::string& id : sequences) Sequence(id, 1);
    for (const std::string& id : fields) FieldLines(id);
  }

 private:
  sql::Dialect Dialect() const { return database_.GetDialect(); }

  // Top-level sequences enter at depth 1, so a chain of 101 nested sequences throws. The same
  // limit also stops a cycle of parent ids in a damaged table from recursing without end.
  void Sequence(const std::string& id, int depth) {
    if (depth > kMaxDepth) THROW_SEXCEPTION("The stored message tree nests deeper than 100 sequences.");
    for (const std::string& field : ReadFields(sqltext::SelectSequenceFields(Dialect()), "seqId", id)) {
      FieldLines(field);
    }
    for (const std::string& child : ReadSequences(sqltext::SelectChildSequences(Dialect()), "seqId", id)) {
      Sequence(child, depth + 1);
    }
  }

  // name is the bound parameter's name for the statement, msgId or seqId. Integer columns arrive
  // from Int as 64-bit values and are narrowed to int.
  std::vector<std::string> ReadSequences(const std::string& statement, const char* name, const std::string& id) {
    std::vector<std::string> ids;
    sql::DBSpLink link(database_.Connection());
    link.CallNamed(statement, {{name, id}});
    while (link.Next()) {
      SequenceRow& row = rows_.sequences.emplace_back();
      row.SEQId = link.Text("SEQId");
      row.SEQMSGId = link.Text("SEQMSGId");
      row.SEQParentId = link.Text("SEQParentId");
      row.SEQKey = link.Text("SEQKey");
      row.SEQName = link.Text("SEQName");
      row.SEQLevel = static_cast<int>(link.Int("SEQLevel"));
      row.SEQMandatory = static_cast<int>(link.Int("SEQMandatory"));
      row.SEQShortDesc = link.Text("SEQShortDesc");
      row.SEQLongDesc = link.Text("SEQLongDesc");
      ids.push_back(row.SEQId);
    }
    return ids;
  }

  std::vector<std::string> ReadFields(const std::string& statement, const char* name, const std::string& id) {
    std::vector<std::string> ids;
    sql::DBSpLink link(database_.Connection());
    link.CallNamed(statement, {{name, id}});
    while (link.Next()) {
      FieldRow& row = rows_.fields.emplace_back();
      row.FLDId = link.Text("FLDId");
      row.FLDMSGId = link.Text("FLDMSGId");
      row.FLDSEQId = link.Text("FLDSEQId");
      row.FLDTag = link.Text("FLDTag");
      row.FLDQualifier = link.Text("FLDQualifier");
      row.FLDLevel = static_cast<int>(link.Int("FLDLevel"));
      row.FLDShortDesc = link.Text("FLDShortDesc");
      row.FLDLongDesc = link.Text("FLDLongDesc");
      ids.push_back(row.FLDId);
    }
    return ids;
  }

  void FieldLines(const std::string& fieldId) {
    std::vector<std::string> lines;
    {
      // The braces end this link before the attribute queries open theirs on the same connection.
      // All line rows are read and their ids collected before the first attribute query runs.
      sql::DBSpLink link(database_.Connection());
      link.CallNamed(sqltext::SelectFieldLines(Dialect()), {{"fldId", fieldId}});
      while (link.Next()) {
        LineRow& row = rows_.lines.emplace_back();
        row.LINId = link.Text("LINId");
        row.LINFLDId = link.Text("LINFLDId");
        row.LINSeqnum = static_cast<int>(link.Int("LINSeqnum"));
        row.LINValue = link.Text("LINValue");
        lines.push_back(row.LINId);
      }
    }
    for (const std::string& line : lines) {
      sql::DBSpLink link(database_.Connection());
      link.CallNamed(sqltext::SelectLineAttributes(Dialect()), {{"linId", line}});
      while (link.Next()) {
        AttributeRow& row = rows_.attributes.emplace_back();
        row.ATRId = link.Text("ATRId");
        row.ATRLINId = link.Text("ATRLINId");
        row.ATRValue = link.Text("ATRValue");
        row.ATRDesc = link.Text("ATRDesc");
        row.ATRType = link.Text("ATRType");
        row.ATROrderId = static_cast<int>(link.Int("ATROrderId"));
        row.ATRRefKey = link.Text("ATRRefKey");
        row.ATRFromMsgLine = static_cast<int>(link.Int("ATRFromMsgLine"));
      }
    }
  }

  sql::DBInterface& database_;
  TreeRows& rows_;
};

}  // namespace

// Parents go in before children: sequences, fields, lines, then attributes. Each WriteRows call is
// a load of its own, and StoreTreeRows opens no transaction itself.
void StoreTreeRows(sql::DBInterface& database, const TreeRows& rows) {
  WriteRows(database, "tFldSequence", columns::Sequence(),
            Rows(rows.sequences, [](const SequenceRow& r, std::vector<sql::Value>& v) {
              v = {r.SEQId, r.SEQMSGId, r.SEQParentId, r.SEQKey, r.SEQName, r.SEQLevel, r.SEQMandatory,
                   r.SEQShortDesc, r.SEQLongDesc};
            }));
  WriteRows(database, "tField", columns::Field(), Rows(rows.fields, [](const FieldRow& r, std::vector<sql::Value>& v) {
              v = {r.FLDId, r.FLDMSGId, r.FLDSEQId, r.FLDTag, r.FLDQualifier, r.FLDLevel, r.FLDShortDesc,
                   r.FLDLongDesc};
            }));
  WriteRows(database, "tFldLine", columns::Line(), Rows(rows.lines, [](const LineRow& r, std::vector<sql::Value>& v) {
              v = {r.LINId, r.LINFLDId, r.LINSeqnum, r.LINValue};
            }));
  WriteRows(database, "tFldAttribute", columns::Attribute(),
            Rows(rows.attributes, [](const AttributeRow& r, std::vector<sql::Value>& v) {
              v = {r.ATRId, r.ATRLINId, r.ATRValue, r.ATRDesc, r.ATRType, r.ATROrderId, r.ATRRefKey,
                   r.ATRFromMsgLine};
            }));
}

// Returns an empty TreeRows when the message has no stored tree. A nesting deeper than kMaxDepth
// raises SException.
TreeRows ReadTreeRows(sql::DBInterface& database, const std::string& messageId) {
  TreeRows rows;
  TreeReader(database, rows).TopLevel(messageId);
  return rows;
}

}  // namespace db
