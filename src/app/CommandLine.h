// The command-line options of the program and their parsing.
//
// The "command line" is the arguments after the program name joined by one
// blank (JoinArguments). Option names are found in any case; the first
// occurrence of each counts; values keep their case. Parsing never fails:
// unknown options and stray text are ignored, a missing value is empty.
#pragma once

#include <string>
#include <vector>

struct CommandLineOptions {
  std::string commandLine;  // as given (joined arguments)
  bool batchMode = false;          // "/AUTO:"
  bool batchDatabase = false;      // "/DB:"
  std::string csvMapPath;          // "/CSVMAP:" (stored only)
  std::string csvPath;             // "/CSV:" (stored only)
  std::string xmlPath;             // "/XML:" (stored only)
  std::string messageTypeFilter;   // "/FILTER:", e.g. 515;535
  std::string holdFilePath;        // "/HOLD:"
  std::string messageFilePath;     // "/FILE:"
  std::string logPath;             // "/LOG:"
  std::string errorLogPath;        // "/ERRLOG:"
  std::string validateMessageId;   // "/DBVALIDATE:" value, upper-cased
  bool validate = false;           // "/DBVALIDATE:" present
  bool keepSourceFile = true;      // "/SAVEFILE:"
  std::string exportPath;          // "/EXPORT:"
  bool match = false;              // "/MATCH:" present
  std::string matchSides;          // "/MATCH:" value: <master>;<compare>

  // "/SyntaxCheck:" is looked for case-sensitively in the line as given.
  bool SyntaxCheck() const { return commandLine.find("/SyntaxCheck:") != std::string::npos; }
};

// Joins argv[1..] with one blank; an argument holding a blank gets the part
// after its option name's colon (or the whole argument) put in double quotes,
// so a path with blanks survives the shell's splitting.
std::string JoinArguments(int argc, const char* const* argv);

CommandLineOptions ParseCommandLine(const std::string& commandLine);

// The options of this process, filled once at start-up.
CommandLineOptions& AppOptions();
