// OutputCapture: holds back what a worker thread writes to the logs and shows
// in message boxes, so the thread that owns the outputs can write it later, in
// the order of the work (a file parsed on several threads logs exactly as it
// does on one).
//
// While a Scope is alive on a thread, AppLog::Write/WriteAt/WriteError and
// ShowMessage/ShowMessageTitled on that thread append an Event to the scope's
// list instead of acting (ShowMessage then returns 0, as a batch run's box
// does). Replay performs the events on the calling thread, in order. Scopes
// nest: the innermost one captures.
#pragma once

#include <string>
#include <vector>

namespace outputcapture {

enum class Kind { kLog, kErrorLog, kMessage };

struct Event {
  Kind kind = Kind::kLog;
  std::string text;
  std::string captionOrModule;  // box caption, or the log line's module
  unsigned styleOrLine = 0;     // box style, or the log line's source line + 1 (0: none)
};

class Scope {
 public:
  explicit Scope(std::vector<Event>* into);
  ~Scope();
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  std::vector<Event>* previous_;
};

// The list of this thread's innermost scope; nullptr when nothing captures.
std::vector<Event>* Current();

void Replay(const std::vector<Event>& events);

}  // namespace outputcapture
