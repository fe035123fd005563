/*
 * Indexes the reference set for the comparison. The constructor only groups message indices by
 * match key. Per-message tables are built by Tables on first lookup and cached in the mutable
 * tables_. Each table lists the message's attributes depth first, with two sorted hash lists
 * pointing into it: one over case-folded keys and one over keys cut before the last "_". Lookups
 * find a hash run with Range, then compare each hit's real key.
 */
#include "matching/ReferenceIndex.h"

#include <algorithm>

#include "base/AsciiCase.h"
#include "model/SwiftParsedMessage.h"

namespace matching {

namespace {

// Seed and multiplier of the byte-wise hash: each byte is xored in, then the value is multiplied.
constexpr std::uint64_t kOffset = 14695981039346656037ull;
constexpr std::uint64_t kPrime = 1099511628211ull;

struct HashEntry {
  std::uint64_t hash;
  std::uint32_t position;  // in the depth-first attribute list
  // Ties on hash fall back to position, so entries of one hash keep depth-first order after the
  // sort.
  friend bool operator<(const HashEntry& a, const HashEntry& b) {
    return a.hash != b.hash ? a.hash < b.hash : a.position < b.position;
  }
};

void Collect(const ItemRange& items, std::vector<ReferenceIndex::Attribute>& out) {
  for (const MessageItem item : items) {
    if (const auto sequence = item.AsSequence()) {
      Collect(sequence->children(), out);
    } else if (const auto field = item.AsField()) {
      for (const FieldLine line : field->lines()) {
        for (const LineAttribute attribute : line.attributes()) out.push_back({attribute.index(), line.index()});
      }
    }
  }
}

std::pair<const HashEntry*, const HashEntry*> Range(const std::vector<HashEntry>& entries, std::uint64_t hash) {
  // Positions are unsigned, so position 0 sorts first among its hash and lower_bound lands on the
  // start of the run; an absent hash gives an empty range.
  const auto first = std::lower_bound(entries.begin(), entries.end(), HashEntry{hash, 0});
  auto last = first;
  while (last != entries.end() && last->hash == hash) ++last;
  return {entries.data() + (first - entries.begin()), entries.data() + (last - entries.begin())};
}

}  // namespace

struct ReferenceIndex::MessageTables {
  std::vector<Attribute> attributes;
  std::vector<HashEntry> exact;  // by HashIgnoringCase(key)
  std::vector<HashEntry> cut;    // by Hash(cut key), keys with "_" only
};

std::uint64_t ReferenceIndex::Hash(std::string_view text) {
  std::uint64_t h = kOffset;
  for (const char c : text) h = (h ^ static_cast<unsigned char>(c)) * kPrime;
  return h;
}

std::uint64_t ReferenceIndex::HashIgnoringCase(std::string_view text) {
  std::uint64_t h = kOffset;
  // Each byte is lowered first, so "Ab_1" and "AB_1" hash the same, in line with asciicase::Equals
  // in HasKeyIgnoringCase.
  for (const char c : text) h = (h ^ static_cast<unsigned char>(asciicase::Lower(c))) * kPrime;
  return h;
}

ReferenceIndex::ReferenceIndex(const MatchSet& reference) : reference_(reference) {
  tables_.resize(reference.size());
  byKey_.reserve(reference.size());
  for (std::uint32_t i = 0; i < reference.size(); ++i) {
    const std::string& key = reference.Message(i).matchKey;
    // Empty keys never become candidates. byKey_ holds views into the messages' matchKey strings,
    // so those must stay unchanged; indices go in rising order, giving reference order.
    if (!key.empty()) byKey_[key].push_back(i);
  }
}

ReferenceIndex::~ReferenceIndex() = default;

std::span<const std::uint32_t> ReferenceIndex::Candidates(std::string_view matchKey) const {
  if (matchKey.empty()) return {};
  const auto it = byKey_.find(matchKey);
  if (it == byKey_.end()) return {};
  return it->second;
}

const ReferenceIndex::MessageTables& ReferenceIndex::Tables(std::uint32_t message) const {
  std::unique_ptr<MessageTables>& slot = tables_[message];
  if (slot) return *slot;
  auto tables = std::make_unique<MessageTables>();
  Collect(reference_.Message(message).items(), tables->attributes);
  const PackedKeys& keys = reference_.keys[message];
  tables->exact.reserve(tables->attributes.size());
  tables->cut.reserve(tables->attributes.size());
  // Every attribute gets an exact entry, even one with an empty key; only keys with "_" get a cut
  // entry.
  for (std::uint32_t p = 0; p < tables->attributes.size(); ++p) {
    const std::string_view key = keys.Key(tables->attributes[p].attribute);
    tables->exact.push_back({HashIgnoringCase(key), p});
    std::string_view cut;
    if (CutKey(key, &cut)) tables->cut.push_back({Hash(cut), p});
  }
  std::sort(tables->exact.begin(), tables->exact.end());
  std::sort(tables->cut.begin(), tables->cut.end());
  slot = std::move(tables);
  return *slot;
}

std::span<const ReferenceIndex::Attribute> ReferenceIndex::Attributes(std::uint32_t message) const {
  return Tables(message).attributes;
}

bool ReferenceIndex::HasKeyIgnoringCase(std::uint32_t message, std::string_view key) const {
  const MessageTables& t = Tables(message);
  const PackedKeys& keys = reference_.keys[message];
  const auto [first, last] = Range(t.exact, HashIgnoringCase(key));
  for (const HashEntry* e = first; e != last; ++e) {
    // Equal hashes do not prove equal keys, so each hit is compared in full.
    if (asciicase::Equals(keys.Key(t.attributes[e->position].attribute), key)) return true;
  }
  return false;
}

void ReferenceIndex::AppendLinesWithCutKey(std::uint32_t message, std::string_view cut, std::uint64_t cutHash,
                                           std::vector<LineRef>& lines) const {
  const MessageTables& t = Tables(message);
  const PackedKeys& keys = reference_.keys[message];
  const auto [first, last] = Range(t.cut, cutHash);
  for (const HashEntry* e = first; e != last; ++e) {
    const Attribute& a = t.attributes[e->position];
    std::string_view theirs;
    // A line is appended once per matching attribute, so it may repeat. For example, cut "AMT"
    // takes "AMT_1" but not "AMT_X_2", whose cut is "AMT_X".
    if (CutKey(keys.Key(a.attribute), &theirs) && theirs == cut) lines.push_back({message, a.line});
  }
}

}  // namespace matching
