// Value: one bound parameter or bulk value: NULL, text or 64-bit integer.
//
// A Value does not own its text: the bytes must stay valid until the call
// that receives it returns (a temporary std::string in the argument list of
// that call is fine; a Value kept beyond it is not).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace sql {

struct Null {};
inline constexpr Null kNullValue{};

class Value {
 public:
  enum class Kind { kNull, kText, kInt };

  Value() = default;
  Value(Null) {}
  Value(std::string_view text) : kind_(Kind::kText), text_(text) {}
  Value(const std::string& text) : kind_(Kind::kText), text_(text) {}
  Value(const char* text) : kind_(Kind::kText), text_(text) {}
  template <typename T, typename = std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
  Value(T number) : kind_(Kind::kInt), number_(static_cast<std::int64_t>(number)) {}

  Kind kind() const { return kind_; }
  bool IsNull() const { return kind_ == Kind::kNull; }
  std::string_view text() const { return text_; }
  std::int64_t number() const { return number_; }

 private:
  Kind kind_ = Kind::kNull;
  std::string_view text_;
  std::int64_t number_ = 0;
};

// A value for a named placeholder (":name" in the statement text).
struct NamedValue {
  std::string_view name;  // without the ':'
  Value value;
};

}  // namespace sql
