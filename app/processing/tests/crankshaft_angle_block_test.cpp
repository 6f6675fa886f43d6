/*
 * Runs the crankshaft angle block through its public surface: connecting feeders, reading its
 * output data, and saving and reloading it. Settings go in through the worker that the block hands
 * out, and the tests then look at what the block makes of them, which is the visibility and
 * enabling of its interface items and the contents of its ANGL chunk. The pressure input is a
 * config option, so the plain tests run without it and the fixture at the end turns it on before a
 * block is made. RoundTrip gives a second block loaded from the first one's chunk, optionally
 * after the chunk was rewritten.
 */
#include "processing/pulse/crankshaft_angle_block.h"

#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/pulse_test_signals.h"
#include "processing/tests/worker_block_test_helpers.h"

#include "core/resources/tests/app_environment.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

ComPtr<TIOCrankshaftAngle> AngleBlock() { return MakeForThisTest<TIOCrankshaftAngle>(nullptr); }

// The item has to exist, because the lookup result is dereferenced unchecked. A block without the
// pressure input yields null for SkipPeaks, so such items may be asked for only with the option
// on.
bool Visible(TIOCrankshaftAngle* block, const char* item) {
  return block->InterfaceItems()->InterfaceItemOf(item)->GetVisible();
}
bool Enabled(TIOCrankshaftAngle* block, const char* item) {
  return block->InterfaceItems()->InterfaceItemOf(item)->GetEnabled();
}

TEST(CrankshaftAngleBlock, ANewBlockIsACustomSixtyMinusTwoWheelOnSevenHundredTwentyDegrees) {
  const auto block = AngleBlock();
  const TWorkerCrankshaftAngle* w = block->CrankshaftWorker();
  EXPECT_EQ(w->Preset(), wcapCustom);
  EXPECT_TRUE(w->AutoDetectLevels());
  EXPECT_EQ(w->PulsesPerRevolution(), 60);
  EXPECT_EQ(w->PulsesPerGap(), 2);
  EXPECT_EQ(w->AngleModulo(), 720);
  EXPECT_EQ(block->AnglePartitions(), 4);
  EXPECT_EQ(block->GetMaxSourceCount(), 1);
  EXPECT_EQ(block->LevelUnit(), UnitVolt);
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemOf("SkipPeaks"));  // the pressure items need the input
}

TEST(CrankshaftAngleBlock, ComputesTheAngleOfItsSource) {
  const auto feeder = Feeder(SignalOnAxis(ToothWheel(60, 2, 20, 2)));
  const auto block = AngleBlock();
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  const TKXDataPtr angle = QueryAs<ISource2>(block->GetOutput(0))->GetData();
  ASSERT_TRUE(angle);
  EXPECT_EQ(GetDataUnit(angle), UnitDegree);
  // 60 tooth positions of 20 samples over 2 revolutions make 2400 samples; the other 5 belong to
  // the test signal, and the angle has one value for each input sample.
  EXPECT_EQ(angle->GetArray()->GetLength(), 2405);
}

TEST(CrankshaftAngleBlock, WPatternHidesDirectionAndModuloAndAutoOffsetDisablesTheOffset) {
  const auto block = AngleBlock();
  block->CrankshaftWorker()->SetOutputWPattern(true);
  EXPECT_FALSE(Visible(block.get(), "TDC"));
  EXPECT_FALSE(Visible(block.get(), "AngleModulo"));
  // The pattern has to go off again before the modulo item can be seen.
  block->CrankshaftWorker()->SetOutputWPattern(false);
  EXPECT_TRUE(Visible(block.get(), "AngleModulo"));
  block->CrankshaftWorker()->SetTDCOffsetAuto(false);
  EXPECT_TRUE(Enabled(block.get(), "TDCOffset"));
  block->CrankshaftWorker()->SetTDCOffsetAuto(true);
  EXPECT_FALSE(Enabled(block.get(), "TDCOffset"));
}

TEST(CrankshaftAngleBlock, SettingsRoundTripThroughTheAnglChunk) {
  const auto block = AngleBlock();
  TWorkerCrankshaftAngle* w = block->CrankshaftWorker();
  // The preset comes first because it also sets levels and switches the level detection off. The
  // setters after it leave the preset's own values alone, so the preset is still recognised after
  // loading.
  w->SetPreset(wcapInductive_36m1);
  w->SetTDCOffset(12.5);
  w->SetTDC(ATDC);
  w->SetASymmetric(true);
  w->SetOutputWPattern(true);
  block->SetAnglePartitions(6);
  const auto loaded = RoundTrip(block.get());
  const TWorkerCrankshaftAngle* l = loaded->CrankshaftWorker();
  EXPECT_EQ(l->Preset(), wcapInductive_36m1);
  EXPECT_EQ(l->TDCOffset(), 12.5);
  EXPECT_EQ(l->TDC(), ATDC);
  EXPECT_TRUE(l->ASymmetric());
  EXPECT_TRUE(l->OutputWPattern());
  EXPECT_FALSE(l->AutoDetectLevels());
  // The partitions are a setting of the block and not of its worker, so they are checked on the
  // block.
  EXPECT_EQ(loaded->AnglePartitions(), 6);
}

TEST(CrankshaftAngleBlock, OlderAndMissingChunksLoadTheirDefaults) {
  const auto block = AngleBlock();
  // The saved values differ from the expected defaults on purpose: 300 against 100 for the peak
  // level, 9 against 4 partitions. A loader that picked up anything from the original chunk would
  // be noticed.
  TWorkerCrankshaftAngle* w = block->CrankshaftWorker();
  w->SetTDC(BTDC);
  w->SetMinPeakLevel(300);
  w->SetAutoDetectLevels(true);
  block->SetAnglePartitions(9);
  // The oldest form: 44 bytes.
  auto loaded = RoundTrip(block.get(), [](TIFFHelper& h) {
    // The record is packed: three doubles at 0, 8 and 16, a 32-bit gap at 24, then doubles at 28
    // and 36, ending at 44. Offset 28 is no multiple of 8, so the values are copied bytewise and
    // not through a struct, which would be padded.
    uint8_t bytes[44]{};
    const double level = 1.5, hysteresis = 0.5, pulses = 36, offset = 3, modulo = 360;
    const int32_t gap = 1;
    std::memcpy(bytes, &level, 8);
    std::memcpy(bytes + 8, &hysteresis, 8);
    std::memcpy(bytes + 16, &pulses, 8);
    std::memcpy(bytes + 24, &gap, 4);
    std::memcpy(bytes + 28, &offset, 8);
    std::memcpy(bytes + 36, &modulo, 8);
    h.Write("ANGL", bytes, 44);
  });
  const TWorkerCrankshaftAngle* l = loaded->CrankshaftWorker();
  EXPECT_EQ(l->Level(), 1.5);
  EXPECT_EQ(l->PulsesPerGap(), 1);
  EXPECT_EQ(l->AngleModulo(), 360);
  // From here on the settings are ones the 44 bytes don't hold. The direction falls back to ATDC,
  // although a new worker starts with BTDC, and the level detection is off, although a new block
  // has it on.
  EXPECT_EQ(l->TDC(), ATDC);
  EXPECT_TRUE(l->TDCOffsetAuto());
  EXPECT_EQ(l->SkipPeaks(), 4);
  EXPECT_EQ(l->MinPeakLevel(), 100);
  EXPECT_EQ(l->MinLowLevel(), 20);
  EXPECT_FALSE(l->AutoDetectLevels());
  EXPECT_EQ(loaded->AnglePartitions(), 4);
  // No chunk (or one too short for any form): the defaults of a stored block, not of a new one.
  for (uint32_t size : {0u, 43u}) {
    loaded = RoundTrip(block.get(), [size](TIFFHelper& h) {
      // Without the removal, size 0 would leave the block's own chunk in place and test nothing.
      h.Remove("ANGL");
      if (size > 0) {
        // 43 is one byte below the shortest form. Filled with 0xFF, each double would read as NaN
        // and the gap as -1, so a loader that used part of the record would fail the checks below.
        std::vector<uint8_t> bytes(size, 0xFF);
        h.Write("ANGL", bytes.data(), size);
      }
    });
    l = loaded->CrankshaftWorker();
    EXPECT_EQ(l->Level(), 0) << size;
    EXPECT_EQ(l->Hysteresis(), 2);
    EXPECT_EQ(l->PulsesPerRevolution(), 60);
    EXPECT_EQ(l->PulsesPerGap(), 2);
    EXPECT_EQ(l->AngleModulo(), 720);
    EXPECT_FALSE(l->AutoDetectLevels());
  }
}

// No config file is written here, so the pressure input is off. The setters still accept 7 and 50,
// but the pass through the chunk gives back 4 and 20.
TEST(CrankshaftAngleBlock, WithoutThePressureInputThePressureSettingsAreStoredAsDefaults) {
  const auto block = AngleBlock();
  block->CrankshaftWorker()->SetSkipPeaks(7);
  block->CrankshaftWorker()->SetMinLowLevel(50);
  const auto loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->CrankshaftWorker()->SkipPeaks(), 4);
  EXPECT_EQ(loaded->CrankshaftWorker()->MinLowLevel(), 20);
}

// Turns the pressure input on. The file has to be written before the config is initialised from
// it, and both must happen before a test makes its block.
class CrankshaftBlockPressure : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    WriteFile(ConfigIni(), "[AppConfig]\nIO.CrankshaftAngle.PressureInput=1\n");
    InitializeAppConfig();
  }
};

TEST_F(CrankshaftBlockPressure, ASecondSourceShowsThePressureItemsAndSynchronisesTheInputs) {
  const std::vector<double> crank = ToothWheel(60, 2, 20, 6);
  const auto a = Feeder(SignalOnAxis(crank));
  const auto b = Feeder(SignalOnAxis(PressurePeaks(int64_t(crank.size()), 500, 1000), kDataFinal, 0, 1000));
  const auto block = AngleBlock();
  EXPECT_EQ(block->GetMaxSourceCount(), 2);
  ASSERT_EQ(block->ConnectSource(a->Source()), connect_result::Done);
  // With the option on the item exists from the start and is merely hidden until a second source
  // is connected.
  EXPECT_FALSE(Visible(block.get(), "SkipPeaks"));
  ASSERT_EQ(block->ConnectSource(b->Source()), connect_result::Done);
  EXPECT_TRUE(Visible(block.get(), "SkipPeaks"));
  EXPECT_TRUE(Visible(block.get(), "TDCOffsetAuto"));
  // The automatic offset is on by default, so the manual one is shown but can't be edited.
  EXPECT_FALSE(Enabled(block.get(), "TDCOffset"));
  EXPECT_TRUE(block->CrankshaftWorker()->SyncInputsEnabled());
  // Losing the pressure source must undo both effects of connecting it: the items hide again and
  // the worker stops synchronising its inputs.
  block->DisconnectSource(b->Source());
  EXPECT_FALSE(Visible(block.get(), "MinPeakLevel"));
  EXPECT_FALSE(block->CrankshaftWorker()->SyncInputsEnabled());
}

}  // namespace
