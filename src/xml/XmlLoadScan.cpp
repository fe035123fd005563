/*
 * Reads a msg element of an import document straight from the raw text into a ScannedMessage, with
 * no DOM. Scan loops over start tags. For each one it picks the element's kind from its parent and
 * reads the attributes into fixed slots through a SlotTable per kind. A per-position Guess, kept
 * in guesses_ across tags and calls, lets a repeated run of blanks, name, "=" and quote skip the
 * name lookup. It then checks the element's numbers, closes end tags and moves on to the next
 * start tag. Values stay views into the caller's buffer; those holding an entity are listed in
 * encoded_ and decoded in place only once the msg element has closed. InternCache maps texts to
 * interned spec and label ids, so repeated texts cost one hash lookup.
 */
#include "xml/XmlLoadScan.h"

#include <emmintrin.h>

#include <cstring>
#include <limits>

#include "base/AsciiCase.h"
#include "base/SharedText.h"
#include "model/MessageTree.h"
#include "xml/XmlLoadMessage.h"

namespace xmlload {
namespace {

using Result = MessageScanner::Result;
using M = ScannedMessage;

// The int and int16_t bounds as long, the ranges handed to Number for int fields and for short
// ones such as levels and num.
constexpr long kIntMin = std::numeric_limits<int>::min();
constexpr long kIntMax = std::numeric_limits<int>::max();
constexpr long kShortMin = std::numeric_limits<std::int16_t>::min();
constexpr long kShortMax = std::numeric_limits<std::int16_t>::max();

// Byte classes: blanks, name bytes (a subset of what pugixml takes), and the
// bytes that stop a value.
enum : unsigned char { kBlank = 1, kNameStart = 2, kName = 4, kValueStop = 8 };

// A byte can carry several class bits: 'a' gets kNameStart|kName, '-' only kName, and '\n' both
// kBlank and kValueStop.
struct Classes {
  unsigned char of[256] = {};
  constexpr Classes() {
    for (const char c : {' ', '\t', '\r', '\n'}) of[static_cast<unsigned char>(c)] |= kBlank;
    for (int c = 'a'; c <= 'z'; ++c) of[c] |= kNameStart | kName;
    for (int c = 'A'; c <= 'Z'; ++c) of[c] |= kNameStart | kName;
    for (int c = '0'; c <= '9'; ++c) of[c] |= kName;
    for (const char c : {'_', ':'}) of[static_cast<unsigned char>(c)] |= kNameStart | kName;
    for (const char c : {'-', '.'}) of[static_cast<unsigned char>(c)] |= kName;
    for (const char c : {'"', '\'', '<', '&', '\n', '\0'}) of[static_cast<unsigned char>(c)] |= kValueStop;
  }
};
constexpr Classes kClasses;

// The cast to unsigned char keeps bytes above 127 inside the 256-entry table.
bool Is(char c, unsigned char cls) { return (kClasses.of[static_cast<unsigned char>(c)] & cls) != 0; }

// The first byte in [p, end) that stops a value, or end; sixteen bytes at a
// time where there are sixteen.
char* ValueStop(char* p, char* end) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i apostrophe = _mm_set1_epi8('\'');
  const __m128i less = _mm_set1_epi8('<');
  const __m128i amp = _mm_set1_epi8('&');
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  // Each pass compares sixteen bytes with the six stop bytes; movemask gives one bit per byte, so
  // the lowest set bit is the first stop. For example, mask 0b1000 returns p + 3.
  while (end - p >= 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, apostrophe)),
                     _mm_or_si128(_mm_cmpeq_epi8(bytes, less), _mm_cmpeq_epi8(bytes, amp))),
        _mm_or_si128(_mm_cmpeq_epi8(bytes, feed), _mm_cmpeq_epi8(bytes, nul)));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return p + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
  while (p < end && !Is(*p, kValueStop)) ++p;
  return p;
}

// The slot of a name among `names` (matched without regard to case), or -1.
// A table by length and first and last letter finds the one candidate; a
// crowded entry falls back to trying them all.
class SlotTable {
 public:
  // A hash entry holds the index of its one name, or kCrowded once a second name lands on it.
  constexpr SlotTable(const std::string_view* names, std::size_t count) : names_(names), count_(count) {
    for (auto& entry : table_) entry = kNone;
    for (std::size_t i = 0; i < count; ++i) {
      signed char& entry = table_[Hash(names[i])];
      entry = entry == kNone ? static_cast<signed char>(i) : kCrowded;
    }
  }

  // A name whose hash hits a single-name entry is still compared with that name, so an unlisted
  // name that shares the hash is rejected.
  int Find(std::string_view name) const {
    const signed char entry = table_[Hash(name)];
    if (entry == kNone) return -1;
    if (entry != kCrowded) {
      const std::string_view candidate = names_[entry];
      // Written as named, nearly always.
      if (name == candidate) return entry;
      // Otherwise the case-insensitive compare, so "TYPE" finds the slot of "type".
      return asciicase::Equals(name, candidate) ? entry : -1;
    }
    // A crowded entry tries every name in order, and the first that matches wins.
    for (std::size_t i = 0; i < count_; ++i) {
      if (asciicase::Equals(name, names_[i])) return static_cast<int>(i);
    }
    return -1;
  }

 private:
  static constexpr signed char kNone = -1;
  static constexpr signed char kCrowded = -2;
  // Length times 7, plus the lowered first letter times 3, plus the lowered last letter, kept to
  // 0..63. Lowering gives names that differ only in case the same entry. "type": 28 + 348 + 101 =
  // 477, and 477 & 63 = 29.
  static constexpr std::size_t Hash(std::string_view name) {
    if (name.empty()) return 0;
    return (name.size() * 7 + static_cast<unsigned char>(asciicase::Lower(name.front())) * 3 +
            static_cast<unsigned char>(asciicase::Lower(name.back()))) &
           63;
  }
  const std::string_view* names_;
  std::size_t count_;
  // 64 entries, matching the & 63 of Hash.
  signed char table_[64] = {};
};

// The elements of the plain form, and the attribute names each one reads (in
// slot order; matched without regard to case).
enum class Kind { kMsg, kHeader, kItem, kLine, kAttr, kUnknown };

// Each list's position is the slot index: these follow MessageSlot and ItemSlot, line has value 0
// and seqn 1, attr has value 0, desc 1, type 2, num 3 and msgLn 4.
constexpr std::string_view kMessageNames[] = {"type", "descr", "matchKey", "loadErr", "errText"};
constexpr std::string_view kItemNames[] = {"fld", "name", "desc", "tag", "tagno", "seqlevel", "qlf", "level", "fln"};
constexpr std::string_view kLineNames[] = {"value", "seqn"};
constexpr std::string_view kAttrNames[] = {"value", "desc", "type", "num", "msgLn"};

constexpr SlotTable kMessageSlots(kMessageNames, std::size(kMessageNames));
constexpr SlotTable kItemSlots(kItemNames, std::size(kItemNames));
constexpr SlotTable kLineSlots(kLineNames, std::size(kLineNames));
constexpr SlotTable kAttrSlots(kAttrNames, std::size(kAttrNames));

struct HeaderElement {
  std::string_view element;
  std::string_view names[M::kHeaderSlots];
  std::size_t count;
};
// Indexed by the Header enum (basic, application, user, trailer); applHeader's 11 names fill
// kHeaderSlots.
constexpr HeaderElement kHeaderElements[M::kHeaders] = {
    {"basicHeader", {"appIdentif", "blkIdentif", "ltIdentif", "seqNum", "serviceIdentif", "sessionNum"}, 6},
    {"applHeader",
     {"blkIdentif", "delivMonitoring", "inOutIdentif", "inpTime", "msgPrio", "msgType", "mir", "obsPeriod", "outpDate",
      "outpTime", "receiversAddr"},
     11},
    {"userHeader", {"tag103", "tag108", "tag113", "tag115", "tag119"}, 5},
    {"trailer", {"chk", "dlm", "mac", "mrf", "pac", "pde", "pdm", "sys", "tng"}, 9},
};
// One table per header element, at the same index as kHeaderElements and the header slot arrays.
constexpr SlotTable kHeaderSlots[M::kHeaders] = {
    {kHeaderElements[0].names, kHeaderElements[0].count},
    {kHeaderElements[1].names, kHeaderElements[1].count},
    {kHeaderElements[2].names, kHeaderElements[2].count},
    {kHeaderElements[3].names, kHeaderElements[3].count},
};

// A number as ReadDecimal reads it; plain digits need no more.
bool Number(std::string_view text, long min, long max, int* out) {
  // The fast path takes one to nine plain digits. That is at most 999,999,999, which fits an int
  // without overflow. With no sign the value is never below zero, and the callers' minimums are
  // all negative, so only max is checked. "42" reads here; " 42", "-7" or an empty text go to
  // ReadDecimal.
  if (!text.empty() && text.size() <= 9) {
    long value = 0;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i == text.size()) {
      if (value > max) return false;
      *out = static_cast<int>(value);
      return true;
    }
  }
  return ReadDecimal(text, min, max, out) == Decimal::kNumber;
}

// One of the five named entities at `at` (an "&"): its length, or 0.
std::size_t EntityLength(const char* at, const char* end) {
  // The whole entity must lie before end; a character reference such as "&#65;" gives 0.
  for (const std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
    if (static_cast<std::size_t>(end - at) >= entity.size() && std::memcmp(at, entity.data(), entity.size()) == 0) {
      return entity.size();
    }
  }
  return 0;
}

// Chosen by the second byte, and for 'a' by the third ("&amp;" or "&apos;"); "&quot;" falls to the
// default. Callers pass only texts EntityLength accepted.
char EntityChar(const char* at) {
  switch (at[1]) {
    case 'a':
      return at[2] == 'm' ? '&' : '\'';
    case 'l':
      return '<';
    case 'g':
      return '>';
    default:
      return '"';
  }
}

// Decodes the value in place; the bytes after its new end are left as they were.
std::string_view Decode(std::string_view value) {
  // Each entity shrinks to one byte, so writing never overtakes reading in the same buffer.
  // "a&lt;b" (6 bytes) becomes "a<b" (3 bytes).
  char* out = const_cast<char*>(value.data());  // the scanned text is writable
  const char* in = value.data();
  const char* end = in + value.size();
  char* to = out;
  while (in < end) {
    if (*in == '&') {
      const std::size_t length = EntityLength(in, end);
      *to++ = EntityChar(in);
      in += length;
    } else {
      *to++ = *in++;
    }
  }
  return std::string_view(out, static_cast<std::size_t>(to - out));
}

// A start tag's attributes: the ones named in `names` go to their slots (the
// first of equal names wins), the others are passed over.
struct TagScan {
  char* p;
  char* end;
  // Line feeds passed so far, reported as *lines and also spent by guesses that skip blanks.
  long lines = 0;

  // Counting the '\n' here keeps the line count right across blanks between tags and attributes.
  void Blanks() {
    while (p < end && Is(*p, kBlank)) {
      if (*p == '\n') ++lines;
      ++p;
    }
  }

  // The name of the element at p (after "<" or "</").
  bool Name(std::string_view* name) {
    // False means the text ran out, even within a name that might go on past end. True with an
    // empty name means the byte cannot start a name, which callers treat as not the plain form.
    char* start = p;
    if (p == end) return false;
    if (!Is(*p, kNameStart)) {
      *name = std::string_view();
      return true;
    }
    while (p < end && Is(*p, kName)) ++p;
    if (p == end) return false;
    *name = std::string_view(start, static_cast<std::size_t>(p - start));
    return true;
  }
};

// Whether the text at p starts with the guess's name (16 bytes readable).
bool SameStart(const char* p, const MessageScanner::Guess& guess) {
  // Reads sixteen bytes at p, so the caller must have more than sixteen left. Only the first size
  // bytes must match; size is at most 16.
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i name = _mm_loadu_si128(reinterpret_cast<const __m128i*>(guess.text));
  const unsigned wanted = (1U << guess.size) - 1;
  return (static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(text, name))) & wanted) == wanted;
}

}  // namespace

// A non-empty view keeps its offset: a value at from + 40 moves to to + 40. Empty views stay
// empty.
void ScannedMessage::Move(const char* from, const char* to) {
  auto move = [from, to](std::string_view& v) {
    if (!v.empty()) v = std::string_view(to + (v.data() - from), v.size());
  };
  for (auto& v : values) move(v);
  for (auto& header : headers) {
    for (auto& v : header) move(v);
  }
  for (Item& item : items) {
    for (auto& v : item.values) move(v);
  }
  for (Line& line : lines) move(line.value);
  for (Attribute& a : attributes) {
    move(a.value);
    move(a.description);
    move(a.type);
  }
}

// Each part ends in a NUL, so ("ab", "c") and ("a", "bc") give different keys.
std::uint32_t InternCache::Spec(std::string_view tag, std::string_view tagNo, std::string_view name,
                                std::string_view description) {
  specKey_.clear();
  for (const std::string_view part : {tag, tagNo, name, description}) {
    specKey_ += part;
    specKey_ += '\0';  // no value holds a NUL (the document has none)
  }
  const auto found = specs_.find(std::string_view(specKey_));
  if (found != specs_.end()) return found->second;
  const std::uint32_t spec =
      ItemSpec::Intern({SharedText(tag), SharedText(tagNo), SharedText(name), SharedText(description), SharedText()});
  // Past 65536 entries a new text is still interned but no longer cached, so the cache stays
  // bounded.
  if (specs_.size() < 65536) specs_.emplace(specKey_, spec);
  return spec;
}

std::uint32_t InternCache::Label(std::string_view description) {
  // The transparent hash and equal_to<> let a string_view find a std::string key without building
  // one.
  const auto found = labels_.find(description);
  if (found != labels_.end()) return found->second;
  const std::uint32_t label = AttributeLabel::Intern({SharedText(description), SharedText()});
  if (labels_.size() < 65536) labels_.emplace(std::string(description), label);
  return label;
}

// Reaches the view through indices rather than a pointer, so it stays valid after the vectors have
// grown.
std::string_view& MessageScanner::ValueOf(const Encoded& e) {
  switch (e.where) {
    case Encoded::kMessage:
      return message_.values[e.slot];
    case Encoded::kHeader:
      return message_.headers[e.header][e.slot];
    case Encoded::kItem:
      return message_.items[e.index].values[e.slot];
    case Encoded::kLine:
      return message_.lines[e.index].value;
    case Encoded::kAttribute:
    default: {
      ScannedMessage::Attribute& a = message_.attributes[e.index];
      return e.slot == 0 ? a.value : e.slot == 1 ? a.description : a.type;
    }
  }
}

MessageScanner::Result MessageScanner::Scan(char* begin, char* end, std::size_t* size, long* lines) {
  M& m = message_;
  for (auto& v : m.values) v = std::string_view();
  for (auto& header : m.headers) {
    for (auto& v : header) v = std::string_view();
  }
  m.loadError = 0;
  m.items.clear();
  m.lines.clear();
  m.attributes.clear();
  encoded_.clear();
  // A header element may appear once; a second one of the same name gives kOther.
  bool headerSeen[M::kHeaders] = {};

  // The open elements: their kind and, for items, lines and attrs, their index.
  struct Open {
    Kind kind;
    std::uint32_t index;
    std::string_view name;
  };
  // At most msg, kMaxItemDepth items, a line and an attr are open at once, which is kMaxItemDepth
  // + 3 entries.
  Open open[kMaxItemDepth + 4];
  int depth = 0;
  int itemDepth = 0;

  TagScan s{begin, end};
  // p stands at a "<" that starts a start tag.
  for (;;) {
    // Past the "<"; at the top of the loop p always stands on the "<" of a start tag.
    ++s.p;
    std::string_view name;
    if (!s.Name(&name)) return Result::kMore;
    if (s.p == end) return Result::kMore;
    // A name must end in a blank, "/" or ">"; "<msg!" is not the plain form.
    if (!Is(*s.p, kBlank) && *s.p != '/' && *s.p != '>') return Result::kOther;

    // Which element, by its parent.
    Kind kind = Kind::kUnknown;
    int header = -1;
    const Kind parent = depth == 0 ? Kind::kUnknown : open[depth - 1].kind;
    if (depth == 0) {
      if (name == "msg") kind = Kind::kMsg;
    } else if (parent == Kind::kMsg) {
      if (name == "msgItem") {
        kind = Kind::kItem;
      } else {
        for (int h = 0; h < M::kHeaders; ++h) {
          if (name == kHeaderElements[h].element) header = h;
        }
        if (header < 0 || headerSeen[header]) return Result::kOther;
        headerSeen[header] = true;
        kind = Kind::kHeader;
      }
    } else if (parent == Kind::kItem) {
      // A sequence holds items, a field lines.
      const bool field = m.items[open[depth - 1].index].field;
      // The parent's fld was read when its start tag ended, so its field flag is known before any
      // child.
      if (field ? name == "line" : name == "msgItem") kind = field ? Kind::kLine : Kind::kItem;
    } else if (parent == Kind::kLine) {
      if (name == "attr") kind = Kind::kAttr;
    }
    if (kind == Kind::kUnknown) return Result::kOther;

    std::uint32_t index = 0;
    const SlotTable* table = nullptr;
    // Row of guesses_: 0 msg, 1 to 4 the headers, 5 msgItem, 6 line, 7 attr.
    int group = 0;  // of the guesses: msg, the headers, msgItem, line, attr
    std::string_view* slots = nullptr;
    // Line and attr values wait in local slots; their records are added only once the numbers
    // read.
    std::string_view attrSlots[std::size(kAttrNames)];
    std::string_view lineSlots[std::size(kLineNames)];
    Encoded::Where where = Encoded::kMessage;
    switch (kind) {
      case Kind::kMsg:
        table = &kMessageSlots, slots = m.values;
        break;
      case Kind::kHeader:
        table = &kHeaderSlots[header], slots = m.headers[header], group = 1 + header;
        where = Encoded::kHeader;
        break;
      case Kind::kItem:
        if (++itemDepth > kMaxItemDepth) return Result::kOther;
        index = static_cast<std::uint32_t>(m.items.size());
        // The item is added before its attributes and children, so its index comes before theirs,
        // which end relies on.
        m.items.emplace_back();
        table = &kItemSlots, slots = m.items.back().values, group = 5;
        where = Encoded::kItem;
        break;
      case Kind::kLine:
        index = static_cast<std::uint32_t>(m.lines.size());
        table = &kLineSlots, slots = lineSlots, group = 6;
        where = Encoded::kLine;
        break;
      default:
        index = static_cast<std::uint32_t>(m.attributes.size());
        table = &kAttrSlots, slots = attrSlots, group = 7;
        where = Encoded::kAttribute;
        break;
    }

    // The attributes.
    int ordinal = 0;            // of the attribute in the tag
    // Bit per slot: with type="a" TYPE="b", only "a" is kept, the same rule as FindAttribute.
    std::uint32_t set = 0;      // slots already given a value
    std::uint32_t encoded = 0;  // slots whose value holds an entity
    bool empty = false;
    for (;;) {
      // Elements of a kind mostly list their attributes alike: what stood
      // at this place last time (blanks, name, "=" and the quote) is tried
      // first.
      int slot = -1;
      char quote = 0;
      Guess* guess = ordinal < kGuesses ? &guesses_[group][ordinal] : nullptr;
      // If the bytes at p repeat what stood at this ordinal in the last tag of this group, the
      // cursor jumps to the quote. The > 16 check keeps SameStart's load inside the text. For the
      // guess ` type="` (7 bytes) p moves 6 bytes.
      if (guess != nullptr && guess->size > 0 && end - s.p > 16 && SameStart(s.p, *guess)) {
        s.p += guess->size - 1;  // to the quote
        s.lines += guess->lines;
        slot = guess->slot;
        quote = *s.p;
      } else {
        char* const from = s.p;
        const long linesBefore = s.lines;
        s.Blanks();
        if (s.p == end) return Result::kMore;
        if (*s.p == '>') {
          ++s.p;
          break;
        }
        if (*s.p == '/') {
          if (s.p + 1 == end) return Result::kMore;
          if (s.p[1] != '>') return Result::kOther;
          s.p += 2;
          empty = true;
          break;
        }
        std::string_view attribute;
        if (!s.Name(&attribute)) return Result::kMore;
        if (attribute.empty()) return Result::kOther;
        s.Blanks();
        if (s.p == end) return Result::kMore;
        if (*s.p != '=') return Result::kOther;
        ++s.p;
        s.Blanks();
        if (s.p == end) return Result::kMore;
        quote = *s.p;
        if (quote != '"' && quote != '\'') return Result::kOther;
        slot = table->Find(attribute);
        if (guess != nullptr) {
          const auto length = static_cast<std::size_t>(s.p + 1 - from);
          // A lead-in longer than sixteen bytes stores size 0, so that place is scanned the slow
          // way until a shorter one is stored.
          guess->size = length <= sizeof guess->text ? static_cast<std::uint8_t>(length) : 0;
          std::memcpy(guess->text, from, guess->size);
          guess->lines = static_cast<std::uint8_t>(s.lines - linesBefore);
          guess->slot = static_cast<std::int8_t>(slot);
        }
      }
      ++ordinal;
      char* const valueStart = ++s.p;
      bool entity = false;
      // Only the opening quote ends the value; the other quote byte belongs to it. An "&" must
      // begin a named entity. With fewer than 6 bytes left, the length of "&quot;", an unfinished
      // "&quo" might go on past end, so the result is kMore; "&nbsp;" gives kOther.
      for (;;) {
        s.p = ValueStop(s.p, end);
        if (s.p == end) return Result::kMore;
        const char c = *s.p;
        if (c == quote) break;
        if (c == '\n') {
          ++s.lines;
        } else if (c == '&') {
          if (EntityLength(s.p, end) == 0) return end - s.p < 6 ? Result::kMore : Result::kOther;
          entity = true;
        } else if (c != '"' && c != '\'') {
          return Result::kOther;  // "<" or NUL
        }
        ++s.p;
      }
      const std::string_view value(valueStart, static_cast<std::size_t>(s.p - valueStart));
      ++s.p;
      if (s.p == end) return Result::kMore;
      // Two attributes need a blank between them: a="1"b="2" gives kOther.
      if (!Is(*s.p, kBlank) && *s.p != '/' && *s.p != '>') return Result::kOther;
      // Unknown names (slot -1) are read past and dropped.
      if (slot >= 0 && (set & (1U << slot)) == 0) {
        set |= 1U << slot;
        slots[slot] = value;
        if (entity) encoded |= 1U << slot;
      }
    }

    // What the element's values mean; numbers are read here, so that a bad
    // one is left to the careful way.
    auto number = [&](std::string_view text, long min, long max, int* out) {
      return !(encoded != 0 && text.find('&') != std::string_view::npos) && Number(text, min, max, out);
    };
    switch (kind) {
      case Kind::kMsg:
        if (!number(m.values[M::kLoadErr], kIntMin, kIntMax, &m.loadError)) return Result::kOther;
        break;
      case Kind::kItem: {
        M::Item& item = m.items.back();
        // A raw fld with an entity cannot be compared with "1", so such an element goes the
        // careful way.
        if ((encoded & (1U << M::kFld)) != 0) return Result::kOther;
        item.field = item.values[M::kFld] == "1";
        if (item.field) {
          if (!number(item.values[M::kLevel], kShortMin, kShortMax, &item.level) ||
              !number(item.values[M::kFln], kIntMin, kIntMax, &item.fieldLine)) {
            return Result::kOther;
          }
          // The field's lines are pushed after it, starting at the current count.
          item.firstLine = static_cast<std::uint32_t>(m.lines.size());
        } else if (!number(item.values[M::kSeqLevel], kShortMin, kShortMax, &item.level)) {
          return Result::kOther;
        }
        break;
      }
      case Kind::kLine: {
        int ignored = 0;
        if (!number(lineSlots[1], kIntMin, kIntMax, &ignored)) return Result::kOther;
        // The line's attributes follow it, starting at the current attribute count.
        m.lines.push_back({lineSlots[0], static_cast<std::uint32_t>(m.attributes.size()), 0});
        ++m.items[open[depth - 1].index].lineCount;
        break;
      }
      case Kind::kAttr: {
        int number4 = 0;
        int ignored = 0;
        if (!number(attrSlots[3], kShortMin, kShortMax, &number4) ||
            !number(attrSlots[4], kIntMin, kIntMax, &ignored)) {
          return Result::kOther;
        }
        m.attributes.push_back({attrSlots[0], attrSlots[1], attrSlots[2], number4});
        ++m.lines[open[depth - 1].index].attributeCount;
        break;
      }
      default:
        break;
    }
    // Visits each set bit, lowest first: bits &= bits - 1 clears it, so 0b101 gives slots 0 and 2.
    // Numeric slots (seqn, num, msgLn) keep no view and are skipped.
    for (std::uint32_t bits = encoded; bits != 0; bits &= bits - 1) {
      const auto slot = static_cast<std::uint8_t>(__builtin_ctz(bits));
      if (where == Encoded::kLine && slot != 0) continue;  // seqn: a number, read above
      if (where == Encoded::kAttribute && slot > 2) continue;
      encoded_.push_back({where, slot, static_cast<std::uint8_t>(header < 0 ? 0 : header), index});
    }

    if (!empty) {
      open[depth++] = {kind, index, name};
    } else if (kind == Kind::kItem) {
      // An empty msgItem has no children, so it ends right after itself.
      m.items.back().end = index + 1;
      --itemDepth;
    }

    // The content up to the next start tag, closing elements on the way.
    for (;;) {
      // Depth 0 means msg has closed and the vectors no longer grow, so the views can now be
      // decoded safely.
      if (depth == 0) {
        for (const Encoded& e : encoded_) ValueOf(e) = Decode(ValueOf(e));
        *size = static_cast<std::size_t>(s.p - begin);
        *lines = s.lines;
        return Result::kDone;
      }
      s.Blanks();
      // Two bytes are needed to tell "</" from "<".
      if (s.p == end || s.p + 1 == end) return Result::kMore;
      // Any text other than blanks between tags is not the plain form.
      if (*s.p != '<') return Result::kOther;  // text
      if (s.p[1] != '/') {
        // A comment, CDATA section or processing instruction is left to pugixml.
        if (s.p[1] == '!' || s.p[1] == '?') return Result::kOther;
        break;
      }
      s.p += 2;
      std::string_view closing;
      if (!s.Name(&closing)) return Result::kMore;
      // The end tag must repeat the open name exactly; case is not ignored for element names.
      if (closing != open[depth - 1].name) return Result::kOther;
      s.Blanks();
      if (s.p == end) return Result::kMore;
      if (*s.p != '>') return Result::kOther;
      ++s.p;
      const Open& closed = open[--depth];
      if (closed.kind == Kind::kItem) {
        // End is the item count at closing, which covers all descendants: item 2 with children 3
        // and 4 gets end 5.
        m.items[closed.index].end = static_cast<std::uint32_t>(m.items.size());
        --itemDepth;
      }
    }
    // A child of a header or an attr is not the plain form.
    if (open[depth - 1].kind == Kind::kHeader || open[depth - 1].kind == Kind::kAttr) return Result::kOther;
  }
}

}  // namespace xmlload
