#include "ui/qt/FileDrops.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include "ui/qt/PageHost.h"
#include "ui/qt/QtText.h"

std::vector<std::string> DroppedFilePaths(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    std::string path = PathFromQt(url.toLocalFile());
    if (path.size() > 259) path.resize(259);
    paths.push_back(std::move(path));
  }
  return paths;
}

FileDropFilter::FileDropFilter(QWidget* widget, PageHost& host) : QObject(widget), host_(host) {
  widget->setAcceptDrops(true);
  widget->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      drag->setDropAction(Qt::CopyAction);
      drag->accept();
      return true;
    }
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      drop->setDropAction(Qt::CopyAction);
      drop->accept();
      host_.DropFiles(DroppedFilePaths(drop->mimeData()));
      return true;
    }
    default:
      return QObject::eventFilter(watched, event);
  }
}
