// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 family's models and info block: what the factory makes of a
// plugged instrument, and which damaged blocks it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "api/library_globals.h"
#include "devicemodel/hardware_exceptions.h"
#include "drivers/tests/qv6_driver_fixture.h"
#include "hardware/verifiers/qv6_verifier.h"

namespace korvex::hw::usb_testing {
namespace {

// Checks how an instrument's info block turns into a driver. A chunk tree from qv6InfoTree() is
// edited, the instrument is plugged and created from it, and the device info, capabilities and raw
// ranges are compared with the bytes that went in. The tree is shared with the fixture, so an edit
// has to come before build() or plugFresh(). Structural damage must end in ENoCalibration, while
// an unusable ohm record only costs its channel the ohm coupling. Two tests stand apart: one
// compares the models with their lookups, the other loads firmware into a simulated device.
TEST(Qv6Models, EveryMemberHasItsRecordAndDescriptor) {
  struct Row {
    const DeviceModelInfo& (*accessor)();
    uint32_t productId;
    const char* name;
    const char* shortName;
    uint16_t usbProductId;
  };
  // The two ids are not interchangeable: findUsbDeviceModel() takes the USB one, such as 0x21, and
  // productNameQV6() the other, such as 25.
  const Row rows[] = {
      {deviceInfoQV6, 24, "Tavrin QV6", "QV6", 0x20},
      {deviceInfoQV6D, 25, "Tavrin QV6 DIFF", "QV6D", 0x21},
      {deviceInfoZRM610004D, 31, "ZRM610004D", "ZRM610004D", 0x23},
      {deviceInfoZRM605004D, 32, "ZRM605004D", "ZRM605004D", 0x24},
      {deviceInfoRZ6, 34, "Zephlyn RZ6", "RZ6", 0x25},
      {deviceInfoRZ6D, 36, "Zephlyn RZ6 DIFF", "RZ6D", 0x26},
      {deviceInfoZRM610004DW, 37, "ZRM610004DW", "ZRM610004DW", 0x27},
      {deviceInfoZRM605004DW, 38, "ZRM605004DW", "ZRM605004DW", 0x28},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const DeviceModelInfo& model = row.accessor();
    EXPECT_EQ(&model, &row.accessor());  // built once
    EXPECT_EQ(model.productId, row.productId);
    EXPECT_EQ(model.name, row.name);
    EXPECT_EQ(model.shortName, row.shortName);
    EXPECT_EQ(model.descriptorWord, 1u);
    // A fatal check, because the following lines dereference the pointer.
    ASSERT_NE(model.usbInfo, nullptr);
    EXPECT_EQ(model.usbInfo->usbProductId, row.usbProductId);
    EXPECT_EQ(model.usbInfo->firmwareVersionRequired.toString(), "1.1.8.0");
    // Compares addresses, so the USB lookup has to return the accessor's own object and not an
    // equal copy.
    EXPECT_EQ(findUsbDeviceModel(row.usbProductId), &model);
    EXPECT_EQ(productNameQV6(row.productId, false), row.name);
    EXPECT_EQ(productNameQV6(row.productId, true), row.shortName);
  }
  // Neither 22 nor 0 is in the rows: an id without a model gives an empty string.
  EXPECT_EQ(productNameQV6(22, true), "");
  EXPECT_EQ(productNameQV6(0, false), "");
}

using Qv6InfoBlockTest = Qv6DriverTest;

// A placeholder FX3 boot image: one section of two words, the entry and the checksum.
PackedImage bootImage(uint32_t entry) {
  // The 2 is the section's length in words and 0x40000000 its load address; the 0 after the two
  // data words ends the sections. The checksum is the sum of the data words, 0x11111111 +
  // 0x22222222, so it has to follow a change to them.
  const std::vector<uint32_t> words = {0xB0435943, 2, 0x40000000, 0x11111111, 0x22222222, 0, entry, 0x33333333};
  return packImage(bytesOf(words));
}

TEST_F(Qv6InfoBlockTest, TheFirmwareLoaderTakesTheImageSelectedAtEachUse) {
  const PackedImage standard = bootImage(0x40000000);
  const PackedImage alternative = bootImage(0x40001000);
  installImage(kImageQV6Firmware, standard.descriptor());
  installImage(kImageQV6FirmwareAlternative, alternative.descriptor());
  const korvex_usb_sim_device device = simInstrument(kPath, kUsbQv6D, true, 0x0100);
  ASSERT_EQ(korvex_usb_sim_plug(&device), 0);
  ASSERT_EQ(korvex_usb_update_device_list(), 0);
  const auto usbio = openUsb(kUsbQv6D);
  const DeviceInfoUSB& descriptor = *deviceInfoQV6D().usbInfo;
  EXPECT_FALSE(descriptor.isFirmwareLoaded(usbio));
  // Both images stay installed while the selection changes, so a choice made once and kept would
  // fail the second pass. False comes last and leaves the standard image selected for the check
  // after the loop.
  for (const bool selected : {true, false}) {
    SCOPED_TRACE(selected);
    qv6AlternativeFirmwareSelected().store(selected);
    ASSERT_TRUE(descriptor.loadFirmware(usbio));
    uint32_t entry = 0;
    // The entry differs between the two images, so the address the simulated device jumped to
    // tells which one was loaded.
    ASSERT_TRUE(korvex_usb_sim_jumped(kPath, &entry));
    EXPECT_EQ(entry, selected ? 0x40001000u : 0x40000000u);
  }
  // The standard image is still the selected one, so the load fails without it although the
  // alternative is installed: there is no fallback.
  removeImage(kImageQV6Firmware);
  EXPECT_FALSE(descriptor.loadFirmware(usbio));
  removeImage(kImageQV6FirmwareAlternative);
}

TEST_F(Qv6InfoBlockTest, TheInfoBlockNamesTheInstrumentAndLimitsItsCapabilities) {
  const HardwareOscilloscopeQV6& scope = build();
  const DeviceInfo& device = scope.getDeviceInfo();
  EXPECT_EQ(device.name, "Tavrin QV6 DIFF");
  EXPECT_EQ(device.nameShort, "QV6D");
  EXPECT_EQ(device.productId, 25u);
  EXPECT_EQ(device.serialNumber, kQv6Serial);
  EXPECT_EQ(device.calibrationDate, kQv6CalibrationDate);
  EXPECT_EQ(device.identificationWord, 7u);
  EXPECT_EQ(device.flagA, 3);
  // PCBV holds 0x00020003; the upper half comes first, which gives 2 and 3.
  EXPECT_EQ(device.pcbVersion, (std::array<uint16_t, 2>{2, 3}));
  ASSERT_EQ(device.partVersions.size(), 5u);
  EXPECT_EQ(device.partVersions[0].toString(), "2.0.2.0");
  EXPECT_EQ(device.partVersions[4].toString(), "1.0.1.0");

  const OscilloscopeInfo& info = scope.getInfo();
  EXPECT_EQ(info.resolutions, (std::vector<uint8_t>{8, 12, 14, 16}));
  // One rate per resolution. The first three occur among the AMFM values in kQv6Rates; the 5e6 for
  // 16 bits does not.
  EXPECT_EQ(info.sampleRateMax[kMeasureModeBlock], (std::vector<double>{8e8, 4e8, 8e7, 5e6}));
  EXPECT_EQ(info.recordLengthMax[kMeasureModeBlock], 128000000u);
  EXPECT_LE(info.streamDataRateMax, 200e6);
  // The stream limit counts bytes. An 8-bit sample takes one and the wider ones two, so a limit of
  // 200e6 allows at most 200e6 samples at 8 bits and 100e6 at 12.
  for (size_t i = 0; i < info.resolutions.size(); ++i)
    EXPECT_LE(info.sampleRateMax[kMeasureModeStream][i], info.streamDataRateMax / (info.resolutions[i] < 9 ? 1 : 2));
  for (uint16_t ch = 0; ch < 4; ++ch) {
    SCOPED_TRACE(ch);
    const ChannelInfo& channel = info.channels[ch];
    // The sum is made in float as in qv6InfoTree(). Floats of this size are 2 apart, so channel 1
    // rounds back to 2e7; a sum in double would give 20000001 and not match.
    EXPECT_EQ(channel.bandwidths, (std::vector<double>{2e7F + ch, 5e7, 1e8, 2e8}));
    // Channel 2 is the one whose ECHC chunk holds 0; ECHS, behind the next check, is 1 on all
    // four.
    EXPECT_EQ(channel.hasProbelink, ch != 2);
    EXPECT_TRUE(channel.hasEarthlock);
    // Bit 0x10 is the ohm coupling; a channel without a usable ohm record is left with 0x03.
    EXPECT_EQ(channel.couplings, 0x13u);
    // The tree's EDRA chunk gives channel ch a half span of 100 + ch around the zero of 128, so
    // channel 3 runs from 25 to 231.
    EXPECT_EQ(const_cast<HardwareOscilloscopeQV6&>(scope).getDataRawValueMin(ch), 28 - ch);
    EXPECT_EQ(const_cast<HardwareOscilloscopeQV6&>(scope).getDataRawValueZero(ch), 128);
    EXPECT_EQ(const_cast<HardwareOscilloscopeQV6&>(scope).getDataRawValueMax(ch), 228 + ch);
  }
  // The cast gives null for a verifier of another type, hence the fatal check before its state is
  // read.
  const auto verifier = std::dynamic_pointer_cast<HardwareOscilloscopeVerifyQV6>(scope.getVerifier());
  ASSERT_NE(verifier, nullptr);
  EXPECT_EQ(verifier->state().rate8Bit2Channels, 4e8);
  EXPECT_EQ(verifier->state().rate14Bit, 8e7);
  EXPECT_EQ(verifier->state().memorySamples, 128000000u);
  // Kind 1 stands for a record in EOHM; one in EOH2 gives kind 2.
  EXPECT_EQ(scope.getInfoBlock().ohmKind, 1);
  EXPECT_TRUE(scope.getInfoBlock().ehss);
  EXPECT_TRUE(scope.getInfoBlock().clockOffsetPresent);
}

TEST_F(Qv6InfoBlockTest, OptionalChunksTakeTheirDefaults) {
  struct Case {
    const char* what;
    std::function<void(IffChunk&)> edit;
    std::function<void(const HardwareOscilloscopeQV6&)> check;
  };
  // Each entry pairs an edit of a fresh tree with a check of the driver built from it.
  const Case cases[] = {
      {"RESO 8 and 12",
       [](IffChunk& r) {
         setChunk(scopeOf(r), "RESO", {8, 12});
       },
       [](const HardwareOscilloscopeQV6& s) {
         EXPECT_EQ(s.getInfo().resolutions, (std::vector<uint8_t>{8, 12}));
         EXPECT_EQ(s.getInfo().resolutionEnhanced, (std::vector<bool>{false, false}));
         // The lists per resolution shrink with RESO: the entries for 14 and 16 bits are gone and
         // the others keep their place.
         EXPECT_EQ(s.getInfo().sampleRateMax[kMeasureModeBlock], (std::vector<double>{8e8, 4e8}));
         EXPECT_EQ(s.getInfo().sampleRateMin[kMeasureModeStream].size(), 2u);
       }},
      {"no EVID, EWAR",
       [](IffChunk& r) {
         r.removeChunk(qv6Id("EVID"));
         r.removeChunk(qv6Id("EWAR"));
       },
       [](const HardwareOscilloscopeQV6& s) {
         // The tree's own values are 7 and 3, so 2 and 0 can only be the defaults for the missing
         // chunks.
         EXPECT_EQ(s.getDeviceInfo().identificationWord, 2u);
         EXPECT_EQ(s.getDeviceInfo().flagA, 0);
       }},
      {"MDLN",
       [](IffChunk& r) {
         // The two zero bytes fill the chunk to four and must not end up in the suffix.
         setChunk(r, "MDLN", {'-', 'X', 0, 0});
       },
       [](const HardwareOscilloscopeQV6& s) { EXPECT_EQ(s.getDeviceInfo().nameSuffix, "-X"); }},
      {"ECHN without NUM is channel 0, NUM 4 is skipped",
       [](IffChunk& r) {
         // The reference is taken before "NUM " goes, because channelOf() finds a channel by that
         // chunk and could not find this one afterwards.
         IffChunk& first = channelOf(r, 0);
         first.removeChunk(qv6Id("NUM "));
         setChunk(first, "ECHB", bytesOf<float>({1, 2, 3, 4}));
         // The indexes run from 0 to 3, so 4 leaves channel 1 without a list of its own. The check
         // accepts its bandwidths as empty or as four zeros.
         setChunk(channelOf(r, 1), "NUM ", bytesOf<uint32_t>({4}));
       },
       [](const HardwareOscilloscopeQV6& s) {
         EXPECT_EQ(s.getInfo().channels[0].bandwidths, (std::vector<double>{1, 2, 3, 4}));
         EXPECT_TRUE(s.getInfo().channels[1].bandwidths.empty() ||
                     s.getInfo().channels[1].bandwidths == (std::vector<double>{0, 0, 0, 0}));
       }},
      {"EOH2 without ECHO drops OHM",
       [](IffChunk& r) {
         // EOHM has to go first, so that EOH2 is the channel's only ohm record.
         channelOf(r, 3).removeChunk(qv6Id("EOHM"));
         setChunk(channelOf(r, 3), "EOH2", ohmRecordBytes());
       },
       [](const HardwareOscilloscopeQV6& s) {
         EXPECT_EQ(s.getInfoBlock().ohmKind, 2);  // the last channel with a record sets the kind
         EXPECT_EQ(s.getInfo().channels[3].couplings, 0x03u);
         EXPECT_EQ(s.getInfo().channels[2].couplings, 0x13u);
       }},
      {"EOH2 with ECHO keeps OHM",
       [](IffChunk& r) {
         channelOf(r, 3).removeChunk(qv6Id("EOHM"));
         setChunk(channelOf(r, 3), "EOH2", ohmRecordBytes());
         // The one difference from the case before: a non-zero ECHO lets the channel keep bit
         // 0x10.
         setChunk(channelOf(r, 3), "ECHO", {1});
       },
       [](const HardwareOscilloscopeQV6& s) { EXPECT_EQ(s.getInfo().channels[3].couplings, 0x13u); }},
      {"no DRMS", [](IffChunk&) {},
       [](const HardwareOscilloscopeQV6& s) { EXPECT_EQ(s.getInfoBlock().streamDataRateMax, 200e6); }},
      {"a low DRMS", [](IffChunk& r) { setChunk(scopeOf(r), "DRMS", bytesOf<double>({1e6})); },
       [](const HardwareOscilloscopeQV6& s) {
         EXPECT_EQ(s.getInfo().streamDataRateMax, 1e6);
         // Index 1 is 12 bits, two bytes a sample, so 1e6 bytes per second become 5e5 samples.
         EXPECT_EQ(s.getInfo().sampleRateMax[kMeasureModeStream][1], 5e5);
       }},
      {"a damaged FOPP is no offset",
       [](IffChunk& r) { setChunk(scopeOf(r), "FOPP", bytesOf<double>({std::nan("")})); },
       [](const HardwareOscilloscopeQV6& s) { EXPECT_EQ(s.getInfoBlock().clockOffset, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each case, or the edits would add up from one case to the next.
    tree = qv6InfoTree();
    c.edit(*tree);
    c.check(build());
  }
}

// Most sizes miss the tree's valid ones by a single byte, such as 119 against 120 for BRGA or 2593
// against 2592 for EDRA, so a chunk that is too long is refused like one that is too short.
TEST_F(Qv6InfoBlockTest, ADamagedInfoBlockGivesNoCalibrationAndNoDriver) {
  using Edit = std::function<void(IffChunk&)>;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    Edit edit;
  } cases[] = {
      {"BRGA 119", [](IffChunk& r) { setChunk(scopeOf(r), "BRGA", std::vector<uint8_t>(119)); }},
      {"EDRA 2593", [](IffChunk& r) { setChunk(scopeOf(r), "EDRA", std::vector<uint8_t>(2593)); }},
      {"EFSG 589", [](IffChunk& r) { setChunk(scopeOf(r), "EFSG", std::vector<uint8_t>(589)); }},
      {"EOFF 1349", [](IffChunk& r) { setChunk(scopeOf(r), "EOFF", std::vector<uint8_t>(1349)); }},
      {"ECHB 12", [](IffChunk& r) { setChunk(channelOf(r, 1), "ECHB", std::vector<uint8_t>(12)); }},
      {"no ECHB", [](IffChunk& r) { channelOf(r, 1).removeChunk(qv6Id("ECHB")); }},
      {"no CALD", [](IffChunk& r) { r.removeChunk(qv6Id("CALD")); }},
      {"no ESN", [](IffChunk& r) { r.removeChunk(qv6Id("ESN ")); }},
      {"no ESCP", [](IffChunk& r) { r.removeChild(&scopeOf(r)); }},
      {"no AMFM", [](IffChunk& r) { scopeOf(r).removeChunk(qv6Id("AMFM")); }},
      {"no EOFF", [](IffChunk& r) { scopeOf(r).removeChunk(qv6Id("EOFF")); }},
      {"no ECHS", [](IffChunk& r) { channelOf(r, 2).removeChunk(qv6Id("ECHS")); }},
      {"no ECHC", [](IffChunk& r) { channelOf(r, 2).removeChunk(qv6Id("ECHC")); }},
      {"RESO 0",
       [](IffChunk& r) {
         // The empty vector makes setChunk() store a size of 0, a RESO that names no resolution.
         setChunk(scopeOf(r), "RESO", {});
         scopeOf(r).addChunk(qv6Id("RESO"));
       }},
      {"RESO 5",
       [](IffChunk& r) {
         // Each value is a known resolution; what is wrong is the count, one more than the four of
         // the family.
         setChunk(scopeOf(r), "RESO", {8, 12, 14, 16, 8});
       }},
      {"RESO of none known", [](IffChunk& r) { setChunk(scopeOf(r), "RESO", {10}); }},
      {"EOHM 67", [](IffChunk& r) { setChunk(channelOf(r, 0), "EOHM", std::vector<uint8_t>(67)); }},
      {"EOH2 69",
       [](IffChunk& r) {
         // Without EOHM the refusal has to come from EOH2, which is one byte longer than the 68 of
         // a valid record.
         channelOf(r, 0).removeChunk(qv6Id("EOHM"));
         setChunk(channelOf(r, 0), "EOH2", std::vector<uint8_t>(69));
       }},
      {"PCBV 3 bytes",
       [](IffChunk& r) {
         setChunk(r, "PCBV", {1, 2, 3});
       }},
      {"PCBV 0", [](IffChunk& r) { setChunk(r, "PCBV", bytesOf<uint32_t>({0})); }},
      {"AMFM 40 bytes", [](IffChunk& r) { setChunk(scopeOf(r), "AMFM", std::vector<uint8_t>(40)); }},
      {"AMFM NaN",
       [](IffChunk& r) {
         // Six doubles are the right size, so the NaN alone must cause the refusal.
         setChunk(scopeOf(r), "AMFM", bytesOf<double>({1, 2, 3, std::nan(""), 5, 6}));
       }},
      {"DRMS infinite", [inf](IffChunk& r) { setChunk(scopeOf(r), "DRMS", bytesOf<double>({inf})); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree = qv6InfoTree();
    c.edit(*tree);
    // The edited instrument is plugged and create() called separately, so that the throw is
    // expected from that call alone.
    plugFresh();
    EXPECT_THROW(create(), ENoCalibration);
    EXPECT_EQ(hardware.oscilloscope, nullptr);
  }
}

TEST_F(Qv6InfoBlockTest, AnOhmRecordThatWouldDivideByZeroLeavesItsChannelWithoutOhm) {
  // Returns a changed copy of the usable record, so each case differs from it in a single field.
  auto patched = [](auto mutate) {
    std::vector<uint8_t> record = ohmRecordBytes();
    mutate(record);
    return record;
  };
  auto putU = [](std::vector<uint8_t>& r, size_t at, uint16_t v) { std::memcpy(r.data() + at, &v, 2); };
  auto putF = [](std::vector<uint8_t>& r, size_t at, float v) { std::memcpy(r.data() + at, &v, 4); };
  // The offsets are those of ohmRecordBytes(). Code 100 at byte 20 equals the one at byte 12, and
  // 200 at byte 56 the one at 48, so the difference of each pair becomes 0.
  const struct {
    const char* what;
    std::vector<uint8_t> record;
  } cases[] = {
      {"equal reference codes", patched([&](auto& r) { putU(r, 20, 100); })},
      {"equal second-source codes", patched([&](auto& r) { putU(r, 56, 200); })},
      {"reference 2 of 0", patched([&](auto& r) { putF(r, 24, 0); })},
      {"A NaN", patched([&](auto& r) { putF(r, 0, std::nanf("")); })},
      {"H infinite", patched([&](auto& r) { putF(r, 44, std::numeric_limits<float>::infinity()); })},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree = qv6InfoTree();
    setChunk(channelOf(*tree, 1), "EOHM", c.record);
    // The build must succeed: bad values in a record of the right size do not condemn the block,
    // unlike an EOHM of 67 bytes.
    HardwareOscilloscopeQV6& scope = build();
    EXPECT_EQ(scope.getInfo().channels[1].couplings, 0x03u);
    EXPECT_FALSE(scope.getInfoBlock().ohmValid[1]);
    // Channel 0 still has the usable record, so the loss stays with channel 1.
    EXPECT_EQ(scope.getInfo().channels[0].couplings, 0x13u);
    const uint64_t before = korvex_usb_sim_control_count(kPath);
    EXPECT_EQ(scope.setOhmCurrent(1, 1.0), 0);
    // An unchanged count shows that the request was turned down before a control transfer went
    // out.
    EXPECT_EQ(korvex_usb_sim_control_count(kPath), before);
  }
}

}  // namespace
}  // namespace korvex::hw::usb_testing
