// ObjectId: the id text that every import, message, item, line and attribute
// carries, held in 16 bytes.
//
// Generated ids are "%ld%ld%d%ld" of the time in seconds, the processor time
// in milliseconds, the process id and the process-wide id counter, cut to
// their last 32 characters. ObjectId::New() and generaltools::NewId() share
// that counter and that text.
//
// Storage: a text of 1 to 32 decimal digits (every generated id, and every id
// this program ever stored) is packed as its number and its length, so leading
// zeros survive and no memory is allocated. Any other text (read back from a
// file or a database) is kept in an owned heap string. The empty id is the
// default. Equality and hashing follow the text: two ids are equal exactly
// when their Text() is equal.
//
// Processor time: reading it costs a system call (above a microsecond here),
// so the reading is refreshed when the second changes and every 1024 ids; the
// process id is read once (again in a forked child).
//
// Thread-safe: the counter is atomic, the clock reading is kept per thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>

class ObjectId {
 public:
  // The empty id.
  ObjectId() noexcept = default;
  // Holds the given text as it stands ("" gives the empty id).
  explicit ObjectId(std::string_view text);

  // A new generated id (advances the id counter).
  static ObjectId New();
  static ObjectId FromText(std::string_view text) { return ObjectId(text); }
  // The id the generator makes of these parts: "%ld%ld%d%ld", last 32
  // characters kept.
  static ObjectId FromParts(long seconds, long clockMs, int pid, long counter);
  // The id counter's current value (0 before the first id).
  static long CurrentCounter();

  ObjectId(const ObjectId& other);
  ObjectId(ObjectId&& other) noexcept : hi_(other.hi_), lo_(other.lo_) { other.hi_ = other.lo_ = 0; }
  ObjectId& operator=(const ObjectId& other);
  ObjectId& operator=(ObjectId&& other) noexcept;
  ~ObjectId() { Release(); }

  bool empty() const noexcept { return hi_ == 0 && lo_ == 0; }
  // Number of characters of Text().
  std::size_t size() const noexcept;
  std::string Text() const;
  void AppendTo(std::string& out) const;
  std::size_t Hash() const noexcept;

  friend bool operator==(const ObjectId& a, const ObjectId& b) noexcept;
  friend bool operator==(const ObjectId& a, std::string_view text) noexcept;

 private:
  // Digits: hi_ = length << 48 | bits 64..106 of the number, lo_ = bits 0..63.
  // Text:   hi_ = kTextFlag, lo_ = address of the owned std::string.
  static constexpr std::uint64_t kTextFlag = std::uint64_t{1} << 63;
  static constexpr int kLengthShift = 48;

  bool IsText() const noexcept { return (hi_ & kTextFlag) != 0; }
  const std::string& OwnedText() const noexcept { return *reinterpret_cast<const std::string*>(lo_); }
  void Release() noexcept;
  // Packs up to 32 digits; false when the text is not such a digit string.
  static bool PackDigits(std::string_view text, std::uint64_t& hi, std::uint64_t& lo) noexcept;
  // Writes the digits of a packed id; returns the number written (<= 32).
  std::size_t FormatDigits(char* out) const noexcept;

  std::uint64_t hi_ = 0;
  std::uint64_t lo_ = 0;
};

std::ostream& operator<<(std::ostream& out, const ObjectId& id);

template <>
struct std::hash<ObjectId> {
  std::size_t operator()(const ObjectId& id) const noexcept { return id.Hash(); }
};
