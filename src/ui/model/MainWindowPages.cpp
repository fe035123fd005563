#include "ui/model/MainWindowPages.h"

namespace mainwindow {

bool IsSyntaxCheck(std::string_view commandLine) { return commandLine.find("/SyntaxCheck:") != std::string_view::npos; }

bool IsDatabaseUndefined(std::string_view connectionString) {
  return connectionString.find("<SQLServer>") != std::string_view::npos;
}

std::vector<PageSlot> PageRow(bool syntaxCheck, bool databaseUndefined) {
  if (syntaxCheck) return {{PageId::kSwift, "Swift View", false}, {PageId::kLog, "Log View", false}};
  std::vector<PageSlot> row = {{PageId::kStart, "Start View", false}, {PageId::kImport, "Import View", false}};
  row.push_back({PageId::kDatabase, "Database View", databaseUndefined});
  row.push_back({PageId::kSwift, "Swift View", false});
  row.push_back({PageId::kFile, "File View", false});
  row.push_back({PageId::kFormat, "Format View", false});
  row.push_back({PageId::kLog, "Log View", false});
  row.push_back({PageId::kMatching, "Matching View", false});
  return row;
}

int RowPosition(const std::vector<PageSlot>& row, PageId id) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (row[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace mainwindow
