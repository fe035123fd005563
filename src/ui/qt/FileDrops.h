// Files dragged from the desktop's file manager onto a page: the copy effect
// is offered for anything dragged over it, and a drop hands the listed files
// (in the drag source's order, an empty list for data without files) to the
// main window.
#pragma once

#include <QObject>
#include <string>
#include <vector>

class PageHost;
class QMimeData;
class QWidget;

// The local file paths of dropped data, each up to 259 characters.
std::vector<std::string> DroppedFilePaths(const QMimeData* data);

// Watches a widget for drags and drops (installs itself as its event filter).
class FileDropFilter : public QObject {
  Q_OBJECT

 public:
  FileDropFilter(QWidget* widget, PageHost& host);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  PageHost& host_;
};
