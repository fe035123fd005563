// PageHost: what a page asks of the main window: switching pages by index,
// the other pages, the Log View's text and the status bar. The main window
// implements it; pages keep a reference for their whole life.
#pragma once

#include <string>
#include <vector>

#include "ui/model/MainWindowPages.h"

class QWidget;
class FileViewWidget;
class FormatViewWidget;
class ImportViewWidget;
class SwiftViewWidget;

class PageHost {
 public:
  virtual ~PageHost() = default;
  // Does nothing for a page the row does not have.
  virtual void ActivatePage(mainwindow::PageId id) = 0;
  virtual mainwindow::PageId ActivePage() const = 0;
  // The Swift View and the Import View always exist (the syntax check keeps
  // its Import View out of the row); the File View is nullptr when the row
  // does not have it.
  virtual ImportViewWidget* ImportView() = 0;
  virtual SwiftViewWidget* SwiftView() = 0;
  virtual FileViewWidget* FileView() = 0;
  // nullptr when the row does not have the Format View.
  virtual FormatViewWidget* FormatView() = 0;
  // The Log View's text, replaced as a whole.
  virtual void SetLogText(const std::string& text) = 0;
  virtual void ShowStatusText(const std::string& text) = 0;
  // Files dropped on a page: the Import View becomes active (where the row
  // has it), the window comes to the front, and the files are added and
  // imported at once.
  virtual void DropFiles(const std::vector<std::string>& paths) = 0;
  // The top-level window, parent of dialogs.
  virtual QWidget* WindowWidget() = 0;
};
