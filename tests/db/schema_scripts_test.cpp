// The schema scripts: split into statements, every table and column present
// in every dialect, and the SQLite script run on a file of its own (tables,
// idempotence, the cascading delete).
#include "db/SchemaScripts.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "common/TestEnv.h"
#include "db/SqliteFile.h"

namespace {

using dbtest::SqliteFile;
using sql::Dialect;

TEST(SplitSqlScript, SplitsAtSemicolonsOutsideQuotesAndComments) {
  struct Case {
    std::string script;
    std::vector<std::string> statements;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {" ; ;\n", {}},
      {"SELECT 1", {"SELECT 1"}},
      {"  SELECT 1 ;\n\tSELECT 2;", {"SELECT 1", "SELECT 2"}},
      {"INSERT INTO t VALUES('a;b', 'it''s; ok');", {"INSERT INTO t VALUES('a;b', 'it''s; ok')"}},
      {"SELECT \"x;y\", `p;q` FROM t;", {"SELECT \"x;y\", `p;q` FROM t"}},
      {"-- a comment; with a semicolon\nSELECT 1; -- trailing\n", {"SELECT 1"}},
      {"SELECT 1 -- a; b\n+ 2;", {"SELECT 1 \n+ 2"}},
      {"SELECT/* a; b */1;/* only a comment; */", {"SELECT 1"}},
      {"SELECT '-- not a comment', '/* nor this */';", {"SELECT '-- not a comment', '/* nor this */'"}},
      {"SELECT 'open; quote", {"SELECT 'open; quote"}},
      {"SELECT 1 /* open; comment", {"SELECT 1"}},
      {"SELECT 1 - -2;", {"SELECT 1 - -2"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db::SplitSqlScript(c.script), c.statements) << c.script;
  }
}

// The ten tables with their columns in declaration order. The same list checks the script text and
// the columns SQLite reports, and the table count checked below equals its size.
const std::vector<std::pair<std::string, std::vector<std::string>>> kTables = {
    {"tImport",
     {"IMPId", "IMPFilename", "IMPTimeStamp", "IMPStatus", "IMPUser", "IMPMsgCount", "IMPErrCount", "IMPOrgFile",
      "IMPXml"}},
    {"tMessage",
     {"MSGId", "MSGIMPId", "MSGType", "MSGDesc", "MSGBasicHeaderBlock", "MSGApplHeaderBlock", "MSGUserHeaderBlock",
      "MSGTextBlock", "MSGTrailerBlock", "MSGLoadError", "MSGErrorText", "MSGMatchKey", "MSGRefKey", "MSGXmlText",
      "MSGTimeStamp", "MSGSeqNo"}},
    {"tMsgRef", {"REFMsgTypeFrom", "REFMsgIDFrom", "REFMsgTypeTo", "REFMsgIDTo"}},
    {"tValue",
     {"VALId", "VALMSGId", "VALMsgType", "VALSeqKeyLevel1", "VALSeqId1", "VALSeqKeyLevel2", "VALSeqId2",
      "VALSeqKeyLevel3", "VALSeqId3", "VALSeqKeyLevel4", "VALSeqId4", "VALSeqKeyLevel5", "VALSeqId5", "VALTag",
      "VALQualifier", "VALLineNumber", "VALAttrNumber", "VALType", "VALValue", "VALDescription", "VALFromMsgLine",
      "VALMatchType"}},
    {"tFldSequence",
     {"SEQId", "SEQMSGId", "SEQParentId", "SEQKey", "SEQName", "SEQLevel", "SEQMandatory", "SEQShortDesc",
      "SEQLongDesc"}},
    {"tField",
     {"FLDId", "FLDMSGId", "FLDSEQId", "FLDTag", "FLDQualifier", "FLDLevel", "FLDShortDesc", "FLDLongDesc"}},
    {"tFldLine", {"LINId", "LINFLDId", "LINSeqnum", "LINValue"}},
    {"tFldAttribute",
     {"ATRId", "ATRLINId", "ATRValue", "ATRDesc", "ATRType", "ATROrderId", "ATRRefKey", "ATRFromMsgLine"}},
    {"tMatchRules", {"MRLId", "MRLMsgType", "MRLMatchKeyStart", "MRLMatchKeyRegex"}},
    {"tValidation", {"ValidationId", "MessageText", "ValidationCode", "ValidationText"}},
};

// The CREATE TABLE statement of the table in the script ("" when none).
std::string CreateStatement(const std::vector<std::string>& statements, const std::string& table) {
  for (const std::string& s : statements) {
    // The trailing " (" stops a table name from matching a longer name that begins with it. The
    // first CREATE TABLE statement that matches is the one returned.
    if (s.find("CREATE TABLE") != std::string::npos && s.find(" " + table + " (") != std::string::npos) return s;
  }
  return "";
}

// Every table of every server script declares its columns in the table's
// order (bulk loads depend on tMessage's), each as the first word of a line.
TEST(SchemaScripts, EveryDialectDeclaresEveryColumnInOrder) {
  for (const Dialect dialect :
       {Dialect::kSqlite, Dialect::kMySql, Dialect::kPostgres, Dialect::kSqlServer, Dialect::kOracle}) {
    // The dialect is shown as its integer value in failure traces.
    SCOPED_TRACE(static_cast<int>(dialect));
    const std::vector<std::string> statements = db::SplitSqlScript(db::SchemaScript(dialect));
    for (const auto& [table, columns] : kTables) {
      const std::string create = CreateStatement(statements, table);
      ASSERT_FALSE(create.empty()) << table;
      std::size_t at = 0;
      for (const std::string& column : columns) {
        // The search starts one past the previous column's match, so each column must follow the
        // one before it. "\n  " + column + " " needs the name as the first word of a line indented
        // by two blanks and then a blank, so "MSGId" is not matched inside a longer name.
        const std::size_t found = create.find("\n  " + column + " ", at);
        ASSERT_NE(found, std::string::npos) << table << "." << column << " in order";
        at = found + 1;
      }
    }
  }
  // Jet and Other have no schema script at all.
  EXPECT_TRUE(db::SchemaScript(Dialect::kJet).empty());
  EXPECT_TRUE(db::SchemaScript(Dialect::kOther).empty());
}

// The searched columns are indexed in every dialect.
TEST(SchemaScripts, EveryDialectIndexesTheSearchedColumns) {
  const std::vector<std::string> indexed = {"IMPFilename", "IMPTimeStamp", "MSGIMPId",    "MSGMatchKey",
                                            "MSGRefKey",   "REFMsgIDFrom", "REFMsgIDTo",  "VALMSGId",
                                            "SEQMSGId",    "SEQParentId",  "FLDMSGId",    "FLDSEQId",
                                            "LINFLDId",    "ATRLINId"};
  for (const Dialect dialect :
       {Dialect::kSqlite, Dialect::kMySql, Dialect::kPostgres, Dialect::kSqlServer, Dialect::kOracle}) {
    const std::string script(db::SchemaScript(dialect));
    // The column must come right after the opening parenthesis and be followed by "(", ")" or ",".
    // So it must lead the index, and a longer name that begins with it does not count. The names
    // go into the pattern unescaped; all of them are word characters only.
    for (const std::string& column : indexed) {
      // CREATE INDEX name ON table [USING hash] (column[, more]), or KEY name (column[(prefix)]) in a
      // table, or a PRIMARY KEY (column, ...): the searched column leads the index.
      const std::regex index("(CREATE INDEX (IF NOT EXISTS )?\\w+ ON \\w+ (USING hash )?|  KEY \\w+ |PRIMARY KEY )\\(" + column +
                             "[(),]");
      EXPECT_TRUE(std::regex_search(script, index)) << column << " in dialect " << static_cast<int>(dialect);
    }
  }
}

class SqliteSchema : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = testenv::MakeFolder("sqlite") + "/SwiftImport.db";
    db_ = std::make_unique<SqliteFile>(path_);
    // The whole SQLite script runs once here. The first test runs it a second time to show that it
    // can run again unchanged.
    for (const std::string& statement : db::SplitSqlScript(db::SchemaScript(Dialect::kSqlite))) db_->Run(statement);
  }

  void AddImport(const std::string& id) {
    // Values are bound by parameter name, so ids are never pasted into the SQL text.
    db_->Run("INSERT INTO tImport (IMPId, IMPFilename) VALUES(:id, 'in.fin')", {{":id", id}});
  }
  void AddMessage(const std::string& id, const std::string& importId) {
    db_->Run("INSERT INTO tMessage (MSGId, MSGIMPId) VALUES(:id, :imp)", {{":id", id}, {":imp", importId}});
  }
  // Returns the count as text, so checks compare it with strings such as "0".
  std::string Count(const std::string& table) { return db_->One("SELECT COUNT(*) FROM " + table); }

  std::string path_;
  std::unique_ptr<SqliteFile> db_;
};

TEST_F(SqliteSchema, CreatesEveryTableWithItsColumnsAndRunsAgainUnchanged) {
  for (const std::string& statement : db::SplitSqlScript(db::SchemaScript(Dialect::kSqlite))) db_->Run(statement);
  for (const auto& [table, columns] : kTables) {
    std::vector<std::string> found;
    for (const auto& row : db_->Run("PRAGMA table_info(" + table + ")")) found.push_back(row[1]);
    EXPECT_EQ(found, columns) << table;
  }
  // Exactly ten tables exist, matching kTables, so the script creates no other table.
  EXPECT_EQ(db_->One("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"), "10");
}

TEST_F(SqliteSchema, DeletingAnImportRemovesEverythingOfItsMessagesAndTheirLinks) {
  // Two imports with two messages each. The links below cover a link within each import and one in
  // each direction between them.
  AddImport("I1");
  AddImport("I2");
  AddMessage("M1", "I1");
  AddMessage("M2", "I1");
  AddMessage("K1", "I2");
  AddMessage("K2", "I2");
  const std::string link = "INSERT INTO tMsgRef (REFMsgTypeFrom, REFMsgIDFrom, REFMsgTypeTo, REFMsgIDTo) "
                           "VALUES('MT540', :from, 'MT544', :to)";
  db_->Run(link, {{":from", std::string("M1")}, {":to", std::string("M2")}});  // within I1
  db_->Run(link, {{":from", std::string("K1")}, {":to", std::string("M1")}});  // I2 refers to I1
  db_->Run(link, {{":from", std::string("M2")}, {":to", std::string("K2")}});  // I1 refers to I2
  db_->Run(link, {{":from", std::string("K1")}, {":to", std::string("K2")}});  // within I2
  // Only M1 and K1 get tree rows, forming one chain: a top sequence, its sub-sequence, a field in
  // that sub-sequence, a line, and an attribute. Each id contains its message id, so the rows that
  // remain can be recognised by "K1".
  for (const std::string m : {"M1", "K1"}) {
    db_->Run("INSERT INTO tValue (VALId, VALMSGId) VALUES(:id, :m)", {{":id", "V" + m}, {":m", m}});
    db_->Run("INSERT INTO tFldSequence (SEQId, SEQMSGId, SEQParentId) VALUES(:id, :m, '')", {{":id", "S" + m}, {":m", m}});
    db_->Run("INSERT INTO tFldSequence (SEQId, SEQMSGId, SEQParentId) VALUES(:id, :m, :p)",
             {{":id", "SS" + m}, {":m", m}, {":p", "S" + m}});
    db_->Run("INSERT INTO tField (FLDId, FLDMSGId, FLDSEQId) VALUES(:id, :m, :s)",
             {{":id", "F" + m}, {":m", m}, {":s", "SS" + m}});
    db_->Run("INSERT INTO tFldLine (LINId, LINFLDId) VALUES(:id, :f)", {{":id", "L" + m}, {":f", "F" + m}});
    db_->Run("INSERT INTO tFldAttribute (ATRId, ATRLINId) VALUES(:id, :l)", {{":id", "A" + m}, {":l", "L" + m}});
  }

  // Only the import row is deleted. Everything else must disappear through the schema's cascades.
  db_->Run("DELETE FROM tImport WHERE IMPId = 'I1'");

  EXPECT_EQ(db_->Run("SELECT MSGId FROM tMessage ORDER BY MSGId"), (dbtest::Rows{{"K1"}, {"K2"}}));
  // Links from and to the deleted messages are gone; the one within I2 stays.
  EXPECT_EQ(db_->Run("SELECT REFMsgIDFrom, REFMsgIDTo FROM tMsgRef"), (dbtest::Rows{{"K1", "K2"}}));
  // Each table must still hold rows, and every remaining id must contain "K1", so M1's rows went
  // away at every level while K1's stayed.
  for (const auto& [table, id] : std::vector<std::pair<std::string, std::string>>{{"tValue", "VALId"},
                                                                                 {"tFldSequence", "SEQId"},
                                                                                 {"tField", "FLDId"},
                                                                                 {"tFldLine", "LINId"},
                                                                                 {"tFldAttribute", "ATRId"}}) {
    const dbtest::Rows rows = db_->Run("SELECT " + id + " FROM " + table + " ORDER BY " + id);
    for (const auto& row : rows) EXPECT_NE(row[0].find("K1"), std::string::npos) << table << " " << row[0];
    EXPECT_FALSE(rows.empty()) << table;
  }

  // Each tree level cascades to the next: deleting a field removes its lines
  // and their attributes.
  db_->Run("DELETE FROM tField WHERE FLDId = 'FK1'");
  // Deleting the field removes its line, and through that line the attribute, so both tables are
  // left empty.
  EXPECT_EQ(Count("tFldLine"), "0");
  EXPECT_EQ(Count("tFldAttribute"), "0");

  // A message must belong to a stored import.
  EXPECT_THROW(AddMessage("X", "nowhere"), std::runtime_error);
}

}  // namespace
