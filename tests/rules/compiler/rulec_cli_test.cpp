// The quorvale-rulec program: exit codes, messages, files written, --dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/TestEnv.h"

namespace {

const std::string kProgram = std::string(QV_BIN_DIR) + "/quorvale-rulec";

struct RunResult {
  int code;
  std::string out;
  std::string err;
};

RunResult Rulec(const std::string& args) {
  const std::string base = testenv::Root() + "/rulec";
  const int code = testenv::RunCommand("'" + kProgram + "' " + args + " >'" + base + ".out' 2>'" + base + ".err'");
  return {code, testenv::ReadFile(base + ".out"), testenv::ReadFile(base + ".err")};
}

class RulecProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kProgram)) GTEST_SKIP() << "quorvale-rulec is not built";
  }
};

TEST_F(RulecProgram, CompilesAFolderAndDumpsItsFiles) {
  const std::string source = testenv::MakeFolder("source");
  testenv::WriteFile(source + "/catalogue.rules",
                     "release SR99 version=\"V9\" detail=\"test\"\nformat END \"\" \"End\"\n"
                     "format 20 \"16x\" \"Reference\"\n  item \"Reference\"\ntype MT199 \"Free Format\"\n");
  testenv::WriteFile(source + "/MT199.rules", "message MT199\nfield 1 20 M \"Reference\"\n");
  const std::string out = testenv::Root() + "/out";
  const RunResult compiled = Rulec("'" + source + "' '" + out + "'");
  EXPECT_EQ(compiled.code, 0) << compiled.err;
  EXPECT_NE(compiled.out.find("21 rule files written"), std::string::npos) << compiled.out;
  for (const char* name : {"FormatSpec", "StateTable1", "StateTable9", "QualifSpec", "MLDetail", "MessageTypes",
                           "CodeLists", "NetworkRules"}) {
    EXPECT_TRUE(std::filesystem::exists(out + "/SR99" + name + ".dat")) << name;
  }
  const RunResult dump = Rulec("--dump '" + out + "/SR99StateTable1.dat'");
  EXPECT_EQ(dump.code, 0) << dump.err;
  EXPECT_EQ(dump.out, "V9\xA7test\n1\xA7MT199\xA7" "0\xA7" "1\xA7" "20\xA7" "0\xA7\xA7\xA7\xA7" "1\n"
                      "2\xA7MT199\xA7" "1\xA7" "1\xA7" "END\xA7" "0\xA7\xA7\xA7\xA7" "2\n");
  // Another key cannot read them.
  const RunResult wrongKey = Rulec("--key 0123456789ABCDEF --iv 0011223344556677 --dump '" + out + "/SR99StateTable1.dat'");
  EXPECT_NE(wrongKey.out, dump.out);
}

TEST_F(RulecProgram, ReportsErrorsWithTheirPlace) {
  const std::string source = testenv::MakeFolder("bad");
  testenv::WriteFile(source + "/a.rules", "release SR99\nformat END \"\" \"End\"\nformat 86 \"6*65x\" \"Info\"\n");
  testenv::WriteFile(source + "/MT942.rules",
                     "message MT942\nfield 1 86 O\nfield 2 86 O\n");
  const RunResult ambiguous = Rulec("--check '" + source + "'");
  EXPECT_EQ(ambiguous.code, 1);
  EXPECT_NE(ambiguous.err.find("MT942.rules:3: MT942: the state table would not be deterministic"), std::string::npos)
      << ambiguous.err;

  EXPECT_EQ(Rulec("").code, 2);
  EXPECT_EQ(Rulec("--key XYZ a b").code, 2);
  const RunResult missing = Rulec("--dump '" + testenv::Root() + "/none.dat'");
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("Can't open format file"), std::string::npos) << missing.err;
  const RunResult folder = Rulec("--dump '" + source + "'");
  EXPECT_EQ(folder.code, 1);
  EXPECT_NE(folder.err.find("Can't open format file " + source + " (not a file)"), std::string::npos) << folder.err;
}

// Each fault is reported at the line that holds it, and refused.
TEST_F(RulecProgram, NamesTheFaultyLine) {
  const struct {
    const char* what;
    const char* message;
    const char* expected;
  } cases[] = {
      {"option without format", "message MT199\nfield 1 20 M\nfield 2 52a O options=A,D\n",
       "MT199.rules:3: MT199 uses tag 52D, which has no format"},
      {"bad details pattern",
       "message MT199\nfield 1 20 M\ndetails 1 20\n  line 1 \"Reference\" key=\"^(\" value=\"(.*)\"\nend\n",
       "MT199.rules:4: details of 20: pattern ^( does not compile"},
      {"no fields", "\nmessage MT199\n", "MT199.rules:2: message MT199 has no fields"},
  };
  for (const auto& c : cases) {
    const std::string source = testenv::MakeFolder(std::string("faulty ") + c.what);
    testenv::WriteFile(source + "/catalogue.rules",
                       "release SR99\nformat END \"\" \"End\"\nformat 20 \"16x\" \"Reference\"\n"
                       "format 52A \"4!a2!a2!c[3!c]\" \"Bank\"\n");
    testenv::WriteFile(source + "/MT199.rules", c.message);
    const RunResult result = Rulec("--check '" + source + "'");
    EXPECT_EQ(result.code, 1) << c.what;
    EXPECT_NE(result.err.find(c.expected), std::string::npos) << c.what << ": " << result.err;
  }
}

}  // namespace
