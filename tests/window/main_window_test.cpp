// The main window: page row, title, position kept in the settings, menus and
// the application's shortcuts.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "ImportViewTestSupport.h"
#include "common/TestEnv.h"
#include "model/SwiftImport.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "ui/qt/FileViewWidget.h"
#include "ui/qt/ImportViewWidget.h"
#include "ui/qt/SwiftViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "WindowTestSupport.h"

namespace {

QStringList Tabs(const MainWindow& window) {
  QStringList tabs;
  for (int i = 0; i < window.Pages()->count(); ++i) tabs << window.Pages()->tabText(i);
  return tabs;
}

// With the default context the row has eight pages in a fixed order, and the title carries the
// version, the rule source and the release.
TEST(MainWindow, PageRowTitleAndMenus) {
  MainWindow window(windowtest::Context());
  EXPECT_EQ(Tabs(window),
            QStringList({"Start View", "Import View", "Database View", "Swift View", "File View", "Format View",
                         "Log View", "Matching View"}));
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (File based rule engine, SR21)");
  EXPECT_NE(window.ImportView(), nullptr);
  EXPECT_NE(window.FileView(), nullptr);

  // View menu items switch by page index; pages the row lacks are greyed.
  window.FindAction("Log View")->trigger();
  // Triggering a View menu item makes its page current, and ActivePage reports that page as a
  // PageId rather than as a tab index.
  EXPECT_EQ(window.ActivePage(), mainwindow::PageId::kLog);
  window.FindAction("Swift View")->trigger();
  EXPECT_EQ(window.ActivePage(), mainwindow::PageId::kSwift);
  // Every page exists in the default row, so the Database View item and the database and setup
  // items stay enabled; Use Swift Database starts unchecked.
  EXPECT_TRUE(window.FindAction("Database View")->isEnabled());
  EXPECT_TRUE(window.FindAction("Use Swift Database")->isEnabled());
  EXPECT_FALSE(window.FindAction("Use Swift Database")->isChecked());
  EXPECT_TRUE(window.FindAction("Application Setup")->isEnabled());

  // The window must be shown first: a child of a hidden window never reports isVisible, so without
  // this the status bar would read as hidden even after being toggled back on.
  window.show();
  QAction* statusBarItem = window.FindAction("&Status Bar");
  ASSERT_NE(statusBarItem, nullptr);
  // The item toggles the status bar, so the first trigger hides it and the second shows it again.
  statusBarItem->trigger();
  EXPECT_FALSE(window.statusBar()->isVisible());
  statusBarItem->trigger();
  EXPECT_TRUE(window.statusBar()->isVisible());
}

TEST(MainWindow, SyntaxCheckHasTheSwiftAndLogViewsOnly) {
  // The "/SyntaxCheck:" option cuts the row to two pages and builds no File View.
  MainWindow window(windowtest::Context("/SyntaxCheck: x.txt"));
  EXPECT_EQ(Tabs(window), QStringList({"Swift View", "Log View"}));
  EXPECT_EQ(window.FileView(), nullptr);
  // Files still come in ("/FILE:", drops) through an Import View out of sight.
  ASSERT_NE(window.ImportView(), nullptr);
  // The Import View exists but is not shown inside the window, so isVisibleTo reports false.
  EXPECT_FALSE(window.ImportView()->isVisibleTo(&window));
  // The option is looked for as written.
  MainWindow lower(windowtest::Context("/syntaxcheck:"));
  EXPECT_EQ(lower.Pages()->count(), 8);
}

TEST(MainWindow, UnfilledConnectionStringGivesTheUndefinedDatabasePage) {
  // The stored connection string still holds the "<SQLServer>" placeholder, which counts as
  // unfilled, so the Database View becomes the "not defined" page.
  SettingsStore::Instance().SetString("DATABASE", settings::kConnectionString,
                                      "Provider=sqloledb;Data Source=<SQLServer>;Initial Catalog=Swift;");
  MainWindow window(windowtest::Context());
  ASSERT_EQ(Tabs(window),
            QStringList({"Start View", "Import View", "Database View", "Swift View", "File View", "Format View",
                         "Log View", "Matching View"}));
  window.ActivatePage(mainwindow::PageId::kDatabase);
  QWidget* page = window.Pages()->currentWidget();
  // The undefined page is checked through its single group box and its labels, which findChildren
  // returns in creation order.
  auto* group = page->findChild<QGroupBox*>();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), "Database not defined.");
  QStringList texts;
  for (QLabel* label : page->findChildren<QLabel*>()) texts << label->text();
  EXPECT_EQ(texts, QStringList({"Database connection string not defined.", "Open 'Application Setup' / 'Database Setup'.",
                                "Define a valid database connection string and restart the application."}));
  // Other pages keep their indices.
  window.ActivatePage(mainwindow::PageId::kLog);
  // Index 6 is where Log View sits in the full row (Start 0, Import 1, Database 2, Swift 3, File
  // 4, Format 5, Log 6), so the replacement page did not shift the tabs after it.
  EXPECT_EQ(window.Pages()->currentIndex(), 6);
}

TEST(MainWindow, PositionRoundTripAndDefaultSize) {
  SettingsStore& store = SettingsStore::Instance();
  // Any coordinate below 1: 800 by 600.
  for (const auto& [left, top] : {std::pair{0, 50}, std::pair{-1, -1}}) {
    store.SetInt("APPLICATION", settings::kMainWinPosLeft, left);
    store.SetInt("APPLICATION", settings::kMainWinPosTop, top);
    store.SetInt("APPLICATION", settings::kMainWinPosRight, 900);
    store.SetInt("APPLICATION", settings::kMainWinPosBottom, 700);
    MainWindow window(windowtest::Context());
    EXPECT_EQ(window.size(), QSize(800, 600));
  }
  store.SetInt("APPLICATION", settings::kMainWinPosLeft, 40);
  store.SetInt("APPLICATION", settings::kMainWinPosTop, 30);
  // Right and bottom are absolute coordinates: left 40 with right 940 gives a width of 900, and
  // top 30 with bottom 730 gives a height of 700.
  store.SetInt("APPLICATION", settings::kMainWinPosRight, 940);
  store.SetInt("APPLICATION", settings::kMainWinPosBottom, 730);
  {
    MainWindow window(windowtest::Context());
    window.show();
    EXPECT_EQ(window.geometry(), QRect(40, 30, 900, 700));
    window.setGeometry(60, 70, 1000, 650);
    // Closing writes the geometry back to the settings, and the block ends the window's life
    // before the stored values are read.
    window.close();
  }
  EXPECT_EQ(store.GetInt("APPLICATION", settings::kMainWinPosLeft, 0), 60);
  EXPECT_EQ(store.GetInt("APPLICATION", settings::kMainWinPosTop, 0), 70);
  // The stored right and bottom are left plus width and top plus height: 60 + 1000 = 1060 and 70 +
  // 650 = 720.
  EXPECT_EQ(store.GetInt("APPLICATION", settings::kMainWinPosRight, 0), 1060);
  EXPECT_EQ(store.GetInt("APPLICATION", settings::kMainWinPosBottom, 0), 720);
  // A fresh window reads the stored edges back and turns them into the same rectangle.
  MainWindow again(windowtest::Context());
  again.show();
  EXPECT_EQ(again.geometry(), QRect(60, 70, 1000, 650));
}

TEST(MainWindow, FileRuleEngineShortcutWritesTheSettingAndTitle) {
  // A kFormatDataBase value of 2 together with ruleSource 2 selects the Secom database format,
  // which the title and the checked menu item reflect.
  SettingsStore::Instance().SetInt("APPLICATION", settings::kFormatDataBase, 2);
  WindowContext context = windowtest::Context();
  context.ruleSource = 2;
  context.release = "SR20";
  MainWindow window(context);
  window.show();
  // The key click is only delivered to the window's shortcut once the window is active, so the
  // test waits for activation before sending keys.
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (Format from Secom Database, SR20)");
  EXPECT_TRUE(window.FindAction("Use Secom Database")->isChecked());
  // Ctrl+Shift+F switches to the file based rule engine: it stores 0 in the setting, drops the
  // release from the title and unchecks the Secom item.
  QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (File based rule engine)");
  // The -1 default tells a missing key apart from a stored 0.
  EXPECT_EQ(SettingsStore::Instance().GetInt("APPLICATION", settings::kFormatDataBase, -1), 0);
  EXPECT_FALSE(window.FindAction("Use Secom Database")->isChecked());
}

// Alt+arrows move through the loaded files: the File View and the Swift View
// follow, the active page stays.
TEST(MainWindow, AltArrowsNavigateTheLoadedFiles) {
  parsertest::UseRules();
  const std::string folder = testenv::MakeFolder("in");
  // The three files hold a single MT103, a single MT940 and the mixed file, so every step lands on
  // a different import.
  const std::vector<std::string> paths = {folder + "/one.fin", folder + "/two.fin", folder + "/three.fin"};
  testenv::WriteFile(paths[0], parsertest::Message("103", parsertest::kMT103) + "\r\n");
  testenv::WriteFile(paths[1], parsertest::Message("940", parsertest::kMT940) + "\r\n");
  testenv::WriteFile(paths[2], importviewtest::MixedFile());
  MainWindow window(windowtest::Context());
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // Nothing loaded: nothing happens.
  QTest::keyClick(&window, Qt::Key_Home, Qt::AltModifier);
  EXPECT_EQ(window.SwiftView()->Model().CurrentImport(), nullptr);

  ImportViewWidget& imports = *window.ImportView();
  // Files are listed, then imported, and the test waits until the page is idle; ImportCount
  // confirms that all three loaded.
  imports.Model().FilesChosen(paths);
  imports.StartImport();
  ASSERT_TRUE(importviewtest::WaitIdle(imports));
  ASSERT_EQ(imports.Model().ImportCount(), 3);
  // Log View is made current so the test can check that navigating never switches the page.
  window.ActivatePage(mainwindow::PageId::kLog);

  // The lambda returns the file's base name only when the Swift View and the File View show the
  // same import, otherwise "-"; for example ".../in/two.fin" is cut after its last '/' to
  // "two.fin".
  const auto shown = [&] {
    const SwiftImport* import = window.SwiftView()->Model().CurrentImport();
    const SwiftImport* text = window.FileView()->ShownImport();
    if (import == nullptr || import != text) return std::string("-");
    return import->fileName.substr(import->fileName.find_last_of('/') + 1);
  };
  struct Step {
    Qt::Key key;
    const char* file;
    int number;
  };
  // No current number and no selected row: Alt+Right starts at 1 and moves on.
  imports.findChild<QAbstractItemView*>()->clearSelection();
  // Traced from no current number: Right gives 2, Right gives 3, Right stays at 3, Left gives 2,
  // Home gives 1, Left stays at 1, End gives 3.
  const Step steps[] = {{Qt::Key_Right, "two.fin", 2}, {Qt::Key_Right, "three.fin", 3},
                        {Qt::Key_Right, "three.fin", 3},  // the last stays
                        {Qt::Key_Left, "two.fin", 2},     {Qt::Key_Home, "one.fin", 1},
                        {Qt::Key_Left, "one.fin", 1},     {Qt::Key_End, "three.fin", 3}};
  for (const Step& step : steps) {
    QTest::keyClick(&window, step.key, Qt::AltModifier);
    // Streaming the file name labels the failing step.
    EXPECT_EQ(shown(), step.file) << step.file;
    EXPECT_EQ(imports.Model().CurrentNumber(), step.number);
  }
  EXPECT_EQ(window.ActivePage(), mainwindow::PageId::kLog);
  // The third file's rejected message is marked in the File View.
  EXPECT_TRUE(window.FileView()->Text().contains(">> Please consult the SWIFT User Handbook."));
}

}  // namespace
