#include "rules/RuleCipher.h"

#include <nettle/cbc.h>

#include "base/AppLog.h"
#include "base/SettingsStore.h"

namespace {

// The built-in pair; rule files shipped with the program are enciphered with it.
constexpr DesBlock kBuiltInKey = {'Q', 'V', '7', 'R', '2', 'K', '9', 'M'};
constexpr DesBlock kBuiltInIv = {0x51, 0x1E, 0x8C, 0x27, 0xD4, 0x63, 0xB0, 0x9A};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Nettle's cipher callback shape.
void DesEncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  des_encrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}
void DesDecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
  des_decrypt(static_cast<const des_ctx*>(ctx), length, dst, src);
}

bool IsWeakKey(const DesBlock& key) {
  des_ctx ctx;
  return des_set_key(&ctx, key.data()) == 0;
}

DesBlock BlockSetting(const char* name, const DesBlock& fallback, bool isKey) {
  const std::string text = SettingsStore::Instance().GetString("APPLICATION", name);
  if (text.empty()) return fallback;
  const std::optional<DesBlock> block = ParseHexBlock(text);
  if (!block || (isKey && IsWeakKey(*block))) {
    AppLog::Instance().Write(std::string("Setting APPLICATION/") + name + " \"" + text +
                             "\" is not 16 hexadecimal digits of a usable DES block; the built-in value is used.");
    return fallback;
  }
  return *block;
}

}  // namespace

RuleCipherKey RuleCipherKey::BuiltIn() { return RuleCipherKey{kBuiltInKey, kBuiltInIv}; }

RuleCipherKey RuleCipherKey::FromSettings() {
  return RuleCipherKey{BlockSetting("RuleFileKey", kBuiltInKey, true), BlockSetting("RuleFileIV", kBuiltInIv, false)};
}

std::optional<DesBlock> ParseHexBlock(std::string_view text) {
  if (text.size() != 16) return std::nullopt;
  DesBlock block{};
  for (std::size_t i = 0; i < block.size(); ++i) {
    const int high = HexDigit(text[2 * i]);
    const int low = HexDigit(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    block[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return block;
}

std::string HexBlock(const DesBlock& block) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::uint8_t byte : block) {
    text.push_back(kDigits[byte >> 4]);
    text.push_back(kDigits[byte & 0x0F]);
  }
  return text;
}

RuleCipher::RuleCipher(const RuleCipherKey& key) : iv_(key.iv), chain_(key.iv) {
  // Weak keys are refused where keys are read from settings; an explicit one is used as given.
  des_set_key(&ctx_, key.key.data());
}

bool RuleCipher::Encipher(std::string_view data, std::string* out) {
  if (data.size() % DES_BLOCK_SIZE != 0) return false;
  const std::size_t start = out->size();
  out->resize(start + data.size());
  cbc_encrypt(&ctx_, &DesEncryptBlocks, DES_BLOCK_SIZE, chain_.data(), data.size(),
              reinterpret_cast<std::uint8_t*>(out->data() + start), reinterpret_cast<const std::uint8_t*>(data.data()));
  return true;
}

bool RuleCipher::Decipher(std::string_view data, std::string* out) {
  if (data.size() % DES_BLOCK_SIZE != 0) return false;
  const std::size_t start = out->size();
  out->resize(start + data.size());
  cbc_decrypt(&ctx_, &DesDecryptBlocks, DES_BLOCK_SIZE, chain_.data(), data.size(),
              reinterpret_cast<std::uint8_t*>(out->data() + start), reinterpret_cast<const std::uint8_t*>(data.data()));
  return true;
}
