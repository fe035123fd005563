#include "base/LogSink.h"

#include <cstdio>
#include <vector>

namespace logsink {
namespace {

struct State {
  std::function<void(const std::string&)> writer;
  std::vector<std::string> pending;
  bool writing = false;
};

State& Get() {
  static State state;
  return state;
}

}  // namespace

void Write(const std::string& line) {
  State& s = Get();
  // A line raised while the writer itself is running (the log reading a
  // setting that reports a problem) waits in the queue.
  if (!s.writer || s.writing) {
    s.pending.push_back(line);
    return;
  }
  s.writing = true;
  s.writer(line);
  s.writing = false;
  if (!s.pending.empty()) {
    std::vector<std::string> later;
    later.swap(s.pending);
    for (const auto& l : later) Write(l);
  }
}

void Attach(std::function<void(const std::string&)> writer) {
  State& s = Get();
  s.writer = std::move(writer);
  std::vector<std::string> queued;
  queued.swap(s.pending);
  for (const auto& l : queued) Write(l);
}

void Detach() { Get().writer = nullptr; }

void UseStandardError() {
  Attach([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); });
}

}  // namespace logsink
