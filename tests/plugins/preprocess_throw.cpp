// Test pre-processing plug-in: raises a C++ exception from the entry point.
#include <stdexcept>

extern "C" bool SwiftMessagePreprocessing(const char*, const char*, char*) {
  throw std::runtime_error("test plug-in failure");
}
