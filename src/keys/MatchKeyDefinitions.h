// MatchKeyDefinitions: the match key of each message type, computed from
// selected field values of a message, and the attribute match keys that pair
// the attributes of two paired messages.
//
// Definitions come from the file named by MatchRefXmlFile (APPLICATION):
//   <PMML><ApplConfig><RefKeyExpression>
//     <Definition messageType="MT103" keyDefinition="20§§(.+)¦32A§§(.+)"/>
// A later definition of a type replaces the earlier one. Key definition
// texts: see KeyParts.h; a tag "BasicHeader" searches the basic header block
// (at most once per message); a tag "20C-2" searches only line 2 of the
// field. The types MTXA1 ... MTXC3 take one part and the key of the last
// matching field (first line only, qualifier compared exactly).
//
// Failures: a file that is missing, unreadable or not XML shows a warning and
// leaves no definitions; a definition whose expression does not compile (or
// has no capture group) shows "Exception in evaluation of regular
// expression %s.\n%s" and is left out, the others load. A search that cannot
// be evaluated shows the same warning and raises RegexError from
// ComputeMatchKey.
//
// Threads: load on one thread; the computations are const and may run on
// several threads at once.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "keys/KeyParts.h"
#include "model/SwiftParsedMessage.h"

namespace keys {

// The attribute match key of each attribute of one message, by attribute
// record index (LineAttribute::index()).
class AttributeMatchKeys {
 public:
  const std::string& Of(const LineAttribute& attribute) const;
  void Set(std::uint32_t attributeIndex, std::string key);
  std::size_t size() const { return count_; }

 private:
  std::vector<std::string> keys_;
  std::vector<bool> set_;
  std::size_t count_ = 0;
};

class MatchKeyDefinitions {
 public:
  // From MatchRefXmlFile; an empty setting means no definitions. Returns the
  // number of definitions loaded.
  std::size_t Load();
  std::size_t LoadFile(const std::string& path);
  // Adds or replaces one definition; false (with the warning) when one of its
  // expressions cannot be used.
  bool SetDefinition(const std::string& messageType, std::string_view keyDefinition);

  std::size_t size() const { return definitions_.size(); }
  bool empty() const { return definitions_.empty(); }
  const std::string* DefinitionText(const std::string& messageType) const;

  // The match key of the message ("" when its type has no definition).
  std::string ComputeMatchKey(const SwiftParsedMessage& message) const;
  // Replaces message.matchKey.
  void SetMatchKey(SwiftParsedMessage& message) const { message.matchKey = ComputeMatchKey(message); }

  // type, then "_" + each enclosing sequence name, "_" + tag + "_" +
  // qualifier, "_" + data type name + "_" + value.
  static AttributeMatchKeys ComputeAttributeMatchKeys(const SwiftParsedMessage& message);

  static bool IsSpecialType(std::string_view messageType);

 private:
  struct Definition {
    std::string text;
    std::vector<KeyPart> parts;
    bool special = false;
  };
  std::unordered_map<std::string, Definition> definitions_;
};

}  // namespace keys
