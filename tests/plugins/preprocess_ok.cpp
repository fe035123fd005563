// Test pre-processing plug-in: copies the input and replaces every "#REF#" by
// "PREPROCESSED", so a test can tell a processed file from its input.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

extern "C" bool SwiftMessagePreprocessing(const char* in, const char* out, char* message) {
  std::ifstream input(in, std::ios::binary);
  if (!input) {
    std::snprintf(message, 4096, "cannot read %s", in);
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
  int replaced = 0;
  for (std::size_t at = text.find("#REF#"); at != std::string::npos; at = text.find("#REF#", at)) {
    text.replace(at, 5, "PREPROCESSED");
    ++replaced;
  }
  std::ofstream output(out, std::ios::binary | std::ios::trunc);
  output << text;
  std::snprintf(message, 4096, "replaced %d references", replaced);
  return static_cast<bool>(output);
}
