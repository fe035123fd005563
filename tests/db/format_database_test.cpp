// The format database as rule source: the shipped SR21Format.db gives every
// message type the same rule tables as the shipped rule files; damaged or
// foreign databases give clear errors; the parameter file's keys choose the
// database and a release change reconnects; quorvale-rulec loads the release
// into the private MariaDB and PostgreSQL servers, which then give the same
// tables too.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/MessageBox.h"
#include "base/SException.h"
#include "base/SParams.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "db/RuleTablesText.h"
#include "db/SqliteFile.h"
#include "rules/DBFormat.h"
#include "rules/FileFormatLoader.h"

namespace {

// QV_SHARE_DIR is pasted in front of "/rules" as a string literal, so it must expand to one; the
// rule files and SR21Format.db are both read from this folder.
const std::string kRules = QV_SHARE_DIR "/rules";
const std::string kShippedDb = kRules + "/SR21Format.db";

// This is the connection-string form DBFormat takes; the same form, with a relative Data Source,
// appears in the parameter file written by the parameter test.
std::string SqliteString(const std::string& path) { return "Provider=SQLite;Data Source=" + path + ";"; }

// Each call builds a new loader that reads the SR21 rule files from kRules; CompareSources treats
// it as the reference side.
FileFormatLoader ShippedFiles() {
  FileFormatLoader loader;
  loader.SetRuleFolder(kRules);
  loader.SetStandardsRelease("SR21");
  return loader;
}

// Loads every type from both sources and compares all tables; "" when equal.
std::string CompareSources(DBFormat& database) {
  // Every check appends one line to problems instead of returning, so a single call reports all
  // differences between the two sources at once.
  FileFormatLoader files = ShippedFiles();
  MessageTypeNameMap fileNames;
  MessageTypeNameMap dbNames;
  files.LoadMessageTypeNames(fileNames);
  database.LoadMessageTypeNames(dbNames);
  std::string problems;
  // The names are compared as text rows, so any difference in the two maps shows up as one line.
  if (ruletext::NameRows(fileNames) != ruletext::NameRows(dbNames)) problems += "message type names differ\n";

  // A type counts here only if the database has a state table for it, so this set must match the
  // keys of the file-side name list exactly.
  std::set<std::string> dbTypes;
  database.ListMessageTypes(dbTypes);
  std::set<std::string> fileTypes;
  for (const auto& [type, name] : fileNames) fileTypes.insert(type);
  if (dbTypes != fileTypes) problems += "the types with a state table differ from the type list\n";
  // Without this floor, two sources that loaded almost nothing would pass every equality check
  // below.
  if (fileTypes.size() < 100) problems += "only " + std::to_string(fileTypes.size()) + " types\n";

  // Each entry pairs a type with a second type; an empty second means a plain load, and each pair
  // is reported under a name such as "MT192+MT103".
  std::vector<std::pair<std::string, std::string>> loads;
  for (const std::string& type : fileTypes) loads.emplace_back(type, "");
  // Cancellations carry the cancelled type's rows.
  loads.emplace_back("MT192", "MT103");
  loads.emplace_back("MT592", "MT540");
  for (const auto& [type, second] : loads) {
    RuleSet fromFiles;
    RuleSet fromDb;
    const int fileRows = files.LoadRuleSet(type, second, fromFiles);
    const int dbRows = database.LoadRuleSet(type, second, fromDb);
    const std::string name = type + (second.empty() ? "" : "+" + second);
    // A type for which the files give no rows is flagged, since comparing two empty rule sets
    // would prove nothing.
    if (fileRows <= 0) problems += name + ": no rows from the rule files\n";
    // The rule files count the type's own rows, the database the cancelled type's too.
    const int expectedDbRows = second.empty() ? fileRows : static_cast<int>(fromFiles.stateTable.size());
    // For MT192+MT103 the files return only MT192's own row count, so the database's count is
    // checked against the size of the whole state table the files built for the pair.
    if (dbRows != expectedDbRows) {
      problems += name + ": " + std::to_string(fileRows) + " state rows from files, " + std::to_string(dbRows) +
                  " from the database\n";
    }
    // Both rule sets are rendered to text the same way; FirstDifference names where the two texts
    // first part, which keeps the problem line short.
    const std::string a = ruletext::RuleSetText(fromFiles, false);
    const std::string b = ruletext::RuleSetText(fromDb, false);
    if (a != b) problems += name + ": " + ruletext::FirstDifference(a, b) + "\n";
  }

  // Codes, qualifier codes and currencies are compared as row text; an empty file side also counts
  // as a difference, so two empty maps cannot pass.
  CodeMap fileCodes, dbCodes, fileQualifiers, dbQualifiers;
  files.LoadSwiftCodes(fileCodes);
  database.LoadSwiftCodes(dbCodes);
  files.LoadQualifierCodes(fileQualifiers);
  database.LoadQualifierCodes(dbQualifiers);
  // Only the file side is checked for emptiness, because an empty database side then already
  // differs from it.
  if (fileCodes.empty() || ruletext::CodeRows(fileCodes) != ruletext::CodeRows(dbCodes)) problems += "codes differ\n";
  if (fileQualifiers.empty() || ruletext::CodeRows(fileQualifiers) != ruletext::CodeRows(dbQualifiers)) {
    problems += "qualifier codes differ\n";
  }
  CurrencyMap fileCurrencies, dbCurrencies;
  files.LoadCurrencies(fileCurrencies);
  database.LoadCurrencies(dbCurrencies);
  if (fileCurrencies.empty() || ruletext::CurrencyRows(fileCurrencies) != ruletext::CurrencyRows(dbCurrencies)) {
    problems += "currencies differ\n";
  }
  return problems;
}

// Each test starts with no DBFormat state left over from another test and with a recording
// presenter, so message boxes do not block and can be inspected afterwards.
class FormatDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    // A missing shipped database stops the test here, before any case could fail for a different
    // reason.
    ASSERT_TRUE(std::filesystem::exists(kShippedDb)) << "the build ships " << kShippedDb;
    // The recording presenter is built with msgbox::kIdOk, and every box it is asked to show is
    // appended to its calls.
    auto presenter = std::make_unique<RecordingPresenter>(msgbox::kIdOk, false);
    // The raw pointer is taken before the move, since the unique_ptr is empty afterwards; it stays
    // valid until TearDown puts the previous presenter back.
    presenter_ = presenter.get();
    previous_ = SetMessagePresenter(std::move(presenter));
    // Resetting here and again in TearDown keeps GetInstance in one test from reusing a connection
    // made in another.
    DBFormat::ResetForTest();
  }
  void TearDown() override {
    SetMessagePresenter(std::move(previous_));
    DBFormat::ResetForTest();
    // The parameter test changes the settings and reads them through SParams, so SParams is reset
    // as well.
    SParams::ResetForTest();
  }

  // A writable copy of the shipped database.
  static std::string Copy(const std::string& name) {
    // overwrite_existing lets the same copy name be made again over a file left by an earlier run.
    const std::string path = testenv::MakeFolder("copies") + "/" + name;
    std::filesystem::copy_file(kShippedDb, path, std::filesystem::copy_options::overwrite_existing);
    return path;
  }

  // The message of the SException the constructor raises; "" when none.
  static std::string OpenError(const std::string& connection, const std::string& release = "SR21") {
    // The object is destroyed at once; only construction matters, because the constructor is where
    // a bad database is rejected.
    try {
      DBFormat database(DBFormat::Kind::kSwift, release, connection);
    } catch (const SException& e) {
      return e.Message();
    }
    return "";
  }

  RecordingPresenter* presenter_ = nullptr;  // owned by the message boxes while installed
  // Holds the presenter that was installed before SetUp, handed back in TearDown.
  std::unique_ptr<MessagePresenter> previous_;
};

TEST_F(FormatDatabase, ShippedDatabaseGivesEveryTypeTheTablesOfTheRuleFiles) {
  DBFormat database(DBFormat::Kind::kSwift, "SR21", SqliteString(kShippedDb));
  EXPECT_EQ(CompareSources(database), "");
  // No message box may have been shown while the shipped database was opened and loaded.
  EXPECT_TRUE(presenter_->calls.empty());
}

TEST_F(FormatDatabase, DamagedOrForeignDatabasesAreNamedWithWhatIsWrong) {
  struct Case {
    const char* name;
    const char* change;  // statement run on a copy; "" for the cases below
    std::string expected;
  };
  // Each case damages a fresh copy in exactly one way, and the expected text is what follows
  // "Format database <path> " in the error.
  const std::vector<Case> cases = {
      {"other_release.db", "UPDATE tFormatRelease SET RELRelease = 'SR20'", "holds the release SR20, not SR21."},
      {"no_rows.db", "DELETE FROM tStateTable", "is empty: tStateTable has no rows."},
      {"no_table.db", "DROP TABLE tQualifSpec", "lacks the table tQualifSpec."},
      {"no_column.db", "ALTER TABLE tRuleEntry DROP COLUMN RULLevel", "lacks the column RULLevel of the table tRuleEntry."},
  };
  for (const Case& c : cases) {
    const std::string path = Copy(c.name);
    {
      // The inner scope closes the SQLite file before OpenError runs, so the change is finished
      // and the file released when DBFormat opens it.
      dbtest::SqliteFile file(path);
      file.Run(c.change);
    }
    EXPECT_EQ(OpenError(SqliteString(path)), "Format database " + path + " " + c.expected) << c.name;
  }

  const std::string folder = testenv::MakeFolder("foreign");
  // rfind at position 0 is a prefix check: it pins the path and the key name
  // ConnStrSwiftFormatSR21 for kind kSwift and release SR21, but not the text that follows "in ".
  EXPECT_EQ(OpenError(SqliteString(folder + "/absent.db")).rfind("Format database " + folder + "/absent.db does not exist (ConnStrSwiftFormatSR21 in ", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder + "/absent.db")) << "a missing database is not created";
  { dbtest::SqliteFile empty(folder + "/empty.db"); empty.Run("CREATE TABLE tOther (x INTEGER)"); }
  // empty.db is a valid SQLite file that holds only tOther, and it is reported as holding none of
  // the format tables.
  EXPECT_EQ(OpenError(SqliteString(folder + "/empty.db")),
            "Format database " + folder + "/empty.db is empty: it holds none of the format tables.");
  // 4096 bytes of 'x' do not form an SQLite file; the error must carry both the path and the
  // SQLite text "file is not a database".
  testenv::WriteFile(folder + "/text.db", std::string(4096, 'x'));
  const std::string notDatabase = OpenError(SqliteString(folder + "/text.db"));
  EXPECT_NE(notDatabase.find(folder + "/text.db"), std::string::npos) << notDatabase;
  EXPECT_NE(notDatabase.find("file is not a database"), std::string::npos) << notDatabase;

  // A database of this program's tables only, without its own extra ones,
  // still loads (code lists and repetition flags then stay unknown).
  const std::string plain = Copy("plain.db");
  {
    // Dropping the two tables and the column leaves only the tables and columns that, per the
    // comment above, belong to the program's own schema.
    dbtest::SqliteFile file(plain);
    file.Run("DROP TABLE tCodeLists");
    file.Run("DROP TABLE tFormatRelease");
    file.Run("ALTER TABLE tQualifSpec DROP COLUMN QLFRepeatable");
  }
  DBFormat database(DBFormat::Kind::kSwift, "SR21", SqliteString(plain));
  RuleSet rules;
  EXPECT_GT(database.LoadRuleSet("MT540", "", rules), 0);
  EXPECT_FALSE(rules.qualifSpecs.empty());
  for (const auto& [key, rows] : rules.qualifSpecs) {
    // With the QLFRepeatable column gone, every qualifier row reads as repeatable (1).
    for (const QualifSpecRow& row : rows) EXPECT_EQ(row.QLFRepeatable, 1) << key;
  }
}

TEST_F(FormatDatabase, NullsWhereTheTableAllowsThemGiveEmptyValuesOthersFail) {
  const std::string path = Copy("nulls.db");
  {
    dbtest::SqliteFile file(path);
    // A NULL description must come back as an empty CodeLongDesc for the code with id 1, and the
    // load must not fail.
    file.Run("UPDATE tQualifierCodes SET QualifierDescription = NULL WHERE QualifierId = 1");
    // With RULContentOptions NULL on tag 1, the test expects RULValue14 to be 0 on that row and
    // equal to RULLevel on every other row.
    file.Run("UPDATE tRuleEntry SET RULContentOptions = NULL WHERE RULMsgType = 'MT103' AND RULTagNo = 1");
    file.Run("UPDATE tDescription SET DSCSeqLevel = NULL WHERE DSCMsgType = 'MT103'");
    // MLNDesc is the one NULL here expected to make a load fail, and it does so with
    // FormatDatabaseError.
    file.Run("UPDATE tMLDetail SET MLNDesc = NULL WHERE MLNMsgType = 'MT940'");
  }
  DBFormat database(DBFormat::Kind::kSwift, "SR21", SqliteString(path));
  CodeMap qualifiers;
  database.LoadQualifierCodes(qualifiers);
  ASSERT_FALSE(qualifiers.empty());
  bool foundEmpty = false;
  // The map is keyed by code rather than id, so the loop ORs over all rows; a single matching row
  // is enough.
  for (const auto& [code, row] : qualifiers) foundEmpty = foundEmpty || (row.CodeId == 1 && row.CodeLongDesc.empty());
  EXPECT_TRUE(foundEmpty);

  RuleEntryList entries;
  database.LoadRuleEntries("MT103", entries);
  ASSERT_FALSE(entries.empty());
  for (const RuleEntryRow& row : entries) {
    // RULTagNo is held as text, so tag 1 is compared as the string "1".
    if (row.RULTagNo == "1") {
      EXPECT_EQ(row.RULValue14, 0);
    } else {
      EXPECT_EQ(row.RULValue14, row.RULLevel);
    }
  }
  DescriptionMap byLevel, byTag;
  database.LoadDescriptions("MT103", "", byLevel, byTag);
  ASSERT_FALSE(byLevel.empty());
  // Only the by-level map is checked: each NULL DSCSeqLevel comes back as "0".
  for (const auto& [key, row] : byLevel) EXPECT_EQ(row.DSCSeqLevel, "0") << key;

  MLDetailMap lines;
  EXPECT_THROW(database.LoadMLDetails("MT940", lines), FormatDatabaseError);
}

TEST_F(FormatDatabase, ParameterFileKeysChooseTheDatabaseAndAReleaseChangeReconnects) {
  // The trailing slash matters: the parameter file is written as install + "Quorvale.ini", and the
  // relative Data Source of SR21 must resolve below it.
  const std::string install = testenv::MakeFolder("install") + "/";
  std::filesystem::create_directories(install + "rules");
  std::filesystem::copy_file(kShippedDb, install + "rules/SR21Format.db");
  // The copy is relabelled SR20 so that it passes the constructor's release check when it is
  // opened for SR20.
  const std::string sr20 = Copy("SR20Format.db");
  {
    dbtest::SqliteFile file(sr20);
    file.Run("UPDATE tFormatRelease SET RELRelease = 'SR20'");
  }
  // SR21 uses a relative path and SR20 an absolute one; the file also holds a
  // ConnStrSwiftFormatSR05 line, yet the key cases below expect SR05 to be reported missing.
  testenv::WriteFile(install + "Quorvale.ini",
                     "[DATABASE]\nConnStrSwiftFormatSR21 = Provider=SQLite;Data Source=rules/SR21Format.db;\n"
                     "ConnStrSwiftFormatSR20 = " + SqliteString(sr20) + "\n"
                     "ConnStrSecomFormatSR21 = Provider=SQLite;Data Source=secom.db;\n"
                     "ConnStrSwiftFormatSR05 = " + SqliteString(sr20) + "\n");
  SettingsStore& settings = SettingsStore::Instance();
  // The parameter file is looked up from InstallDirectory, and SParams is reset so the parameters
  // are read afresh from that folder.
  settings.SetString("APPLICATION", "InstallDirectory", install);
  SParams::ResetForTest();

  settings.SetString("PARSER", "StandardsRelease", "SR20");
  settings.SetInt("APPLICATION", "FormatDataBase", 1);
  // With release SR20 the singleton connects through ConnStrSwiftFormatSR20, so its Name() is the
  // path of the relabelled copy.
  DBFormat* first = &DBFormat::GetInstance();
  EXPECT_EQ(first->Release(), "SR20");
  EXPECT_EQ(first->Name(), sr20);
  // Changing only the release setting must make the next GetInstance reconnect the same object,
  // which is why the addresses are compared.
  settings.SetString("PARSER", "StandardsRelease", "SR21");
  DBFormat& second = DBFormat::GetInstance();
  EXPECT_EQ(&second, first) << "one object, reconnected";
  EXPECT_EQ(second.Release(), "SR21");
  // A relative SQLite file lies beside the parameter file.
  EXPECT_EQ(second.Name(), install + "rules/SR21Format.db");
  // Asking again without a change must return the same connection string.
  EXPECT_EQ(DBFormat::GetInstance().ConnectionString(), second.ConnectionString());

  struct KeyCase {
    DBFormat::Kind kind;
    std::string release;
    std::string expected;  // the key, or the error text
  };
  // Each case expects either the key name or the exact text of the thrown SException; the
  // empty-release message ends in "()," because the release is empty.
  const std::vector<KeyCase> keys = {
      {DBFormat::Kind::kSecom, "SR21", "ConnStrSecomFormatSR21"},
      {DBFormat::Kind::kSwift, "SR19", "Error: Missing value 'ConnStrSwiftFormatSR19' in ini-File. (SR = SR19)"},
      {DBFormat::Kind::kSwift, "SR05", "Error: Missing value 'ConnStrSwiftFormatSR05' in ini-File. (SR = SR05)"},
      {DBFormat::Kind::kSwift, "", "SR Version not set (),"},
  };
  for (const KeyCase& c : keys) {
    std::string got;
    try {
      // ConnectionKey is static: it either returns the key or throws, and the thrown message is
      // compared as the result.
      got = DBFormat::ConnectionKey(c.kind, c.release);
    } catch (const SException& e) {
      got = e.Message();
    }
    EXPECT_EQ(got, c.expected) << c.release;
  }
  // Setting 2 selects Secom and 0 selects Swift.
  EXPECT_EQ(DBFormat::KindFromSetting(2), DBFormat::Kind::kSecom);
  EXPECT_EQ(DBFormat::KindFromSetting(0), DBFormat::Kind::kSwift);
}

TEST_F(FormatDatabase, SecomDatabaseKeysFormatsByTypeAndTagNumber) {
  const std::string path = Copy("secom.db");
  {
    // Formats per message type and tag number, as a Secom database keeps
    // them: one for each state-table row of MT103, described apart.
    dbtest::SqliteFile file(path);
    // Each MT103 state row gets its own copy of its tag's format, with the id moved past 100000,
    // "Secom " put before the description, and the type and tag number taken from the row; the
    // FMTId filter keeps the join to the shipped rows only.
    file.Run(
        "INSERT INTO tFormatSpec SELECT 100000 + s.FSMId, f.FMTTag, f.FMTContent, f.FMTRegExpr, "
        "'Secom ' || f.FMTDescription, s.FSMMsgType, s.FSMTagNo, f.FMTFstLineCond, f.FMTSecLineCond, f.FMTMoreLines, "
        "f.FMTMoreRegex, f.FMTRuleChecks, f.FMTRuleApplied FROM tStateTable s JOIN tFormatSpec f "
        "ON f.FMTTag = s.FSMTagValue WHERE s.FSMMsgType = 'MT103' AND f.FMTId < 100000");
  }
  DBFormat secom(DBFormat::Kind::kSecom, "SR21", SqliteString(path));
  StateTable states;
  FormatSpecMap formats;
  // The returned count equals the number of entries in states, and the Secom formats are keyed as
  // Tag_MsgType_TagNo.
  const int rows = secom.LoadStateTable("MT103", "", states, formats);
  EXPECT_GT(rows, 20);
  EXPECT_EQ(static_cast<std::size_t>(rows), states.size());
  for (const auto& [key, spec] : formats) {
    EXPECT_EQ(key, spec.FMTTag + "_MT103_" + spec.FMTTagNo);
    EXPECT_EQ(spec.FMTMsgType, "MT103");
  }
  for (const auto& [state, stateRows] : states) {
    for (const StateTableRow& row : stateRows) {
      // END rows have no format row to join, so their format values stay empty; every other row
      // must carry the Secom copy.
      if (row.FSMTagValue == "END") {
        EXPECT_EQ(row.FMTRegExpr, "") << "an END row takes no format values";
      } else {
        EXPECT_EQ(row.FMTDescription.rfind("Secom ", 0), 0u) << row.FSMTagValue;
      }
    }
  }
  EXPECT_TRUE(formats.Contains("32A_MT103_6")) << "32A is the sixth field of MT103";

  // The same file as a Swift database: formats by tag, the first row of a tag.
  DBFormat swift(DBFormat::Kind::kSwift, "SR21", SqliteString(path));
  // Opened as Swift, the same file gives the same row count, but formats are keyed by tag alone.
  StateTable swiftStates;
  FormatSpecMap swiftFormats;
  EXPECT_EQ(swift.LoadStateTable("MT103", "", swiftStates, swiftFormats), rows);
  ASSERT_NE(swiftFormats.Find("32A"), nullptr);
  // The 32A format found by tag is a shipped row, not one of the Secom copies.
  EXPECT_EQ(swiftFormats.Find("32A")->FMTDescription.rfind("Secom ", 0), std::string::npos);

  // A type without formats of its own: the first row's key is named, the load ends.
  StateTable none;
  FormatSpecMap noFormats;
  // MT540 has no Secom rows: the load returns 0 and exactly one box names the first missing key,
  // 16R_MT540_1.
  EXPECT_EQ(secom.LoadStateTable("MT540", "", none, noFormats), 0);
  ASSERT_EQ(presenter_->calls.size(), 1u);
  EXPECT_EQ(presenter_->calls[0].text.rfind("Can't find field format specification for 16R_MT540_1", 0), 0u)
      << presenter_->calls[0].text;
}

// The private servers of scripts/test; skipped when they are not running.
class FormatDatabaseServer : public FormatDatabase, public ::testing::WithParamInterface<const char*> {};

TEST_P(FormatDatabaseServer, RulecLoadsTheReleaseAndItGivesTheTablesOfTheRuleFiles) {
  // The parameter is the name of an environment variable whose value is the server's connection
  // string.
  const char* connection = std::getenv(GetParam());
  if (connection == nullptr || *connection == '\0') GTEST_SKIP() << GetParam() << " is not set (scripts/test starts the server)";
  const std::string program = std::string(QV_BIN_DIR) + "/quorvale-rulec";
  const std::string source = std::string(QV_TEST_SOURCE_DIR) + "/../rulebase/SR21";
  const std::string out = testenv::Root() + "/rulec_server.txt";
  // Each argument is wrapped in single quotes for the shell, and stdout and stderr both go to the
  // file read below.
  const int code =
      testenv::RunCommand("'" + program + "' --database '" + connection + "' '" + source + "' >'" + out + "' 2>&1");
  const std::string output = testenv::ReadFile(out);
  ASSERT_EQ(code, 0) << output;
  EXPECT_NE(output.find("message types loaded into"), std::string::npos) << output;
  // The password is cut from the connection string: 9 is the length of "Password=", and with no
  // ';' after it substr takes the rest of the string; the tool's output must not contain it.
  const std::string password = connection;
  const std::size_t at = password.find("Password=");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(output.find(password.substr(at + 9, password.find(';', at) - at - 9)), std::string::npos) << output;

  // The database just filled by quorvale-rulec must match the rule files exactly as the shipped
  // SQLite file does.
  DBFormat database(DBFormat::Kind::kSwift, "SR21", connection);
  EXPECT_EQ(CompareSources(database), "");
  EXPECT_TRUE(presenter_->calls.empty());
}

// The name generator drops the first 8 characters, "QV_TEST_", so the instances are named MARIADB
// and POSTGRES.
INSTANTIATE_TEST_SUITE_P(Servers, FormatDatabaseServer, ::testing::Values("QV_TEST_MARIADB", "QV_TEST_POSTGRES"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param).substr(8); });

}  // namespace
