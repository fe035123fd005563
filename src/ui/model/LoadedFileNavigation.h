// Alt+arrow navigation through the loaded files of the Import View: the next
// current number from the current one, the rows of the file list and the
// selected row.
#pragma once

namespace mainwindow {

enum class NavigationKey { kNext, kPrevious, kLast, kFirst };  // Alt+Right, Alt+Left, Alt+End, Alt+Home

// current: the current number (0 for none); rowCount: rows of the file list;
// selectedRow: the selected row counted from 0 (-1 for none). Returns the new
// current number, which the caller shows when a loaded file has it.
int NavigateLoadedFiles(NavigationKey key, int current, int rowCount, int selectedRow);

}  // namespace mainwindow
