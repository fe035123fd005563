// Conformance test helpers: a parser over the shipped SR21 rule files of the
// build tree, fed one whole message (or file) at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "parser/ParserFixture.h"
#include "import/SwiftParser.h"
#include "model/SwiftImport.h"

namespace conformance {

// Text block lines of one message of a type ("MT540").
struct MessageCase {
  const char* type;
  std::vector<std::string> lines;
};

// "" when the message parses with no error and no warning; else what was
// recorded (each entry "line|text", log warnings "log|text").
inline std::string ParseProblems(SwiftParser& parser, const std::string& type, const std::vector<std::string>& lines) {
  const std::string path = "conformance_message.fin";
  testenv::WriteFile(path, parsertest::Message(type.substr(2), lines));
  SwiftImport import;
  if (parser.ParseFile(import, path) != 0) {
    std::string log;
    for (const std::string& line : import.logLines) log += line + "\n";
    return "the file was not parsed: " + log;
  }
  if (import.messages.size() != 1) return std::to_string(import.messages.size()) + " messages";
  const SwiftParsedMessage& m = import.messages.front();
  if (m.messageType != type) return "read as " + m.messageType;
  std::string problems;
  for (const MessageError& error : m.errors) {
    problems += std::to_string(error.line) + "|" + error.text + " " + error.position + "\n";
  }
  if (problems.empty() && m.loadError != 0) problems = parsertest::CurrentError(m);
  // Warnings that are no message error (a description not found) go to the log.
  for (const std::string& line : import.logLines) {
    if (line.find("Warning") != std::string::npos) problems += "log|" + line + "\n";
  }
  return problems;
}

}  // namespace conformance
