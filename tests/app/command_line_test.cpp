#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// Renders the fields that a command line sets, for table comparisons.
std::string Render(const CommandLineOptions& o) {
  std::string s;
  auto add = [&](const char* name, const std::string& v) {
    if (!v.empty()) s += std::string(name) + "=" + v + ";";
  };
  if (o.batchMode) s += "AUTO;";
  if (o.batchDatabase) s += "DB;";
  add("CSVMAP", o.csvMapPath);
  add("CSV", o.csvPath);
  add("XML", o.xmlPath);
  add("FILTER", o.messageTypeFilter);
  add("HOLD", o.holdFilePath);
  add("FILE", o.messageFilePath);
  add("LOG", o.logPath);
  add("ERRLOG", o.errorLogPath);
  if (o.validate) s += "VALIDATE=" + o.validateMessageId + ";";
  if (!o.keepSourceFile) s += "NOSAVE;";
  add("EXPORT", o.exportPath);
  if (o.match) s += "MATCH=" + o.matchSides + ";";
  return s;
}

struct Case {
  const char* line;
  const char* expected;
};

TEST(ParseCommandLine, OptionsAndValues) {
  const Case cases[] = {
      {"", ""},
      {"/auto:yes", "AUTO;"},
      {"/AUTO:TRUE", "AUTO;"},
      {"/AUTO:Y", ""},
      {"/AUTO:", ""},
      {"/DB:YES /AUTO:YES", "AUTO;DB;"},
      {"/DB:TRUE", ""},
      {"/db:yes", "DB;"},
      {"/FILE:\"C:/my data/in file.fin\" /AUTO:YES", "AUTO;FILE=C:/my data/in file.fin;"},
      {"/FILE:C:/my data/in file.fin", "FILE=C:/my;"},
      {"/FILE:\"\"quoted twice\" rest", "FILE=quoted twice;"},
      {"/FILE:\"unclosed path", "FILE=unclosed;"},
      {"/FILE:   spaced.fin", "FILE=spaced.fin;"},
      {"/File:MixedCase.FIN", "FILE=MixedCase.FIN;"},
      {"/FILE:first.fin /FILE:second.fin", "FILE=first.fin;"},
      {"/DBVALIDATE:", "VALIDATE=;"},
      {"/dbvalidate:abc123", "VALIDATE=ABC123;"},
      {"/SAVEFILE:no", "NOSAVE;"},
      {"/SAVEFILE:FALSE", "NOSAVE;"},
      {"/SAVEFILE:0", ""},
      {"/FILTER:515;535", "FILTER=515;535;"},
      {"/FILTER:", ""},
      {"/CSVMAP:map.csv /CSV:out.csv /XML:out.xml", "CSVMAP=map.csv;CSV=out.csv;XML=out.xml;"},
      {"/HOLD:h.fin /LOG:l.txt /ERRLOG:e.txt /EXPORT:x.csv", "HOLD=h.fin;LOG=l.txt;ERRLOG=e.txt;EXPORT=x.csv;"},
      {"junk /UNKNOWN:1 between /AUTO:YES trailing", "AUTO;"},
      {"/AUTO:YES \"/MATCH:a.fin;b.fin\" /EXPORT:r", "AUTO;EXPORT=r;MATCH=a.fin;b.fin;"},
      {"/match:\"my a.fin, 17;b.fin\"", "MATCH=my a.fin, 17;b.fin;"},
      {"/MATCH:", "MATCH=;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(ParseCommandLine(c.line)), c.expected) << "command line: " << c.line;
  }
}

TEST(ParseCommandLine, SyntaxCheckIsCaseSensitive) {
  EXPECT_TRUE(ParseCommandLine("/SyntaxCheck:").SyntaxCheck());
  EXPECT_FALSE(ParseCommandLine("/SYNTAXCHECK:").SyntaxCheck());
}

TEST(ParseCommandLine, ArbitraryBytesNeverFail) {
  std::string line;
  for (int i = 0; i < 256; ++i) line.push_back(static_cast<char>(i));
  line += "/FILE:\"";
  const CommandLineOptions o = ParseCommandLine(line);
  EXPECT_EQ(o.commandLine, line);
  EXPECT_TRUE(o.messageFilePath.empty());
}

TEST(JoinArguments, QuotesValuesWithBlanks) {
  const char* argv[] = {"quorvale", "/AUTO:YES", "/FILE:my file.fin", "loose word", "/LOG:log.txt"};
  const std::string line = JoinArguments(5, argv);
  EXPECT_EQ(line, "/AUTO:YES /FILE:\"my file.fin\" \"loose word\" /LOG:log.txt");
  EXPECT_EQ(ParseCommandLine(line).messageFilePath, "my file.fin");
}

}  // namespace
