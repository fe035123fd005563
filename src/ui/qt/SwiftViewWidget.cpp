#include "ui/qt/SwiftViewWidget.h"

#include <QTreeView>
#include <QVBoxLayout>

#include "ui/qt/PageHost.h"

SwiftViewWidget::SwiftViewWidget(PageHost& host, SwiftViewCodeTables codes, QWidget* parent)
    : QWidget(parent), host_(host) {
  model_.SetCodeTables(codes);
  auto* layout = new QVBoxLayout(this);
  grid_ = new QTreeView(this);
  layout->addWidget(grid_);
}

SwiftViewWidget::~SwiftViewWidget() = default;

void SwiftViewWidget::ShowImport(const SwiftImport& import, bool rejectedOnly) {
  model_.SetRejectedOnly(rejectedOnly);
  model_.ShowImport(&import);
}

void SwiftViewWidget::ClearGrid() { model_.ShowImport(nullptr); }

void SwiftViewWidget::PrintGrid() {}

void SwiftViewWidget::PrintGridTo(QPrinter&) {}

bool SwiftViewWidget::ExportData(const std::string&) { return false; }

void SwiftViewWidget::ReloadFile() {}
