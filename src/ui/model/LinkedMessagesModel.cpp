#include "ui/model/LinkedMessagesModel.h"

#include "base/MessageBox.h"
#include "base/SException.h"
#include "db/ImportReader.h"
#include "model/SwiftParsedMessage.h"
#include "model/ValueRows.h"

namespace {

// What the reader says of a message id that has no row.
constexpr std::string_view kNotInDatabase = "is not in the database.";

struct Column {
  const char* title;
  int width;
  const char* qualifier;
};

constexpr Column kXa5Columns[LinkedMessagesGrid::kColumnCount] = {
    {"Row", 40, ""},           {"Asset", 80, "H001"},          {"Date", 70, "H002"},
    {"Seq.", 40, "H003"},      {"Total", 40, "H004"},          {"Direction", 60, "H005"},
    {"Cash Flow Type", 100, "H006"}, {"Payment Type", 80, "H007"}, {"Planned Date", 80, "H008"},
    // No qualifier of its own is known for the effective date: the planned one.
    {"Effective Date", 80, "H008"}};

constexpr Column kXa6Columns[LinkedMessagesGrid::kColumnCount] = {
    {"Row", 40, ""},           {"Asset", 80, "I001"},          {"Date", 70, "I002"},
    {"Seq.", 40, "I003"},      {"Total", 40, "I004"},          {"Underlying", 80, "I005"},
    {"Basket C. Notation", 100, "I006"}, {"Quant. Comp.", 80, "I007"}, {"Type", 50, "I008"},
    {"Cash Flow Id", 80, "I009"}};

const Column* ColumnOf(LinkedMessagesGrid::Kind kind, int column) {
  if (column < 0 || column >= LinkedMessagesGrid::kColumnCount) return nullptr;
  return kind == LinkedMessagesGrid::Kind::kXa5 ? &kXa5Columns[column] : &kXa6Columns[column];
}

}  // namespace

std::string LinkedMessagesGrid::ColumnTitle(int column) const {
  const Column* c = ColumnOf(kind_, column);
  return c ? c->title : "";
}

int LinkedMessagesGrid::ColumnWidth(int column) const {
  const Column* c = ColumnOf(kind_, column);
  return c ? c->width : 0;
}

std::string LinkedMessagesGrid::ColumnQualifier(int column) const {
  const Column* c = ColumnOf(kind_, column);
  return c ? c->qualifier : "";
}

std::string LinkedMessagesGrid::CellText(int row, int column) const {
  if (row < 0 || row >= RowCount() || column < 0 || column >= kColumnCount) return {};
  if (column == 0) return std::to_string(row + 1);
  return rows_[static_cast<std::size_t>(row)].cells[static_cast<std::size_t>(column)];
}

std::string LinkedMessagesGrid::EmptyText() const {
  if (!rows_.empty()) return {};
  return std::string(kind_ == Kind::kXa5 ? linkedtext::kNoXa5 : linkedtext::kNoXa6);
}

void LinkedMessagesGrid::AddMessage(const SwiftParsedMessage& message) {
  std::vector<generaltools::ValueRow> values;
  generaltools::AppendValueRows(message, values);
  Row& row = rows_.emplace_back();
  row.messageId = message.messageId.Text();
  for (int column = 1; column < kColumnCount; ++column) {
    const std::string qualifier = ColumnQualifier(column);
    for (const generaltools::ValueRow& value : values) {
      if (value.VALQualifier == qualifier) {
        row.cells[static_cast<std::size_t>(column)] = value.VALValue;
        break;
      }
    }
  }
}

LinkValues LinkValuesOf(const SwiftParsedMessage& message) {
  std::vector<generaltools::ValueRow> values;
  generaltools::AppendValueRows(message, values);
  LinkValues link;
  bool prep = false;
  bool proc = false;
  bool a002 = false;
  for (const generaltools::ValueRow& row : values) {
    if (!prep && row.VALTag == "98C" && row.VALQualifier == "PREP" && row.VALAttrNumber == 1) {
      link.prep = row.VALValue;
      prep = true;
    } else if (!proc && row.VALTag == "20C" && row.VALQualifier == "PROC") {
      link.proc = row.VALValue;
      proc = true;
    } else if (!a002 && row.VALTag == "00A" && row.VALQualifier == "A002" && row.VALAttrNumber == 1) {
      link.a002 = row.VALValue;
      a002 = true;
    }
  }
  return link;
}

std::optional<LinkedMessagesModel> ShowLinkedMessages(const SwiftParsedMessage* message, db::ImportReader& reader,
                                                      const std::function<void()>& processEvents) {
  if (message == nullptr) return std::nullopt;
  const LinkValues link = LinkValuesOf(*message);
  if (!link.Searchable()) return std::nullopt;
  LinkedMessagesModel model;
  try {
    if (processEvents) processEvents();
    const db::ImportReader::LinkedIds ids = reader.FindLinkedMessages(link.a002, link.prep, link.proc);
    if (processEvents) processEvents();
    const auto load = [&reader](const std::vector<std::string>& found, LinkedMessagesGrid& grid) {
      for (const std::string& id : found) {
        SwiftParsedMessage linked;
        try {
          linked = reader.LoadMessageTree(id);
        } catch (const SException& e) {
          // Deleted since the lookup: left out. Anything else stops.
          if (e.Message().find(kNotInDatabase) == std::string::npos) throw;
          continue;
        }
        grid.AddMessage(linked);
      }
    };
    load(ids.xa5, model.Xa5());
    load(ids.xa6, model.Xa6());
  } catch (const SException& e) {
    ShowWarning(e.Message());
    return std::nullopt;
  }
  return model;
}
