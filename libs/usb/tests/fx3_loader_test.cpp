// SPDX-License-Identifier: GPL-3.0-or-later
// FX3: sections written in 2048-byte pieces, checksum, then the jump.
#include <cstring>

#include "loader_fixture.h"

namespace {

constexpr uint32_t kEntry = 0x40001234;

struct Section {
  uint32_t address;
  std::vector<uint32_t> words;
};

std::vector<uint32_t> bootImage(const std::vector<Section>& sections, int checksumError = 0, bool terminate = true) {
  std::vector<uint32_t> image = {0xB0435943};  // header: not examined
  uint32_t sum = 0;
  for (const Section& s : sections) {
    image.push_back(static_cast<uint32_t>(s.words.size()));
    image.push_back(s.address);
    for (uint32_t w : s.words) {
      image.push_back(w);
      sum += w;
    }
  }
  if (terminate) {
    image.push_back(0);
    image.push_back(kEntry);
    image.push_back(sum + checksumError);
  }
  return image;
}

std::vector<uint32_t> counting(size_t count, uint32_t first) {
  std::vector<uint32_t> words(count);
  for (size_t i = 0; i < count; ++i) words[i] = first + uint32_t(i) * 0x01010101u;
  return words;
}

class Fx3Loader : public LoaderTest<KORVEX_USB_SIM_FX3> {
 protected:
  int32_t load(const std::vector<uint32_t>& image) {
    return korvex_usb_fx3_load_firmware(handle, image.data(), image.size() * 4);
  }
};

TEST_F(Fx3Loader, WritesSectionsInPiecesAndJumps) {
  const uint32_t a = 0x4000FC00;  // the second piece crosses into the next 64 KiB
  const auto words = counting(1000, 0xFFFFFF00);
  ASSERT_EQ(load(bootImage({{a, words}, {0x10000000, {7}}})), 0);
  const std::vector<korvex_usb_sim_control> expected = {
      {0x40, 0xA0, 0xFC00, 0x4000, 2048},
      {0x40, 0xA0, 0x0400, 0x4001, 1952},
      {0x40, 0xA0, 0x0000, 0x1000, 4},
      {0x40, 0xA0, 0x1234, 0x4000, 0},
  };
  EXPECT_EQ(controls(), expected);
  const auto written = memory(a, 4000);
  EXPECT_EQ(std::memcmp(written.data(), words.data(), 4000), 0);
  uint32_t jumped = 0;
  ASSERT_TRUE(korvex_usb_sim_jumped(kPath, &jumped));
  EXPECT_EQ(jumped, kEntry);
}

TEST_F(Fx3Loader, RefusedImagesDoNotJump) {
  const struct {
    const char* name;
    std::vector<uint32_t> image;
  } cases[] = {
      {"checksum off by one", bootImage({{0x100, counting(10, 1)}}, 1)},
      {"no terminating section", bootImage({{0x100, counting(10, 1)}}, 0, false)},
      {"section past the end",
       [] {
         auto image = bootImage({{0x100, counting(10, 1)}});
         image[1] = 1000;
         return image;
       }()},
      {"entry without checksum",
       [] {
         auto image = bootImage({}, 0);
         image.pop_back();
         return image;
       }()},
      {"header only", {0xB0435943}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(load(c.image), -1) << c.name;
    EXPECT_FALSE(korvex_usb_sim_jumped(kPath, nullptr)) << c.name;
  }
}

TEST_F(Fx3Loader, AFailingPieceEndsTheLoadWithItsStatus) {
  korvex_usb_sim_control_fail(kPath, 1, true);
  EXPECT_EQ(load(bootImage({{0x100, counting(1000, 1)}})), -14);
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 2u);
  EXPECT_FALSE(korvex_usb_sim_jumped(kPath, nullptr));
}

TEST_F(Fx3Loader, LengthIsInBytesAndNeverReadPast) {
  auto image = bootImage({{0x100, counting(4, 1)}});
  // A length that stops inside the checksum word leaves the image unterminated.
  EXPECT_EQ(korvex_usb_fx3_load_firmware(handle, image.data(), image.size() * 4 - 1), -1);
  EXPECT_FALSE(korvex_usb_sim_jumped(kPath, nullptr));
}

}  // namespace
