#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "usb/authentication_settings.h"
#include "usb/eeprom_cipher.h"
#include "usb/tests/eeprom_cipher_writer.h"

namespace korvex::hw {
namespace {

using usb_testing::encipher;

TEST(EepromCipher, DeciphersWhatTheFormatEnciphers) {
  const std::string phrase = getAuthenticationSettings().eepromPassPhrase;
  std::vector<uint8_t> plain(64);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 5 + 1);
  const std::vector<uint8_t> cipher = encipher(phrase, plain);
  std::vector<uint8_t> out(cipher.size());
  size_t length = 0;
  ASSERT_TRUE(decipherEepromBlock(phrase.c_str(), cipher.data(), cipher.size(), out.data(), &length));
  EXPECT_EQ(length, 64u);
  EXPECT_EQ(out, plain);
  // In place, and with another phrase giving something else.
  std::vector<uint8_t> inPlace = cipher;
  ASSERT_TRUE(decipherEepromBlock(phrase.c_str(), inPlace.data(), inPlace.size(), inPlace.data(), nullptr));
  EXPECT_EQ(inPlace, plain);
  ASSERT_TRUE(decipherEepromBlock("abc", cipher.data(), cipher.size(), out.data(), nullptr));
  EXPECT_NE(out, plain);
}

TEST(EepromCipher, TheChainRunsOverAllEarlierBlocks) {
  std::vector<uint8_t> cipher(16, 0x3C);  // two identical blocks
  std::vector<uint8_t> out(16);
  ASSERT_TRUE(decipherEepromBlock("kvx", cipher.data(), cipher.size(), out.data(), nullptr));
  EXPECT_NE(std::vector<uint8_t>(out.begin(), out.begin() + 8), std::vector<uint8_t>(out.begin() + 8, out.end()));
  // Standard CBC would chain on the previous block only; here a third block
  // equal to the first two deciphers as if chained on their XOR (zero).
  std::vector<uint8_t> three(24, 0x3C), outThree(24);
  ASSERT_TRUE(decipherEepromBlock("kvx", three.data(), three.size(), outThree.data(), nullptr));
  std::vector<uint8_t> one(8, 0x3C), outOne(8);
  ASSERT_TRUE(decipherEepromBlock("kvx", one.data(), one.size(), outOne.data(), nullptr));
  EXPECT_EQ(std::vector<uint8_t>(outThree.begin() + 16, outThree.end()), outOne);
}

TEST(EepromCipher, EdgeLengthsAndArguments) {
  size_t length = 99;
  EXPECT_TRUE(decipherEepromBlock("kvx", nullptr, 0, nullptr, &length));
  EXPECT_EQ(length, 0u);
  uint8_t data[12] = {};
  EXPECT_FALSE(decipherEepromBlock("kvx", data, 12, data, nullptr));
  EXPECT_FALSE(decipherEepromBlock(nullptr, data, 8, data, nullptr));
  EXPECT_FALSE(decipherEepromBlock("kvx", nullptr, 8, data, nullptr));
}

TEST(EepromCipher, TheStartBlockIsASetting) {
  const std::vector<uint8_t> cipher(8, 0x11);
  std::vector<uint8_t> before(8), after(8);
  ASSERT_TRUE(decipherEepromBlock("kvx", cipher.data(), 8, before.data(), nullptr));
  AuthenticationSettings settings = getAuthenticationSettings();
  settings.eepromStartBlock[0] ^= 1;
  setAuthenticationSettings(settings);
  ASSERT_TRUE(decipherEepromBlock("kvx", cipher.data(), 8, after.data(), nullptr));
  resetAuthenticationSettings();
  EXPECT_NE(before, after);
}

}  // namespace
}  // namespace korvex::hw
