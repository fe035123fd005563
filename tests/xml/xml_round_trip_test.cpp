// The public corpus through the message and import documents and back: every
// message loaded from its document has the type, header values, items, lines,
// attributes, match key and error text it was parsed with, and fresh ids.
// The comparison walks the parsed model itself, not the documents.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/StartupSettings.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"
#include "import/SwiftParser.h"
#include "keys/MatchKeyDefinitions.h"
#include "model/SwiftImport.h"
#include "parser/ParserFixture.h"
#include "rules/GeneralTools.h"
#include "xml/ImportXmlDocument.h"
#include "xml/MessageXmlDocument.h"
#include "xml/XmlImportLoader.h"

namespace {

const std::string kCorpus = QV_SHARED_DIR "/corpus/";

void DumpItems(const ItemRange& items, std::string& out) {
  for (const MessageItem& item : items) {
    if (const std::optional<FieldItem> field = item.AsField()) {
      out += "F " + std::string(field->tag()) + "|" + std::string(field->qualifier()) + "|" +
             std::string(field->tagNo()) + "|" + std::to_string(field->level()) + "|" +
             std::to_string(field->fieldLine()) + "|" + std::string(field->shortDescription().str()) + "\n";
      for (const FieldLine& line : field->lines()) {
        out += " L " + std::to_string(line.lineNumber()) + "|" + std::string(line.value()) + "\n";
        for (const LineAttribute& a : line.attributes()) {
          out += "  A " + std::string(a.value()) + "|" + std::string(a.description().str()) + "|" +
                 std::to_string(a.dataType()) + "|" + std::to_string(a.number()) + "|" +
                 std::to_string(a.messageLine()) + "\n";
        }
      }
    } else if (const std::optional<SequenceItem> sequence = item.AsSequence()) {
      out += "S " + std::string(sequence->name()) + "|" + std::string(sequence->tag()) + "|" +
             std::string(sequence->tagNo()) + "|" + std::to_string(sequence->level()) + "|" +
             std::string(sequence->shortDescription().str()) + "\n";
      DumpItems(sequence->children(), out);
      out += "E\n";
    }
  }
}

// Everything a document carries of a message, as text.
std::string Dump(const SwiftParsedMessage& m) {
  std::string out = m.messageType + "|" + std::string(m.description.str()) + "|" + m.matchKey + "|" +
                    std::to_string(m.loadError) + "|" + m.errorText + "\n";
  const BasicHeaderRecord b = m.BasicHeader();
  out += "B " + b.applicationIdentifier + "|" + b.blockIdentifier + "|" + b.ltAddress + "|" + b.sequenceNumber + "|" +
         b.serviceIdentifier + "|" + b.sessionNumber + "\n";
  const ApplicationHeaderRecord a = m.ApplicationHeader();
  out += "H " + a.blockIdentifier + "|" + a.deliveryMonitoring + "|" + a.inputOutputIdentifier + "|" + a.inputTime +
         "|" + a.messagePriority + "|" + a.messageType + "|" + a.mir + "|" + a.obsolescencePeriod + "|" +
         a.outputDate + "|" + a.outputTime + "|" + a.receiversAddress + "\n";
  const UserHeaderRecord u = m.UserHeader();
  out += "U " + u.serviceIdentifier + "|" + u.messageUserReference + "|" + u.bankingPriority + "|" +
         u.addresseeInformation + "|" + u.validationFlag + "\n";
  const TrailerRecord t = m.Trailer();
  out += "T " + t.chk + "|" + t.dlm + "|" + t.mac + "|" + t.mrf + "|" + t.pac + "|" + t.pde + "|" + t.pdm + "|" +
         t.sys + "|" + t.tng + "\n";
  DumpItems(m.items(), out);
  return out;
}

// The corpus files, each parsed with the shipped rule base, match keys from
// the shipped definitions.
std::vector<SwiftImport> ParseCorpus(const keys::MatchKeyDefinitions& keys) {
  std::vector<SwiftImport> imports;
  SwiftParser parser;
  std::istringstream lines(testenv::ReadFile(kCorpus + "PROVENANCE.tsv"));
  std::string line;
  std::getline(lines, line);  // header
  while (std::getline(lines, line)) {
    std::vector<std::string> cells;
    generaltools::Split(line, "\t", true, cells);
    if (cells.size() < 9) continue;
    SwiftImport import;
    import.fileName = cells[0];
    parser.ParseFile(import, kCorpus + cells[0]);
    for (SwiftParsedMessage& m : import.messages) keys.SetMatchKey(m);
    if (!import.messages.empty()) imports.push_back(std::move(import));
  }
  return imports;
}

class XmlRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    parsertest::UseRules();
    // The shipped definitions, as a fresh profile's first start points at them.
    SettingsStore::Instance().SetString("APPLICATION", "InstallDirectory", "");
    startup::WriteFirstStartEntries(std::string(QV_SHARE_DIR) + "/");
    parsertest::UseRules();
    keys_.Load();
    ASSERT_FALSE(keys_.empty());
  }
  keys::MatchKeyDefinitions keys_;
};

TEST_F(XmlRoundTrip, TheCorpusComesBackFromItsDocuments) {
  const std::vector<SwiftImport> imports = ParseCorpus(keys_);
  ASSERT_GT(imports.size(), 100u) << "no corpus at " << kCorpus;
  int messages = 0;
  int keyed = 0;
  int rejected = 0;
  // One loader for every message document, as a stored import is read back.
  MessageXmlLoader shared;
  std::vector<SwiftParsedMessage> loadedTogether;
  std::vector<std::string> originals;
  for (const SwiftImport& import : imports) {
    SCOPED_TRACE(import.fileName);
    // The import document, with the keys computed afresh while writing.
    std::stringstream document;
    WriteImportXml(import, document, [this](const SwiftParsedMessage& m) { return keys_.ComputeMatchKey(m); });
    const SwiftImport loaded = LoadImportXml(document);
    EXPECT_EQ(loaded.fileName, import.fileName);
    EXPECT_EQ(loaded.messageCount, import.messageCount);
    EXPECT_EQ(loaded.errorCount, import.errorCount);
    ASSERT_EQ(loaded.messages.size(), import.messages.size());
    for (std::size_t i = 0; i < import.messages.size(); ++i) {
      const SwiftParsedMessage& original = import.messages[i];
      SCOPED_TRACE("message " + std::to_string(i + 1) + " " + original.messageType);
      EXPECT_EQ(Dump(loaded.messages[i]), Dump(original));
      EXPECT_NE(loaded.messages[i].messageId, original.messageId);
      // The message document on its own.
      SwiftParsedMessage copy = original;
      BuildMessageXml(copy);
      const SwiftParsedMessage single = LoadMessageXml(copy.xmlText);
      EXPECT_EQ(Dump(single), Dump(original));
      loadedTogether.push_back(shared.Load(copy.xmlText));
      originals.push_back(Dump(original));
      EXPECT_NE(single.messageId, original.messageId);
      ++messages;
      if (!original.matchKey.empty()) ++keyed;
      if (original.loadError == 1) ++rejected;
    }
  }
  // The messages of the shared loader keep their values while later ones load.
  ASSERT_EQ(loadedTogether.size(), originals.size());
  for (std::size_t i = 0; i < originals.size(); ++i) EXPECT_EQ(Dump(loadedTogether[i]), originals[i]) << i;
  // Every kind of message took part: keyed ones and rejected ones.
  EXPECT_GT(messages, 250);
  EXPECT_GT(keyed, 20);
  EXPECT_GT(rejected, 100);
}

// A fresh profile: the message documents of the shipped sample carry the keys
// the shipped definitions give them.
TEST_F(XmlRoundTrip, SampleDocumentsCarryTheShippedMatchKeys) {
  SwiftParser parser;
  SwiftImport import;
  parser.ParseFile(import, std::string(QV_TEST_SOURCE_DIR) + "/../samples/sample.fin");
  ASSERT_EQ(import.messages.size(), 4u);
  const std::vector<std::string> expected = {"SAMPLEREF001211015EUR12500,00", "DE89370400440532013000123/1",
                                             "SAMPLE540", "SAMPLEREF004"};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SwiftParsedMessage& m = import.messages[i];
    keys_.SetMatchKey(m);
    BuildMessageXml(m);
    EXPECT_NE(m.xmlText.find(" matchKey=\"" + expected[i] + "\" "), std::string::npos) << m.xmlText.substr(0, 400);
  }
}

}  // namespace
