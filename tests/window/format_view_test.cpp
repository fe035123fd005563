// The Format View page in the main window on the shipped rule files: the
// choice box, the grid's rows, colours and "NOT SET" cells, the tag tree and
// qualifier text, the context menu, and "Show Message Format..." from the
// Swift View. Then the rule-source commands: title, check marks, the setting
// the parser reads and the format database in use.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <memory>

#include "base/MessageBox.h"
#include "base/SParams.h"
#include "base/SettingsKeys.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "parser/ParserFixture.h"
#include "parser/ShippedMessages.h"
#include "rules/DBFormat.h"
#include "SwiftViewTestSupport.h"
#include "ui/qt/FormatViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/SwiftViewWidget.h"
#include "WindowTestSupport.h"

namespace {

// Records the message boxes for the life of the object.
class Boxes {
 public:
  Boxes() {
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
  }
  ~Boxes() { SetMessagePresenter(std::move(previous_)); }
  const std::vector<RecordingPresenter::Call>& Calls() const { return boxes_->calls; }

 private:
  RecordingPresenter* boxes_ = nullptr;
  std::unique_ptr<MessagePresenter> previous_;
};

// The model row whose "No" is the text; -1 when none.
int RowOf(FormatViewWidget& page, const std::string& number) {
  const auto& rows = page.Model().Rows();
  for (std::size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].cells[4] == number) return static_cast<int>(r);
  }
  return -1;
}

QStringList ItemTexts(const QTreeWidgetItem& item) {
  QStringList texts;
  for (int c = 0; c < item.columnCount(); ++c) texts << item.text(c);
  return texts;
}

QStringList TopLevelTexts(const QTreeWidget& tree) {
  QStringList texts;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) texts << tree.topLevelItem(i)->text(0);
  return texts;
}

void Click(QTreeWidget& tree, QTreeWidgetItem* item, int column = 0) {
  ASSERT_NE(item, nullptr);
  tree.scrollToItem(item);
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualRect(tree.indexFromItem(item, column)).center());
}

TEST(FormatViewWindow, TypeChoiceGridTagTreeAndQualifierText) {
  parsertest::UseRules();
  MainWindow window(windowtest::Context());
  window.resize(1100, 700);
  window.show();
  FormatViewWidget& page = *window.FormatView();
  EXPECT_FALSE(page.IsOpen());
  // Opening the page shows the first type of the choice box.
  window.ActivatePage(mainwindow::PageId::kFormat);
  ASSERT_TRUE(page.IsOpen());
  QComboBox& choice = *page.TypeChoice();
  ASSERT_GT(choice.count(), 150);
  EXPECT_EQ(choice.currentIndex(), 0);
  EXPECT_TRUE(choice.currentText().startsWith("MT101  ")) << choice.currentText().toStdString();
  EXPECT_EQ(page.Grid()->topLevelItem(0)->text(0), "MT101");

  const int mt540 = choice.findText("MT540", Qt::MatchStartsWith);
  ASSERT_GE(mt540, 0);
  Q_EMIT choice.activated(mt540);
  EXPECT_EQ(page.Model().Type(), "MT540");
  EXPECT_EQ(choice.currentIndex(), mt540);

  QTreeWidget& grid = *page.Grid();
  QStringList headers;
  for (int c = 0; c < grid.columnCount(); ++c) headers << grid.headerItem()->text(c);
  EXPECT_EQ(headers, QStringList({"Tag", "Content", "M", "R", "No", "Description"}));
  // The root row, a sequence and a field with several options: texts, "NOT
  // SET" cells, the tree by depth, blue tags on alternating rows.
  QTreeWidgetItem* root = page.GridItem(1);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_EQ(ItemTexts(*root), QStringList({"MT540", "NOT SET", "NOT SET", "NOT SET", "NOT SET",
                                           "Receive Free"}));
  QTreeWidgetItem* general = page.GridItem(RowOf(page, "1"));
  ASSERT_NE(general, nullptr);
  EXPECT_EQ(ItemTexts(*general), QStringList({"16R", "GENL", "M", "NOT SET", "1", "General Information"}));
  EXPECT_EQ(general->parent(), root);
  const int party = RowOf(page, "42");
  QTreeWidgetItem* field = page.GridItem(party);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(ItemTexts(*field), QStringList({"95L, 95P, 95R", "NOT SET", "O", "R", "42", "Party"}));
  ASSERT_NE(field->parent(), nullptr);
  EXPECT_NE(field->parent(), root);
  EXPECT_TRUE(field->parent()->isExpanded());
  const QColor blue(0, 0, 255);
  const QColor grey(246, 246, 246);
  const QColor white(255, 255, 255);
  EXPECT_EQ(root->foreground(0).color(), blue);
  EXPECT_EQ(root->foreground(1).color(), QColor(0, 0, 0));
  EXPECT_EQ(root->background(3).color(), white);  // row 1
  EXPECT_EQ(page.GridItem(2)->background(0).color(), grey);
  EXPECT_EQ(field->background(5).color(), party % 2 == 0 ? grey : white);

  // Opening a type selects row "1" with its tag tree.
  EXPECT_EQ(grid.currentItem(), general);
  EXPECT_EQ(TopLevelTexts(*page.TagTree()), QStringList({"16R  (Start of Block)"}));

  // A click on the row with three options.
  Click(grid, field, 2);
  EXPECT_EQ(page.Model().SelectedRow(), party);
  QTreeWidget& tags = *page.TagTree();
  EXPECT_EQ(TopLevelTexts(tags), QStringList({"95L  (Party)", "95P  (Party)", "95R  (Party)"}));
  ASSERT_EQ(tags.topLevelItem(1)->childCount(), 1);
  EXPECT_EQ(tags.topLevelItem(1)->child(0)->text(0), ":4!c//4!a2!a2!c[3!c]");
  EXPECT_TRUE(tags.topLevelItem(1)->isExpanded());
  EXPECT_EQ(tags.currentItem(), tags.topLevelItem(0));
  EXPECT_EQ(page.QualifierLabel()->text(), "Qualifier list -  tag 95L");
  EXPECT_EQ(page.QualifierText()->toPlainText(),
            "ALTE  -  Alternate Identification\n  Alternate Identification.\n  (This qualifier is optional.)\n\n");
  // A format part stands for its option.
  Click(tags, tags.topLevelItem(2)->child(0));
  EXPECT_EQ(page.QualifierLabel()->text(), "Qualifier list -  tag 95R");
  EXPECT_TRUE(page.QualifierText()->toPlainText().startsWith("ACOW  -  Account Owner\n  Account Owner.\n"))
      << page.QualifierText()->toPlainText().toStdString();

  // "Select Message Type..." lists the built-in codes; OK shows the chosen one.
  int listed = 0;
  page.SetDialogRunner([&listed](QDialog& dialog) {
    auto* list = dialog.findChild<QListWidget*>();
    if (list == nullptr) return static_cast<int>(QDialog::Rejected);
    listed = list->count();
    const QList<QListWidgetItem*> found = list->findItems("MT940", Qt::MatchExactly);
    if (!found.isEmpty()) list->setCurrentItem(found.front());
    return static_cast<int>(QDialog::Accepted);
  });
  page.FindAction("Select Message Type...")->trigger();
  EXPECT_EQ(listed, 186);
  EXPECT_EQ(page.Model().Type(), "MT940");
  EXPECT_EQ(page.Model().Rows()[static_cast<std::size_t>(page.Model().SelectedRow())].cells[4], "1");
  EXPECT_TRUE(choice.currentText().startsWith("MT940")) << choice.currentText().toStdString();

  // "Export Format Tree" proposes the type's name; a name without "." gets ".csv".
  std::string proposed;
  const std::string folder = testenv::MakeFolder("format_export");
  page.SetSaveNameChooser([&](const std::string& name) {
    proposed = name;
    return folder + "/tree";
  });
  page.FindAction("Export Format Tree")->trigger();
  EXPECT_EQ(proposed, "FromatExportMT940.csv");
  const std::string csv = testenv::ReadFile(folder + "/tree.csv");
  EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1),
            "Tag;Content;M;R;No;Description\nMT940;;;;;Customer Statement Message\n");

  // An empty rule path: the warning, and the page stays emptied.
  Boxes boxes;
  SettingsStore::Instance().SetString("APPLICATION", "PathToRuleFiles", "");
  page.ShowMessageType("MT103", "1");
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Error in Application Setup: 'PathToRuleFiles' is empty.");
  EXPECT_EQ(grid.topLevelItemCount(), 0);
  EXPECT_EQ(tags.topLevelItemCount(), 0);
  EXPECT_EQ(page.QualifierLabel()->text(), "Qualifier");
}

// "Show Message Format..." from any row of a message: the Format View at the
// field where the message failed, row "1" for a message without an error.
TEST(FormatViewWindow, ShowMessageFormatFromTheSwiftView) {
  parsertest::UseRules();
  swiftwindowtest::UseGridSettings("0", "2");
  std::vector<std::string> lines = parsertest::kMT103;
  ASSERT_EQ(lines[2], ":32A:241025USD3552,94");
  lines[2] = ":32A:24102XUSD3552,94";
  testenv::WriteFile("failed.fin", parsertest::Message("103", lines) + parsertest::Message("940", parsertest::kMT940));
  SwiftParser parser;
  SwiftImport import;
  ASSERT_EQ(parser.ParseFile(import, "failed.fin"), 0);
  ASSERT_EQ(import.messages.size(), 2u);

  MainWindow window(windowtest::Context());
  window.show();
  SwiftViewWidget& swift = *window.SwiftView();
  swift.ShowImport(import, false);
  window.ActivatePage(mainwindow::PageId::kSwift);
  const auto shown = swift.Model().ShownMessages();
  ASSERT_EQ(shown.size(), 2u);

  struct Case {
    int message;
    int rowBelow;  // rows below the message row
    const char* type;
    const char* number;
    const char* tag;
  };
  const Case cases[] = {{0, 1, "MT103", "6", "32A"}, {1, 0, "MT940", "1", "20"}};
  for (const Case& c : cases) {
    window.ActivatePage(mainwindow::PageId::kSwift);
    const int row = static_cast<int>(shown[static_cast<std::size_t>(c.message)].firstRow) + c.rowBelow;
    swift.Grid()->setCurrentIndex(swift.IndexOf(row, 1));
    swift.FindAction("Show Message Format...")->trigger();
    EXPECT_EQ(window.ActivePage(), mainwindow::PageId::kFormat) << c.type;
    FormatViewWidget& page = *window.FormatView();
    ASSERT_TRUE(page.IsOpen());
    EXPECT_EQ(page.Model().Type(), c.type);
    QTreeWidgetItem* current = page.Grid()->currentItem();
    ASSERT_NE(current, nullptr) << c.type;
    EXPECT_EQ(current->text(4), c.number);
    EXPECT_EQ(current->text(0), c.tag);
    EXPECT_TRUE(page.TypeChoice()->currentText().startsWith(c.type));
    ASSERT_GT(page.TagTree()->topLevelItemCount(), 0);
    EXPECT_TRUE(page.TagTree()->topLevelItem(0)->text(0).startsWith(c.tag));
  }
}

// A format database the parameter file does not name: a warning, the page
// stays empty and opens once the setting is mended.
TEST(FormatViewWindow, AFormatDatabaseThatCannotBeOpenedLeavesThePageEmpty) {
  parsertest::UseRules();
  const std::string install = testenv::MakeFolder("install_none") + "/";
  testenv::WriteFile(install + "Quorvale.ini", "[DATABASE]\n");
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", install);
  SettingsStore::Instance().SetInt("APPLICATION", "FormatDataBase", 1);
  SParams::ResetForTest();
  DBFormat::ResetForTest();
  Boxes boxes;
  MainWindow window(windowtest::Context());
  window.show();
  window.ActivatePage(mainwindow::PageId::kFormat);
  FormatViewWidget& page = *window.FormatView();
  EXPECT_FALSE(page.IsOpen());
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text, "Error: Missing value 'ConnStrSwiftFormatSR21' in ini-File. (SR = SR21)");
  page.ShowMessageType("MT103", "1");  // "Show Message Format..." meets the same
  EXPECT_EQ(boxes.Calls().size(), 2u);
  EXPECT_EQ(page.Grid()->topLevelItemCount(), 0);

  SettingsStore::Instance().SetInt("APPLICATION", "FormatDataBase", 0);
  page.ShowMessageType("MT103", "1");
  ASSERT_TRUE(page.IsOpen());
  EXPECT_EQ(page.Grid()->topLevelItem(0)->text(0), "MT103");
  EXPECT_EQ(boxes.Calls().size(), 2u);
  DBFormat::ResetForTest();
  SParams::ResetForTest();
}

// Ctrl+Shift+D, "Use Secom Database" and Ctrl+Shift+F: title, check marks,
// the setting every new parse reads, and the format database in use.
TEST(RuleSourceCommands, SwitchBetweenTheFormatDatabasesAndTheRuleFiles) {
  parsertest::UseRules();
  const std::string install = testenv::MakeFolder("install") + "/";
  const std::string database = std::string(QV_SHARE_DIR) + "/rules/SR21Format.db";
  testenv::WriteFile(install + "Quorvale.ini",
                     "[DATABASE]\nConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=" + database + ";\n");
  SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", install);
  SParams::ResetForTest();
  DBFormat::ResetForTest();
  Boxes boxes;
  int reloads = 0;
  WindowContext context = windowtest::Context();
  context.reloadCodeTables = [&reloads] { ++reloads; };
  MainWindow window(context);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QAction& swift = *window.FindAction("Use Swift Database");
  QAction& secom = *window.FindAction("Use Secom Database");

  QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (Format from Swift Database, SR21)");
  EXPECT_EQ(SettingsStore::Instance().GetInt("APPLICATION", settings::kFormatDataBase, -1), 1);
  ASSERT_NE(DBFormat::Existing(), nullptr);
  EXPECT_EQ(DBFormat::Existing()->kind(), DBFormat::Kind::kSwift);
  ASSERT_EQ(boxes.Calls().size(), 1u);
  EXPECT_EQ(boxes.Calls()[0].text,
            "Connected with ConnectionString: Provider=SQLite;Data Source=" + database + ";Mode=ReadOnly;");
  EXPECT_EQ(reloads, 1);
  EXPECT_TRUE(swift.isChecked());
  EXPECT_FALSE(secom.isChecked());

  // The parser now takes its rules from the database: a rule folder without
  // rule files does not matter.
  const std::string noRules = testenv::MakeFolder("no_rules") + "/";
  SettingsStore::Instance().SetString("APPLICATION", "PathToRuleFiles", noRules);
  testenv::WriteFile("one.fin", parsertest::Message("103", parsertest::kMT103));
  {
    SwiftParser parser;
    SwiftImport import;
    ASSERT_EQ(parser.ParseFile(import, "one.fin"), 0);
    ASSERT_EQ(import.messages.size(), 1u);
    EXPECT_TRUE(import.messages[0].errors.empty()) << import.messages[0].errorText;
  }

  // The parameter file has no Secom database for SR21: the error, then the
  // closing message with no string; the rule source is the Secom one all the same.
  secom.trigger();
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (Format from Secom Database, SR21)");
  EXPECT_EQ(SettingsStore::Instance().GetInt("APPLICATION", settings::kFormatDataBase, -1), 2);
  ASSERT_EQ(boxes.Calls().size(), 3u);
  EXPECT_EQ(boxes.Calls()[1].text.rfind("Error: Missing value 'ConnStrSecomFormatSR21' in ini-File. (SR = SR21)", 0),
            0u)
      << boxes.Calls()[1].text;
  EXPECT_EQ(boxes.Calls()[1].style & msgbox::kIconWarning, msgbox::kIconWarning);
  EXPECT_EQ(boxes.Calls()[2].text, "Connected with ConnectionString: ");
  EXPECT_EQ(reloads, 1);
  EXPECT_FALSE(swift.isChecked());
  EXPECT_TRUE(secom.isChecked());

  // Back to the rule files: no reload, no message.
  QTest::keyClick(&window, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (File based rule engine)");
  EXPECT_EQ(SettingsStore::Instance().GetInt("APPLICATION", settings::kFormatDataBase, -1), 0);
  EXPECT_EQ(boxes.Calls().size(), 3u);
  EXPECT_FALSE(swift.isChecked() || secom.isChecked());

  DBFormat::ResetForTest();
  SParams::ResetForTest();
}

}  // namespace
