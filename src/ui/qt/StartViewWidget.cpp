#include "ui/qt/StartViewWidget.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "ui/qt/FileDrops.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/PageHost.h"

namespace {

// The page's picture: a stack of message blocks under a magnifier, drawn so
// that no image file has to ship.
QPixmap StartPicture() {
  QPixmap picture(220, 160);
  picture.fill(Qt::transparent);
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colours[] = {QColor(52, 101, 164), QColor(78, 154, 6), QColor(196, 160, 0), QColor(204, 0, 0)};
  for (int i = 0; i < 4; ++i) {
    const QRectF block(10 + i * 12, 10 + i * 22, 150, 30);
    QLinearGradient fill(block.topLeft(), block.bottomRight());
    fill.setColorAt(0, colours[i].lighter(150));
    fill.setColorAt(1, colours[i]);
    p.setPen(QPen(colours[i].darker(130), 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(block, 6, 6);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10, QFont::Bold));
    p.drawText(block.adjusted(10, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("{%1:").arg(i == 3 ? 5 : i + 1));
  }
  p.setPen(QPen(QColor(60, 60, 60), 7, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(QColor(255, 255, 255, 90));
  p.drawEllipse(QPointF(150, 95), 36, 36);
  p.drawLine(QPointF(176, 121), QPointF(206, 151));
  return picture;
}

}  // namespace

StartViewWidget::StartViewWidget(PageHost& host, bool databaseInRow, QWidget* parent) : QWidget(parent) {
  auto* picture = new QLabel(this);
  picture->setPixmap(StartPicture());
  auto* purpose = new QLabel(
      QStringLiteral("Integrated Application to parse, validate and convert ISO 15022, ISO 11521 and ISO 7775 messages."),
      this);
  purpose->setWordWrap(true);
  auto* startWith = new QLabel(QStringLiteral("Start with ..."), this);
  QFont arial(QStringLiteral("Arial"));
  arial.setPixelSize(14);
  startWith->setFont(arial);

  newImport_ = new QPushButton(QStringLiteral("New Import"), this);
  database_ = new QPushButton(QStringLiteral("Database"), this);
  // Greyed where the row has no page 2 (the syntax check).
  database_->setEnabled(databaseInRow);
  exit_ = new QPushButton(QStringLiteral("Exit Application"), this);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(newImport_);
  buttons->addWidget(database_);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  auto* words = new QVBoxLayout;
  words->addWidget(purpose);
  words->addSpacing(16);
  words->addWidget(startWith);
  words->addLayout(buttons);
  words->addStretch();
  top->addLayout(words, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addStretch();

  connect(newImport_, &QPushButton::clicked, this, [&host] {
    host.ActivatePage(mainwindow::PageId::kImport);
    if (ImportViewWidget* page = host.ImportView()) page->SelectFiles();
  });
  connect(database_, &QPushButton::clicked, this, [&host] { host.ActivatePage(mainwindow::PageId::kDatabase); });
  connect(exit_, &QPushButton::clicked, this, &StartViewWidget::ExitRequested);
  new FileDropFilter(this, host);
}

void StartViewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // "Exit Application" keeps 10 from the bottom right corner.
  exit_->adjustSize();
  exit_->move(width() - exit_->width() - 10, height() - exit_->height() - 10);
}
