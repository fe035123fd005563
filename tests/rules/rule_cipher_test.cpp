/*
 * Checks RuleCipher, its hex block helpers and where its key comes from. Enciphering and
 * deciphering are compared with a known CBC result. One cipher object keeps its chain across
 * successive Encipher calls until Restart. Input that is not a whole number of 8-byte blocks is
 * refused. RuleCipherKey::FromSettings reads two APPLICATION settings and falls back to the
 * BuiltIn pair when they are absent or unusable. The fixture sends the log to a fresh file for
 * each test and removes both settings afterwards, because SettingsStore is a single shared
 * instance.
 */
#include "rules/RuleCipher.h"

#include <gtest/gtest.h>

#include <string>

#include "base/AppLog.h"
#include "base/SettingsStore.h"
#include "common/TestEnv.h"

namespace {

// Turns each pair of hex digits into one byte. Because the loop needs i + 1 < size, a trailing odd
// digit is dropped, so "ABC" gives the single byte 0xAB.
std::string Bytes(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// Both texts must be exactly 16 hex digits, because the optionals from ParseHexBlock are
// dereferenced without a check.
RuleCipherKey KeyOf(std::string_view key, std::string_view iv) { return {*ParseHexBlock(key), *ParseHexBlock(iv)}; }

// The DES-CBC example of FIPS 81: the rule files must be readable by any standard implementation.
TEST(RuleCipherTest, MatchesTheStandardCbcExample) {
  const RuleCipherKey key = KeyOf("0123456789ABCDEF", "1234567890ABCDEF");
  const std::string plain = "Now is the time for all ";
  const std::string expected = Bytes("E5C7CDDE872BF27C43E934008C389C0F683788499A7C05F6");

  RuleCipher cipher(key);
  std::string enciphered;
  ASSERT_TRUE(cipher.Encipher(plain, &enciphered));
  EXPECT_EQ(enciphered, expected);

  // A second object does the deciphering, so its chain starts from the IV and not from the block
  // where enciphering stopped.
  RuleCipher decipher(key);
  std::string deciphered;
  ASSERT_TRUE(decipher.Decipher(enciphered, &deciphered));
  EXPECT_EQ(deciphered, plain);
}

TEST(RuleCipherTest, ChainCarriesOverBetweenPiecesUntilRestart) {
  RuleCipher whole(RuleCipherKey::BuiltIn());
  std::string all;
  const std::string plain(64, 'A');  // equal blocks: only the chain makes them differ
  whole.Encipher(plain, &all);
  EXPECT_NE(all.substr(0, 8), all.substr(8, 8));

  RuleCipher pieces(RuleCipherKey::BuiltIn());
  std::string parts;
  // 24 bytes is three whole blocks. The second call goes on from the last ciphertext block of the
  // first and appends to parts, so both pieces together equal the single 64-byte result.
  pieces.Encipher(plain.substr(0, 24), &parts);
  pieces.Encipher(plain.substr(24), &parts);
  EXPECT_EQ(parts, all);

  // Restart sets the chain back to the IV, so the same plaintext gives the same bytes as a fresh
  // object.
  pieces.Restart();
  std::string again;
  pieces.Encipher(plain, &again);
  EXPECT_EQ(again, all);
}

TEST(RuleCipherTest, RefusesPiecesThatAreNotWholeBlocks) {
  RuleCipher cipher(RuleCipherKey::BuiltIn());
  std::string out = "kept";
  // 1030 bytes is 128 blocks and 6 bytes over, and "1234567" is one byte short of a block. Both
  // return false, and the check below shows nothing partial was appended to out.
  EXPECT_FALSE(cipher.Decipher(std::string(1030, 'x'), &out));
  EXPECT_FALSE(cipher.Encipher("1234567", &out));
  EXPECT_EQ(out, "kept");
}

TEST(RuleCipherTest, ParsesHexBlocks) {
  struct Case {
    std::string text;
    bool valid;
  };
  // Only exactly 16 hex digits, in either case, give a value. Fifteen or seventeen digits, a
  // letter outside hex, the empty string or a leading blank give none.
  for (const Case& c : {Case{"0123456789abcdef", true}, Case{"0123456789ABCDEF", true}, Case{"0123456789ABCDE", false},
                        Case{"0123456789ABCDEF0", false}, Case{"0123456789ABCDEG", false}, Case{"", false},
                        Case{" 123456789ABCDEF", false}}) {
    const auto block = ParseHexBlock(c.text);
    EXPECT_EQ(block.has_value(), c.valid) << c.text;
    if (block) {
      // HexBlock prints upper case whatever case was read.
      EXPECT_EQ(HexBlock(*block), "0123456789ABCDEF");
    }
  }
}

class RuleCipherSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppLog::ResetForTest();
    logPath_ = testenv::MakeFolder("cipher-settings") + "/app.log";
    AppLog::SetFixedPath(logPath_);
  }
  void TearDown() override {
    SettingsStore::Instance().Remove("APPLICATION", "RuleFileKey");
    SettingsStore::Instance().Remove("APPLICATION", "RuleFileIV");
    AppLog::ResetForTest();
  }
  std::string logPath_;
};

TEST_F(RuleCipherSettingsTest, KeyAndVectorComeFromTheSettingsWhenGiven) {
  // With neither setting written, FromSettings yields the built-in key.
  EXPECT_EQ(HexBlock(RuleCipherKey::FromSettings().key), HexBlock(RuleCipherKey::BuiltIn().key));
  SettingsStore::Instance().SetString("APPLICATION", "RuleFileKey", "133457799BBCDFF1");
  SettingsStore::Instance().SetString("APPLICATION", "RuleFileIV", "0000000000000001");
  const RuleCipherKey key = RuleCipherKey::FromSettings();
  EXPECT_EQ(HexBlock(key.key), "133457799BBCDFF1");
  EXPECT_EQ(HexBlock(key.iv), "0000000000000001");
}

// A rejected key and an IV that is not hex both send the whole pair back to the built-in one, not
// just the failing half. The log names each setting, and for the IV it quotes the text it got.
TEST_F(RuleCipherSettingsTest, UnusableSettingsFallBackToTheBuiltInPairAndAreLogged) {
  SettingsStore::Instance().SetString("APPLICATION", "RuleFileKey", "0101010101010101");  // a weak DES key
  SettingsStore::Instance().SetString("APPLICATION", "RuleFileIV", "not hex");
  const RuleCipherKey key = RuleCipherKey::FromSettings();
  EXPECT_EQ(HexBlock(key.key), HexBlock(RuleCipherKey::BuiltIn().key));
  EXPECT_EQ(HexBlock(key.iv), HexBlock(RuleCipherKey::BuiltIn().iv));
  // The log can be read here only because SetUp fixed its path.
  const std::string log = testenv::ReadFile(logPath_);
  EXPECT_NE(log.find("APPLICATION/RuleFileKey"), std::string::npos) << log;
  EXPECT_NE(log.find("APPLICATION/RuleFileIV \"not hex\""), std::string::npos) << log;
}

}  // namespace
