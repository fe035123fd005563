#include "SwiftViewTestSupport.h"

#include <QFont>
#include <QTest>
#include <QTreeView>

#include "ui/SwiftViewFixture.h"
#include "WindowTestSupport.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "ui/qt/SwiftViewWidget.h"

namespace swiftwindowtest {

void UseGridSettings(const std::string& mode, const std::string& gridLevel, const std::string& showWarnings) {
  SettingsStore& store = SettingsStore::Instance();
  store.SetString(settings::kSectionGrid, settings::kShowCompctMode, mode);
  if (!gridLevel.empty()) store.SetString(settings::kSectionGrid, settings::kGridLevel, gridLevel);
  store.SetString(settings::kSectionParser, settings::kShowWarnings, showWarnings);
}

CodeTables::CodeTables() {
  CodeRow newm;
  newm.Code = "NEWM";
  newm.CodeLongDesc = "New Message";
  swiftCodes.AddLast("NEWM", newm);
  CodeRow seme;
  seme.Code = "SEME";
  seme.CodeLongDesc = "Sender's Reference Qualifier";
  qualifierCodes.AddLast("SEME", seme);
}

Page::Page() : import(svfixture::SampleImport()) {
  WindowContext context = windowtest::Context();
  context.swiftCodes = &codes.swiftCodes;
  context.qualifierCodes = &codes.qualifierCodes;
  window = std::make_unique<MainWindow>(context);
  window->show();
  window->ActivatePage(mainwindow::PageId::kSwift);
  (void)QTest::qWaitForWindowExposed(window.get());
}

Page::~Page() = default;

SwiftViewWidget& Page::view() const { return *window->SwiftView(); }
QTreeView& Page::grid() const { return *view().Grid(); }
void Page::Fill() { view().ShowImport(import, false); }

QStringList ShownRows(QTreeView& grid, int secondColumn) {
  QStringList rows;
  QAbstractItemModel* model = grid.model();
  for (QModelIndex at = model->index(0, 0); at.isValid(); at = grid.indexBelow(at)) {
    rows << Cell(at) + "|" + Cell(at.siblingAtColumn(secondColumn));
  }
  return rows;
}

QString Cell(const QModelIndex& index) { return index.data(Qt::DisplayRole).toString(); }

QColor Background(const QModelIndex& index) { return index.data(Qt::BackgroundRole).value<QColor>(); }

QColor Foreground(const QModelIndex& index) { return index.data(Qt::ForegroundRole).value<QColor>(); }

QModelIndex At(SwiftViewWidget& view, int dataRow, int column) { return view.IndexOf(dataRow, column); }

}  // namespace swiftwindowtest
