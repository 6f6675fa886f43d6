// SPDX-License-Identifier: GPL-3.0-or-later
// FX2: CPU reset, re-enumeration and the two-stage firmware load.
#include <cstdio>
#include <string>

#include "loader_fixture.h"

namespace {

struct Record {
  uint16_t address;
  uint8_t type;
  std::vector<uint8_t> data;
};

std::vector<uint8_t> recordBytes(const Record& r) {
  std::vector<uint8_t> bytes = {uint8_t(r.data.size()), uint8_t(r.address >> 8), uint8_t(r.address), r.type};
  for (uint8_t b : r.data) bytes.push_back(b);
  unsigned sum = 0;
  for (uint8_t b : bytes) sum += b;
  bytes.push_back(uint8_t(-sum));
  return bytes;
}

std::vector<uint8_t> binaryImage(const std::vector<Record>& records) {
  std::vector<uint8_t> image;
  for (const Record& r : records) {
    const auto bytes = recordBytes(r);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  return image;
}

std::string textImage(const std::vector<Record>& records) {
  std::string text = "\r\n";
  for (const Record& r : records) {
    text += ':';
    for (uint8_t b : recordBytes(r)) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02X", b);
      text += hex;
    }
    text += "\r\n\n";
  }
  return text;
}

const std::vector<Record> kClient = {
    {0x0000, 0, {0x02, 0x01, 0x00}},
    {0x3000, 0, {0xAA, 0xBB, 0xCC, 0xDD}},
    {0x0100, 0, {0x11, 0x22}},
    {0x0000, 1, {}},
    {0x0200, 0, {0x99}},  // after the end record: ignored
};

constexpr korvex_usb_sim_control kHold = {0x40, 0xA0, 0xE600, 0, 1};

class Fx2Loader : public LoaderTest<KORVEX_USB_SIM_FX2> {
 protected:
  // The transfers after the first-stage loader's records, which end at the first release.
  std::vector<korvex_usb_sim_control> clientTransfers() {
    const auto all = controls();
    size_t release = 1;
    while (release < all.size() && !(all[release].value == 0xE600 && controlData(release) == std::vector<uint8_t>{0}))
      ++release;
    return {all.begin() + std::min(release + 1, all.size()), all.end()};
  }

  void expectClientLoaded() {
    const auto all = controls();
    ASSERT_GT(all.size(), 2u);
    EXPECT_EQ(all[0], kHold);
    EXPECT_EQ(controlData(0), std::vector<uint8_t>{1});
    for (size_t i = 1; all[i].value != 0xE600; ++i) {
      EXPECT_EQ(all[i].request, 0xA0) << i;
      EXPECT_LE(all[i].value + all[i].length, 0x0404) << i;
    }
    const std::vector<korvex_usb_sim_control> expected = {
        {0x40, 0xA3, 0x3000, 0, 4}, kHold, {0x40, 0xA0, 0x0000, 0, 3}, {0x40, 0xA0, 0x0100, 0, 2}, kHold};
    EXPECT_EQ(clientTransfers(), expected);
    EXPECT_EQ(memory(0x3000, 4), (std::vector<uint8_t>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(memory(0x0000, 3), (std::vector<uint8_t>{0x02, 0x01, 0x00}));
    EXPECT_EQ(memory(0x0100, 2), (std::vector<uint8_t>{0x11, 0x22}));
    EXPECT_EQ(memory(0x0200, 1), std::vector<uint8_t>{0});
    EXPECT_EQ(memory(0xE600, 1), std::vector<uint8_t>{0});  // running the client firmware
  }
};

TEST_F(Fx2Loader, ResetHoldsAndReleasesTheCpu) {
  ASSERT_EQ(korvex_usb_fx2_reset(handle), 0);
  EXPECT_EQ(controls(), (std::vector<korvex_usb_sim_control>{kHold, kHold}));
  EXPECT_EQ(controlData(0), std::vector<uint8_t>{1});
  EXPECT_EQ(controlData(1), std::vector<uint8_t>{0});
  korvex_usb_sim_control_fail(kPath, 0, false);
  EXPECT_EQ(korvex_usb_fx2_reset(handle), -1);
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 3u);
}

TEST_F(Fx2Loader, Renumerate) {
  ASSERT_EQ(korvex_usb_fx2_renumerate(handle), 0);
  EXPECT_EQ(controls(), (std::vector<korvex_usb_sim_control>{{0x40, 0xD2, 0, 0, 0}}));
}

TEST_F(Fx2Loader, LoadsBinaryRecordsInTwoStages) {
  const auto image = binaryImage(kClient);
  ASSERT_EQ(korvex_usb_fx2_load_firmware(handle, image.data(), image.size()), 0);
  expectClientLoaded();
}

TEST_F(Fx2Loader, LoadsIntelHexTextAlike) {
  const std::string text = textImage(kClient);
  ASSERT_EQ(text.find("\r\n:"), 0u);
  const std::string image = text.substr(2);  // text images start with the colon
  ASSERT_EQ(korvex_usb_fx2_load_firmware(handle, image.data(), image.size()), 0);
  expectClientLoaded();
}

TEST_F(Fx2Loader, InternalOnlyImageSendsNoLoaderWrites) {
  const auto image = binaryImage({{0x0000, 0, {1, 2}}, {0x0000, 1, {}}});
  ASSERT_EQ(korvex_usb_fx2_load_firmware(handle, image.data(), image.size()), 0);
  EXPECT_EQ(clientTransfers(), (std::vector<korvex_usb_sim_control>{kHold, {0x40, 0xA0, 0x0000, 0, 2}, kHold}));
}

TEST_F(Fx2Loader, RefusesABadImageBeforeSendingAnything) {
  auto badChecksum = binaryImage(kClient);
  badChecksum[5] ^= 1;
  auto cutShort = binaryImage(kClient);
  cutShort.pop_back();
  const auto segmentRecord = binaryImage({{0x0000, 2, {0x10, 0x00}}, {0x0000, 0, {1}}, {0x0000, 1, {}}});
  std::string badText = textImage(kClient).substr(2);
  badText[3] = 'G';
  const std::string noColonLine = ":00000001FF\n0300000002010000\n";
  const auto noEndRecord = binaryImage({kClient[0], kClient[1], kClient[2]});
  const std::string textWithoutEnd = textImage({kClient[0]}).substr(2);
  const struct {
    const char* name;
    std::vector<uint8_t> image;
  } cases[] = {
      {"checksum", badChecksum},
      {"cut short", cutShort},
      {"segment record", segmentRecord},
      {"bad hex digit", std::vector<uint8_t>(badText.begin(), badText.end())},
      {"line without colon", std::vector<uint8_t>(noColonLine.begin(), noColonLine.end())},
      {"no end record", noEndRecord},
      {"zero bytes: empty data records without an end", std::vector<uint8_t>(5000, 0)},
      {"text without an end record", std::vector<uint8_t>(textWithoutEnd.begin(), textWithoutEnd.end())},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(korvex_usb_fx2_load_firmware(handle, c.image.data(), c.image.size()), -1) << c.name;
    EXPECT_EQ(korvex_usb_sim_control_count(kPath), 0u) << c.name;
  }
}

TEST_F(Fx2Loader, AFailingTransferEndsTheLoadWithItsStatus) {
  const auto image = binaryImage(kClient);
  korvex_usb_sim_control_fail(kPath, 3, true);
  EXPECT_EQ(korvex_usb_fx2_load_firmware(handle, image.data(), image.size()), -14);
  EXPECT_EQ(korvex_usb_sim_control_count(kPath), 4u);
}

TEST_F(Fx2Loader, OnlyOurFirstStageLoaderAnswersTheLoaderRequest) {
  const auto image = binaryImage(kClient);
  ASSERT_EQ(korvex_usb_fx2_load_firmware(handle, image.data(), image.size()), 0);
  // Any other program released from reset leaves 0xA3 unanswered.
  uint8_t hold = 1, release = 0, program[3] = {0x02, 0x00, 0x80}, data[2] = {0x55, 0x66};
  ASSERT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 0xA0, 0xE600, 0, &hold, 1), 0);
  ASSERT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 0xA0, 0x0000, 0, program, 3), 0);
  ASSERT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 0xA0, 0xE600, 0, &release, 1), 0);
  EXPECT_EQ(korvex_usb_control_transfer(handle, 0, 2, 0, 0xA3, 0x4000, 0, data, 2), -1);
  EXPECT_EQ(memory(0x4000, 2), std::vector<uint8_t>(2, 0));
}

TEST_F(Fx2Loader, EmptyImageStillCyclesTheCpu) {
  ASSERT_EQ(korvex_usb_fx2_load_firmware(handle, nullptr, 0), 0);
  EXPECT_EQ(clientTransfers(), (std::vector<korvex_usb_sim_control>{kHold, kHold}));
}

}  // namespace
