// The main window's page row: which pages exist, in which order, and where a
// page index (the number other views switch pages by) stands in the row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mainwindow {

// Page indices; other views switch pages by these numbers.
enum class PageId : int {
  kStart = 0,
  kImport = 1,
  kDatabase = 2,
  kSwift = 3,
  kFile = 4,
  kFormat = 5,
  kLog = 6,
  kMatching = 7,
};

struct PageSlot {
  PageId id;
  std::string caption;     // the tab text
  bool undefinedDatabase;  // page 2 stands for "Database not defined."
};

// "/SyntaxCheck:", looked for case-sensitively in the command line as given.
bool IsSyntaxCheck(std::string_view commandLine);

// A connection string template that was never filled in.
bool IsDatabaseUndefined(std::string_view connectionString);

// The pages in row order. The syntax check has the Swift View and the Log
// View only. Page 2 is the Database View, or the undefined-database page.
std::vector<PageSlot> PageRow(bool syntaxCheck, bool databaseUndefined);

// Position of a page in the row, -1 when the row does not have it.
int RowPosition(const std::vector<PageSlot>& row, PageId id);

}  // namespace mainwindow
