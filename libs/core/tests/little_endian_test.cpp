#include <gtest/gtest.h>

#include <cstdint>

#include "little_endian.h"

namespace {

// Bytes whose every position shows, with the top bit set in the last one of each width: a reader
// that extended a sign or shifted into an int would get the high bytes wrong.
constexpr uint8_t kBytes[] = {0x01, 0x82, 0x03, 0x84, 0x05, 0x06, 0x07, 0x88};

TEST(LittleEndian, TheFirstByteIsTheLeastSignificant) {
  EXPECT_EQ(korvex::readLittleEndian<uint8_t>(kBytes), 0x01u);
  EXPECT_EQ(korvex::readLe16(kBytes), 0x8201u);
  EXPECT_EQ(korvex::readLe32(kBytes), 0x84038201u);
  EXPECT_EQ(korvex::readLittleEndian<uint64_t>(kBytes), 0x8807060584038201u);
  EXPECT_EQ(korvex::readLe16(kBytes + 1), 0x0382u) << "no alignment needed";
}

struct PartCase {
  size_t count;
  uint32_t value;
};
const PartCase kParts[] = {{0, 0}, {1, 0x01}, {2, 0x8201}, {3, 0x038201}, {4, 0x84038201}};

TEST(LittleEndian, ReadsTheFirstBytesOfALongerValue) {
  for (const PartCase& c : kParts) EXPECT_EQ(korvex::readLittleEndian<uint32_t>(kBytes, c.count), c.value) << c.count;
}

static_assert(korvex::readLe32(kBytes) == 0x84038201u, "usable in constant expressions");

}  // namespace
