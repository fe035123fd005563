#include "ImportViewTestSupport.h"

#include <QElapsedTimer>
#include <QTest>
#include <vector>

#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "ui/qt/ImportFileTable.h"
#include "ui/qt/ImportViewWidget.h"

namespace importviewtest {

std::string MixedFile() {
  std::vector<std::string> faulty = parsertest::kMT103;
  faulty.erase(faulty.begin() + 1);
  return parsertest::Message("103", parsertest::kMT103) + "\r\n" +
         parsertest::Message("940", parsertest::kMT940) + "\r\n" + parsertest::Message("103", faulty) +
         "\r\n";
}

std::string RepeatedFile(int count) {
  const std::string message = parsertest::Message("103", parsertest::kMT103) + "\r\n";
  std::string text;
  text.reserve(message.size() * static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) text += message;
  return text;
}

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QTest::qWait(5);
  return done();
}

bool WaitIdle(ImportViewWidget& page, int timeoutMs) {
  return WaitUntil([&] { return !page.IsBusy(); }, timeoutMs);
}

QStringList ShownRows(const ImportViewWidget& page) {
  const ImportFileTable& table = *page.FileTable();
  QStringList rows;
  for (int r = 0; r < table.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < table.columnCount(); ++c) cells << table.index(r, c).data().toString();
    cells[0] = cells[0].mid(cells[0].lastIndexOf(QLatin1Char('/')) + 1);
    rows << cells.join(QLatin1Char('|'));
  }
  return rows;
}

}  // namespace importviewtest
