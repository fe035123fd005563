// A one-level grid of texts as a Qt table model, read through functions from
// a plain view model (the Database View's lists, the Select Import dialog,
// the Linked Messages grids). The view model stays the owner of the rows;
// Reset() tells the view that they were rebuilt. Column 0 can hold check
// boxes whose state lives in the view model too. Window thread only.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class ListGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Source {
    std::function<int()> columnCount;
    std::function<int()> rowCount;
    std::function<std::string(int column)> title;
    std::function<std::string(int row, int column)> cell;
    // Background in the settings' RGB encoding; none for the default.
    std::function<std::optional<std::uint32_t>(int column)> background;
    // Check boxes in column 0 when both are set.
    std::function<bool(int row)> isChecked;
    std::function<void(int row, bool checked)> setChecked;
  };

  explicit ListGridModel(Source source, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  // The view model's columns and rows were rebuilt.
  void Reset();

 private:
  bool Checkable() const { return source_.isChecked && source_.setChecked; }

  Source source_;
};
