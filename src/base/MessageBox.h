// ShowMessage / ShowMessageTitled: every message box of the program goes
// through here. The run mode installs the presenter: the batch presenter
// writes the text to the application log and the error log and returns 0 (as
// if confirmed); the window installs one that shows a box; tests record.
// Without an installed presenter the batch behaviour applies, so code running
// without a window never blocks on a question.
#pragma once

#include <memory>
#include <string>
#include <vector>

// Styles and answers keep the values of the platform's message box, which the
// window maps to its own buttons and icons.
namespace msgbox {
enum Style : unsigned {
  kOk = 0x0,
  kOkCancel = 0x1,
  kYesNoCancel = 0x3,
  kYesNo = 0x4,
  kIconError = 0x10,
  kIconQuestion = 0x20,
  kIconWarning = 0x30,
  kIconInformation = 0x40,
};
enum Answer : int { kNone = 0, kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };
}  // namespace msgbox

class MessagePresenter {
 public:
  virtual ~MessagePresenter() = default;
  // Returns the button chosen (msgbox::Answer), 0 when nobody was asked.
  virtual int Show(const std::string& text, const std::string& caption, unsigned style) = 0;
  virtual bool IsInteractive() const = 0;
};

// Writes to the application log and the error log; returns 0.
class BatchPresenter : public MessagePresenter {
 public:
  int Show(const std::string& text, const std::string& caption, unsigned style) override;
  bool IsInteractive() const override { return false; }
};

// Records every call; answers with a fixed button. For tests.
class RecordingPresenter : public MessagePresenter {
 public:
  struct Call {
    std::string text;
    std::string caption;
    unsigned style;
  };
  explicit RecordingPresenter(int answer = msgbox::kIdOk, bool interactive = true)
      : answer_(answer), interactive_(interactive) {}
  int Show(const std::string& text, const std::string& caption, unsigned style) override {
    calls.push_back({text, caption, style});
    return answer_;
  }
  bool IsInteractive() const override { return interactive_; }
  std::vector<Call> calls;

 private:
  int answer_;
  bool interactive_;
};

// Installs the presenter (nullptr: back to the batch behaviour); returns the
// one it replaces.
std::unique_ptr<MessagePresenter> SetMessagePresenter(std::unique_ptr<MessagePresenter> presenter);
MessagePresenter& CurrentPresenter();

int ShowMessage(const std::string& text, unsigned style = msgbox::kOk);
int ShowMessageTitled(const std::string& text, const std::string& caption, unsigned style = msgbox::kOk);
inline int ShowWarning(const std::string& text) { return ShowMessage(text, msgbox::kIconWarning); }

// Used by the log while it cannot use ShowMessage (a batch presenter would
// write to the log being opened): shows a warning only in interactive runs.
void ShowWarningBoxIfInteractive(const std::string& text);
