#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "network/data_packer.h"
#include "network/data_unpacker.h"
#include "network/kxiss_records.h"
#include "kxiss_server_script.h"

namespace korvex::hw {
namespace {

std::vector<uint8_t> bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(uint8_t(v));
  return out;
}

TEST(DataPacking, NumbersAreLittleEndianWithoutPadding) {
  DataPacker p;
  p.writeU8(0x01);
  p.writeBool(true);
  p.writeI16(-2);
  p.writeU32(0x04030201);
  p.writeU64(0x0807060504030201ull);
  p.writeF64(1.0);
  EXPECT_EQ(p.data(), bytes({1, 1, 0xFE, 0xFF, 1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  DataUnpacker r(p.data().data(), p.data().size());
  EXPECT_EQ(r.readU8(), 1);
  EXPECT_TRUE(r.readBool());
  EXPECT_EQ(r.readI16(), -2);
  EXPECT_EQ(r.readU32(), 0x04030201u);
  EXPECT_EQ(r.readU64(), 0x0807060504030201ull);
  EXPECT_EQ(r.readF64(), 1.0);
  EXPECT_EQ(r.remaining(), 0u);
  EXPECT_THROW(r.readU8(), std::out_of_range);
}

TEST(DataPacking, CountedElementsRoundTrip) {
  DataPacker inner;
  inner.writeU16(7);
  DataPacker p;
  p.writeString("KXISS");
  p.writeBytes(nullptr, 0);
  p.writeNested(inner);
  p.writeVectorF64({0.5, -2.0});
  p.writeVersion(Version(1, 2, 3, 4, "beta"), true);
  p.writeIdentifier({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  p.writeU8(99);
  DataUnpacker r(p.data().data(), p.data().size());
  EXPECT_EQ(r.readString(), "KXISS");
  const auto empty = r.viewBytes();
  EXPECT_EQ(empty.data(), nullptr);
  DataUnpacker nested = r.readNested();
  EXPECT_EQ(nested.readU16(), 7);
  EXPECT_EQ(r.readVectorF64(), (std::vector<double>{0.5, -2.0}));
  const Version v = r.readVersion(true);
  EXPECT_EQ(v.toString(), Version(1, 2, 3, 4, "beta").toString());
  EXPECT_EQ(v.extra(), "beta");
  EXPECT_EQ(r.readIdentifier()[15], 16);
  EXPECT_EQ(r.readU8(), 99);
}

TEST(DataPacking, BitVectorsPutTheFirstBitInTheTopBit) {
  std::vector<bool> bits(9, false);
  bits[0] = true;
  bits[8] = true;
  DataPacker p;
  p.writeBitVector(bits);
  EXPECT_EQ(p.data(), bytes({9, 0, 0, 0, 0x80, 0x80}));
  DataUnpacker r(p.data().data(), p.data().size());
  EXPECT_EQ(r.readBitVector(), bits);
}

TEST(DataPacking, ANestedBlockIsSkippedWhateverItsReaderConsumed) {
  const auto payload = bytes({3, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0x42});
  DataUnpacker r(payload.data(), payload.size());
  DataUnpacker nested = r.readNested();
  EXPECT_EQ(nested.readU8(), 0xAA);
  EXPECT_EQ(r.readU8(), 0x42);
  EXPECT_THROW(nested.readU32(), std::out_of_range);
}

// Counts that the payload cannot hold throw before anything is copied or
// allocated: a count of 2^32-1 in a few bytes must not reserve 4 GiB.
TEST(DataPacking, CountsBeyondThePayloadThrow) {
  struct Case {
    const char* what;
    std::vector<uint8_t> payload;
    void (*read)(DataUnpacker&);
  };
  const Case cases[] = {
      {"string", bytes({5, 0, 0, 0, 'a', 'b'}), [](DataUnpacker& r) { r.readString(); }},
      {"huge string", bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), [](DataUnpacker& r) { r.readString(); }},
      {"bytes", bytes({0xFF, 0xFF, 0xFF, 0xFF}), [](DataUnpacker& r) { r.readBytes(); }},
      {"nested", bytes({2, 0, 0, 0, 1}), [](DataUnpacker& r) { r.readNested(); }},
      {"vector", bytes({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4, 5, 6, 7, 8}), [](DataUnpacker& r) { r.readVectorU64(); }},
      {"bit vector", bytes({0xFF, 0xFF, 0xFF, 0xFF, 0}), [](DataUnpacker& r) { r.readBitVector(); }},
      {"bit vector of 9", bytes({9, 0, 0, 0, 0x80}), [](DataUnpacker& r) { r.readBitVector(); }},
      {"count field", bytes({1, 0, 0}), [](DataUnpacker& r) { r.readString(); }},
      {"version with extra", bytes({1, 0, 2, 0, 3, 0, 4, 0, 1, 0}), [](DataUnpacker& r) { r.readVersion(true); }},
      {"identifier", std::vector<uint8_t>(15, 0), [](DataUnpacker& r) { r.readIdentifier(); }},
  };
  for (const auto& c : cases) {
    DataUnpacker r(c.payload.data(), c.payload.size());
    try {
      c.read(r);
      ADD_FAILURE() << c.what;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "DataUnpacker: Out of range") << c.what;
    }
  }
  const auto payload = bytes({0, 0, 0});
  DataUnpacker r(payload.data(), payload.size());
  EXPECT_NO_THROW(r.require(3));
  EXPECT_THROW(r.require(4), std::out_of_range);
  EXPECT_EQ(r.remaining(), 3u);
}

TEST(KXISSRecords, ReadsTheDeviceInfoBlock) {
  DataPacker p;
  p.writeNested(test::deviceInfoBlock());
  p.writeU8(0x5A);
  DataUnpacker r(p.data().data(), p.data().size());
  DeviceInfo info;
  info.firmwareVersion = Version(0, 0, 0, 0, "old");
  readDeviceInfo(r, info);
  EXPECT_EQ(info.serialNumber, 12345u);
  EXPECT_EQ(info.productId, 2u);
  EXPECT_EQ(info.identificationWord, 0xABCDu);
  EXPECT_EQ(info.name, "Handyscope QV6");
  EXPECT_EQ(info.nameShort, "QV6");
  EXPECT_EQ(info.nameSuffix, "6");
  EXPECT_EQ(info.firmwareVersion.toString(), Version(1, 4, 2, 7).toString());
  EXPECT_EQ(info.firmwareVersion.extra(), "");
  EXPECT_EQ(info.calibrationDate, 2024u << 16 | 3u << 8 | 15u);
  EXPECT_EQ(r.readU8(), 0x5A);
}

TEST(KXISSRecords, ADeviceInfoBlockCutShortThrows) {
  const auto full = test::deviceInfoBlock().data();
  for (std::size_t length : {std::size_t(0), std::size_t(11), full.size() - 1}) {
    DataPacker p;
    p.writeBytes(full.data(), uint32_t(length));
    p.writeBytes(full.data() + length, uint32_t(full.size() - length));
    DataUnpacker r(p.data().data(), p.data().size());
    DeviceInfo info;
    EXPECT_THROW(readDeviceInfo(r, info), std::out_of_range) << length;
  }
}

TEST(KXISSRecords, TriggerDescriptionsAndSettings) {
  DataPacker p;
  p.writeU32(3);
  p.writeString("EXT 1");
  p.writeU64(0x12);
  DataUnpacker r(p.data().data(), p.data().size());
  const TriggerIoInfo info = readTriggerIoInfo(r);
  EXPECT_EQ(info.id, 3u);
  EXPECT_EQ(info.name, "EXT 1");
  EXPECT_EQ(info.mask, 0x12u);

  DataPacker settings;
  packTriggerInputSetting(settings, {true, 3});
  packTriggerInputSetting(settings, {false, kTriggerKindNone});
  packTriggerOutputSetting(settings, {true, 2});
  packTriggerOutputSetting(settings, {true, 6});
  EXPECT_EQ(settings.data(), bytes({2, 0, 0, 0, 1, 3, 2, 0, 0, 0, 0, 255, 2, 0, 0, 0, 1, 2, 2, 0, 0, 0, 1, 255}));
}

TEST(KXISSRecords, CodeConversions) {
  const std::pair<uint32_t, uint32_t> bitCases[] = {{1, 1},  {2, 2},  {4, 3},    {8, 4},          {16, 5},
                                                    {32, 6}, {64, 7}, {128, 8},  {256, 9},        {512, 10},
                                                    {0, 0},  {3, 0},  {1024, 0}, {0x80000000u, 0}};
  for (const auto& [wire, index] : bitCases) EXPECT_EQ(indexFromBit(wire), index) << wire;
  const std::pair<uint32_t, uint32_t> orOneCases[] = {{2, 2}, {4, 3}, {1, 1}, {0, 1}, {8, 1}, {6, 1}};
  for (const auto& [wire, index] : orOneCases) EXPECT_EQ(indexFromBitOrOne(wire), index) << wire;
  const std::pair<uint32_t, uint32_t> probelinkCases[] = {{1, 1}, {2, 2}, {0, 0}, {3, 0}, {255, 0}};
  for (const auto& [wire, state] : probelinkCases) EXPECT_EQ(probelinkStateFromWire(wire), state) << wire;
}

}  // namespace
}  // namespace korvex::hw
