// quorvale-screenshots: starts the window as the program does (fresh profile,
// first-start entries, code tables), imports a message file through the
// Import View, and saves a PNG of every page and dialog for review. Run it
// under a real X server (scripts/screenshots starts Xvfb); message boxes are
// recorded instead of shown so that nothing waits for a click.
//
// Usage: quorvale-screenshots <message file> <output folder>
#include <QApplication>
#include <QDialog>
#include <QTreeView>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QThread>
#include <QWidget>
#include <QFileInfo>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <utility>
#include <functional>
#include <string>

#include "app/AppCodeTables.h"
#include "app/Application.h"
#include "app/StartupSettings.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "db/ImportStore.h"
#include "import/SwiftParser.h"
#include "keys/MatchKeyDefinitions.h"
#include "model/SwiftImport.h"
#include "ui/qt/WindowDatabase.h"
#include "ui/qt/DatabaseViewWidget.h"
#include "ui/qt/FormatViewWidget.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/MatchingViewWidget.h"
#include "ui/qt/QtText.h"
#include "ui/qt/ScreenshotDialogs.h"
#include "ui/qt/SelectImportDialog.h"

namespace {

void Settle(int milliseconds = 150) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < milliseconds) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
}

bool Save(QWidget& widget, const QString& folder, const QString& name) {
  widget.raise();
  widget.activateWindow();
  Settle();
  QScreen* screen = widget.screen();
  QPixmap picture = screen != nullptr ? screen->grabWindow(widget.winId()) : QPixmap();
  if (picture.isNull() || picture.width() < 10) picture = widget.grab();
  const QString path = folder + "/" + name + ".png";
  const bool ok = picture.save(path);
  std::printf("%s %s\n", ok ? "saved" : "FAILED", qPrintable(path));
  return ok;
}

// A copy of the message file with a few texts changed, parsed and stored in
// the window's database, so that a match run has differences to show.
std::string StoreChangedCopy(const std::string& file, const std::string& copy) {
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"HIGH STREET 2", "HIGH STREET 20"},
                                 {":86:SAMPLE TRANSFER", ":86:SAMPLE TRANSFER 2"}}) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
  }
  std::ofstream(copy, std::ios::binary) << text;
  try {
    SwiftParser parser;
    SwiftImport import;
    import.fileName = copy;
    parser.ParseFile(import, copy);
    keys::MatchKeyDefinitions definitions;
    definitions.Load();
    db::ImportStore(windowdb::Database(), db::StoreOptions{}, &definitions).SaveImport(import, true);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "quorvale-screenshots: the changed copy was not stored: %s\n", e.what());
  }
  return copy;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quorvale-screenshots <message file> <output folder>\n");
    return 2;
  }
  const std::string file = argv[1];
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);

  startup::WriteFirstStartEntries(startup::FindShareFolder());
  startup::LoadDisplaySettings();
  try {
    LoadCodeTablesFromRuleFiles();
  } catch (...) {
    std::fprintf(stderr, "quorvale-screenshots: the code tables could not be loaded\n");
  }

  QApplication app(argc, argv);
  auto recorder = std::make_unique<RecordingPresenter>();
  RecordingPresenter* boxes = recorder.get();
  SetMessagePresenter(std::move(recorder));

  WindowContext context;
  context.ruleSource = 0;
  context.release = "SR21";
  context.swiftCodes = &ApplicationCodeTables().swiftCodes;
  context.qualifierCodes = &ApplicationCodeTables().qualifierCodes;
  context.exceptionText = &ApplicationExceptionText;
  MainWindow window(context);
  window.setGeometry(20, 20, 1180, 800);
  window.show();
  Settle(300);
  bool ok = Save(window, folder, "00-start-view");

  window.OpenStartFile(file);
  QElapsedTimer wait;
  wait.start();
  while ((window.ImportView()->IsBusy() || window.ImportView()->Model().ImportCount() == 0) && wait.elapsed() < 60000) {
    Settle(50);
  }
  Settle(300);

  // Stored in the profile's database, so that the Database View has rows.
  {
    bool done = false;
    window.ImportView()->SaveToDb([&done](bool) { done = true; });
    QElapsedTimer saving;
    saving.start();
    while (!done && saving.elapsed() < 60000) Settle(50);
    Settle(200);
  }

  const std::pair<mainwindow::PageId, const char*> pages[] = {{mainwindow::PageId::kImport, "01-import-view"},
                                                              {mainwindow::PageId::kDatabase, "02-database-view"},
                                                              {mainwindow::PageId::kSwift, "03-swift-view"},
                                                              {mainwindow::PageId::kFile, "04-file-view"},
                                                              {mainwindow::PageId::kLog, "06-log-view"}};
  for (const auto& [id, name] : pages) {
    window.ActivatePage(id);
    ok = Save(window, folder, name) && ok;
  }

  // The Format View on a securities type, at a field with several options.
  if (FormatViewWidget* format = window.FormatView()) {
    window.ActivatePage(mainwindow::PageId::kFormat);
    format->ShowMessageType("MT540", "42");
    ok = Save(window, folder, "05-format-view") && ok;
  }

  // The Database View's message list, then back to the import list.
  if (DatabaseViewWidget* database = window.DatabaseView()) {
    window.ActivatePage(mainwindow::PageId::kDatabase);
    database->SetMode(DatabaseListMode::kMessages);
    ok = Save(window, folder, "02b-database-view-messages") && ok;
    database->SetMode(DatabaseListMode::kImports);
  }

  // The Matching View after a run of the stored import against a changed copy
  // of it (stored beside it), and the reference message of its first field
  // row.
  if (MatchingViewWidget* matching = window.MatchingView()) {
    const std::string changed = StoreChangedCopy(file, PathFromQt(folder) + "/changed.fin");
    window.ActivatePage(mainwindow::PageId::kMatching);
    const auto choose = [](const QString& name) {
      return [name](QDialog& dialog) {
        auto& select = dynamic_cast<SelectImportDialog&>(dialog);
        QAbstractItemModel& list = *select.Grid()->model();
        for (int row = 0; row < list.rowCount(); ++row) {
          if (list.index(row, 2).data().toString().endsWith("/" + name)) {
            list.setData(list.index(row, 0), Qt::Checked, Qt::CheckStateRole);
            break;
          }
        }
        select.SelectImports();
        return select.result();
      };
    };
    matching->SetDialogRunner(choose(QFileInfo(PathToQt(file)).fileName()));
    matching->SelectImports(MatchingSelectionRow::kMaster);
    matching->SetDialogRunner(choose(QFileInfo(PathToQt(changed)).fileName()));
    matching->SelectImports(MatchingSelectionRow::kCompare);
    matching->MatchImports();
    window.ActivatePage(mainwindow::PageId::kMatching);
    ok = Save(window, folder, "07-matching-view") && ok;
    matching->FocusCell(3, 4);
    matching->ShowReferenceMessage();
    if (QDialog* reference = matching->ReferenceWindow()) {
      ok = Save(*reference, folder, "07b-reference-message") && ok;
      reference->close();
    } else {
      std::printf("FAILED 07b-reference-message: no window\n");
      ok = false;
    }
  }

  // Each dialog and menu over the window, then closed again.
  for (const screenshots::DialogShot& shot : screenshots::Dialogs(window)) {
    bool saved = false;
    shot.take([&](QWidget& widget, const std::string& name) { saved = Save(widget, folder, ToQt(name)); });
    if (!saved) std::printf("FAILED %s: nothing was saved\n", shot.name.c_str());
    ok = saved && ok;
  }

  // The page that stands for the Database View while the connection string is
  // an unfilled template, and the syntax check's two pages.
  {
    SettingsStore& store = SettingsStore::Instance();
    const std::string connection = store.GetString("DATABASE", "ConnectionString");
    store.SetString("DATABASE", "ConnectionString", "Provider=sqloledb;Data Source=<SQLServer>;");
    MainWindow undefined(context);
    undefined.setGeometry(20, 20, 1180, 800);
    undefined.show();
    undefined.ActivatePage(mainwindow::PageId::kDatabase);
    ok = Save(undefined, folder, "02-database-not-defined") && ok;
    undefined.close();
    store.SetString("DATABASE", "ConnectionString", connection);
  }
  {
    WindowContext check = context;
    check.commandLine = "/SyntaxCheck:";
    MainWindow syntax(check);
    syntax.setGeometry(20, 20, 1180, 800);
    syntax.show();
    syntax.OpenStartFile(file);
    QElapsedTimer until;
    until.start();
    while ((syntax.ImportView()->IsBusy() || syntax.ImportView()->Model().ImportCount() == 0) && until.elapsed() < 60000) {
      Settle(50);
    }
    ok = Save(syntax, folder, "30-syntax-check") && ok;
    syntax.close();
  }

  for (const RecordingPresenter::Call& call : boxes->calls) {
    std::printf("message box: %s | %s\n", call.caption.c_str(), call.text.c_str());
  }
  return ok ? 0 : 1;
}
