// Test pre-processing plug-in: refuses every file with a message.
#include <cstring>

extern "C" bool SwiftMessagePreprocessing(const char*, const char*, char* message) {
  std::strcpy(message, "input refused by test plug-in");
  return false;
}
