#include "ui/qt/SetupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "sql/DBInterface.h"
#include "ui/qt/QtText.h"
#include "ui/qt/WaitCursor.h"

namespace {

std::uint32_t ToRgb(const QColor& colour) {
  return static_cast<std::uint32_t>(colour.red()) | (static_cast<std::uint32_t>(colour.green()) << 8) |
         (static_cast<std::uint32_t>(colour.blue()) << 16);
}

}  // namespace

SetupDialog::SetupDialog(QWidget* parent) : QDialog(parent), values_(setup::Read()) {
  setObjectName(QStringLiteral("SetupDialog"));
  setWindowTitle(ToQt(setuptext::kCaption));
  chooseColour_ = [this](const QColor& initial) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, this);
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  chooseFolder_ = [this](const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(this, title, start, QFileDialog::ShowDirsOnly);
  };
  pages_ = new QTabWidget(this);
  pages_->addTab(ApplicationPage(), ToQt(setuptext::kPages[0]));
  pages_->addTab(FilePathsPage(), ToQt(setuptext::kPages[1]));
  pages_->addTab(ColoursPage(), ToQt(setuptext::kPages[2]));
  pages_->addTab(DatabasePage(), ToQt(setuptext::kPages[3]));
  pages_->addTab(XmlPage(), ToQt(setuptext::kPages[4]));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    if (Confirm()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
}

// --- Controls bound to the values ---

namespace {

QCheckBox* BoundCheck(QWidget* parent, const char* label, bool SetupValues::*member, const SetupValues& values,
                      std::vector<std::function<void(SetupValues&)>>& take) {
  auto* box = new QCheckBox(QString::fromLatin1(label), parent);
  box->setChecked(values.*member);
  take.push_back([box, member](SetupValues& v) { v.*member = box->isChecked(); });
  return box;
}

QLineEdit* BoundText(QWidget* parent, std::string SetupValues::*member, const SetupValues& values,
                     std::vector<std::function<void(SetupValues&)>>& take) {
  auto* box = new QLineEdit(ToQt(values.*member), parent);
  take.push_back([box, member](SetupValues& v) { v.*member = FromQt(box->text()); });
  return box;
}

QComboBox* BoundChoice(QWidget* parent, std::initializer_list<const char*> items, int SetupValues::*member,
                       const SetupValues& values, std::vector<std::function<void(SetupValues&)>>& take) {
  auto* box = new QComboBox(parent);
  for (const char* item : items) box->addItem(QString::fromLatin1(item));
  box->setCurrentIndex(values.*member);  // -1: nothing chosen
  take.push_back([box, member](SetupValues& v) { v.*member = box->currentIndex(); });
  return box;
}

}  // namespace

QWidget* SetupDialog::ApplicationPage() {
  auto* page = new QWidget(this);
  const SetupValues& v = values_;
  auto check = [&](QWidget* parent, const char* label, bool SetupValues::*member, const char* name) {
    QCheckBox* box = BoundCheck(parent, label, member, v, take_);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  auto text = [&](QWidget* parent, std::string SetupValues::*member, const char* name) {
    QLineEdit* box = BoundText(parent, member, v, take_);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };
  auto choice = [&](QWidget* parent, std::initializer_list<const char*> items, int SetupValues::*member,
                    const char* name) {
    QComboBox* box = BoundChoice(parent, items, member, v, take_);
    box->setObjectName(QString::fromLatin1(name));
    return box;
  };

  auto* syntax = new QGroupBox(QStringLiteral("SWIFT Syntax Check"), page);
  auto* syntaxLayout = new QVBoxLayout(syntax);
  syntaxLayout->addWidget(check(syntax, "Check for SWIFT Character Set ", &SetupValues::checkForValidChars, "CheckForValidChars"));
  syntaxLayout->addWidget(check(syntax, "Check End of Line <Cr><Lf>", &SetupValues::checkEndOfLine, "CheckEndOfLine"));
  syntaxLayout->addWidget(check(syntax, "Ignore Qualifier Order Errors", &SetupValues::ignoreOrderErrors, "IgnoreOrderErrors"));
  syntaxLayout->addWidget(check(syntax, "Show Warnings", &SetupValues::showWarnings, "ShowWarnings"));
  syntaxLayout->addWidget(check(syntax, "Check Length of Number Fields", &SetupValues::checkLengthOfNumberFields,
                                "CheckLengthOfNumberFields"));
  syntaxLayout->addWidget(check(syntax, "Check Currency Codes", &SetupValues::checkCurrencyCodes, "CheckCurrencyCodes"));
  syntaxLayout->addWidget(check(syntax, "Check Decimal Places depending on Currency Code",
                                &SetupValues::checkDecimalPlaces, "CheckDecimalPlaces"));
  auto* blockSyntax = check(syntax, "Check Basic Header, Application Header and User Header Block",
                            &SetupValues::checkBlockSyntax, "CheckBlockSyntax");
  syntaxLayout->addWidget(blockSyntax);

  auto* view = new QGroupBox(QStringLiteral("SWIFT View"), page);
  auto* viewLayout = new QGridLayout(view);
  viewLayout->addWidget(choice(view, {"Show in Compact Mode", "Show in Standard Mode", "Show in Extended Mode"},
                               &SetupValues::compactMode, "ShowCompctMode"),
                        0, 0, 1, 2);
  viewLayout->addWidget(new QLabel(QStringLiteral("Attribute Separator"), view), 1, 0);
  viewLayout->addWidget(text(view, &SetupValues::attributeSeparator, "AttributeSeparator"), 1, 1);
  viewLayout->addWidget(check(view, "Show Basic Header Block", &SetupValues::showBlock1, "ShowBlock1"), 2, 0, 1, 2);
  viewLayout->addWidget(check(view, "Show Application Header Block", &SetupValues::showBlock2, "ShowBlock2"), 3, 0, 1, 2);
  viewLayout->addWidget(check(view, "Show User Header Block", &SetupValues::showBlock3, "ShowBlock3"), 4, 0, 1, 2);
  viewLayout->addWidget(check(view, "Show Trailer Block", &SetupValues::showBlock5, "ShowBlock5"), 5, 0, 1, 2);
  viewLayout->addWidget(new QLabel(QStringLiteral("Default Display Level"), view), 6, 0);
  viewLayout->addWidget(choice(view, {"1", "2", "3", "4"}, &SetupValues::gridLevel, "GridLevel"), 6, 1);
  viewLayout->addWidget(new QLabel(QStringLiteral("Date Format"), view), 7, 0);
  viewLayout->addWidget(choice(view, {"dd.MM.yyyy", "MM.dd.yyyy"}, &SetupValues::dateFormat, "DateFormat"), 7, 1);
  viewLayout->addWidget(new QLabel(QStringLiteral("Date Separator"), view), 8, 0);
  viewLayout->addWidget(choice(view, {".", "/", "-"}, &SetupValues::dateSeparator, "DateSeparator"), 8, 1);
  viewLayout->addWidget(new QLabel(QStringLiteral("Digit Grouping"), view), 9, 0);
  viewLayout->addWidget(choice(view, {"None", "Blank", "'", ",", "."}, &SetupValues::thousandSeparator,
                               "ThousandSeparator"),
                        9, 1);

  auto* wrapper = new QGroupBox(QStringLiteral("Message Wrapper"), page);
  auto* wrapperLayout = new QVBoxLayout(wrapper);
  wrapperLayout->addWidget(check(wrapper, "Remove Message Wrapper (e.g. for MT598)", &SetupValues::removeMessageWrapper,
                                 "RemoveMessageWrapper"));

  auto* release = new QGroupBox(QStringLiteral("SWIFT Standards Release"), page);
  auto* releaseLayout = new QHBoxLayout(release);
  auto* releases = new QButtonGroup(release);
  const char* releaseLabels[] = {"Release 2019", "Release 2020", "Release 2021"};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromLatin1(releaseLabels[i]), release);
    const std::string code(setup::kReleases[i]);
    radio->setObjectName(ToQt(code));
    radio->setChecked(v.release == code);
    releases->addButton(radio);
    releaseLayout->addWidget(radio);
    take_.push_back([radio, code](SetupValues& values) {
      if (radio->isChecked()) values.release = code;
    });
  }

  auto* replace = new QGroupBox(QStringLiteral("Message Pre-Processing"), page);
  auto* replaceLayout = new QGridLayout(replace);
  replaceLayout->addWidget(check(replace, "Active", &SetupValues::replaceActive, "ReplaceActive"), 0, 0);
  replaceLayout->addWidget(new QLabel(QStringLiteral("Replace"), replace), 0, 1);
  replaceLayout->addWidget(text(replace, &SetupValues::replaceThis, "ReplaceThis"), 0, 2);
  replaceLayout->addWidget(new QLabel(QStringLiteral("by"), replace), 0, 3);
  replaceLayout->addWidget(text(replace, &SetupValues::replaceBy, "ReplaceBy"), 0, 4);

  auto* files = new QGroupBox(QStringLiteral("SWIFT Files"), page);
  auto* filesLayout = new QHBoxLayout(files);
  filesLayout->addWidget(new QLabel(QStringLiteral("Default File Extension"), files));
  filesLayout->addWidget(text(files, &SetupValues::swiftFileExtension, "SwiftFileExtension"));

  auto* filter = new QGroupBox(QStringLiteral("Load Filter"), page);
  auto* filterLayout = new QHBoxLayout(filter);
  filterLayout->addWidget(check(filter, "Active", &SetupValues::useLoadFilter, "UseLoadFilter"));
  filterLayout->addWidget(new QLabel(QStringLiteral("Msg Type (e.g. 515)"), filter));
  filterLayout->addWidget(text(filter, &SetupValues::filterMsgType, "FilterMsgType"));

  auto* limit = new QGroupBox(QStringLiteral("Load Limit"), page);
  auto* limitLayout = new QHBoxLayout(limit);
  limitLayout->addWidget(check(limit, "Active", &SetupValues::useMaxLimit, "UseMaxLimit"));
  limitLayout->addWidget(new QLabel(QStringLiteral("Max Messages"), limit));
  limitLayout->addWidget(text(limit, &SetupValues::maxMessages, "MaxMessageLimit"));

  auto* left = new QVBoxLayout;
  left->addWidget(syntax);
  left->addWidget(wrapper);
  left->addWidget(release);
  left->addWidget(files);
  left->addStretch();
  auto* right = new QVBoxLayout;
  right->addWidget(view);
  right->addWidget(replace);
  right->addWidget(filter);
  right->addWidget(limit);
  right->addStretch();
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(left);
  layout->addLayout(right);
  return page;
}

QWidget* SetupDialog::FilePathsPage() {
  auto* page = new QWidget(this);
  auto row = [&](QGroupBox* group, QFormLayout* form, const char* label, std::string SetupValues::*member,
                 const char* name) {
    QLineEdit* box = BoundText(group, member, values_, take_);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(420);
    form->addRow(QString::fromLatin1(label), box);
  };
  auto group = [&](const char* title) {
    auto* box = new QGroupBox(QString::fromLatin1(title), page);
    return std::pair{box, new QFormLayout(box)};
  };
  auto [paths, pathsForm] = group("File Path");
  row(paths, pathsForm, "Log File Path", &SetupValues::logFile, "LogFile");
  row(paths, pathsForm, "Rule Files Path", &SetupValues::pathToRuleFiles, "PathToRuleFiles");
  auto [extra, extraForm] = group("Extra Rule Files");
  row(extra, extraForm, "Format Definition", &SetupValues::extraFormatFile, "ExtraFormatFile");
  row(extra, extraForm, "Field Definition", &SetupValues::extraFieldFile, "ExtraFieldFile");
  auto [matching, matchingForm] = group("Matching Rules");
  row(matching, matchingForm, "XML Definition File", &SetupValues::matchRefXmlFile, "MatchRefXmlFile");
  auto [references, referencesForm] = group("Message Reference Rules");
  row(references, referencesForm, "XML Definition File", &SetupValues::messageReferenceXmlFile,
      "MessageReferenceXmlFile");
  auto* layout = new QVBoxLayout(page);
  for (QGroupBox* box : {paths, extra, matching, references}) layout->addWidget(box);
  layout->addStretch();
  return page;
}

QWidget* SetupDialog::ColoursPage() {
  auto* page = new QWidget(this);
  auto* grid = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    auto* button = new QPushButton(ToQt(setup::ColourButtonText(i)), page);
    button->setObjectName(QStringLiteral("ColourButton%1").arg(i + 1));
    button->setMinimumWidth(260);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
    connect(button, &QPushButton::clicked, this, [this, i] { ChooseColour(i); });
    auto* label = new QLabel(page);
    label->setMinimumWidth(180);
    label->setFrameShape(QFrame::StyledPanel);
    colourLabels_[static_cast<std::size_t>(i)] = label;
    auto* swatch = new QLabel(page);
    swatch->setObjectName(QStringLiteral("ColourSwatch%1").arg(i + 1));
    swatch->setFixedSize(40, 20);
    swatch->setAutoFillBackground(true);
    grid->addWidget(button, i, 0);
    grid->addWidget(label, i, 1);
    grid->addWidget(swatch, i, 2);
  }
  auto* reset = new QPushButton(QStringLiteral("Reset to Default"), page);
  connect(reset, &QPushButton::clicked, this, [this] { ResetColours(); });
  take_.push_back([this](SetupValues& v) { v.colours = values_.colours; });
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(grid);
  layout->addWidget(reset, 0, Qt::AlignLeft);
  layout->addStretch();
  ShowColours();
  return page;
}

void SetupDialog::ShowColours() {
  for (std::size_t i = 0; i < colourLabels_.size(); ++i) {
    if (colourLabels_[i] == nullptr) continue;
    colourLabels_[i]->setText(ToQt(setup::ColourText(values_.colours[i])));
    if (auto* swatch = findChild<QLabel*>(QStringLiteral("ColourSwatch%1").arg(i + 1))) {
      QPalette palette = swatch->palette();
      palette.setColor(QPalette::Window, ToQColor(values_.colours[i]));
      swatch->setPalette(palette);
    }
  }
}

QWidget* SetupDialog::DatabasePage() {
  auto* page = new QWidget(this);
  const SetupValues& v = values_;
  auto* connectionRow = new QGridLayout;
  connection_ = new QLineEdit(ToQt(setup::ShownConnection(v.connectionString)), page);
  connection_->setObjectName(QStringLiteral("ConnectionString"));
  connection_->setMinimumWidth(420);
  password_ = new QLineEdit(ToQt(setup::PasswordOf(v.connectionString)), page);
  password_->setObjectName(QStringLiteral("ConnectionPassword"));
  password_->setEchoMode(QLineEdit::Password);
  take_.push_back([this](SetupValues& values) {
    values.connectionString = setup::JoinPassword(FromQt(connection_->text()), FromQt(password_->text()));
  });
  auto* test = new QPushButton(QStringLiteral("Test Connection"), page);
  test->setAutoDefault(false);
  connect(test, &QPushButton::clicked, this, [this] { TestConnection(); });
  connectionRow->addWidget(new QLabel(QStringLiteral("Connection String"), page), 0, 0);
  connectionRow->addWidget(connection_, 0, 1);
  connectionRow->addWidget(test, 0, 2);
  connectionRow->addWidget(new QLabel(QStringLiteral("Password (for ***)"), page), 1, 0);
  connectionRow->addWidget(password_, 1, 1);

  auto named = [](QWidget* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
  };
  auto* bulk = new QGroupBox(QStringLiteral("Bulk Insert"), page);
  auto* bulkForm = new QFormLayout(bulk);
  bulkForm->addRow(named(BoundCheck(bulk, "Use Bulk Insert", &SetupValues::userBulkInsert, v, take_), "UserBulkInsert"));
  bulkForm->addRow(named(BoundCheck(bulk, "Check Constraints (during bulk insert)", &SetupValues::checkConstraints, v,
                                    take_),
                         "CheckConstraints"));
  bulkForm->addRow(QStringLiteral("Client Path for Bulk Files"),
                   named(BoundText(bulk, &SetupValues::clientPathBulkFiles, v, take_), "ClientPathBulkFiles"));
  bulkForm->addRow(QStringLiteral("Server Path for Bulk Files"),
                   named(BoundText(bulk, &SetupValues::serverPathBulkFiles, v, take_), "ServerPathBulkFiles"));

  auto* hold = new QGroupBox(QStringLiteral("Action for Messages with a Syntax Error"), page);
  auto* holdForm = new QFormLayout(hold);
  holdForm->addRow(
      named(BoundCheck(hold, "Copy Messages to Hold File", &SetupValues::copyToHoldFile, v, take_), "CopyToHoldFile"));
  holdForm->addRow(QStringLiteral("Path for Hold Files"),
                   named(BoundText(hold, &SetupValues::holdFilePath, v, take_), "HoldFilePath"));

  auto* period = new QHBoxLayout;
  period->addWidget(new QLabel(QStringLiteral("Shown period in Import  and Message Selection"), page));
  QLineEdit* frame = BoundText(page, &SetupValues::timeFrame, v, take_);
  frame->setObjectName(QStringLiteral("TimeFrameForSelection"));
  frame->setMaximumWidth(60);
  period->addWidget(frame);
  period->addWidget(new QLabel(QStringLiteral("Days"), page));
  period->addStretch();
  auto* timeout = new QHBoxLayout;
  timeout->addWidget(new QLabel(QStringLiteral("Database Timeout (sec)"), page));
  QLineEdit* seconds = BoundText(page, &SetupValues::databaseTimeout, v, take_);
  seconds->setObjectName(QStringLiteral("DatabaseTimeout"));
  seconds->setMaximumWidth(80);
  timeout->addWidget(seconds);
  timeout->addStretch();

  auto* layout = new QVBoxLayout(page);
  layout->addLayout(connectionRow);
  layout->addWidget(bulk);
  layout->addWidget(hold);
  layout->addLayout(period);
  layout->addLayout(timeout);
  layout->addStretch();
  return page;
}

QWidget* SetupDialog::XmlPage() {
  auto* page = new QWidget(this);
  QCheckBox* automatic = BoundCheck(page, "Automatic Convert   (Convert and save parsed files to XML files)",
                                    &SetupValues::automaticXmlConvert, values_, take_);
  automatic->setObjectName(QStringLiteral("AutomaticXmlConvert"));
  xmlExportPath_ = BoundText(page, &SetupValues::xmlExportPath, values_, take_);
  xmlExportPath_->setObjectName(QStringLiteral("XmlExportPath"));
  xmlExportPath_->setMinimumWidth(380);
  auto* browse = new QPushButton(QStringLiteral("Browse"), page);
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, [this] { BrowseXmlExportPath(); });
  QLineEdit* extension = BoundText(page, &SetupValues::xmlFileExtension, values_, take_);
  extension->setObjectName(QStringLiteral("XmlFileExtension"));
  extension->setMaximumWidth(80);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("XML Export Path"), page), 0, 0);
  grid->addWidget(xmlExportPath_, 0, 1);
  grid->addWidget(browse, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("XML File Extension"), page), 1, 0);
  grid->addWidget(extension, 1, 1, Qt::AlignLeft);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(automatic);
  layout->addLayout(grid);
  layout->addStretch();
  return page;
}

// --- Commands ---

SetupValues SetupDialog::Values() const {
  SetupValues v = values_;
  for (const auto& take : take_) take(v);
  return v;
}

bool SetupDialog::Confirm() {
  const SetupValues v = Values();
  if (const std::optional<setup::CheckFailure> failure = setup::Check(v)) {
    pages_->setCurrentIndex(static_cast<int>(failure->page));
    ShowMessage(failure->text, msgbox::kIconWarning);
    return false;
  }
  setup::Write(v);
  values_ = v;
  return true;
}

void SetupDialog::ChooseColour(int index) {
  if (index < 0 || index >= 6 || !chooseColour_) return;
  const auto at = static_cast<std::size_t>(index);
  const std::optional<QColor> chosen = chooseColour_(ToQColor(values_.colours[at]));
  if (!chosen) return;
  values_.colours[at] = ToRgb(*chosen);
  setup::SetApplicationColour(index, values_.colours[at]);
  ShowColours();
}

void SetupDialog::ResetColours() {
  setup::ResetColours();
  values_.colours = setup::DefaultColours();
  ShowColours();
}

void SetupDialog::TestConnection() {
  const std::string connection = Values().connectionString;
  std::string text;
  {
    const WaitCursor wait;
    try {
      sql::DBInterface test;
      test.ConnectOrThrow(connection);
      text = setuptext::kTestSucceeded;
    } catch (const SException& e) {
      // The connection layer's error, with its description (secrets masked).
      text = std::string(setuptext::kTestDatabaseError) + e.Message();
    } catch (const std::exception& e) {
      text = std::string(setuptext::kTestProgramError) + e.what();
    } catch (...) {
      text = setuptext::kTestUnknownError;
    }
  }
  ShowMessage(text, msgbox::kOk);
}

void SetupDialog::BrowseXmlExportPath() {
  if (!chooseFolder_) return;
  const QString chosen = chooseFolder_(ToQt(setuptext::kBrowseTitle), xmlExportPath_->text());
  if (!chosen.isEmpty()) xmlExportPath_->setText(chosen);
}
