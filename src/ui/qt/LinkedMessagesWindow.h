// The Linked Messages window over LinkedMessagesModel: two grids on a light
// yellow background, the upper for the linked MTXA5 messages, the lower for
// the MTXA6 messages; an empty grid shows its one text across the grid.
// The Matching View's "Show Linked Messages" opens it with
// OpenLinkedMessages.
#pragma once

#include <QDialog>
#include <functional>

#include "ui/model/LinkedMessagesModel.h"

class QTableView;
class SwiftParsedMessage;
namespace db {
class ImportReader;
}

class LinkedMessagesWindow : public QDialog {
  Q_OBJECT

 public:
  explicit LinkedMessagesWindow(LinkedMessagesModel model, QWidget* parent = nullptr);

  const LinkedMessagesModel& Model() const { return model_; }
  QTableView* Xa5Grid() const { return xa5_; }
  QTableView* Xa6Grid() const { return xa6_; }

 private:
  QTableView* MakeGrid(const LinkedMessagesGrid& grid);

  LinkedMessagesModel model_;
  QTableView* xa5_ = nullptr;
  QTableView* xa6_ = nullptr;
};

// "Show Linked Messages" for the selected row's message (nullptr: no row):
// the lookup, then the window as a modal dialog through run (exec when
// none). False when nothing opened (no row, PREP or A002 missing, a query
// failed and was shown).
bool OpenLinkedMessages(QWidget* parent, const SwiftParsedMessage* message, db::ImportReader& reader,
                        const std::function<int(QDialog&)>& run = nullptr);
