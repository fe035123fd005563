#include "ui/qt/SwiftGridPrinter.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <cstdio>

#include "ui/model/SwiftViewModel.h"
#include "ui/qt/QtText.h"

namespace {

// Widths in device pixels that fill the page width.
std::vector<int> PageColumns(const std::vector<int>& gridWidths, int columns, int pageWidth) {
  std::vector<double> share(static_cast<std::size_t>(columns), 0);
  double known = 0;
  int unknown = 0;
  for (int c = 0; c < columns; ++c) {
    const int w = c < static_cast<int>(gridWidths.size()) ? gridWidths[static_cast<std::size_t>(c)] : 0;
    share[static_cast<std::size_t>(c)] = w;
    known += w;
    if (w <= 0) ++unknown;
  }
  if (unknown > 0) {
    const double each = known > 0 ? known / (columns - unknown) : 1.0;
    for (double& s : share) {
      if (s <= 0) s = each;
    }
    known = 0;
    for (double s : share) known += s;
  }
  std::vector<int> widths;
  for (double s : share) widths.push_back(static_cast<int>(s * pageWidth / known));
  return widths;
}

}  // namespace

std::string SwiftPrintTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[64];
  const std::string format(swiftviewtext::kPrintTimeFormat);
  return std::strftime(text, sizeof text, format.c_str(), &local) > 0 ? std::string(text) : std::string();
}

std::string SwiftPageFooter(int page, int pages) {
  char text[64];
  std::snprintf(text, sizeof text, "Page %d of %d", page, pages);
  return text;
}

int PrintSwiftGrid(const SwiftViewModel& model, QPrinter& printer, const std::vector<int>& columnWidths,
                   std::time_t printTime) {
  std::vector<int> rows;
  for (int row = 0; row < model.RowCount(); ++row) {
    if (model.IsRowVisible(row)) rows.push_back(row);
  }
  const int columns = std::max(model.ColumnCount(), 1);

  printer.setDocName(ToQt(swiftviewtext::kPrintTitle));
  QPainter painter;
  if (!painter.begin(&printer)) return 0;

  const QRect page = painter.viewport();
  QFont body(QStringLiteral("DejaVu Sans"));
  body.setPointSizeF(7.5);
  QFont bold = body;
  bold.setBold(true);
  QFont title = body;
  title.setPointSizeF(14);
  title.setBold(true);
  QFont subtitle = body;
  subtitle.setPointSizeF(10);
  const QFontMetrics bodyMetrics(body, &printer);
  const QFontMetrics titleMetrics(title, &printer);
  const QFontMetrics subtitleMetrics(subtitle, &printer);

  const int rowHeight = bodyMetrics.height() * 13 / 10;
  const int pad = bodyMetrics.averageCharWidth() / 2 + 1;
  const int indent = bodyMetrics.averageCharWidth() * 2;
  const int headTop = titleMetrics.height() + subtitleMetrics.height() + rowHeight / 2;
  const int footer = rowHeight * 2;
  const int perPage = std::max(1, (page.height() - headTop - footer) / rowHeight - 1);
  const int pages = std::max(1, static_cast<int>((rows.size() + static_cast<std::size_t>(perPage) - 1) /
                                                 static_cast<std::size_t>(perPage)));
  const std::vector<int> widths = PageColumns(columnWidths, columns, page.width());
  const QString when = ToQt(SwiftPrintTime(printTime));
  const QColor grid(160, 160, 160);

  auto drawRow = [&](int y, const auto& cellOf) {
    int x = 0;
    for (int c = 0; c < columns; ++c) {
      const int w = widths[static_cast<std::size_t>(c)];
      const QRect cell(x, y, w, rowHeight);
      cellOf(c, cell);
      painter.setPen(grid);
      painter.drawRect(cell);
      x += w;
    }
  };

  std::size_t next = 0;
  std::string text;
  for (int p = 1; p <= pages; ++p) {
    if (p > 1) printer.newPage();
    painter.setFont(title);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, page.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     ToQt(swiftviewtext::kPrintTitle));
    painter.setFont(subtitle);
    painter.drawText(QRect(0, titleMetrics.height(), page.width(), subtitleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, ToQt(swiftviewtext::kPrintSubtitle));

    int y = headTop;
    painter.setFont(bold);
    drawRow(y, [&](int c, const QRect& cell) {
      painter.fillRect(cell, QColor(230, 230, 230));
      painter.setPen(Qt::black);
      painter.drawText(cell.adjusted(pad, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       ToQt(model.ColumnTitle(c)));
    });
    y += rowHeight;

    for (int n = 0; n < perPage && next < rows.size(); ++n, ++next) {
      const int row = rows[next];
      drawRow(y, [&](int c, const QRect& cell) {
        const SwiftViewCellStyle style = model.CellStyle(row, c);
        if (style.background != swiftcolour::kPlatform) painter.fillRect(cell, ToQColor(style.background));
        QFont font = body;
        font.setUnderline(style.underline);
        painter.setFont(font);
        painter.setPen(style.foreground != swiftcolour::kPlatform ? ToQColor(style.foreground) : QColor(Qt::black));
        const int left = pad + (c == 1 ? (model.Level(row) - 1) * indent : 0);
        const QRect inner = cell.adjusted(std::min(left, cell.width()), 0, -pad, 0);
        text.clear();
        model.AppendCellText(row, c, text);
        painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                         bodyMetrics.elidedText(ToQt(text), Qt::ElideRight, std::max(inner.width(), 0)));
      });
      y += rowHeight;
    }

    painter.setFont(body);
    painter.setPen(Qt::black);
    const QRect foot(0, page.height() - rowHeight, page.width(), rowHeight);
    painter.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter, when);
    painter.drawText(foot, Qt::AlignRight | Qt::AlignVCenter, ToQt(SwiftPageFooter(p, pages)));
  }
  painter.end();
  return pages;
}
