// ReferenceDefinitions: the reference key that identifies a message as the
// target of references, and the texts by which a message refers to others.
//
// Definitions come from the file named by MessageReferenceXmlFile
// (APPLICATION):
//   <PMML><MessageReferenceConfig>
//     <MessageReference type="MT540" refKeyDefinition="20C§SEME§SEME//(.+)">
//       <Definition fromMsgType="MT544" toMsgType="MT540"
//                   fromKeyDefinition="20C§RELA§RELA//(.+)" toKeyDefinition="USE MSGREFKEY"/>
//     </MessageReference>
// Key definition texts: see KeyParts.h; parts end at the first empty part;
// every line of a matching field is searched (no "-n" occurrence here).
// Targets are always found by their stored reference key, whatever
// toKeyDefinition says.
//
// Failures: as MatchKeyDefinitions (warnings with "Error loading Reference
// Definition Rules"); an entry with an expression that cannot be used is left
// out with the evaluation warning, the others load. A search that cannot be
// evaluated shows the warning and raises RegexError.
//
// The reference key is returned, not stored: the caller that stores the
// message puts it into the message's refKey.
//
// Threads: load on one thread; the computations are const.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "keys/KeyParts.h"
#include "model/SwiftParsedMessage.h"

namespace keys {

// Target message type -> the concatenated captured texts that name targets.
using CollectedReferences = std::map<std::string, std::string>;

struct ReferenceLink {
  std::string fromType;
  std::string toType;
  std::vector<KeyPart> fromParts;
  std::string toKeyDefinition;  // "USE MSGREFKEY"
};

struct ReferenceEntry {
  std::string type;
  std::vector<KeyPart> refKeyParts;
  std::vector<ReferenceLink> links;
};

class ReferenceDefinitions {
 public:
  // From MessageReferenceXmlFile; an empty setting means no definitions.
  // Returns the number of entries.
  std::size_t LoadReferenceDefinitions();
  std::size_t LoadFile(const std::string& path);

  std::size_t size() const { return entries_.size(); }
  const ReferenceEntry* Find(const std::string& type) const;

  // "" when the type has no entry.
  std::string ComputeReferenceKey(const SwiftParsedMessage& message) const;
  // Empty when the type has no entry.
  CollectedReferences CollectReferences(const SwiftParsedMessage& message) const;

 private:
  std::unordered_map<std::string, ReferenceEntry> entries_;
};

// The parts of a reference key definition: split at "¦" up to the first
// empty part. Raises RegexError for an expression that cannot be used; sets
// *failed to that expression.
std::vector<KeyPart> ReferenceKeyParts(std::string_view definition, std::string* failed);

}  // namespace keys
