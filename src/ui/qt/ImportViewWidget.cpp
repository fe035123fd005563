#include "ui/qt/ImportViewWidget.h"

#include "ui/qt/PageHost.h"

ImportViewWidget::ImportViewWidget(PageHost& host, QWidget* parent)
    : QWidget(parent), host_(host), model_(std::make_unique<ImportViewModel>()) {}

ImportViewWidget::~ImportViewWidget() = default;

void ImportViewWidget::SelectFiles() {}
void ImportViewWidget::ParseAndShow() {}
void ImportViewWidget::AddFiles(const std::vector<std::string>& paths, bool importNow) {
  model_->AddFiles(paths, importNow);
}
void ImportViewWidget::ReloadFiles(std::function<void(bool ok)> done) { done(model_->Import() == 0); }
int ImportViewWidget::SelectedRow() const { return -1; }
bool ImportViewWidget::IsBusy() const { return false; }
void ImportViewWidget::CancelImport() {}
