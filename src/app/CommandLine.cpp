#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Finds the option in the upper-cased line; returns false when absent. The
// value is cut from the line as given.
bool FindValue(const std::string& line, const std::string& upper, const char* name, bool isPath,
               std::string* value) {
  const std::string key = name;
  const size_t at = upper.find(key);
  if (at == std::string::npos) return false;
  size_t pos = at + key.size();
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (isPath && pos < line.size() && line[pos] == '"') {
    while (pos < line.size() && line[pos] == '"') ++pos;
    const size_t close = line.find('"', pos);
    if (close != std::string::npos) {
      *value = line.substr(pos, close - pos);
      return true;
    }
  }
  size_t end = pos;
  while (end < line.size() && line[end] != ' ') ++end;
  *value = line.substr(pos, end - pos);
  return true;
}

}  // namespace

std::string JoinArguments(int argc, const char* const* argv) {
  std::string out;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg.find(' ') != std::string::npos && arg.find('"') == std::string::npos) {
      const size_t colon = arg[0] == '/' ? arg.find(':') : std::string::npos;
      if (colon != std::string::npos) {
        arg = arg.substr(0, colon + 1) + '"' + arg.substr(colon + 1) + '"';
      } else {
        arg = '"' + arg + '"';
      }
    }
    if (i > 1) out += ' ';
    out += arg;
  }
  return out;
}

CommandLineOptions ParseCommandLine(const std::string& commandLine) {
  CommandLineOptions o;
  o.commandLine = commandLine;
  const std::string upper = Upper(commandLine);
  std::string v;

  if (FindValue(commandLine, upper, "/AUTO:", false, &v)) {
    const std::string u = Upper(v);
    o.batchMode = u == "YES" || u == "TRUE";
  }
  if (FindValue(commandLine, upper, "/DB:", false, &v)) o.batchDatabase = Upper(v) == "YES";
  if (FindValue(commandLine, upper, "/FILTER:", false, &v) && !v.empty()) o.messageTypeFilter = v;
  if (FindValue(commandLine, upper, "/DBVALIDATE:", false, &v)) {
    o.validateMessageId = Upper(v);
    o.validate = true;
  }
  if (FindValue(commandLine, upper, "/SAVEFILE:", false, &v)) {
    const std::string u = Upper(v);
    if (u == "NO" || u == "FALSE") o.keepSourceFile = false;
  }
  FindValue(commandLine, upper, "/CSVMAP:", true, &o.csvMapPath);
  FindValue(commandLine, upper, "/CSV:", true, &o.csvPath);
  FindValue(commandLine, upper, "/XML:", true, &o.xmlPath);
  FindValue(commandLine, upper, "/HOLD:", true, &o.holdFilePath);
  FindValue(commandLine, upper, "/FILE:", true, &o.messageFilePath);
  FindValue(commandLine, upper, "/LOG:", true, &o.logPath);
  FindValue(commandLine, upper, "/ERRLOG:", true, &o.errorLogPath);
  FindValue(commandLine, upper, "/EXPORT:", true, &o.exportPath);
  o.match = FindValue(commandLine, upper, "/MATCH:", true, &o.matchSides);
  // The whole option may stand in quotes ("/MATCH:a.fin;b.fin"): the closing
  // quote is not part of the value.
  while (!o.matchSides.empty() && o.matchSides.back() == '"') o.matchSides.pop_back();
  return o;
}

CommandLineOptions& AppOptions() {
  static CommandLineOptions options;
  return options;
}
