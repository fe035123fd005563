#include "app/MessageBox.h"

#include "app/AppLog.h"

namespace {
std::unique_ptr<MessagePresenter>& Installed() {
  static std::unique_ptr<MessagePresenter> presenter;
  return presenter;
}
BatchPresenter& Fallback() {
  static BatchPresenter batch;
  return batch;
}
}  // namespace

int BatchPresenter::Show(const std::string& text, const std::string&, unsigned) {
  AppLog::Instance().Write(text);
  AppLog::Instance().WriteError(text);
  return 0;
}

std::unique_ptr<MessagePresenter> SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter) {
  std::swap(Installed(), presenter);
  return presenter;
}

MessagePresenter& CurrentPresenter() {
  if (Installed()) return *Installed();
  return Fallback();
}

int ShowMessage(const std::string& text, unsigned style) { return CurrentPresenter().Show(text, "", style); }

int ShowMessageTitled(const std::string& text, const std::string& caption, unsigned style) {
  return CurrentPresenter().Show(text, caption, style);
}

void ShowWarningBoxIfInteractive(const std::string& text) {
  MessagePresenter& p = CurrentPresenter();
  if (p.IsInteractive()) p.Show(text, "", msgbox::kIconWarning);
}
