#include "base/SharedStateLock.h"

std::recursive_mutex& SharedStateMutex() {
  static std::recursive_mutex* mutex = new std::recursive_mutex;  // outlives every static user
  return *mutex;
}
