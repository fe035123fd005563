// The "Application Setup" dialog: five pages ("Application Setup", "File
// Paths", "Colors within Swift View Tab", "Database Setup", "XML Setup")
// whose controls are bound to the settings through SetupValues. OK checks
// the ranges (a failure shows the range message on its page and keeps the
// dialog open), writes every page and accepts; Cancel writes nothing, but a
// colour chosen meanwhile stays the application's colour and "Reset to
// Default" has written the defaults at once. The connection string is shown
// with its password masked; the password has a masked box of its own.
//
// The colour chooser, the folder chooser and "Test Connection" go through
// functions that tests replace, so that nothing blocks.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "ui/model/SetupValues.h"

class QLabel;
class QLineEdit;
class QTabWidget;

class SetupDialog : public QDialog {
  Q_OBJECT

 public:
  using ColourChooser = std::function<std::optional<QColor>(const QColor& initial)>;
  using FolderChooser = std::function<QString(const QString& title, const QString& start)>;

  explicit SetupDialog(QWidget* parent = nullptr);

  void SetColourChooser(ColourChooser chooser) { chooseColour_ = std::move(chooser); }
  void SetFolderChooser(FolderChooser chooser) { chooseFolder_ = std::move(chooser); }

  // OK: true when the checks passed and the settings were written.
  bool Confirm();
  // The six colour buttons (0..5) and "Reset to Default".
  void ChooseColour(int index);
  void ResetColours();
  // "Test Connection" with the connection string as edited.
  void TestConnection();
  // "Browse" of the XML Setup page.
  void BrowseXmlExportPath();

  // The values as the controls hold them now.
  SetupValues Values() const;
  QTabWidget* Pages() const { return pages_; }
  QLabel* ColourLabel(int index) const { return colourLabels_[static_cast<std::size_t>(index)]; }
  QLineEdit* ConnectionBox() const { return connection_; }
  QLineEdit* PasswordBox() const { return password_; }

 private:
  QWidget* ApplicationPage();
  QWidget* FilePathsPage();
  QWidget* ColoursPage();
  QWidget* DatabasePage();
  QWidget* XmlPage();
  void ShowColours();

  SetupValues values_;
  QTabWidget* pages_ = nullptr;
  // Each control copies itself into the values.
  std::vector<std::function<void(SetupValues&)>> take_;
  std::array<QLabel*, 6> colourLabels_{};
  QLineEdit* connection_ = nullptr;
  QLineEdit* password_ = nullptr;
  QLineEdit* xmlExportPath_ = nullptr;
  ColourChooser chooseColour_;
  FolderChooser chooseFolder_;
};
