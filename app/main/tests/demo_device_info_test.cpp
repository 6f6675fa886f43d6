/*
 * Checks how a stored instrument's chunk is turned into the description the demo device is made
 * from. Read builds an instrument chunk in a memory stream, lets the test's lambda write its data
 * chunks and gives the same open file to ReadDemoDeviceChunkInfo. The fixture fills the global
 * model table before each test, and the expected kinds and names come from its rows unless the
 * stored identifier or text decides.
 */
#include "main/demo_device_info.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An instrument chunk filled by fill, read back.
TDemoDeviceChunkInfo Read(const std::function<void(TIFFHelper&)>& fill, bool* found = nullptr) {
  // Declared before the file that is given its address, so that it is destroyed after it.
  TMemoryStream memory;
  ComPtr<TIFFStream> file(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem chunk = file->AddStdChunkIn(file->Root(), iffid::RIFF, TFourChars("INST"));
  TIFFHelper helper(file.get(), chunk);
  fill(helper);
  TDemoDeviceChunkInfo info;
  const bool described = ReadDemoDeviceChunkInfo(file.get(), chunk, info);
  if (found) *found = described;
  return info;
}

struct DemoDeviceInfoTest : ::testing::Test {
  void SetUp() override {
    // A row holds the name, the identifier's low and high halves and the kind. QV5 and QV5b share
    // the low half 0x12, so only the high half tells them apart.
    SetClassicInstrumentTable({{"QV3", 0x11, 0x21, 5}, {"QV5", 0x12, 0x22, 9}, {"QV5b", 0x12, 0x33, 10}});
  }
  void TearDown() override { SetClassicInstrumentTable({}); }
};

TEST_F(DemoDeviceInfoTest, MissingOrShortChunksTakeTheirDefaults) {
  bool found = true;
  // Three bytes are too few for the 64-bit identifier, so the chunk counts as missing.
  TDemoDeviceChunkInfo info = Read([](TIFFHelper& h) { h.Write(TFourChars("DVID"), "abc", 3); }, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(info.dwChannelCount, 2u);
  EXPECT_EQ(info.dwNumber, 0u);
  EXPECT_EQ(info.dwKind, 0u);
  EXPECT_EQ(info.nHighestActiveChannelIndex, -1);
  EXPECT_EQ(info.sSettings, "[Scope]\r\nChannelCount=2");
  info = Read([](TIFFHelper& h) {
    // A count of 1000 is limited to 256, and the settings text is made from the limited count.
    h.WriteDWORD(TFourChars("OCNT"), 1000);
    h.WriteDWORD(TFourChars("NUM "), 3);
  });
  EXPECT_EQ(info.dwChannelCount, 256u);
  EXPECT_EQ(info.dwNumber, 3u);
  EXPECT_EQ(info.sSettings, "[Scope]\r\nChannelCount=256");
}

TEST_F(DemoDeviceInfoTest, TheDeviceIdentifierFindsItsTableRowOrTheFirstWithItsLowHalf) {
  bool found = false;
  TDemoDeviceChunkInfo info = Read(
      [](TIFFHelper& h) {
        h.WriteUInt64(TFourChars("DVID"), uint64_t(0x33) << 32 | 0x12);
        h.WriteLongBool(TFourChars("DEMO"), true);
      },
      &found);
  EXPECT_TRUE(found);
  EXPECT_EQ(info.dwKind, 10u);
  EXPECT_EQ(info.sSettings, "QV5b");
  EXPECT_TRUE(info.bDemo);
  // No row has 0x99 as its high half, so the first row with 0x12 is taken: QV5 with kind 9, not
  // QV5b with 10.
  info = Read([](TIFFHelper& h) { h.WriteUInt64(TFourChars("DVID"), uint64_t(0x99) << 32 | 0x12); });
  EXPECT_EQ(info.dwKind, 9u);
  EXPECT_FALSE(info.bDemo);
  // No row has the low half 2; the kind is then the identifier itself.
  info = Read([](TIFFHelper& h) { h.WriteUInt64(TFourChars("DVID"), 2); });
  EXPECT_EQ(info.dwKind, 2u);
}

TEST_F(DemoDeviceInfoTest, ADemoInstrumentIsDescribedByItsModelIdOrItsStoredText) {
  TDemoDeviceChunkInfo info = Read([](TIFFHelper& h) {
    // 0x21 above 0x11 is the row of QV3, kind 5. No DEMO chunk is written here, yet bDemo is set.
    h.WriteUInt64(TFourChars("DVID"), 1);
    h.WriteUInt64(TFourChars("DMID"), uint64_t(0x21) << 32 | 0x11);
  });
  EXPECT_TRUE(info.bDemo);
  EXPECT_EQ(info.dwKind, 5u);
  info = Read([](TIFFHelper& h) {
    h.WriteUInt64(TFourChars("DVID"), 1);
    h.WriteAnsiString(TFourChars("INI "), "[Scope]\r\nChannelCount=4");
  });
  EXPECT_EQ(info.dwKind, 1u);
  EXPECT_EQ(info.sSettings, "[Scope]\r\nChannelCount=4");
}

TEST_F(DemoDeviceInfoTest, WithoutIdentifierTheStoredModelNameIsLookedUp) {
  // The lookup ignores case, and the settings take the table's spelling.
  TDemoDeviceChunkInfo info = Read([](TIFFHelper& h) { h.WriteWS(TFourChars("NMSH"), "qv5"); });
  EXPECT_EQ(info.dwKind, 9u);
  EXPECT_EQ(info.sSettings, "QV5");
  bool found = true;
  info = Read([](TIFFHelper& h) { h.WriteWS(TFourChars("NMSH"), "Unknown"); }, &found);
  EXPECT_FALSE(found);
  EXPECT_EQ(info.dwKind, 0u);
  EXPECT_EQ(info.sSettings, "[Scope]\r\nChannelCount=2");
}

}  // namespace
