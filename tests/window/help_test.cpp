// The Help menu: Supported Message Types with "Write List to Log", the About
// box and its web link, the user handbook (opened through an injected opener,
// so no viewer starts) and the handbook PDF the build makes.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "rules/RuleCipher.h"
#include "rules/RuleFileWriter.h"
#include "ui/model/AboutBoxText.h"
#include "ui/model/SupportedTypesList.h"
#include "ui/qt/AboutDialog.h"
#include "ui/qt/HelpCommands.h"
#include "ui/qt/HyperlinkLabel.h"
#include "ui/qt/LogViewWidget.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/SupportedTypesDialog.h"
#include "WindowTestSupport.h"

namespace {

// The About box's rule file version of the shipped rule base
// (rulebase/SR21/release.rules).
constexpr const char* kShippedRuleFileVersion = "SR2021.1   (Standards Release 2021, quorvale-rulec)";

// Records the message boxes shown while it lives.
class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windowtest::EnsureApplication();
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
  }
  void TearDown() override { SetMessagePresenter(std::move(previous_)); }

  // "text|style" of every box, in order.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> shown;
    for (const auto& call : boxes_->calls) shown.push_back(call.text + "|" + std::to_string(call.style));
    return shown;
  }
  static std::string Warning(const std::string& text) { return text + "|" + std::to_string(msgbox::kIconWarning); }

  RecordingPresenter* boxes_ = nullptr;

 private:
  std::unique_ptr<MessagePresenter> previous_;
};

// Runs `open` (which shows a modal dialog), hands the dialog to `inspect` once
// it is up and closes it, so the test never blocks.
void WithModalDialog(const std::function<void()>& open, const std::function<void(QDialog*)>& inspect) {
  bool seen = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(widget);
      if (dialog == nullptr || !dialog->isVisible()) continue;
      seen = true;
      inspect(dialog);
      dialog->reject();
    }
  });
  open();
  EXPECT_TRUE(seen) << "no dialog was shown";
}

QString Lines(const QListWidget* list) {
  QStringList lines;
  for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
  return lines.join(QLatin1Char('\n'));
}

// --- Supported Message Types ---

TEST_F(HelpTest, SupportedTypesListsTheShippedRuleBase) {
  parsertest::UseRules();
  MainWindow window(windowtest::Context());
  WithModalDialog([&] { window.FindAction("Supported Message Types")->trigger(); },
                  [](QDialog* shown) {
                    auto* dialog = qobject_cast<SupportedTypesDialog*>(shown);
                    ASSERT_NE(dialog, nullptr);
                    EXPECT_EQ(dialog->windowTitle(), "Supported Message Types");
                    const QListWidget* list = dialog->List();
                    // One type per message file of rulebase/SR21 (211), by type.
                    ASSERT_EQ(list->count(), 211);
                    EXPECT_EQ(list->item(0)->text(), "MT101 - Request for Transfer");
                    EXPECT_EQ(list->item(210)->text(), "MT999 - Free Format Message");
                    EXPECT_TRUE(Lines(list).contains("\nMT103 - Single Customer Credit Transfer\n"));
                    EXPECT_EQ(dialog->WriteToLogButton()->text(), "Write List to Log");
                    EXPECT_EQ(dialog->CloseButton()->text(), "Close");
                  });
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(HelpTest, WriteListToLogFillsTheLogViewAndReturnsToThePage) {
  MainWindow window(windowtest::Context());
  window.ActivatePage(mainwindow::PageId::kSwift);
  SupportedTypesDialog dialog(window, {"MT103 - Single Customer Credit Transfer", "MT515 - Client Confirmation"});
  QTest::mouseClick(dialog.WriteToLogButton(), Qt::LeftButton);
  EXPECT_EQ(window.LogView()->Text(),
            "This messages are supported by the loaded rule files:\n"
            "-----------------------------------------------------\n"
            "MT103 - Single Customer Credit Transfer\n"
            "MT515 - Client Confirmation\n");
  EXPECT_EQ(window.ActivePage(), mainwindow::PageId::kSwift);
  EXPECT_EQ(Boxes(), std::vector<std::string>{Warning("Message List written to Log View.")});
}

TEST_F(HelpTest, SupportedTypesWithoutRuleFolderOrDescription) {
  // No rule folder: the warning, and an empty list.
  EXPECT_TRUE(supportedtypes::LoadFromRuleFiles().empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{Warning("Error in Application Setup: 'PathToRuleFiles' is empty.")});

  MessageTypeNameMap names;
  names.AddLast("MT515", "Client Confirmation");
  names.AddLast("MT202", "");
  EXPECT_EQ(supportedtypes::Lines(names),
            (std::vector<std::string>{"MT202 - Message Description missing.", "MT515 - Client Confirmation"}));
}

TEST_F(HelpTest, SupportedTypesWithMissingRuleFilesStillOpensTheDialog) {
  parsertest::UseRules(testenv::MakeFolder("no-rules"));
  MainWindow window(windowtest::Context());
  WithModalDialog([&] { helpcommands::ShowSupportedTypes(window, 0); },
                  [](QDialog* shown) { EXPECT_EQ(qobject_cast<SupportedTypesDialog*>(shown)->List()->count(), 0); });
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text.rfind("Can't open format file " + testenv::MakeFolder("no-rules") + "/SR21MessageTypes.dat", 0), 0u)
      << boxes_->calls[0].text;
}

// --- About box ---

TEST_F(HelpTest, AboutBoxFromTheShippedRuleFiles) {
  parsertest::UseRules();
  MainWindow window(windowtest::Context());
  WithModalDialog([&] { window.FindAction("&About Quorvale...")->trigger(); },
                  [](QDialog* shown) {
                    auto* about = qobject_cast<AboutDialog*>(shown);
                    ASSERT_NE(about, nullptr);
                    EXPECT_EQ(about->windowTitle(), "About Quorvale");
                    EXPECT_EQ(about->ApplicationVersionLabel()->text(), "2.9.3");
                    EXPECT_EQ(about->RuleFileVersionLabel()->text(), kShippedRuleFileVersion);
                    EXPECT_EQ(about->SwiftStandardsLabel()->text(), "Release SR21");
                    // __DATE__ and __TIME__: "Dec 14 2026 04:22:49" (a day below 10 is blank-padded).
                    EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$")
                                    .match(about->BuildLabel()->text())
                                    .hasMatch())
                        << about->BuildLabel()->text().toStdString();
                    EXPECT_EQ(about->Link()->text(), "https://quorvale.example/");
                  });
  EXPECT_TRUE(boxes_->calls.empty());
}

TEST_F(HelpTest, RuleFileVersionByRuleSource) {
  parsertest::UseRules();
  EXPECT_EQ(aboutbox::RuleFileVersionText(0), kShippedRuleFileVersion);
  EXPECT_EQ(aboutbox::RuleFileVersionText(1), "Swift Database");
  EXPECT_EQ(aboutbox::RuleFileVersionText(2), "Secom Database");

  // A state table without MT101 rows: "undefined", though its header has a version.
  const std::string rules = testenv::MakeFolder("rules-without-mt101") + "/";
  testenv::WriteFile(rules + "SR21FormatSpec.dat", testenv::ReadFile(parsertest::kShippedRules + "SR21FormatSpec.dat"));
  rulefile::WriteRuleFile(rules + "SR21StateTable1.dat",
                          rulefile::EncipheredFile({"V9", "other detail"}, {}, RuleCipherKey::FromSettings()));
  parsertest::UseRules(rules);
  EXPECT_EQ(aboutbox::RuleFileVersionText(0), "undefined");
}

TEST_F(HelpTest, AboutBoxErrorsAreWarnings) {
  MainWindow window(windowtest::Context());
  // No rule folder at all: no box, the warning.
  window.FindAction("&About Quorvale...")->trigger();
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text.rfind("Error in Application Setup: 'PathToRuleFiles' is empty.(AboutBoxText, ", 0), 0u)
      << boxes_->calls[0].text;
  EXPECT_EQ(boxes_->calls[0].style, msgbox::kIconWarning);
  // The rule source of a format database needs no rule files.
  WithModalDialog([&] { helpcommands::ShowAboutBox(&window, 2, "SR20"); },
                  [](QDialog* shown) {
                    auto* about = qobject_cast<AboutDialog*>(shown);
                    EXPECT_EQ(about->RuleFileVersionLabel()->text(), "Secom Database");
                    EXPECT_EQ(about->SwiftStandardsLabel()->text(), "Release SR20");
                  });
  EXPECT_EQ(boxes_->calls.size(), 1u);
}

// --- The web link ---

TEST_F(HelpTest, WebLinkColoursBeforeAndAfterUse) {
  HyperlinkLabel link("https://quorvale.example/");
  std::vector<QUrl> opened;
  bool succeed = false;
  link.SetOpener([&](const QUrl& url) {
    opened.push_back(url);
    return succeed;
  });
  // Clicks move the mouse onto the link; leaving it shows the colour of its state.
  auto leave = [&link] {
    QEvent left(QEvent::Leave);
    QApplication::sendEvent(&link, &left);
  };
  link.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&link));
  leave();
  EXPECT_TRUE(link.font().underline());
  EXPECT_EQ(link.toolTip(), "https://quorvale.example/");
  EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 238));

  // No application takes the address: a warning, and the link stays unused.
  QTest::mouseClick(&link, Qt::LeftButton);
  leave();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], QUrl("https://quorvale.example/"));
  EXPECT_EQ(Boxes(), std::vector<std::string>{Warning(
                         "Unable to open hyperlink:\n\nThere is no application associated\nwith the given filename "
                         "extension.")});
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(0, 0, 238));

  succeed = true;
  QTest::mouseClick(&link, Qt::LeftButton);
  leave();
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(85, 26, 139));

  // Hovered: the highlight colour; the used colour once the mouse has left.
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QApplication::sendEvent(&link, &enter);
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QApplication::palette().color(QPalette::Highlight));
  leave();
  EXPECT_EQ(link.palette().color(QPalette::WindowText), QColor(85, 26, 139));
}

// --- The user handbook ---

TEST_F(HelpTest, HandbookOpensTheFileOfTheHelpFolder) {
  const std::string folder = testenv::MakeFolder("help");
  testenv::WriteFile(folder + "/QuorvaleUserHandbook.pdf", "%PDF-1.4\n");
  const std::string empty = testenv::MakeFolder("help-empty");
  const std::string tail = " This error will also be returned if you attempt to print a file that is not printable.";
  struct Case {
    std::string helpFolder;
    bool opens;
    std::string shown;  // start of the warning; "" for none
  } cases[] = {
      {"", true, "Can't read Help File Path from registry."},
      {folder + "/missing", true, "ShellExecute(): The specified path was not found.(MainFrm, "},
      {empty, true, "ShellExecute(): The specified file was not found.(MainFrm, "},
      {folder, false, "ShellExecute(): There is no application associated with the given file name extension." + tail + "(MainFrm, "},
      {folder, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.helpFolder + (c.opens ? " opens" : " fails"));
    boxes_->calls.clear();
    SettingsStore::Instance().SetString("APPLICATION", "PathToHelpFiles", c.helpFolder);
    std::vector<std::string> opened;
    helpcommands::OpenUserHandbook([&](const std::string& path) {
      opened.push_back(path);
      return c.opens;
    });
    if (c.shown.empty()) {
      EXPECT_TRUE(boxes_->calls.empty());
    } else {
      ASSERT_EQ(boxes_->calls.size(), 1u);
      EXPECT_EQ(boxes_->calls[0].text.rfind(c.shown, 0), 0u) << boxes_->calls[0].text;
      EXPECT_EQ(boxes_->calls[0].style, msgbox::kIconWarning);
    }
    const bool reachesOpener = c.helpFolder == folder;
    EXPECT_EQ(opened, reachesOpener ? std::vector<std::string>{folder + "/QuorvaleUserHandbook.pdf"}
                                    : std::vector<std::string>{});
  }
}

TEST_F(HelpTest, HandbookMenuItemWithoutHelpFolderWarns) {
  MainWindow window(windowtest::Context());
  window.FindAction("User Handbook (pdf)")->trigger();
  EXPECT_EQ(Boxes(), std::vector<std::string>{Warning("Can't read Help File Path from registry.")});
}

// --- The handbook PDF ---

int PdfPageCount(const std::string& pdf) {
  int pages = 0;
  for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

TEST_F(HelpTest, TheBuildMakesTheHandbookPdf) {
  const std::string pdf = testenv::ReadFile(QV_SHARE_DIR "/QuorvaleUserHandbook.pdf");
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  EXPECT_GT(PdfPageCount(pdf), 5);  // a title page and five chapters, each on pages of its own
}

TEST_F(HelpTest, HandbookToolMakesOnePagePerChapterAtLeast) {
  const std::string out = testenv::MakeFolder("pdf");
  const std::string chapters = QV_TEST_SOURCE_DIR "/../docs/handbook/";
  const std::string command = std::string(QV_BIN_DIR "/handbook-pdf '") + out + "/book.pdf' 'Title' 'Version' '" +
                              chapters + "01-getting-started.md' '" + chapters + "02-views.md' '" + chapters +
                              "03-batch-runs.md' '" + chapters + "04-settings-and-rule-files.md' '" + chapters +
                              "05-database-and-matching.md' > '" + out + "/titles.txt'";
  ASSERT_EQ(testenv::RunCommand(command), 0);
  EXPECT_EQ(testenv::ReadFile(out + "/titles.txt"),
            "Getting Started\nThe Views\nBatch Runs\nSettings and Rule Files\nDatabase and Matching\n");
  EXPECT_GT(PdfPageCount(testenv::ReadFile(out + "/book.pdf")), 5);

  // A chapter that cannot be read: an error, and no PDF.
  EXPECT_EQ(testenv::RunCommand(std::string(QV_BIN_DIR "/handbook-pdf '") + out + "/none.pdf' T V '" + out +
                                "/missing.md' 2>/dev/null"),
            1);
  EXPECT_TRUE(testenv::ReadFile(out + "/none.pdf").empty());
}

}  // namespace
