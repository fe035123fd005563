// Printing of the Swift View grid: the title "Quorvale" and the subtitle
// "Loaded Messages" above the column titles on every page, then the rows the
// grid shows (hidden rows are not printed: the printout is what the user sees,
// and a fully detailed import of a million rows is not sent to paper unasked),
// each cell in its grid colours, with the tree indented in column 1. Every
// page's footer holds the print time ("%d.%m.%Y %H:%M:%S") and "Page %d of %d".
// Column widths follow the grid's, scaled to the page width.
//
// Returns the number of pages printed, 0 when the printer could not be
// started (nothing printed). Does not show the wait cursor; the caller does.
#pragma once

#include <ctime>
#include <string>
#include <vector>

class QPrinter;
class SwiftViewModel;

// The footer's print time, local time.
std::string SwiftPrintTime(std::time_t when);
// "Page %d of %d".
std::string SwiftPageFooter(int page, int pages);

// columnWidths: the grid's widths of columns 0 to the last (any unit; zero
// or missing widths share the rest).
int PrintSwiftGrid(const SwiftViewModel& model, QPrinter& printer, const std::vector<int>& columnWidths,
                   std::time_t printTime);
