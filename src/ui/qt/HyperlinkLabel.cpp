#include "ui/qt/HyperlinkLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMouseEvent>

#include "base/MessageBox.h"
#include "ui/model/AboutBoxText.h"

const QColor HyperlinkLabel::kLinkColour(0, 0, 238);
const QColor HyperlinkLabel::kVisitedColour(85, 26, 139);

HyperlinkLabel::HyperlinkLabel(const QString& address, QWidget* parent)
    : QLabel(address, parent), url_(address), opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); }) {
  QFont underlined = font();
  underlined.setUnderline(true);
  setFont(underlined);
  setTextFormat(Qt::PlainText);
  setToolTip(address);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  ApplyColour();
  adjustSize();
}

QColor HyperlinkLabel::TextColour() const {
  if (hovered_) return QApplication::palette().color(QPalette::Highlight);
  return visited_ ? kVisitedColour : kLinkColour;
}

void HyperlinkLabel::Follow() {
  if (opener_(url_)) {
    visited_ = true;
    ApplyColour();
    return;
  }
  QApplication::beep();
  ShowWarning(aboutbox::LinkFailureText());
}

void HyperlinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    Follow();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

void HyperlinkLabel::enterEvent(QEnterEvent* event) {
  hovered_ = true;
  ApplyColour();
  QLabel::enterEvent(event);
}

void HyperlinkLabel::leaveEvent(QEvent* event) {
  hovered_ = false;
  ApplyColour();
  QLabel::leaveEvent(event);
}

void HyperlinkLabel::ApplyColour() {
  QPalette shown = palette();
  shown.setColor(QPalette::WindowText, TextColour());
  setPalette(shown);
}
