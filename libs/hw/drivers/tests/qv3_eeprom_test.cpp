/*
 * Checks how the EEPROM image's identity bytes become device information, without any simulated
 * instrument. Each test builds raw bytes, passes them to the free functions of the driver and
 * compares the resulting fields. The serial number rule works on the image itself, so it has to
 * run before the generator query and the device information are read from the same bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "drivers/qv3/qv3_eeprom.h"
#include "hardware/hardware_root.h"

namespace korvex::hw {
namespace {

// Multi-byte numbers are stored low byte first; the rate is copied as the host's float
// representation to byte 663, so an image must reach at least byte 666 to hold it.
std::vector<uint8_t> image(uint8_t variant, uint32_t serial, float rate) {
  std::vector<uint8_t> bytes(kQV3EepromImageSize, 0);
  bytes[10] = variant;
  for (int i = 0; i < 4; ++i) bytes[11 + i] = static_cast<uint8_t>(serial >> (8 * i));
  bytes[16] = 3;
  bytes[17] = 0xE8;  // 2024
  bytes[18] = 0x07;
  bytes[19] = 11;
  bytes[21] = 30;
  std::memcpy(bytes.data() + 663, &rate, 4);
  return bytes;
}

TEST(Qv3Eeprom, VariantsNamesFamiliesAndSuffixes) {
  struct Case {
    uint8_t variant;
    float rate;
    const char* name;
    const char* shortName;
    uint32_t family;
    const char* suffix;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {8, 100e6F, "Tavrin QV3", "QV3", 2, "-100"},  {8, 40e6F, "Tavrin QV3", "QV3", 2, "old"},
      {8, nan, "Tavrin QV3", "QV3", 2, "old"},      {12, 5e6F, "VQ-418", "VQ-418", 16, "-5"},
      {15, 25e6F, "Pellorin 3", "PN3", 32, "-25"},  {9, 100e6F, "ZRM5000", "ZRM5000", 1, "old"},
      {10, 50e6F, "ZRM500", "ZRM500", 1, "old"},    {11, 50e6F, "LMS5000", "LMS5000", 4, "old"},
      {13, 50e6F, "Tavrin QV3", "QV3", 128, "old"}, {14, 50e6F, "Tavrin QV3", "QV3", 256, "old"},
      {0, 50e6F, "Tavrin QV3", "QV3", 2, "old"},
  };
  for (const Case& c : cases) {
    DeviceInfo info;
    // A marker that shows whether the suffix was written. A rate of 40 MHz or NaN leaves it in
    // place for variant 8, and variant 9 keeps it even at 100 MHz.
    info.nameSuffix = "old";
    readQV3DeviceInfo(image(c.variant, 1234, c.rate), info);
    EXPECT_EQ(info.name, c.name) << int(c.variant);
    EXPECT_EQ(info.nameShort, c.shortName) << int(c.variant);
    EXPECT_EQ(info.identificationWord, c.family) << int(c.variant);
    EXPECT_EQ(info.nameSuffix, c.suffix) << int(c.variant) << " " << c.rate;
    EXPECT_EQ(info.serialNumber, 1234u);
    EXPECT_EQ(info.calibrationDate, 2024u << 16 | 11 << 8 | 30);
    EXPECT_EQ(info.pcbVersion[0], 3);
    EXPECT_EQ(info.pcbVersion[1], 1);
  }
}

TEST(Qv3Eeprom, SerialNumbersOfTheLmsBatchHaveNoGenerator) {
  // 13238 and 13248 are refused a generator despite variant 8, while 13249, one above, keeps it.
  // 13237 has none because variant 11 is already the LMS5000.
  for (const auto& [serial, variant, generator] : {std::tuple{13240u, uint8_t{0}, false},
                                                   {13238u, uint8_t{8}, false},
                                                   {13248u, uint8_t{8}, false},
                                                   {13249u, uint8_t{8}, true},
                                                   {13237u, uint8_t{11}, false},
                                                   {1u, uint8_t{8}, true}}) {
    std::vector<uint8_t> bytes = image(variant, serial, 50e6F);
    applyQV3SerialNumberVariant(bytes);
    EXPECT_EQ(hasGenerator(bytes), generator) << serial;
    DeviceInfo info;
    readQV3DeviceInfo(bytes, info);
    if (!generator) {
      EXPECT_EQ(info.name, "LMS5000") << serial;
    }
  }
}

// 600 bytes hold the identity but end before the rate at byte 663. On an empty image the generator
// query answers false instead of throwing.
TEST(Qv3Eeprom, AShortImageIsRefused) {
  DeviceInfo info;
  EXPECT_THROW(readQV3DeviceInfo(std::vector<uint8_t>(600, 0), info), std::out_of_range);
  std::vector<uint8_t> empty;
  EXPECT_THROW(applyQV3SerialNumberVariant(empty), std::out_of_range);
  EXPECT_FALSE(hasGenerator(empty));
}

}  // namespace
}  // namespace korvex::hw
