/*
 * Reads and writes the registry export text that the settings store keeps its profile in. Parse
 * hands the bytes to a single-use Parser. Run turns a UTF-16LE file into Latin-1, splits the text
 * into lines and checks the header. It then sends each line to KeyLine or ValueLine, which append
 * Change records in file order and report each problem through Note. The fields where_ and
 * section_ carry the current key from a key line down to the value lines below it. Write works the
 * other way: AppendBlock and AppendValue emit the root block first and then one block per named
 * section.
 */
#include "base/RegFile.h"

#include <cstdint>
#include <cstdio>

#include "base/AsciiCase.h"

namespace regfile {
namespace {

constexpr std::string_view kHeader4 = "REGEDIT4";
constexpr std::string_view kHeader5 = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = kRootKey;
// Write breaks a hex(1) byte list onto a continuation line after every 25 bytes.
constexpr std::size_t kHexBytesPerLine = 25;
constexpr std::size_t kExcerptChars = 40;

using asciicase::Lower;
constexpr auto IEquals = asciicase::Equals;
constexpr auto IStartsWith = asciicase::StartsWith;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Trailing '\r' is removed too, but not a leading one.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (IsBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Hex number of 1 to 8 digits, nothing else.
bool ParseHex32(std::string_view s, std::uint32_t* out) {
  if (s.empty() || s.size() > 8) return false;
  std::uint32_t v = 0;
  for (char c : s) {
    const int d = HexDigit(c);
    if (d < 0) return false;
    // Each digit shifts the earlier ones up four bits: "1a" gives (1 << 4) | 10 = 26. The 8-digit
    // limit keeps this from overflowing.
    v = (v << 4) | static_cast<std::uint32_t>(d);
  }
  *out = v;
  return true;
}

// A line fit for a log: control bytes shown as '?', cut after a few characters.
std::string Excerpt(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size() && i < kExcerptChars; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    out += (c < 0x20 || c == 0x7F) ? '?' : static_cast<char>(c);
  }
  if (s.size() > kExcerptChars) out += "...";
  return out;
}

// UTF-16LE code units to Latin-1; everything above 0xFF (a surrogate pair
// counts once) becomes '?'. A trailing odd byte is dropped.
std::string Utf16ToLatin1(std::string_view bytes, int* replaced) {
  std::string out;
  out.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) |
           (static_cast<unsigned>(static_cast<unsigned char>(bytes[i + 1])) << 8);
  };
  // The condition i + 1 < size stops before a trailing odd byte.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const unsigned u = unit(i);
    if (u <= 0xFF) {
      out += static_cast<char>(u);
      continue;
    }
    // A high surrogate followed by a low one is consumed as a pair and gives a single '?'. For
    // example, units D83D DE00 give one '?'. A lone surrogate gives its own '?'.
    if (u >= 0xD800 && u <= 0xDBFF && i + 3 < bytes.size()) {
      const unsigned next = unit(i + 2);
      if (next >= 0xDC00 && next <= 0xDFFF) i += 2;
    }
    out += '?';
    ++*replaced;
  }
  return out;
}

// Run moves r_ out, so each Parser instance serves exactly one Parse call.
class Parser {
 public:
  ParseResult Run(std::string_view bytes);

 private:
  // kNone holds before any key and after a bad or deleting key line. kInside holds after a key
  // under the root. kOutside holds after a foreign key, whose values are dropped without a further
  // note.
  enum class Where { kNone, kInside, kOutside };

  void Note(std::size_t line, const std::string& text, bool damage);
  // False when the physical line is too long or holds NUL bytes (noted).
  bool CheckLine(std::size_t index, std::string_view raw);
  void KeyLine(std::string_view t);
  void ValueLine(std::string_view t);
  bool ParseQuoted(std::string_view s, std::size_t* pos, std::string* out);
  // The byte list of a hex value, joined over continuation lines.
  bool HexBytes(std::string_view first, std::string* bytes);
  std::string StringFromBytes(const std::string& bytes);

  ParseResult r_;
  // Views into the caller's bytes or into Run's local decoded text; they are only read while Run
  // is active.
  std::vector<std::string_view> lines_;
  std::size_t index_ = 0;  // current line, 0-based
  Where where_ = Where::kNone;
  std::string section_;
  bool version5_ = false;
  // suppressed_ counts notes beyond kMaxNotes. replaced_ counts '?' substitutions, both from
  // decoding the file and from hex strings, and is reported once at the end.
  int suppressed_ = 0;
  int replaced_ = 0;
};

void Parser::Note(std::size_t line, const std::string& text, bool damage) {
  if (damage) {
    ++r_.damage;
  } else {
    ++r_.skipped;
  }
  if (static_cast<int>(r_.notes.size()) >= kMaxNotes) {
    ++suppressed_;
    return;
  }
  r_.notes.push_back(line ? "line " + std::to_string(line) + ": " + text : text);
}

// The untrimmed line is checked, so leading and trailing blanks count toward kMaxLineBytes.
bool Parser::CheckLine(std::size_t index, std::string_view raw) {
  if (raw.size() > kMaxLineBytes) {
    Note(index + 1, "line too long (" + std::to_string(raw.size()) + " bytes), skipped", true);
    return false;
  }
  if (raw.find('\0') != std::string_view::npos) {
    Note(index + 1, "binary bytes, line skipped: " + Excerpt(raw), true);
    return false;
  }
  return true;
}

ParseResult Parser::Run(std::string_view bytes) {
  std::string decoded;
  std::string_view text = bytes;
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE) {
    r_.unicode = true;
    decoded = Utf16ToLatin1(bytes.substr(2), &replaced_);
    text = decoded;
    // The whole size is odd exactly when the part after the two-byte mark is odd, and
    // Utf16ToLatin1 drops that last byte.
    if (bytes.size() % 2 != 0) Note(0, "odd number of bytes in a UTF-16 file, last byte dropped", true);
  }
  // A last line without '\n' is still taken. A final '\n' adds no empty line, because the loop
  // ends when start reaches the size.
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.push_back(line);
    start = end + 1;
  }

  bool header_seen = false;
  for (index_ = 0; index_ < lines_.size(); ++index_) {
    const std::string_view raw = lines_[index_];
    const std::string_view t = Trim(raw);
    if (t.empty()) continue;
    r_.empty = false;
    // A rejected first line still uses up the header slot, so the version then follows the file's
    // encoding.
    if (!CheckLine(index_, raw)) {
      if (!header_seen) version5_ = r_.unicode;
      header_seen = true;
      continue;
    }
    if (!header_seen) {
      header_seen = true;
      // The match is exact and case-sensitive, made after trimming blanks and CR.
      if (t == kHeader4 || t == kHeader5) {
        r_.header_ok = true;
        version5_ = t == kHeader5;
        continue;
      }
      Note(index_ + 1,
           "no registry header (" + std::string(kHeader4) + " or " + std::string(kHeader5) +
               "): " + Excerpt(t),
           true);
      // With no header, a UTF-16 file is still treated as version 5, so its hex strings are
      // decoded as UTF-16LE.
      version5_ = r_.unicode;
    }
    // Comments are only recognised after the header check, so a ';' as the first non-blank line
    // counts as a missing header.
    if (t.front() == ';') continue;
    if (t.front() == '[') {
      KeyLine(t);
    } else if (t.front() == '"' || t.front() == '@') {
      ValueLine(t);
    } else {
      Note(index_ + 1, "unreadable line, skipped: " + Excerpt(t), true);
    }
  }
  if (replaced_ > 0) {
    Note(0, std::to_string(replaced_) + " character(s) above 0xFF replaced by '?'", false);
  }
  if (suppressed_ > 0) {
    // This is pushed directly rather than through Note, so it appears even when the notes are full
    // and adds nothing to the counts.
    r_.notes.push_back("... and " + std::to_string(suppressed_) + " more problem(s)");
  }
  return std::move(r_);
}

void Parser::KeyLine(std::string_view t) {
  // where_ is reset before validation, so values after a malformed key line are noted as outside
  // any key.
  where_ = Where::kNone;
  if (t.back() != ']') {
    Note(index_ + 1, "unreadable key line, skipped: " + Excerpt(t), true);
    return;
  }
  std::string_view inner = t.substr(1, t.size() - 2);
  const bool remove = !inner.empty() && inner.front() == '-';
  if (remove) inner.remove_prefix(1);
  inner = Trim(inner);
  std::string_view relative;
  if (IEquals(inner, kRoot)) {
    relative = {};
  } else if (inner.size() > kRoot.size() && IStartsWith(inner, kRoot) && inner[kRoot.size()] == '\\') {
    relative = inner.substr(kRoot.size() + 1);
    while (!relative.empty() && relative.back() == '\\') relative.remove_suffix(1);
  } else {
    Note(index_ + 1, "key outside " + std::string(kRoot) + " skipped: " + Excerpt(inner), false);
    // After a foreign deleting key, where_ stays kNone, so its values are noted one by one.
    if (!remove) where_ = Where::kOutside;
    return;
  }
  Change c;
  c.kind = remove ? Change::Kind::kDeleteSection : Change::Kind::kAddSection;
  c.section = std::string(relative);
  r_.changes.push_back(std::move(c));
  if (!remove) {
    where_ = Where::kInside;
    section_ = std::string(relative);
  }
}

bool Parser::ParseQuoted(std::string_view s, std::size_t* pos, std::string* out) {
  std::size_t i = *pos + 1;  // after the opening quote
  while (i < s.size()) {
    const char c = s[i];
    if (c == '"') {
      *pos = i + 1;
      return true;
    }
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) {
      *out += s[i + 1];
      i += 2;
      continue;
    }
    *out += c;
    ++i;
  }
  return false;
}

// Returns false when a continuation runs past the last line, fails CheckLine, or the joined list
// exceeds kMaxLineBytes. Consumed lines stay consumed through index_, so Run resumes after them.
bool Parser::HexBytes(std::string_view first, std::string* bytes) {
  std::string list(Trim(first));
  while (!list.empty() && list.back() == '\\') {
    list.pop_back();
    if (index_ + 1 >= lines_.size()) return false;
    ++index_;
    const std::string_view raw = lines_[index_];
    if (!CheckLine(index_, raw)) return false;
    list += Trim(raw);
    if (list.size() > kMaxLineBytes) return false;
    while (!list.empty() && IsBlank(list.back())) list.pop_back();
  }
  std::string_view rest = list;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view token = Trim(rest.substr(0, comma));
    const bool last = comma == std::string_view::npos;
    rest = last ? std::string_view() : rest.substr(comma + 1);
    if (token.empty()) {
      // A trailing comma is accepted, but an empty token in the middle, as in "01,,02", makes the
      // value unreadable.
      if (last) break;  // a trailing comma
      return false;
    }
    std::uint32_t v = 0;
    // Each token is one byte of one or two hex digits; "100" is refused.
    if (token.size() > 2 || !ParseHex32(token, &v)) return false;
    *bytes += static_cast<char>(v);
  }
  return true;
}

std::string Parser::StringFromBytes(const std::string& bytes) {
  // Version 5 bytes are UTF-16LE; REGEDIT4 bytes are used as they are. Trailing NULs are cut, so
  // version 5 bytes 41,00,00,00 give "A".
  std::string s = version5_ ? Utf16ToLatin1(bytes, &replaced_) : bytes;
  while (!s.empty() && s.back() == '\0') s.pop_back();
  return s;
}

void Parser::ValueLine(std::string_view t) {
  // The line number is taken first, because HexBytes may move index_ past continuation lines.
  const std::size_t line = index_ + 1;
  Change c;
  c.kind = Change::Kind::kSetValue;
  std::size_t pos = 0;
  if (t.front() == '@') {
    // The default value gets an empty name, which AppendValue writes back as '@'.
    pos = 1;
  } else if (!ParseQuoted(t, &pos, &c.value.name)) {
    Note(line, "unreadable value name, skipped: " + Excerpt(t), true);
    return;
  }
  while (pos < t.size() && IsBlank(t[pos])) ++pos;
  if (pos >= t.size() || t[pos] != '=') {
    Note(line, "'=' missing, line skipped: " + Excerpt(t), true);
    return;
  }
  ++pos;
  while (pos < t.size() && IsBlank(t[pos])) ++pos;
  const std::string_view rest = t.substr(pos);
  bool readable = true;
  bool supported = true;
  std::string kind_text;
  if (!rest.empty() && rest.front() == '"') {
    std::size_t end = 0;
    // Only blanks may follow the closing quote.
    readable = ParseQuoted(rest, &end, &c.value.text) && Trim(rest.substr(end)).empty();
  } else if (rest == "-") {
    c.kind = Change::Kind::kDeleteValue;
  } else if (IStartsWith(rest, "dword:")) {
    std::uint32_t v = 0;
    // "dword:ffffffff" is read as 0xFFFFFFFF and stored as the int32 value -1.
    readable = ParseHex32(Trim(rest.substr(6)), &v);
    c.value.type = SettingsStore::ValueType::kInt;
    c.value.number = static_cast<std::int32_t>(v);
  } else if (IStartsWith(rest, "hex")) {
    std::uint32_t kind = 3;  // plain "hex:" is binary
    std::size_t colon = 3;
    if (rest.size() > 3 && rest[3] == '(') {
      const std::size_t close = rest.find(')');
      // n is read as hex: "hex(7):" gives kind 7. A missing ')' leaves the value unreadable.
      readable = close != std::string_view::npos && ParseHex32(rest.substr(4, close - 4), &kind);
      colon = readable ? close + 1 : rest.size();
    }
    readable = readable && colon < rest.size() && rest[colon] == ':';
    std::string bytes;
    // Continuation lines are consumed even when the value is not kept.
    readable = readable && HexBytes(rest.substr(colon + 1), &bytes);
    // Kinds 1 and 2 are both kept as plain text, with nothing expanded.
    if (readable && (kind == 1 || kind == 2)) {
      c.value.text = StringFromBytes(bytes);
    } else if (readable) {
      supported = false;
      char buf[32];
      std::snprintf(buf, sizeof buf, kind == 3 ? "hex" : "hex(%x)", static_cast<unsigned>(kind));
      kind_text = buf;
    }
  } else {
    readable = false;
  }
  // Readability is checked before where_, so a bad line under a foreign key still counts as
  // damage.
  if (!readable) {
    Note(line, "unreadable value, skipped: " + Excerpt(t), true);
    return;
  }
  if (where_ == Where::kOutside) return;  // noted with its key
  if (where_ == Where::kNone) {
    Note(line, "value outside any key, skipped: " + Excerpt(t), true);
    return;
  }
  if (!supported) {
    Note(line, "value \"" + Excerpt(c.value.name) + "\" of kind " + kind_text + " skipped", false);
    return;
  }
  c.section = section_;
  r_.changes.push_back(std::move(c));
}

// Escapes exactly the two characters that ParseQuoted unescapes.
void AppendQuoted(std::string* out, std::string_view s) {
  *out += '"';
  for (char c : s) {
    if (c == '\\' || c == '"') *out += '\\';
    *out += c;
  }
  *out += '"';
}

void AppendValue(std::string* out, const SettingsStore::Value& v) {
  if (v.name.empty()) {
    *out += '@';
  } else {
    AppendQuoted(out, v.name);
  }
  *out += '=';
  if (v.type == SettingsStore::ValueType::kInt) {
    char buf[32];
    // Negative numbers are written as 32-bit two's complement, so -1 becomes dword:ffffffff and
    // reads back as -1.
    std::snprintf(buf, sizeof buf, "dword:%08x", static_cast<std::uint32_t>(v.number));
    *out += buf;
  } else if (v.text.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos) {
    AppendQuoted(out, v.text);
  } else {
    // Line breaks inside a quoted string would split the entry.
    *out += "hex(1):";
    // A closing NUL is added, which Parse cuts again. Because Write emits REGEDIT4, the bytes are
    // read back single-byte: "a\nb" becomes hex(1):61,0a,62,00.
    const std::string bytes = v.text + '\0';
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%02x", static_cast<unsigned char>(bytes[i]));
      *out += buf;
      if (i + 1 < bytes.size()) {
        *out += ',';
        // The break comes after every 25th byte, never after the last one. Parse trims the
        // two-space indent when it joins the lines.
        if ((i + 1) % kHexBytesPerLine == 0) *out += "\\\r\n  ";
      }
    }
  }
  *out += "\r\n";
}

// With null values, only the key line and the blank line are written.
void AppendBlock(std::string* out, const std::string& name, const std::vector<SettingsStore::Value>* values) {
  *out += '[';
  *out += kRoot;
  if (!name.empty()) {
    *out += '\\';
    *out += name;
  }
  *out += "]\r\n";
  if (values) {
    for (const auto& v : *values) AppendValue(out, v);
  }
  *out += "\r\n";
}

}  // namespace

ParseResult Parse(std::string_view bytes) { return Parser().Run(bytes); }

std::string Write(const std::vector<SettingsStore::Section>& sections) {
  std::string out(kHeader4);
  out += "\r\n\r\n";
  // Only the first section named "" is used as the root. The root block is written even when no
  // such section exists, and the loop below skips every "" section.
  const SettingsStore::Section* root = nullptr;
  for (const auto& s : sections) {
    if (s.name.empty()) {
      root = &s;
      break;
    }
  }
  AppendBlock(&out, "", root ? &root->values : nullptr);
  for (const auto& s : sections) {
    if (!s.name.empty()) AppendBlock(&out, s.name, &s.values);
  }
  return out;
}

}  // namespace regfile
