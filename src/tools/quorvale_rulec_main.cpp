// quorvale-rulec: compiles a release's rule source into its rule files and
// its SQLite format database, loads it into a server's format database, or
// prints a rule file as plain rows.
//
//   quorvale-rulec [--key HEX16 --iv HEX16] SOURCE_FOLDER RULE_FOLDER
//   quorvale-rulec --database CONNECTION_STRING SOURCE_FOLDER
//   quorvale-rulec --check SOURCE_FOLDER
//   quorvale-rulec [--key HEX16 --iv HEX16] --dump FILE
//
// RULE_FOLDER receives the rule files and <release>Format.db. --database
// replaces the format tables of the database the string names (MariaDB/MySQL,
// PostgreSQL or SQLite, as the program's connection strings).
//
// Without --key/--iv the program's built-in cipher pair is used (the one the
// loader reads by default). Exit code 0 on success, 1 on an error (told on
// standard error with the source place), 2 on wrong usage.
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "rules/RuleCipher.h"
#include "rules/compiler/FormatDatabaseWriter.h"
#include "rules/compiler/NetworkRuleCompiler.h"
#include "rules/compiler/ReleaseCompiler.h"
#include "rules/compiler/ReleaseWriter.h"
#include "rules/compiler/RuleSource.h"
#include "sql/DBConnect.h"

namespace {

constexpr const char* kUsage =
    "usage: quorvale-rulec [--key HEX16 --iv HEX16] SOURCE_FOLDER RULE_FOLDER\n"
    "       quorvale-rulec --database CONNECTION_STRING SOURCE_FOLDER\n"
    "       quorvale-rulec --check SOURCE_FOLDER\n"
    "       quorvale-rulec [--key HEX16 --iv HEX16] --dump FILE\n";

int Usage(const std::string& why) {
  std::cerr << "quorvale-rulec: " << why << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  RuleCipherKey key = RuleCipherKey::BuiltIn();
  std::string dumpFile;
  std::string database;
  bool check = false;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--key" || arg == "--iv" || arg == "--dump" || arg == "--database") {
      if (i + 1 >= args.size()) return Usage(arg + " needs a value");
      const std::string& value = args[++i];
      if (arg == "--dump") {
        dumpFile = value;
        continue;
      }
      if (arg == "--database") {
        database = value;
        continue;
      }
      const std::optional<DesBlock> block = ParseHexBlock(value);
      if (!block) return Usage(arg + " takes 16 hexadecimal digits");
      (arg == "--key" ? key.key : key.iv) = *block;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else {
      positional.push_back(arg);
    }
  }
  try {
    if (!dumpFile.empty()) {
      if (!positional.empty() || check) return Usage("--dump takes no other arguments");
      const std::string rows = rulec::DumpRuleFile(dumpFile, key);
      std::fwrite(rows.data(), 1, rows.size(), stdout);
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!database.empty() && check) return Usage("--database and --check exclude each other");
    if (positional.size() != (check || !database.empty() ? 1u : 2u)) return Usage("wrong number of arguments");
    const rulec::ReleaseSource source = rulec::ParseRuleFolder(positional[0]);
    const rulec::CompiledRelease release = rulec::CompileRelease(source);
    for (const std::string& note : release.notes) std::cerr << "quorvale-rulec: note: " << note << "\n";
    const nvr::RuleFile networkRules = rulec::CompileNetworkRules(positional[0] + "/nvr", source);
    if (check) return 0;
    if (!database.empty()) {
      sql::DBConnect connection;
      connection.Open(database);
      rulec::WriteFormatDatabase(release, connection);
      std::cout << "quorvale-rulec: " << release.release << ": " << release.messages.size()
                << " message types loaded into " << connection.MaskedConnectionString() << "\n";
      return 0;
    }
    std::vector<std::string> written = rulec::WriteRelease(release, positional[1], key);
    written.push_back(rulec::WriteNetworkRules(networkRules, positional[1]));
    const std::string formatDatabase = rulec::WriteSqliteFormatDatabase(release, positional[1]);
    std::cout << "quorvale-rulec: " << release.release << ": " << release.messages.size() << " message types, "
              << written.size() << " rule files written to " << positional[1] << ", format database "
              << formatDatabase << "\n";
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "quorvale-rulec: " << error.what() << "\n";
    return 1;
  }
}
