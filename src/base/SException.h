// SException: the program's error for failures that stop an operation.
//
// Carries a message, the source module (file name without folder and
// extension) and a line. Its full text is the message immediately followed by
// "(" module ", " line ")". Constructing one writes
// "Exception: " + message with the location to the application log.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class SException : public std::exception {
 public:
  SException(std::string message, std::string module, int line);

  const char* what() const noexcept override { return text_.c_str(); }
  const std::string& Text() const { return text_; }
  const std::string& Message() const { return message_; }
  const std::string& Module() const { return module_; }
  int Line() const { return line_; }

 private:
  std::string message_;
  std::string module_;
  int line_;
  std::string text_;
};

// "src/app/SParams.cpp" -> "SParams"
constexpr std::string_view ModuleNameOf(std::string_view path) {
  const auto slash = path.find_last_of("/\\");
  if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
  const auto dot = path.find('.');
  if (dot != std::string_view::npos) path = path.substr(0, dot);
  return path;
}

#define QV_MODULE (std::string(ModuleNameOf(__FILE__)))
// Throws an SException located at the current module and line.
#define THROW_SEXCEPTION(message) throw SException((message), QV_MODULE, __LINE__)
