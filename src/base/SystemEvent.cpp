#include "base/SystemEvent.h"

#include <syslog.h>

namespace {
std::function<void(const std::string&)>& Hook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

void ReportSystemEvent(const std::string& text) {
  if (Hook()) {
    Hook()(text);
    return;
  }
  openlog("Quorvale", LOG_PID, LOG_USER);
  syslog(LOG_ERR, "%s", text.c_str());
  closelog();
}

void SetSystemEventHookForTest(std::function<void(const std::string&)> hook) { Hook() = std::move(hook); }
