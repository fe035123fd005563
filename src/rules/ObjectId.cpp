#include "rules/ObjectId.h"

#include <atomic>

#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <ostream>

namespace {

__extension__ typedef unsigned __int128 U128;

constexpr std::uint64_t kPow10[20] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL,
                                      10000000000000000000ULL};
constexpr std::size_t kMaxDigits = 32;
constexpr std::uint64_t kLengthMask = 0x3F;

std::atomic<long> g_idCounter{0};

int DigitCount(std::uint64_t value) {
  int digits = 1;
  while (digits < 20 && value >= kPow10[digits]) ++digits;
  return digits;
}

int g_pid = 0;

void RefreshPidInChild() { g_pid = static_cast<int>(getpid()); }

int CachedPid() {
  static const bool registered = [] {
    g_pid = static_cast<int>(getpid());
    pthread_atfork(nullptr, nullptr, &RefreshPidInChild);
    return true;
  }();
  (void)registered;
  return g_pid;
}

long SampledClockMs(long seconds) {
  thread_local long sampledAt = LONG_MIN;
  thread_local long value = 0;
  thread_local unsigned uses = 0;
  if (seconds != sampledAt || ++uses >= 1024) {
    value = static_cast<long>(std::clock() * 1000 / CLOCKS_PER_SEC);
    sampledAt = seconds;
    uses = 0;
  }
  return value;
}

void Pack(U128 value, std::size_t length, std::uint64_t& hi, std::uint64_t& lo) {
  hi = (static_cast<std::uint64_t>(length) << 48) | static_cast<std::uint64_t>(value >> 64);
  lo = static_cast<std::uint64_t>(value);
}

}  // namespace

ObjectId::ObjectId(std::string_view text) {
  if (text.empty()) return;
  if (PackDigits(text, hi_, lo_)) return;
  hi_ = kTextFlag;
  lo_ = reinterpret_cast<std::uintptr_t>(new std::string(text));
}

ObjectId ObjectId::New() {
  const long counter = g_idCounter.fetch_add(1, std::memory_order_relaxed) + 1;
  const long seconds = static_cast<long>(std::time(nullptr));
  return FromParts(seconds, SampledClockMs(seconds), CachedPid(), counter);
}

long ObjectId::CurrentCounter() { return g_idCounter.load(std::memory_order_relaxed); }

ObjectId ObjectId::FromParts(long seconds, long clockMs, int pid, long counter) {
  if (seconds >= 0 && clockMs >= 0 && pid >= 0 && counter >= 0) {
    const int ds = DigitCount(static_cast<std::uint64_t>(seconds));
    const int dc = DigitCount(static_cast<std::uint64_t>(clockMs));
    const int dp = DigitCount(static_cast<std::uint64_t>(pid));
    const int dn = DigitCount(static_cast<std::uint64_t>(counter));
    const int total = ds + dc + dp + dn;
    if (total <= static_cast<int>(kMaxDigits)) {
      // Below 10^32 at every step, so no overflow.
      U128 v = static_cast<std::uint64_t>(seconds);
      v = v * kPow10[dc] + static_cast<std::uint64_t>(clockMs);
      v = v * kPow10[dp] + static_cast<std::uint64_t>(pid);
      v = v * kPow10[dn] + static_cast<std::uint64_t>(counter);
      ObjectId id;
      Pack(v, static_cast<std::size_t>(total), id.hi_, id.lo_);
      return id;
    }
  }
  char buffer[96];
  const int n = std::snprintf(buffer, sizeof buffer, "%ld%ld%d%ld", seconds, clockMs, pid, counter);
  std::string_view text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  if (text.size() > kMaxDigits) text.remove_prefix(text.size() - kMaxDigits);
  return ObjectId(text);
}

ObjectId::ObjectId(const ObjectId& other) : hi_(other.hi_), lo_(other.lo_) {
  if (other.IsText()) lo_ = reinterpret_cast<std::uintptr_t>(new std::string(other.OwnedText()));
}

ObjectId& ObjectId::operator=(const ObjectId& other) {
  if (this == &other) return *this;
  if (IsText() && other.IsText()) {
    *reinterpret_cast<std::string*>(lo_) = other.OwnedText();
    return *this;
  }
  ObjectId copy(other);
  *this = std::move(copy);
  return *this;
}

ObjectId& ObjectId::operator=(ObjectId&& other) noexcept {
  if (this == &other) return *this;
  Release();
  hi_ = other.hi_;
  lo_ = other.lo_;
  other.hi_ = other.lo_ = 0;
  return *this;
}

void ObjectId::Release() noexcept {
  if (IsText()) delete reinterpret_cast<std::string*>(lo_);
  hi_ = lo_ = 0;
}

bool ObjectId::PackDigits(std::string_view text, std::uint64_t& hi, std::uint64_t& lo) noexcept {
  if (text.empty() || text.size() > kMaxDigits) return false;
  // Up to 16 leading digits, then the last 16, each fitting 64 bits.
  const std::size_t split = text.size() > 16 ? text.size() - 16 : 0;
  std::uint64_t head = 0;
  std::uint64_t tail = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    std::uint64_t& part = i < split ? head : tail;
    part = part * 10 + static_cast<std::uint64_t>(c - '0');
  }
  const U128 value = static_cast<U128>(head) * kPow10[16] + tail;
  Pack(value, text.size(), hi, lo);
  return true;
}

std::size_t ObjectId::FormatDigits(char* out) const noexcept {
  const std::size_t length = static_cast<std::size_t>((hi_ >> kLengthShift) & kLengthMask);
  const U128 value = (static_cast<U128>(hi_ & ((std::uint64_t{1} << kLengthShift) - 1)) << 64) | lo_;
  std::uint64_t low = static_cast<std::uint64_t>(value % kPow10[16]);
  std::uint64_t high = static_cast<std::uint64_t>(value / kPow10[16]);
  char digits[kMaxDigits];
  for (int i = 31; i >= 16; --i) {
    digits[i] = static_cast<char>('0' + low % 10);
    low /= 10;
  }
  for (int i = 15; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + high % 10);
    high /= 10;
  }
  for (std::size_t i = 0; i < length; ++i) out[i] = digits[kMaxDigits - length + i];
  return length;
}

std::size_t ObjectId::size() const noexcept {
  if (IsText()) return OwnedText().size();
  return static_cast<std::size_t>((hi_ >> kLengthShift) & kLengthMask);
}

std::string ObjectId::Text() const {
  std::string text;
  AppendTo(text);
  return text;
}

void ObjectId::AppendTo(std::string& out) const {
  if (IsText()) {
    out += OwnedText();
  } else if (!empty()) {
    char buffer[kMaxDigits];
    out.append(buffer, FormatDigits(buffer));
  }
}

std::size_t ObjectId::Hash() const noexcept {
  if (IsText()) return std::hash<std::string_view>()(OwnedText());
  std::uint64_t h = lo_ ^ (hi_ * 0x9E3779B97F4A7C15ULL);
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ULL;
  h ^= h >> 29;
  return static_cast<std::size_t>(h);
}

bool operator==(const ObjectId& a, const ObjectId& b) noexcept {
  if (a.IsText() || b.IsText()) return a.IsText() && b.IsText() && a.OwnedText() == b.OwnedText();
  return a.hi_ == b.hi_ && a.lo_ == b.lo_;
}

bool operator==(const ObjectId& a, std::string_view text) noexcept {
  if (a.IsText()) return a.OwnedText() == text;
  if (text.empty()) return a.empty();
  std::uint64_t hi = 0;
  std::uint64_t lo = 0;
  return ObjectId::PackDigits(text, hi, lo) && hi == a.hi_ && lo == a.lo_;
}

std::ostream& operator<<(std::ostream& out, const ObjectId& id) { return out << id.Text(); }
