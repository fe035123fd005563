#include "base/MessageBox.h"

#include "base/AppLog.h"
#include "base/OutputCapture.h"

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

int ShowMessage(const std::string& text, unsigned style) { return ShowMessageTitled(text, "", style); }

int ShowMessageTitled(const std::string& text, const std::string& caption, unsigned style) {
  if (auto* capture = outputcapture::Current()) {
    capture->push_back({outputcapture::Kind::kMessage, text, caption, style});
    return 0;
  }
  return CurrentPresenter().Show(text, caption, style);
}

void ShowWarningBoxIfInteractive(const std::string& text) {
  MessagePresenter& p = CurrentPresenter();
  if (p.IsInteractive()) p.Show(text, "", msgbox::kIconWarning);
}
