// FileFormatLoader: reads the rule files (format in RuleFileFormat.h) into the
// rule table containers its caller hands it. It keeps no tables of its own;
// its only state is the rule folder, the standards release and the cipher key.
//
// Paths: <rule folder>/<release><file name>. Set both before any load
// (ConfigureFromSettings reads APPLICATION/PathToRuleFiles and
// PARSER/StandardsRelease).
//
// Failures raise SException with these texts (path = the full file path):
//   "Can't open format file <path>"                       any missing file
//   "Can't read format file <path> (decryption error)."   enciphered file whose
//                                                         length is not a multiple of 8
//   "Error reading from file <path>."                     enciphered file read failure
//   "Error reading from file <path>. <system text>"       plain file read failure
// Rows added before a failure stay in the containers; nothing is added after.
//
// Malformed lines (fewer fields than the table has, no separator at all, or,
// in an enciphered file, longer than 9,999 bytes) are skipped and reported in
// one application log line per file; well-formed lines around them load as
// usual.
//
// A state-table row whose tag has no format specification stops that load at
// once; the load then returns 0 (rows added before stay), which the caller
// reports as an unsupported type.
#pragma once

#include <sys/types.h>

#include <string>
#include <unordered_map>

#include "rules/RuleCipher.h"
#include "rules/RuleContainers.h"
#include "rules/RuleSet.h"

// The plain texts of the rule files a loader read, kept so that loading
// further message types does not read and decipher the shared tables again
// (a file that changed on disk is read anew).
class RuleTexts {
 public:
  // The whole text of the file, deciphered with `key` when `enciphered`;
  // throws SException as reading it does.
  const std::string& Read(const std::string& path, bool enciphered, const RuleCipherKey& key);

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    off_t size;
    time_t seconds;
    long nanoseconds;
    bool enciphered;
    friend bool operator==(const Identity&, const Identity&) = default;
  };
  struct Entry {
    Identity identity;
    std::string text;
  };
  std::unordered_map<std::string, Entry> texts_;
};

class FileFormatLoader {
 public:
  // Cipher key and vector from the settings (RuleCipherKey::FromSettings).
  FileFormatLoader();
  explicit FileFormatLoader(const RuleCipherKey& key);

  void SetRuleFolder(std::string folder) { folder_ = std::move(folder); }
  void SetStandardsRelease(std::string release) { release_ = std::move(release); }
  const std::string& RuleFolder() const { return folder_; }
  const std::string& StandardsRelease() const { return release_; }
  // Rule folder from APPLICATION/PathToRuleFiles, release from PARSER/StandardsRelease.
  void ConfigureFromSettings();

  // Full path of a rule file.
  std::string RulePath(std::string_view fileName) const;

  // Reads FormatSpec.dat into formatSpecs (first row of a tag wins), then the
  // type's state table (rows of that type) into stateTable with the format
  // values of each row's tag copied in. Returns the rows added, 0 when the
  // type has none or a row's tag has no format specification.
  int LoadStateTable(const std::string& type, StateTable& stateTable, FormatSpecMap& formatSpecs);

  // Appends the state table of the cancelled type secondType to the table of
  // the cancellation type: rows stored as `type`, FSMState and FSMNextState
  // raised by kCancelledStateOffset, the first row also once more one state
  // lower (added before it). Format values come from formatSpecs. Returns
  // the rows added, or 0 as LoadStateTable.
  int LoadCancelledStateTable(const std::string& type, const std::string& secondType, StateTable& stateTable,
                              const FormatSpecMap& formatSpecs);

  void LoadFieldDetails(FieldDetailMap& fieldDetails);
  void LoadMLDetails(const std::string& type, MLDetailMap& mlDetails);
  void LoadQualifSpecs(const std::string& type, QualifSpecMap& qualifSpecs);
  // Rows of secondType (or of type when secondType is empty), stored as type.
  void LoadDescriptions(const std::string& type, const std::string& secondType, DescriptionMap& byLevel,
                        DescriptionMap& byTag);
  // Rows of the type with a status, each with the FSMSeqMarker of the type's
  // state-table row of the same tag number.
  void LoadRuleEntries(const std::string& type, RuleEntryList& ruleEntries);

  void LoadSwiftCodes(CodeMap& swiftCodes);          // a later row of a code replaces it
  void LoadQualifierCodes(CodeMap& qualifierCodes);  // as above; no short descriptions
  void LoadCurrencies(CurrencyMap& currencies);      // first row of a code wins
  void LoadMessageTypeNames(MessageTypeNameMap& names);  // MessageTypes.dat; last row wins
  // CodeLists.dat rows of every type and of `type`; a release without the
  // file has no code lists (nothing is added, no error).
  void LoadCodeLists(const std::string& type, CodeListTable& codeLists);

  // The user's definitions (APPLICATION/ExtraFormatFile, ExtraFieldFile; see ExtraRuleFiles.h).
  void LoadExtraFormatDefinitions(FormatSpecMap& extraFormatSpecs);
  void LoadExtraFieldDefinitions(FieldDetailMap& extraFieldDetails);

  // A rule set load for the type: state table and format specifications;
  // when they gave rows: descriptions; with a second type its descriptions and
  // its state table; field details, multi-line details, qualifier
  // specifications; rule entries; code lists. Returns the first step's row count (0: the
  // type is not supported and nothing further was loaded).
  int LoadRuleSet(const std::string& type, const std::string& secondType, RuleSet& ruleSet);

 private:
  RuleCipherKey key_;
  std::string folder_;
  std::string release_;
  RuleTexts texts_;
};
