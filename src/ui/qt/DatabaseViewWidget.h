// The Database View page: date pickers, the two list modes with their
// filters, the one-level grid of stored imports or messages over
// DatabaseViewModel, its buttons and context menus, loading into the Swift
// and File Views with a progress bar across the Swift View, related
// messages and deletions (the questions come through the message boxes).
//
// The page connects to the database and fills its list when it is first
// shown (or when a test calls Open), not when the window is made. The page's
// own import (what the Swift View shows after a load) lives in the model;
// before the next load the Swift View and the File View let go of it.
// Window thread only: the queries run on the window's thread with the wait
// cursor, as the stored lists are short (the row limit).
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "ui/model/DatabaseViewModel.h"

class PageHost;
class ListGridModel;
class QButtonGroup;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTreeView;

namespace sql {
class DBInterface;
}

class DatabaseViewWidget : public QWidget, private DatabaseViewHost {
  Q_OBJECT

 public:
  using DatabaseSource = std::function<sql::DBInterface&()>;
  DatabaseViewWidget(PageHost& host, DatabaseSource database, QWidget* parent = nullptr);
  ~DatabaseViewWidget() override;

  // Opening the page: the settings, the tMsgRef check and the list (once).
  void Open();
  bool IsOpen() const { return model_ != nullptr; }
  // After Open.
  DatabaseViewModel& Model() { return *model_; }

  // --- Commands (buttons, radio buttons, menus) ---
  void Refresh();
  void SetMode(DatabaseListMode mode);
  void ShowSelectedImport();
  void DeleteSelected();
  void DeleteAllShown();
  // The context menu of the mode, with the current enabled states; the
  // caller owns it.
  QMenu* MakeContextMenu();

  // --- Controls, for tests ---
  QTreeView* Grid() const { return grid_; }
  QDateEdit* FromDate() const { return from_; }
  QDateEdit* ToDate() const { return to_; }
  QRadioButton* ImportListButton() const { return importMode_; }
  QRadioButton* MessageListButton() const { return messageMode_; }
  QLineEdit* FilterBox() const { return filter_; }
  QComboBox* FilterPartChoice() const { return filterPart_; }
  QLineEdit* TypeBox() const { return type_; }
  QLineEdit* RowLimitBox() const { return limit_; }
  QPushButton* RefreshButton() const { return refresh_; }
  QPushButton* ShowImportButton() const { return showImport_; }
  QPushButton* DeleteSelectedButton() const { return deleteSelected_; }
  QPushButton* DeleteAllButton() const { return deleteAll_; }
  // The bar across the Swift View while loading (nullptr before the first load).
  QProgressBar* LoadProgress() const { return progress_; }
  // The largest position the bar reached in the last load, for tests.
  int LastProgressMaximum() const { return progressPeak_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // --- DatabaseViewHost ---
  void RowsRebuilt() override;
  void ActivatePage(DatabaseViewPage page) override;
  void ClearSwiftView() override;
  void SetWaitCursor(bool on) override;
  void ShowProgress(bool visible) override;
  void Progress(std::int64_t position, std::int64_t range) override;
  void ShowFileText(const std::string& text) override;
  void ShowImport(const SwiftImport& import) override;

  void BuildControls();
  // Model to controls (after Open and mode switches).
  void ShowState();
  void ArrangeForMode();
  void TakeFilters();

  PageHost& host_;
  DatabaseSource database_;
  std::unique_ptr<DatabaseViewModel> model_;
  ListGridModel* table_ = nullptr;
  QTreeView* grid_ = nullptr;
  QDateEdit* from_ = nullptr;
  QDateEdit* to_ = nullptr;
  QRadioButton* importMode_ = nullptr;
  QRadioButton* messageMode_ = nullptr;
  QLabel* filterLabel_ = nullptr;
  QComboBox* filterPart_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QLabel* typeLabel_ = nullptr;
  QLineEdit* type_ = nullptr;
  QLineEdit* limit_ = nullptr;
  QPushButton* refresh_ = nullptr;
  QPushButton* showImport_ = nullptr;
  QPushButton* deleteSelected_ = nullptr;
  QPushButton* deleteAll_ = nullptr;
  QProgressBar* progress_ = nullptr;
  int progressPeak_ = 0;
  int waitCursors_ = 0;
  bool updating_ = false;  // controls set from the model: no echo back
};
