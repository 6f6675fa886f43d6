// SPDX-License-Identifier: GPL-3.0-or-later
// Intel HEX records: text, binary form and memory images.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "hardware/intel_hex.h"

namespace {

using namespace korvex::hw;

const char* const kText =
    ":0300300002337A1E\n"
    ":10010000214601360121470136007EFE09D2190140\n"
    ":00000001FF";

TEST(IntelHex, TextParsesWhateverTheLineEnds) {
  const std::string forms[] = {
      kText,
      std::string(kText) + "\n",
      "\n\n  " + std::string(kText) + "\r\n\r\n",
      ":0300300002337A1E\r\n:10010000214601360121470136007EFE09D2190140\r\n\t:00000001FF\r\n",
  };
  for (const std::string& text : forms) {
    const IntelHexRecords records = parseIntelHexText(text);
    ASSERT_EQ(records.size(), 3u) << text;
    EXPECT_EQ(records[0].address, 0x0030);
    EXPECT_EQ(records[0].type, 0);
    EXPECT_EQ(records[0].data, (std::vector<uint8_t>{0x02, 0x33, 0x7A}));
    EXPECT_EQ(records[0].checksum, 0x1E);
    EXPECT_EQ(records[1].data.size(), 16u);
    EXPECT_EQ(records[2].address, 0);
    EXPECT_EQ(records[2].type, 1);
    EXPECT_TRUE(records[2].data.empty());
    EXPECT_EQ(records[2].checksum, 0xFF);
  }
}

TEST(IntelHex, TextErrors) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {":0300300002337A1F", "Invalid checksum"},
      {":0300300002337A1E0", ""},  // even length
      {":00000001F", ""},          // too short
      {"0300300002337A1E0", "Hex record doesn't start with a colon"},
      {":03003000G2337A1E", ""},  // not a hex digit
      {":0A003000023303", ""},    // more data bytes than the line holds
  };
  for (const auto& c : cases) {
    try {
      parseIntelHexText(c.text);
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message) << c.text;
    }
  }
}

TEST(IntelHex, BinaryRoundTrip) {
  const IntelHexRecords records = parseIntelHexText(kText);
  const std::vector<uint8_t> binary = encodeIntelHexBinary(records);
  EXPECT_EQ(binary.size(), 8u + 21u + 5u);
  EXPECT_EQ(std::vector<uint8_t>(binary.begin(), binary.begin() + 8),
            (std::vector<uint8_t>{0x03, 0x00, 0x30, 0x00, 0x02, 0x33, 0x7A, 0x1E}));
  const IntelHexRecords decoded = decodeIntelHexBinary(binary);
  ASSERT_EQ(decoded.size(), 3u);
  EXPECT_EQ(decoded[1].data, records[1].data);
  EXPECT_TRUE(decodeIntelHexBinary({}).empty());

  std::vector<uint8_t> cut = binary;
  cut.pop_back();
  EXPECT_THROW(decodeIntelHexBinary(cut), std::out_of_range);
  std::vector<uint8_t> corrupt = binary;
  corrupt[4] ^= 0x40;
  EXPECT_THROW(decodeIntelHexBinary(corrupt), std::runtime_error);
}

TEST(IntelHex, ImagesFollowAddressRecords) {
  const IntelHexRecord high{0x0010, 0, {1, 2}, 0};
  const IntelHexRecord low{0x0000, 0, {3}, 0};
  EXPECT_EQ(buildIntelHexImage({high, low}), buildIntelHexImage({low, high}));
  EXPECT_EQ(buildIntelHexImage({low, high}).size(), 0x12u);

  const IntelHexRecord linear{0, 4, {0x00, 0x01}, 0};
  const auto image = buildIntelHexImage({linear, {0x0004, 0, {0xAB}, 0}});
  ASSERT_EQ(image.size(), 0x10005u);
  EXPECT_EQ(image[0x10004], 0xAB);

  const IntelHexRecord segment{0, 2, {0x10, 0x00}, 0};
  EXPECT_EQ(buildIntelHexImage({segment, {0x0001, 0, {0xCD}, 0}}).size(), 0x10002u);
  EXPECT_EQ(buildIntelHexImage({low, {0, 1, {}, 0}, high}).size(), 1u);  // nothing after the end record
  EXPECT_THROW(buildIntelHexImage({{0, 3, {0, 0, 0, 0}, 0}}), std::runtime_error);
}

TEST(IntelHex, ReadsAFile) {
  const std::string path = ::testing::TempDir() + "intel_hex_test.hex";
  std::ofstream(path) << kText;
  EXPECT_EQ(readIntelHexFile(path).size(), 3u);
  std::remove(path.c_str());
  EXPECT_THROW(readIntelHexFile(path), std::ios_base::failure);
}

}  // namespace
