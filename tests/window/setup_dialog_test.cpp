// The Application Setup dialog: its five pages, the readings of a fresh
// profile, OK's range checks, the settings written on OK and read back after
// a restart (a new settings store from the file), Cancel, the colours, the
// masked password, "Test Connection" and the title after OK.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <cstdlib>
#include <memory>

#include "WindowTestSupport.h"
#include "base/AppColors.h"
#include "base/MessageBox.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "rules/DisplayFormats.h"
#include "ui/qt/MainWindow.h"
#include "ui/qt/SetupDialog.h"

namespace {

// A profile of its own for each test (the store is read anew from it), and
// back to the test program's profile afterwards.
class SetupDialogTest : public ::testing::Test {
 protected:
  // Each test gets a profile folder named after the test. The old XDG_CONFIG_HOME is saved first
  // so TearDown can put it back. ResetForTest follows setenv so the store is read from the new
  // folder and not from the test program's profile.
  void SetUp() override {
    windowtest::EnsureApplication();
    const char* before = std::getenv("XDG_CONFIG_HOME");
    previousConfig_ = before != nullptr ? before : "";
    const std::string profile =
        testenv::MakeFolder(std::string("setup-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    setenv("XDG_CONFIG_HOME", profile.c_str(), 1);
    SettingsStore::ResetForTest();
    // The dialog changes the application's colours and display formats directly, not only the
    // stored settings, so both are copied here and written back in TearDown.
    colours_ = GetAppColors();
    formats_ = GetDisplayFormats();
    // The recording presenter is handed over to the message module, and boxes_ keeps only a raw
    // pointer to read its calls. The previous presenter is held in previous_ until TearDown
    // reinstalls it.
    auto presenter = std::make_unique<RecordingPresenter>();
    boxes_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
  }
  // Runs SetUp in reverse. The store is reset only after the environment variable is restored, so
  // the next Instance() reads the test program's own profile again.
  void TearDown() override {
    SetMessagePresenter(std::move(previous_));
    MutableAppColors() = colours_;
    SetDisplayFormats(formats_);
    setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
    SettingsStore::ResetForTest();
  }
  // Drops the store so the next Instance() builds a new one from the profile file. Values read
  // after this have really been written to the file.
  static void Restart() { SettingsStore::ResetForTest(); }
  static std::string Stored(const char* section, const char* key) {
    return SettingsStore::Instance().GetString(section, key);
  }
  // Looks a control up by object name. A name that is not found fails the test with that name in
  // the message, and null is returned.
  template <typename T>
  static T* Control(SetupDialog& dialog, const char* name) {
    T* control = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  std::string previousConfig_;
  AppColors colours_;
  DisplayFormats formats_;
  RecordingPresenter* boxes_ = nullptr;
  std::unique_ptr<MessagePresenter> previous_;
};

TEST_F(SetupDialogTest, AFreshProfileConfirmedStoresTheDialogsReadings) {
  // The stored 30 lies below the 60 to 36000 range that OK accepts (see the range test). The
  // dialog shows 60 instead, and OK writes 60.
  SettingsStore::Instance().SetString("DATABASE", "DatabaseTimeout", "30");
  SetupDialog dialog;
  EXPECT_EQ(dialog.windowTitle(), "Application Setup");
  QStringList pages;
  for (int i = 0; i < dialog.Pages()->count(); ++i) pages << dialog.Pages()->tabText(i);
  EXPECT_EQ(pages, QStringList({"Application Setup", "File Paths", "Colors within Swift View Tab", "Database Setup",
                                "XML Setup"}));
  EXPECT_TRUE(Control<QCheckBox>(dialog, "ShowBlock1")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(dialog, "IgnoreOrderErrors")->isChecked());
  // Index -1 means no entry is selected in the combo box.
  EXPECT_EQ(Control<QComboBox>(dialog, "GridLevel")->currentIndex(), -1);
  EXPECT_EQ(Control<QLineEdit>(dialog, "MaxMessageLimit")->text(), "100000");
  EXPECT_EQ(Control<QLineEdit>(dialog, "DatabaseTimeout")->text(), "60");
  EXPECT_EQ(Control<QLineEdit>(dialog, "TimeFrameForSelection")->text(), "7");
  EXPECT_EQ(Control<QLineEdit>(dialog, "XmlFileExtension")->text(), "xml");
  EXPECT_TRUE(Control<QCheckBox>(dialog, "CheckConstraints")->isChecked());

  ASSERT_TRUE(dialog.Confirm());
  // No message box appears for the default readings.
  EXPECT_TRUE(boxes_->calls.empty());
  Restart();
  for (const char* key : {"ShowBlock1", "ShowBlock2", "ShowBlock3", "ShowBlock5"}) EXPECT_EQ(Stored("GRID", key), "1") << key;
  EXPECT_EQ(Stored("PARSER", "IgnoreOrderErrors"), "0");
  EXPECT_EQ(Stored("PARSER", "ShowWarnings"), "1");
  EXPECT_EQ(Stored("DATABASE", "DatabaseTimeout"), "60");
  EXPECT_EQ(Stored("DATABASE", "TimeFrameForSelection"), "7");
  EXPECT_EQ(Stored("PARSER", "MaxMessageLimit"), "100000");
  EXPECT_EQ(Stored("XML", "XmlFileExtension"), "xml");
  // With no GridLevel selected, an empty string is read back.
  EXPECT_EQ(Stored("GRID", "GridLevel"), "");  // nothing chosen, nothing stored
}

TEST_F(SetupDialogTest, ChangedControlsAreWrittenOnOkAndReadBackAfterARestart) {
  {
    SetupDialog dialog;
    Control<QCheckBox>(dialog, "CheckCurrencyCodes")->setChecked(true);
    Control<QCheckBox>(dialog, "ShowBlock3")->setChecked(false);
    // The combo indexes chosen here come back below. GridLevel index 2 is stored as "3", while
    // DateFormat, DateSeparator and ThousandSeparator are stored as the index itself (1, 1, 3).
    Control<QComboBox>(dialog, "ShowCompctMode")->setCurrentIndex(2);
    Control<QComboBox>(dialog, "GridLevel")->setCurrentIndex(2);
    Control<QComboBox>(dialog, "DateFormat")->setCurrentIndex(1);
    Control<QComboBox>(dialog, "DateSeparator")->setCurrentIndex(1);
    Control<QComboBox>(dialog, "ThousandSeparator")->setCurrentIndex(3);
    // Selecting SR20 stores the button's name as StandardsRelease.
    Control<QRadioButton>(dialog, "SR20")->setChecked(true);
    Control<QLineEdit>(dialog, "FilterMsgType")->setText("515");
    Control<QLineEdit>(dialog, "MaxMessageLimit")->setText("250");
    Control<QLineEdit>(dialog, "PathToRuleFiles")->setText("/rules/here");
    Control<QLineEdit>(dialog, "MessageReferenceXmlFile")->setText("/refs.xml");
    Control<QCheckBox>(dialog, "UserBulkInsert")->setChecked(false);
    Control<QLineEdit>(dialog, "HoldFilePath")->setText("/hold");
    Control<QLineEdit>(dialog, "TimeFrameForSelection")->setText("14");
    Control<QLineEdit>(dialog, "DatabaseTimeout")->setText("900");
    Control<QCheckBox>(dialog, "AutomaticXmlConvert")->setChecked(true);
    Control<QLineEdit>(dialog, "XmlExportPath")->setText("/xml/out");
    ASSERT_TRUE(dialog.Confirm());
  }
  // At once: the application's date pattern, separator and grouping.
  EXPECT_EQ(DisplayDatePattern(), "MM.dd.yyyy");
  // Both the separator and the grouping character follow the indexes picked above, without a
  // restart.
  EXPECT_EQ(DisplayDateSeparator(), "/");
  EXPECT_EQ(DisplayGroupingChar(), ",");

  Restart();
  EXPECT_EQ(Stored("PARSER", "CheckCurrencyCodes"), "1");
  EXPECT_EQ(Stored("GRID", "ShowBlock3"), "0");
  EXPECT_EQ(Stored("GRID", "ShowCompctMode"), "2");
  EXPECT_EQ(Stored("GRID", "GridLevel"), "3");
  // GetInt with -1 as the fallback tells a stored 0 apart from a missing key.
  EXPECT_EQ(SettingsStore::Instance().GetInt("GRID", "DateFormat", -1), 1);
  EXPECT_EQ(SettingsStore::Instance().GetInt("GRID", "DateSeparator", -1), 1);
  EXPECT_EQ(SettingsStore::Instance().GetInt("GRID", "ThousandSeparator", -1), 3);
  EXPECT_EQ(Stored("PARSER", "StandardsRelease"), "SR20");
  EXPECT_EQ(Stored("PARSER", "FilterMsgType"), "515");
  EXPECT_EQ(Stored("PARSER", "MaxMessageLimit"), "250");
  EXPECT_EQ(Stored("APPLICATION", "PathToRuleFiles"), "/rules/here");
  EXPECT_EQ(Stored("APPLICATION", "MessageReferenceXmlFile"), "/refs.xml");
  EXPECT_EQ(Stored("DATABASE", "UserBulkInsert"), "0");
  EXPECT_EQ(Stored("DATABASE", "HoldFilePath"), "/hold");
  EXPECT_EQ(Stored("DATABASE", "TimeFrameForSelection"), "14");
  EXPECT_EQ(Stored("DATABASE", "DatabaseTimeout"), "900");
  EXPECT_EQ(Stored("XML", "AutomaticXmlConvert"), "1");
  EXPECT_EQ(Stored("XML", "XmlExportPath"), "/xml/out");

  // A new dialog shows what was stored.
  SetupDialog again;
  EXPECT_TRUE(Control<QCheckBox>(again, "CheckCurrencyCodes")->isChecked());
  EXPECT_FALSE(Control<QCheckBox>(again, "ShowBlock3")->isChecked());
  // GridLevel "3" on file is shown again as index 2, the reverse of the +1 applied on OK.
  EXPECT_EQ(Control<QComboBox>(again, "GridLevel")->currentIndex(), 2);
  EXPECT_TRUE(Control<QRadioButton>(again, "SR20")->isChecked());
  EXPECT_EQ(Control<QLineEdit>(again, "TimeFrameForSelection")->text(), "14");
  EXPECT_EQ(Control<QLineEdit>(again, "XmlExportPath")->text(), "/xml/out");
}

TEST_F(SetupDialogTest, OutOfRangeNumbersKeepTheDialogOpenOnTheirPage) {
  struct Case {
    const char* control;
    const char* text;
    int page;
  };
  // Page indexes are 0 for "Application Setup" and 3 for "Database Setup". The pairs sit just
  // outside the edges checked after the loop: 0 to 100000, 60 to 36000 and 1 to 99. "12a" checks
  // text that is not a number.
  const Case cases[] = {{"MaxMessageLimit", "100001", 0}, {"MaxMessageLimit", "12a", 0},
                        {"DatabaseTimeout", "59", 3},     {"DatabaseTimeout", "36001", 3},
                        {"TimeFrameForSelection", "0", 3}, {"TimeFrameForSelection", "100", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.control) + "=" + c.text);
    // Sentinel value. If the store still reads "before" after the failed OK, nothing was written,
    // even though the dialog's field was changed to "after".
    SettingsStore::Instance().SetString("PARSER", "FilterMsgType", "before");
    SetupDialog dialog;
    Control<QLineEdit>(dialog, "FilterMsgType")->setText("after");
    Control<QLineEdit>(dialog, c.control)->setText(QString::fromLatin1(c.text));
    // Only the message box from this Confirm is counted; boxes from earlier rounds are cleared.
    boxes_->calls.clear();
    EXPECT_FALSE(dialog.Confirm());
    // A failed OK switches to the page that holds the bad field.
    EXPECT_EQ(dialog.Pages()->currentIndex(), c.page);
    ASSERT_EQ(boxes_->calls.size(), 1u);
    EXPECT_EQ(Stored("PARSER", "FilterMsgType"), "before");  // nothing written
  }
  // The edges are taken.
  SetupDialog dialog;
  // These are the edge values, and all are accepted, so each range includes its ends.
  Control<QLineEdit>(dialog, "MaxMessageLimit")->setText("0");
  Control<QLineEdit>(dialog, "DatabaseTimeout")->setText("36000");
  Control<QLineEdit>(dialog, "TimeFrameForSelection")->setText("99");
  EXPECT_TRUE(dialog.Confirm());
}

TEST_F(SetupDialogTest, ColoursApplyAtOnceAndAreStoredOnOkOrByReset) {
  // The store and the application start with the same colour, so only the chooser can change it.
  SettingsStore::Instance().SetInt("GRID_COLOR", "TopBackground", 0x00FF00);
  MutableAppColors().topBackground = 0x00FF00;
  {
    SetupDialog dialog;
    EXPECT_EQ(dialog.ColourLabel(0)->text(), "R=0, G=255, B=0");
    // The chooser is injected instead of a real colour dialog. It checks that it gets the current
    // colour and returns RGB 10, 20, 30.
    dialog.SetColourChooser([](const QColor& initial) -> std::optional<QColor> {
      EXPECT_EQ(initial, QColor(0, 255, 0));
      return QColor(10, 20, 30);
    });
    dialog.ChooseColour(0);
    EXPECT_EQ(dialog.ColourLabel(0)->text(), "R=10, G=20, B=30");
    // The application has it at once; the setting waits for OK.
    EXPECT_EQ(GetAppColors().topBackground, 0x1E140Au);
    EXPECT_EQ(SettingsStore::Instance().GetInt("GRID_COLOR", "TopBackground", -1), 0x00FF00);
    // Cancel leaves the stored value alone. The application colour stays changed, and the next
    // dialog shows it.
    dialog.reject();  // Cancel
  }
  EXPECT_EQ(SettingsStore::Instance().GetInt("GRID_COLOR", "TopBackground", -1), 0x00FF00);
  {
    SetupDialog dialog;
    EXPECT_EQ(dialog.ColourLabel(0)->text(), "R=10, G=20, B=30");
    // OK stores the colour the dialog shows, which came from the application's colours.
    ASSERT_TRUE(dialog.Confirm());
  }
  EXPECT_EQ(SettingsStore::Instance().GetInt("GRID_COLOR", "TopBackground", -1), 0x1E140A);
  {
    // "Reset to Default" writes the defaults at once, without OK.
    SetupDialog dialog;
    dialog.ResetColours();
    // Label 0 is R=255, G=255, B=224, which is stored as 0xE0FFFF. Label 5 is R=100, G=100, B=255,
    // stored as 0xFF6464 under DetailSpecText.
    EXPECT_EQ(dialog.ColourLabel(0)->text(), "R=255, G=255, B=224");
    EXPECT_EQ(dialog.ColourLabel(5)->text(), "R=100, G=100, B=255");
    dialog.reject();
  }
  EXPECT_EQ(SettingsStore::Instance().GetInt("GRID_COLOR", "TopBackground", -1), 0xE0FFFF);
  EXPECT_EQ(SettingsStore::Instance().GetInt("GRID_COLOR", "DetailSpecText", -1), 0xFF6464);
  // After the reset, the application's description text colour is 100, 100, 100.
  EXPECT_EQ(GetAppColors().descriptionText, 0x646464u);
}

TEST_F(SetupDialogTest, ThePasswordIsShownMaskedAndKeptWhenTheStringIsEdited) {
  // The trailing spaces check that the shown string is trimmed before the password is replaced by
  // ***.
  SettingsStore::Instance().SetString("DATABASE", "ConnectionString",
                                      "Provider=MySQL;Data Source=db1;User ID=app;Password=s3cret;   ");
  SetupDialog dialog;
  EXPECT_EQ(dialog.ConnectionBox()->text(), "Provider=MySQL;Data Source=db1;User ID=app;Password=***;");
  EXPECT_EQ(dialog.PasswordBox()->echoMode(), QLineEdit::Password);
  EXPECT_EQ(dialog.PasswordBox()->text(), "s3cret");
  // The *** stays in the edited string. On OK it is replaced by the password box's text, so the
  // stored string keeps s3cret with the new data source.
  dialog.ConnectionBox()->setText("Provider=MySQL;Data Source=db2;User ID=app;Password=***;");
  ASSERT_TRUE(dialog.Confirm());
  EXPECT_EQ(Stored("DATABASE", "ConnectionString"), "Provider=MySQL;Data Source=db2;User ID=app;Password=s3cret;");
}

TEST_F(SetupDialogTest, TestConnectionReportsSuccessAndFailureAndStoresNothing) {
  const std::string folder = testenv::MakeFolder("setup-connection");
  SettingsStore::Instance().SetString("DATABASE", "ConnectionString", "kept");
  SetupDialog dialog;
  // A SQLite file inside a new folder opens, so this test reports success.
  dialog.ConnectionBox()->setText(QString::fromStdString("Provider=SQLite;Data Source=" + folder + "/test.db;"));
  dialog.TestConnection();
  ASSERT_EQ(boxes_->calls.size(), 1u);
  EXPECT_EQ(boxes_->calls[0].text, "Successful connection test.");
  dialog.ConnectionBox()->setText("");
  dialog.TestConnection();
  ASSERT_EQ(boxes_->calls.size(), 2u);
  // rfind at position 0 is a prefix test. The error text that follows the first line is not fixed.
  EXPECT_EQ(boxes_->calls[1].text.rfind("Connection Test faild.\n", 0), 0u) << boxes_->calls[1].text;
  dialog.reject();
  // Neither test writes the connection string, and Cancel doesn't either.
  EXPECT_EQ(Stored("DATABASE", "ConnectionString"), "kept");
}

TEST_F(SetupDialogTest, BrowseChoosesTheXmlExportFolder) {
  SetupDialog dialog;
  QString title;
  // The folder chooser is injected. It records the caption and returns a fixed path in place of a
  // real dialog.
  dialog.SetFolderChooser([&title](const QString& caption, const QString&) {
    title = caption;
    return QStringLiteral("/chosen/folder");
  });
  dialog.BrowseXmlExportPath();
  EXPECT_EQ(title, "Select XML export directory.");
  EXPECT_EQ(dialog.findChild<QLineEdit*>("XmlExportPath")->text(), "/chosen/folder");
  // A cancelled chooser keeps the text.
  dialog.SetFolderChooser([](const QString&, const QString&) { return QString(); });
  dialog.BrowseXmlExportPath();
  EXPECT_EQ(dialog.findChild<QLineEdit*>("XmlExportPath")->text(), "/chosen/folder");
}

TEST_F(SetupDialogTest, TheMenuItemOpensTheDialogAndOkSetsTheTitle) {
  SettingsStore::Instance().SetString("PARSER", "StandardsRelease", "SR21");
  MainWindow window(windowtest::Context());
  // The window title ends with the stored release in parentheses.
  EXPECT_TRUE(window.windowTitle().endsWith("SR21)"));
  // The runner replaces the dialog's exec. It picks SR19 and returns the result of Confirm, as OK
  // would.
  window.OpenApplicationSetup([](QDialog& shown) {
    auto& dialog = static_cast<SetupDialog&>(shown);
    dialog.findChild<QRadioButton*>("SR19")->setChecked(true);
    return dialog.Confirm() ? QDialog::Accepted : QDialog::Rejected;
  });
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (File based rule engine, SR19)");
  // Cancel leaves title and setting.
  window.OpenApplicationSetup([](QDialog& shown) {
    shown.findChild<QRadioButton*>("SR20")->setChecked(true);
    return static_cast<int>(QDialog::Rejected);
  });
  EXPECT_EQ(Stored("PARSER", "StandardsRelease"), "SR19");
  EXPECT_EQ(window.windowTitle(), "Quorvale 2.9.3 (File based rule engine, SR19)");
}

}  // namespace
