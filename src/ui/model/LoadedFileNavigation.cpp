#include "ui/model/LoadedFileNavigation.h"

namespace mainwindow {

int NavigateLoadedFiles(NavigationKey key, int current, int rowCount, int selectedRow) {
  switch (key) {
    case NavigationKey::kLast:
      return NavigateLoadedFiles(NavigationKey::kNext, rowCount, rowCount, selectedRow);
    case NavigationKey::kFirst:
      return NavigateLoadedFiles(NavigationKey::kPrevious, 1, rowCount, selectedRow);
    case NavigationKey::kNext:
      if (current == 0 && selectedRow >= 0) current = selectedRow + 1;
      if (current == 0) current = 1;
      if (current < rowCount) ++current;
      return current;
    case NavigationKey::kPrevious:
      if (current == 0) current = 1;
      if (current > 1) --current;
      return current;
  }
  return current;
}

}  // namespace mainwindow
