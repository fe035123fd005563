// RuleCipher: DES in CBC mode (FIPS 46-3, FIPS 81) for the enciphered rule
// files, in both directions.
//
// Key and initialisation vector: the settings APPLICATION/RuleFileKey and
// APPLICATION/RuleFileIV, each 16 hexadecimal digits (8 bytes); a missing
// value uses the built-in one, and a value that is not 16 hex digits (or a
// weak DES key) is logged and replaced by the built-in one. Whoever writes rule
// files must use the pair that reads them.
//
// No padding is added or removed: every piece given to Encipher or Decipher
// must be a multiple of 8 bytes long. The chaining value carries over from one
// call to the next until Restart().
#pragma once

#include <nettle/des.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

using DesBlock = std::array<std::uint8_t, 8>;

struct RuleCipherKey {
  DesBlock key{};
  DesBlock iv{};

  static RuleCipherKey BuiltIn();
  static RuleCipherKey FromSettings();
};

// "0123456789ABCDEF" -> 8 bytes; nullopt unless exactly 16 hex digits.
std::optional<DesBlock> ParseHexBlock(std::string_view text);
// 8 bytes -> 16 upper-case hex digits.
std::string HexBlock(const DesBlock& block);

class RuleCipher {
 public:
  explicit RuleCipher(const RuleCipherKey& key);

  // Starts a new chain at the initialisation vector.
  void Restart() { chain_ = iv_; }

  // Appends the result to *out and continues the chain. False, appending
  // nothing, when data's length is not a multiple of 8.
  bool Encipher(std::string_view data, std::string* out);
  bool Decipher(std::string_view data, std::string* out);

 private:
  des_ctx ctx_{};
  DesBlock iv_{};
  DesBlock chain_{};
};
