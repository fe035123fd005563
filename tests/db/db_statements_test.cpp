// The statement texts: the forms of each dialect as text, and the SQLite forms
// run against the SQLite schema with values that would break pasted SQL.
#include "db/DbStatements.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "common/TestEnv.h"
#include "db/SchemaScripts.h"
#include "db/SqliteFile.h"

namespace {

using dbtest::Rows;
using dbtest::SqliteFile;
using dbtest::Value;
using sql::Dialect;
namespace st = db::sqltext;

const std::vector<Dialect> kAll = {Dialect::kJet,   Dialect::kSqlite, Dialect::kSqlServer, Dialect::kOracle,
                                   Dialect::kMySql, Dialect::kOther,  Dialect::kPostgres};

// Builds a date-only std::tm with the time fields left at zero: tm_year counts from 1900 and
// tm_mon from 0, so Day(2024, 3, 5) holds tm_year 124, tm_mon 2 and tm_mday 5. Nothing calls
// mktime, so the weekday and year-day fields stay zero too.
std::tm Day(int year, int month, int day) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  return t;
}

// Three shapes of DELETE are pinned. Jet names "tImport.*" before FROM, SqlServer and Other name
// "tImport" there, and the rest use a plain DELETE FROM. Only the MySql form qualifies the column
// as tImport; every other form writes tIMPORT.
TEST(DbStatements, DeleteImportTakesTheFormOfEachProduct) {
  const std::vector<std::pair<Dialect, std::string>> cases = {
      {Dialect::kJet, "DELETE tImport.* FROM tImport WHERE tIMPORT.IMPId = :impId"},
      {Dialect::kOracle, "DELETE FROM tImport WHERE tIMPORT.IMPId = :impId"},
      {Dialect::kMySql, "DELETE FROM tImport WHERE tImport.IMPId = :impId"},
      {Dialect::kSqlite, "DELETE FROM tImport WHERE tIMPORT.IMPId = :impId"},
      {Dialect::kPostgres, "DELETE FROM tImport WHERE tIMPORT.IMPId = :impId"},
      {Dialect::kSqlServer, "DELETE tImport FROM tImport WHERE tIMPORT.IMPId = :impId"},
      {Dialect::kOther, "DELETE tImport FROM tImport WHERE tIMPORT.IMPId = :impId"},
  };
  // Each dialect's text is compared as a whole string, so a failure prints both texts side by
  // side.
  for (const auto& [dialect, text] : cases) EXPECT_EQ(st::DeleteImport(dialect), text);
}

// Values go in as named ":name" parameters and never as pasted text. The comparison is exact, so
// the double space after some WHEREs belongs to the expected text. Oracle's InsertImport wraps :ts
// in to_timestamp, so the bound timestamp must be text shaped as 'YYYY-MM-DD HH24:MI:SS';
// SqlServer binds :ts as it is.
TEST(DbStatements, ImportStatementsKeepTheirTextWithParametersForValues) {
  EXPECT_EQ(st::UpdateImportStatus(Dialect::kSqlServer),
            "UPDATE tImport SET IMPStatus = :status WHERE  tIMPORT.IMPId = :impId");
  EXPECT_EQ(st::UpdateImportCounts(Dialect::kOracle),
            "UPDATE tImport SET IMPStatus = :status, IMPMsgCount = :msgCount, IMPErrCount = :errCount WHERE  "
            "tIMPORT.IMPId = :impId");
  EXPECT_EQ(st::UpdateImportCounts(Dialect::kMySql),
            "UPDATE tImport SET IMPStatus = :status, IMPMsgCount = :msgCount, IMPErrCount = :errCount WHERE  "
            "tImport.IMPId = :impId");
  EXPECT_EQ(st::CountImportsByFile(Dialect::kSqlServer),
            "SELECT COUNT(IMPId) AS ENTRIES FROM tImport WHERE tIMPORT.IMPFilename = :file");
  EXPECT_EQ(st::FindImportByFile(Dialect::kPostgres), "SELECT IMPId FROM tImport WHERE  tIMPORT.IMPFilename = :file");
  EXPECT_EQ(st::InsertImport(Dialect::kSqlServer),
            "INSERT INTO tImport (IMPId, IMPFilename, IMPTimeStamp, IMPStatus, IMPUser, IMPMsgCount, IMPErrCount) "
            "VALUES(:impId,:file,:ts,:status,:user,:msgCount,:errCount)");
  EXPECT_EQ(st::InsertImport(Dialect::kOracle),
            "INSERT INTO tImport (IMPId, IMPFilename, IMPTimeStamp, IMPStatus, IMPUser, IMPMsgCount, IMPErrCount) "
            "VALUES(:impId,:file,to_timestamp(:ts, 'YYYY-MM-DD HH24:MI:SS'),:status,:user,:msgCount,:errCount)");
  EXPECT_EQ(st::InsertMessage(Dialect::kSqlServer),
            "INSERT INTO tMessage (MSGId, MSGIMPId, MSGType, MSGDesc, MSGBasicHeaderBlock,  MSGApplHeaderBlock, "
            "MSGUserHeaderBlock, MSGTrailerBlock, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, MSGTimeStamp) "
            "VALUES(:msgId,:impId,:type,:desc,:basicHeader,:applHeader,:userHeader,:trailer,:loadError,:errorText,"
            ":matchKey,:refKey,:ts)");
  EXPECT_EQ(st::SetValidationResult(Dialect::kSqlServer),
            "UPDATE tValidation SET ValidationCode = :code, ValidationText = :text WHERE ValidationId = :validationId");
}

// RangeLiteral turns a date into literal SQL text, with the flag choosing the start (00:00:00) or
// end (23:59:59) of that day. Jet wraps it in #...#, Oracle in to_timestamp with an explicit
// format, and the other five dialects in single quotes.
TEST(DbStatements, RangeLiteralsOfEachProduct) {
  const std::tm day = Day(2024, 3, 5);
  EXPECT_EQ(st::RangeLiteral(Dialect::kJet, day, false), "#2024-03-05 00:00:00#");
  EXPECT_EQ(st::RangeLiteral(Dialect::kJet, day, true), "#2024-03-05 23:59:59#");
  EXPECT_EQ(st::RangeLiteral(Dialect::kOracle, day, false),
            "to_timestamp('2024-03-05 00:00:00', 'YYYY-MM-DD HH24:MI:SS')");
  EXPECT_EQ(st::RangeLiteral(Dialect::kOracle, day, true),
            "to_timestamp('2024-03-05 23:59:59', 'YYYY-MM-DD HH24:MI:SS')");
  for (const Dialect d : {Dialect::kSqlite, Dialect::kSqlServer, Dialect::kMySql, Dialect::kOther, Dialect::kPostgres}) {
    EXPECT_EQ(st::RangeLiteral(d, day, false), "'2024-03-05 00:00:00'");
    EXPECT_EQ(st::RangeLiteral(d, day, true), "'2024-03-05 23:59:59'");
  }
}

// LikeContains wraps the typed text in % and escapes with '!': "_" becomes "!_", "%" becomes "!%"
// and "!" becomes "!!". So "a_b%c!d[e]'f" yields "%a!_b!%c!!d[e]'f%". Only the SqlServer form also
// escapes "[" (not "]"). The quote is left alone because the result is bound as a parameter. An
// empty filter gives "%%", which matches any value.
TEST(DbStatements, FilterTextsMatchWhatTheUserTyped) {
  EXPECT_EQ(st::LikeContains(Dialect::kSqlite, ""), "%%");
  EXPECT_EQ(st::LikeContains(Dialect::kSqlite, "MT5"), "%MT5%");
  EXPECT_EQ(st::LikeContains(Dialect::kSqlite, "a_b%c!d[e]'f"), "%a!_b!%c!!d[e]'f%");
  EXPECT_EQ(st::LikeContains(Dialect::kSqlServer, "a_b%c!d[e]'f"), "%a!_b!%c!!d![e]'f%");
  EXPECT_EQ(st::LikeContains(Dialect::kOracle, "[x]"), "%[x]%");
}

// SelectImports pastes the two range literals straight into the text and compares them with strict
// > and <, so a row stamped exactly at either bound is not selected. The file filter stays a bound
// parameter with ESCAPE '!', matching the escaping of LikeContains.
TEST(DbStatements, SelectImportsAndMessagesOfEachProduct) {
  const std::string from = "'2024-03-05 00:00:00'";
  const std::string to = "'2024-03-06 23:59:59'";
  EXPECT_EQ(st::SelectImports(Dialect::kSqlServer, from, to),
            "SELECT IMPId,IMPStatus,IMPFilename,IMPTimeStamp,IMPUser,IMPMsgCount,IMPErrCount FROM tImport WHERE "
            "tImport.IMPTimeStamp > '2024-03-05 00:00:00' AND tImport.IMPTimeStamp < '2024-03-06 23:59:59' AND "
            "IMPFilename like :file ESCAPE '!' ORDER BY IMPId");

  // These pieces rebuild every SelectMessages form: c is the fifteen columns plus FROM, j is the
  // import join with the pasted range, and t is the optional bound type filter.
  const std::string c =
      " MSGId, MSGIMPId, MSGType, MSGDesc, MSGBasicHeaderBlock, MSGApplHeaderBlock, MSGUserHeaderBlock, "
      "MSGTrailerBlock, MSGLoadError, MSGErrorText, MSGMatchKey, MSGRefKey, MSGTimeStamp, MSGTextBlock, MSGXmlText "
      "FROM tMessage";
  const std::string j =
      " INNER JOIN tImport ON (tMessage.MSGIMPId = tImport.IMPId) WHERE tImport.IMPTimeStamp > '2024-03-05 "
      "00:00:00' AND tImport.IMPTimeStamp < '2024-03-06 23:59:59'";
  const std::string t = " AND MSGType LIKE :type ESCAPE '!' ";
  struct Case {
    Dialect dialect;
    bool typed;
    int limit;
    std::string text;
  };
  // The row cap depends on the dialect. Jet uses "TOP n", SqlServer and Other use "TOP(n)", Oracle
  // adds "ROWNUM < n" to the WHERE clause, and MySql, Sqlite and Postgres append LIMIT after ORDER
  // BY. The Sqlite case with 0 and the Postgres case with -3 both come out as LIMIT 100. The type
  // filter sits before the cap or ORDER BY only when typed is true.
  const std::vector<Case> cases = {
      {Dialect::kJet, true, 50, "SELECT TOP 50" + c + j + t + " ORDER BY MSGId"},
      {Dialect::kOracle, true, 100, "SELECT " + c + j + t + " AND ROWNUM < 100 ORDER BY MSGId"},
      {Dialect::kOracle, false, 100, "SELECT " + c + j + " AND ROWNUM < 100 ORDER BY MSGId"},
      {Dialect::kMySql, false, 7, "SELECT " + c + j + " ORDER BY MSGId LIMIT 7"},
      {Dialect::kSqlite, true, 0, "SELECT " + c + j + t + " ORDER BY MSGId LIMIT 100"},
      {Dialect::kPostgres, false, -3, "SELECT " + c + j + " ORDER BY MSGId LIMIT 100"},
      {Dialect::kSqlServer, true, 100, "SELECT TOP(100)" + c + j + t + " ORDER BY MSGId"},
      {Dialect::kOther, false, 1, "SELECT TOP(1)" + c + j + " ORDER BY MSGId"},
  };
  for (const Case& k : cases) {
    // Streaming the dialect as an int tells which case failed, since all of them share one loop.
    EXPECT_EQ(st::SelectMessages(k.dialect, from, to, k.typed, k.limit), k.text) << static_cast<int>(k.dialect);
  }
}

// SelectMessagesIn(d, n) writes a pair of parameters :fromK,:toK for each K from 1 to n. With n =
// 2 it gives four placeholders.
TEST(DbStatements, LinkStatementsKeepTheirText) {
  EXPECT_EQ(st::SelectReferences(Dialect::kSqlServer),
            "SELECT *  FROM tMsgRef WHERE REFMsgIdFrom = :msgIdFrom OR REFMsgIdTo = :msgIdTo");
  EXPECT_EQ(st::SelectMessagesIn(Dialect::kSqlServer, 2),
            "SELECT *  FROM tMessage WHERE MSGId IN (:from1,:to1,:from2,:to2)");
  EXPECT_EQ(st::DeleteReference(Dialect::kOracle),
            "DELETE FROM tMsgRef WHERE REFMsgIdFrom = :fromId AND REFMsgIdTo = :toId");
  EXPECT_EQ(st::InsertReference(Dialect::kOracle),
            "INSERT INTO tMsgRef (REFMsgTypeFrom, REFMsgIDFrom, REFMsgTypeTo, REFMsgIDTo) VALUES(:fromType, :fromId, "
            ":toType, :toId)");
  // The untyped link search finds MTXA5 messages whose PREP value with attribute number 1 equals
  // :prep. Two nested IN subqueries over tVALUE then also demand an H001 value equal to :a002 and
  // a PROC value equal to :proc.
  EXPECT_EQ(st::FindLinkedMessages(Dialect::kSqlServer, false),
            "SELECT DISTINCT VALMSGId FROM tVALUE WHERE VALMsgType = 'MTXA5' AND VALQualifier = 'PREP' AND "
            "VALAttrNumber = 1 AND VALValue = :prep AND VALMSGId IN (SELECT DISTINCT VALMSGId FROM tVALUE WHERE "
            "VALMsgType = 'MTXA5' AND VALQualifier = 'H001' AND VALValue = :a002)  AND VALMSGId IN (SELECT DISTINCT "
            "VALMSGId FROM tVALUE WHERE VALMsgType = 'MTXA5' AND VALQualifier = 'PROC' AND VALValue = :proc) ");
  // The typed form is checked by pieces. It must not contain the text "tVALUE" or "MTXA5", and it
  // must look up :a002 under qualifier I001 of MTXA6.
  const std::string xa6 = st::FindLinkedMessages(Dialect::kMySql, true);
  EXPECT_EQ(xa6.find("tVALUE"), std::string::npos);
  EXPECT_EQ(xa6.find("MTXA5"), std::string::npos);
  EXPECT_NE(xa6.find("VALMsgType = 'MTXA6' AND VALQualifier = 'I001' AND VALValue = :a002"), std::string::npos);
  EXPECT_EQ(st::SelectTopSequences(Dialect::kSqlServer),
            "SELECT * FROM tFldSequence WHERE SEQMSGId = :msgId AND (SEQParentId IS null OR SEQParentId = '') ORDER "
            "BY SEQId");
  // The column name is pasted into the text, so a name that is not accepted yields an empty
  // statement instead of SQL. The names accepted in the fixture test below give one-parameter
  // statements.
  EXPECT_EQ(st::SelectMessageText(Dialect::kSqlite, "MSGId; DROP TABLE tImport"), "");
}

// The SQLite forms against the SQLite schema: values with quotes, comment
// marks, semicolons and wildcards go in and come back unchanged.
class SqliteStatements : public ::testing::Test {
 protected:
  // Opens SwiftImport.db in the folder from testenv::MakeFolder. It then runs the SQLite schema
  // script one statement at a time, as split by SplitSqlScript, so every test starts with the
  // tables in place.
  void SetUp() override {
    db_ = std::make_unique<SqliteFile>(testenv::MakeFolder("statements") + "/SwiftImport.db");
    for (const std::string& s : db::SplitSqlScript(db::SchemaScript(Dialect::kSqlite))) db_->Run(s);
  }
  // All helpers and tests of this fixture build their statements with this one dialect.
  static constexpr Dialect d = Dialect::kSqlite;

  // Binds all seven InsertImport parameters, with numbers as long long and texts as std::string.
  // The user name carries a quote so that stored rows prove the value was bound and not pasted.
  // Status is 3 and both counts start at 0.
  void Import(const std::string& id, const std::string& file, const std::string& ts) {
    db_->Run(st::InsertImport(d), {{":impId", id},
                                   {":file", file},
                                   {":ts", ts},
                                   {":status", 3LL},
                                   {":user", std::string("o'neil")},
                                   {":msgCount", 0LL},
                                   {":errCount", 0LL}});
  }
  // Fills all fifteen parameters of InsertMessageWithTexts. The fixed texts carry quotes, a "--"
  // comment mark, a semicolon and a DROP TABLE phrase, and the timestamp is always 2024-03-05
  // 10:00:00. That places every message inside the March 5 range used later.
  void Message(const std::string& id, const std::string& importId, const std::string& type,
               const std::string& refKey, const std::string& text) {
    db_->Run(st::InsertMessageWithTexts(d), {{":msgId", id},
                                             {":impId", importId},
                                             {":type", type},
                                             {":desc", std::string("d")},
                                             {":basicHeader", std::string("{1:F01BANK'X}")},
                                             {":applHeader", std::string("")},
                                             {":userHeader", std::string("")},
                                             {":textBlock", text},
                                             {":trailer", std::string("")},
                                             {":loadError", 1LL},
                                             {":errorText", std::string("it's -- wrong; DROP TABLE tImport")},
                                             {":matchKey", std::string("K'1")},
                                             {":refKey", refKey},
                                             {":xmlText", std::string("<msg a=\"'\"/>")},
                                             {":ts", std::string("2024-03-05 10:00:00")}});
  }
  // Owned by the fixture and created anew in each SetUp.
  std::unique_ptr<SqliteFile> db_;
};

// Each count is the number of parameters SQLite sees when preparing the text, so a typo in a table
// or column name also fails here. SelectImports has only :file because its range is pasted in.
// SelectMessages has 1 or 0 parameters depending on the type filter. InsertValue's 22 is its
// twelve fixed names plus five :seqKeyN and five :seqIdN.
TEST_F(SqliteStatements, EveryStatementPreparesAgainstTheSchema) {
  const std::string from = st::RangeLiteral(d, Day(2024, 1, 1), false);
  const std::string to = st::RangeLiteral(d, Day(2024, 12, 31), true);
  const std::vector<std::pair<std::string, int>> statements = {
      {st::InsertImport(d), 7},
      {st::UpdateImportStatus(d), 2},
      {st::UpdateImportCounts(d), 4},
      {st::CountImportsByFile(d), 1},
      {st::FindImportByFile(d), 1},
      {st::DeleteImport(d), 1},
      {st::InsertMessage(d), 13},
      {st::InsertMessageWithTexts(d), 15},
      {st::GetValidationText(d), 1},
      {st::SetValidationResult(d), 3},
      {st::SelectImports(d, from, to), 1},
      {st::SelectMessages(d, from, to, true, 10), 1},
      {st::SelectMessages(d, from, to, false, 10), 0},
      {st::CountMessages(d), 1},
      {st::SelectMessage(d), 1},
      {st::SelectMessageText(d, "MSGTextBlock"), 1},
      {st::SelectMessageText(d, "MSGXmlText"), 1},
      {st::SelectImportText(d, "IMPXml"), 1},
      {st::SelectImportText(d, "IMPOrgFile"), 1},
      {st::SelectTopSequences(d), 1},
      {st::SelectTopFields(d), 1},
      {st::SelectSequenceFields(d), 1},
      {st::SelectChildSequences(d), 1},
      {st::SelectFieldLines(d), 1},
      {st::SelectLineAttributes(d), 1},
      {st::SelectMessageByRefKey(d), 1},
      {st::DeleteReference(d), 2},
      {st::InsertReference(d), 4},
      {st::SelectReferences(d), 2},
      {st::SelectMessagesIn(d, 3), 6},
      {st::FindLinkedMessages(d, false), 3},
      {st::FindLinkedMessages(d, true), 3},
      {st::InsertValue(d), 22},
      {st::InsertSequence(d), 9},
      {st::InsertField(d), 8},
      {st::InsertLine(d), 4},
      {st::InsertAttribute(d), 8},
  };
  // The statement text is streamed on failure, since the counts alone would not say which one
  // broke.
  for (const auto& [text, parameters] : statements) EXPECT_EQ(db_->ParameterCount(text), parameters) << text;
}

TEST_F(SqliteStatements, ValuesThatWouldBreakPastedSqlComeBackUnchanged) {
  // The path combines a quote, a semicolon, a comment mark and an underscore. Each of these would
  // change the meaning of pasted SQL.
  const std::string file = "/data/in'coming/a_b; --x.fin";
  Import("I1", file, "2024-03-05 09:00:00");
  Import("I2", "/data/aXb.fin", "2024-03-05 09:30:00");
  Import("I3", "/data/a_b.fin", "2024-03-07 09:00:00");  // outside the range below
  Message("M1", "I1", "MT540", "R'1", "{4:\r\n:20:O'NEIL;--\r\n-}");
  Message("M2", "I1", "MT544", "", "{4:\r\n-}");
  Message("M3", "I2", "MT103", "", "{4:\r\n-}");

  // The file name is bound, so the exact match finds I1 despite its quote and "--".
  EXPECT_EQ(db_->One(st::CountImportsByFile(d), {{":file", file}}), "1");
  EXPECT_EQ(db_->One(st::FindImportByFile(d), {{":file", file}}), "I1");
  // Plain SQL reads the stored user back to show the quote was kept as data.
  EXPECT_EQ(db_->One("SELECT IMPUser FROM tImport WHERE IMPId = 'I1'"), "o'neil");

  // The range covers the 5th and the 6th; "_" in the filter is an underscore.
  const std::string from = st::RangeLiteral(d, Day(2024, 3, 5), false);
  // The trace for "a_b" escapes it to "%a!_b%". That matches I1's ".../a_b; --x.fin" but not I2's
  // "aXb", which a wildcard "_" would match. I3 matches the text but is stamped on the 7th, so one
  // row remains. The empty filter returns I1 and I2.
  const std::string to = st::RangeLiteral(d, Day(2024, 3, 6), true);
  EXPECT_EQ(db_->Run(st::SelectImports(d, from, to), {{":file", st::LikeContains(d, "a_b")}}).size(), 1u);
  EXPECT_EQ(db_->Run(st::SelectImports(d, from, to), {{":file", st::LikeContains(d, "")}}).size(), 2u);
  EXPECT_EQ(db_->One(st::SelectImports(d, from, to), {{":file", st::LikeContains(d, "'coming")}}), "I1");

  // "%54%" matches MT540 and MT544 but not MT103, giving two rows. The limit 0 becomes LIMIT 100
  // on SQLite, and ORDER BY MSGId puts M1 first. Column indexes follow the fixed column list of
  // SelectMessages.
  const Rows typed = db_->Run(st::SelectMessages(d, from, to, true, 0), {{":type", st::LikeContains(d, "54")}});
  // ASSERT stops the test here, so the indexing below never reads past a short result.
  ASSERT_EQ(typed.size(), 2u);
  EXPECT_EQ(typed[0][0], "M1");
  EXPECT_EQ(typed[0][9], "it's -- wrong; DROP TABLE tImport");   // MSGErrorText
  EXPECT_EQ(typed[0][10], "K'1");                                  // MSGMatchKey
  EXPECT_EQ(typed[0][13], "{4:\r\n:20:O'NEIL;--\r\n-}");          // MSGTextBlock
  EXPECT_EQ(typed[0][14], "<msg a=\"'\"/>");                       // MSGXmlText
  // Three messages fall in the range, so two rows show that the limit of 2 takes effect.
  EXPECT_EQ(db_->Run(st::SelectMessages(d, from, to, false, 2), {}).size(), 2u);
  // Only M1 and M2 belong to I1; M3 belongs to I2.
  EXPECT_EQ(db_->One(st::CountMessages(d), {{":impId", std::string("I1")}}), "2");

  // Links: found by reference key, stored once per pair.
  const std::string target = db_->One(st::SelectMessageByRefKey(d), {{":refKey", std::string("R'1")}});
  // The reference key with its quote is bound, so it finds M1.
  ASSERT_EQ(target, "M1");
  // Running delete-then-insert twice shows the pair ends up stored once: the delete clears any
  // earlier row for M2 to M1 before the insert adds it again.
  for (int i = 0; i < 2; ++i) {
    db_->Run(st::DeleteReference(d), {{":fromId", std::string("M2")}, {":toId", target}});
    db_->Run(st::InsertReference(d), {{":fromType", std::string("MT544")},
                                      {":fromId", std::string("M2")},
                                      {":toType", std::string("MT540")},
                                      {":toId", target}});
  }
  // The same id is bound to both sides of the OR, so the one link where M1 is the target is found.
  EXPECT_EQ(db_->Run(st::SelectReferences(d), {{":msgIdFrom", target}, {":msgIdTo", target}}).size(), 1u);
  // With one pair, the IN list holds :from1 and :to1, and both messages come back.
  EXPECT_EQ(db_->Run(st::SelectMessagesIn(d, 1), {{":from1", std::string("M2")}, {":to1", std::string("M1")}}).size(),
            2u);

  db_->Run(st::UpdateImportCounts(d),
           {{":status", 5LL}, {":msgCount", 2LL}, {":errCount", 2LL}, {":impId", std::string("I1")}});
  // Values come back as text, so the numbers 5 and 2 compare as "5" and "2".
  EXPECT_EQ(db_->Run("SELECT IMPStatus, IMPMsgCount FROM tImport WHERE IMPId = 'I1'"), (Rows{{"5", "2"}}));

  // Deleting the import takes its messages and their links along.
  db_->Run(st::DeleteImport(d), {{":impId", std::string("I1")}});
  // DeleteImport's text names only tImport. The removal of M1, M2 and their link rows therefore
  // comes from the SQLite schema, while M3 of I2 stays.
  EXPECT_EQ(db_->Run("SELECT MSGId FROM tMessage"), (Rows{{"M3"}}));
  EXPECT_EQ(db_->One("SELECT COUNT(*) FROM tMsgRef"), "0");
}

TEST_F(SqliteStatements, LinkedMessagesAreFoundThroughTheirValues) {
  Import("I1", "a.fin", "2024-03-05 09:00:00");
  Message("X1", "I1", "MTXA5", "", "");
  Message("X2", "I1", "MTXA5", "", "");
  Message("Y1", "I1", "MTXA6", "", "");
  // The counter gives each inserted value its own id, V1 to V9.
  int n = 0;
  const auto value = [&](const std::string& msg, const std::string& type, const std::string& qualifier,
                         long long attr, const std::string& v) {
    // These twelve named values plus the ten sequence parameters below fill the 22 that
    // InsertValue prepares with.
    std::vector<std::pair<std::string, Value>> values = {
        {":valId", "V" + std::to_string(++n)}, {":msgId", msg}, {":msgType", type}, {":tag", std::string("98C")},
        {":qualifier", qualifier},        {":lineNumber", 1LL}, {":attrNumber", attr}, {":type", std::string("String")},
        {":value", v},                    {":description", std::string("")}, {":fromMsgLine", 1LL},
        {":matchType", 0LL}};
    // Five sequence slots, each with an empty key and id 0.
    for (int q = 1; q <= 5; ++q) {
      values.emplace_back(":seqKey" + std::to_string(q), std::string(""));
      values.emplace_back(":seqId" + std::to_string(q), 0LL);
    }
    db_->Run(st::InsertValue(d), values);
  };
  // X1 carries all three values the untyped search wants. The quote in the PREP value and the
  // semicolon in the H001 value show that bound values match exactly.
  value("X1", "MTXA5", "PREP", 1, "20240101'");
  value("X1", "MTXA5", "H001", 1, "ASSET;1");
  value("X1", "MTXA5", "PROC", 1, "COMP");
  value("X2", "MTXA5", "PREP", 1, "20240101'");
  // X2 differs only in its H001 value, so the :a002 subquery excludes it.
  value("X2", "MTXA5", "H001", 1, "OTHER");
  value("X2", "MTXA5", "PROC", 1, "COMP");
  // Y1 is an MTXA6 message that keeps its asset under I001, so only the typed search can find it.
  value("Y1", "MTXA6", "PREP", 1, "20240101'");
  value("Y1", "MTXA6", "I001", 1, "ASSET;1");
  value("Y1", "MTXA6", "PROC", 1, "COMP");
  const std::vector<std::pair<std::string, Value>> search = {
      {":prep", std::string("20240101'")}, {":a002", std::string("ASSET;1")}, {":proc", std::string("COMP")}};
  // The same three bound values give X1 alone for the MTXA5 form and Y1 alone for the MTXA6 form.
  EXPECT_EQ(db_->Run(st::FindLinkedMessages(d, false), search), (Rows{{"X1"}}));
  EXPECT_EQ(db_->Run(st::FindLinkedMessages(d, true), search), (Rows{{"Y1"}}));
}

}  // namespace
