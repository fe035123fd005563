#include "base/OutputCapture.h"

#include "base/AppLog.h"
#include "base/MessageBox.h"

namespace outputcapture {
namespace {
thread_local std::vector<Event>* current = nullptr;
}  // namespace

Scope::Scope(std::vector<Event>* into) : previous_(current) { current = into; }
Scope::~Scope() { current = previous_; }

std::vector<Event>* Current() { return current; }

void Replay(const std::vector<Event>& events) {
  for (const Event& e : events) {
    switch (e.kind) {
      case Kind::kLog:
        if (e.styleOrLine == 0) {
          AppLog::Instance().Write(e.text);
        } else {
          AppLog::Instance().WriteAt(e.text, e.captionOrModule, static_cast<int>(e.styleOrLine) - 1);
        }
        break;
      case Kind::kErrorLog:
        AppLog::Instance().WriteError(e.text);
        break;
      case Kind::kMessage:
        ShowMessageTitled(e.text, e.captionOrModule, e.styleOrLine);
        break;
    }
  }
}

}  // namespace outputcapture
