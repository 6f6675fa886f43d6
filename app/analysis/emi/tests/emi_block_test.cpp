/*
 * Checks the EMI block against demo instruments, and its refusal of channels against the library's
 * own demo oscilloscope. Most tests connect the block to the first channel of an RZ6 demo, act on
 * one side and read the result on the other: the instrument's next settings after a write to the
 * block, or the block's properties after a change on the instrument. The remaining ones work on an
 * unconnected block, covering ignored writes, range texts and the saved chunk. Instruments and
 * block are created on demand by the fixture, which also releases them.
 */
#include "analysis/emi/emi_block.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QToolBar>
#include <cstring>

#include "analysis/spectra/emi_worker.h"
#include "analysis/spectra/fourier_worker.h"
#include "analysis/spectra/saver_worker.h"
#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/app_status.h"
#include "instruments/builtin_models.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/values/unit_constants.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/settings/trigger_interfaces.h"

namespace {

class EMIBlockOnDemo : public AppEnvironmentTest {
 protected:
  // The unit texts are set up before a test can create a block, since range texts and expectations
  // are composed from them.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    InitUnitTexts();
  }
  // The block goes first, while the instruments it may be connected to still exist.
  void TearDown() override {
    if (block) block->HideNotify();
    for (const auto& hw : demos) hw->HideNotify();
    AppEnvironmentTest::TearDown();
  }
  // The fixture keeps the reference, so the returned plain pointer stays valid until the test
  // ends, even after further demos are added.
  TDemoHW* Demo(const char* model) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(QString::fromLatin1(model))));
    return demos.back().get();
  }
  // Made at first use and then shared, so each call within a test reaches the same block.
  TIOEMI* Block() {
    if (!block) block = ComPtr<TIOEMI>(NewObject<TIOEMI>(nullptr));
    return block.get();
  }
  // The RZ6 demo with the block connected to its first channel.
  TDemoHW* Connected() {
    TDemoHW* hw = Demo("RZ6");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // helper returns a pointer.
    EXPECT_EQ(Block()->ConnectSource(hw->DemoChannel(0)), connect_result::Done);
    return hw;
  }
  bool Enabled(const char* item) { return Block()->InterfaceItems()->InterfaceItemOf(item)->GetEnabled(); }
  static ComPtr<IChannelSettings> ChannelNext(TDemoHW* hw) { return hw->GetChannel(0)->GetNextChannelSettings(); }

  std::vector<ComPtr<TDemoHW>> demos;
  ComPtr<TIOEMI> block;
};

TEST_F(EMIBlockOnDemo, OnlyTheEMIModelsOfTheDemoAreCompatible) {
  // The last entry describes a two-channel scope by its settings text instead of a model name. The
  // block is only asked here and stays unconnected.
  for (const auto& [model, compatible] :
       {std::pair{"RZ6", true}, std::pair{"QV3", false}, std::pair{"[Scope]\r\nChannelCount=2", false}}) {
    TDemoHW* hw = Demo(model);
    EXPECT_EQ(Block()->Compatible(hw->DemoChannel(0)), compatible) << model;
  }
}

TEST_F(EMIBlockOnDemo, ConnectingPutsTheInstrumentIntoTheEMISetUp) {
  TDemoHW* hw = Connected();
  const auto next = hw->GetNextInstrumentSettings();
  EXPECT_EQ(next->GetMode(), mmBlock);
  EXPECT_EQ(next->GetDataSize(), TIOEMI::kEMIRecordLength);
  const auto channel = ChannelNext(hw);
  EXPECT_EQ(channel->GetCoupling(), clACV);
  EXPECT_DOUBLE_EQ(channel->GetRange(), 0.2);
  EXPECT_FALSE(channel->GetAutoRanging());
  // The bandwidth is checked only where the channel offers a list; the expected one is the list's
  // last entry.
  if (channel->GetBandwidthCount() > 0) {
    EXPECT_EQ(channel->GetBandwidth(), channel->GetBandwidths(channel->GetBandwidthCount() - 1));
  }
  const auto trigger = QueryAs<IInstrumentTrigger>(hw)->GetNextSettings();
  EXPECT_EQ(trigger->GetPreSamples(), 0);
  EXPECT_EQ(trigger->GetHoldOff(), -1);
  EXPECT_EQ(trigger->GetSourceOR(), 0);
  EXPECT_DOUBLE_EQ(Block()->InputRange(), 0.2);
  // 0.2 is the lowest of the three input ranges, so there is only a step up.
  EXPECT_FALSE(Enabled("InputRangeDown"));
  EXPECT_TRUE(Enabled("InputRangeUp"));
}

TEST_F(EMIBlockOnDemo, NothingIsSetUpWhileTheApplicationIsNotNormal) {
  TDemoHW* hw = Demo("RZ6");
  const TDataSize before = hw->GetNextInstrumentSettings()->GetDataSize();
  // If the demo already started with the EMI record length, the final comparison could not tell
  // whether the set-up had been skipped.
  ASSERT_NE(before, TIOEMI::kEMIRecordLength);
  AppStatusStack().Push(asLoading);
  // Connecting itself still succeeds; just the set-up of the instrument is left out.
  EXPECT_EQ(Block()->ConnectSource(hw->DemoChannel(0)), connect_result::Done);
  AppStatusStack().Pop();
  EXPECT_EQ(hw->GetNextInstrumentSettings()->GetDataSize(), before);
}

TEST_F(EMIBlockOnDemo, AMeasurementGivesTheSpectrumAndTheLimitLines) {
  TDemoHW* hw = Connected();
  // Has to follow the connection, which sets 2097152 samples. This is a 32nd of that.
  hw->GetNextInstrumentSettings()->SetDataSize(65536);
  hw->RequestMeasurements(1);
  // The wait below keeps processing events so that the measurement can proceed, and the clock ends
  // it after 10 s instead of hanging the test run.
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(hw->Running()) << "no measurement within 10 s";
  // One more pass for events still queued when the instrument stopped.
  QCoreApplication::processEvents();
  const TKXDataPtr spectrum = Block()->WorkerOutput(0)->GetData();
  ASSERT_TRUE(spectrum);
  EXPECT_GT(spectrum->GetArray()->GetLength(), 0);
  EXPECT_EQ(QueryAs<IKXDataNumeric>(spectrum)->GetUnit(), UnitDecibelMicroVolt);
  const auto range = QueryAs<IKXDataRanged>(spectrum);
  ASSERT_TRUE(range);
  // 0 to 100 matches the text of the 0.2 range in dBµV, the range chosen on connecting.
  EXPECT_EQ(range->GetMin(), 0);
  EXPECT_EQ(range->GetMax(), 100);
  for (int32_t i = 1; i < 5; ++i) EXPECT_TRUE(Block()->WorkerOutput(i)->GetData()) << i;
}

TEST_F(EMIBlockOnDemo, TheRangeStepsThroughTheThreeInputRanges) {
  TDemoHW* hw = Connected();
  Block()->InputRangeDown();
  EXPECT_DOUBLE_EQ(Block()->InputRange(), 0.2);
  // The repeated 20 is a step up from the highest range, which must change nothing.
  for (const double expected : {2.0, 20.0, 20.0}) {
    Block()->InputRangeUp();
    EXPECT_DOUBLE_EQ(ChannelNext(hw)->GetRange(), expected);
    EXPECT_DOUBLE_EQ(Block()->InputRange(), expected);
  }
  EXPECT_FALSE(Enabled("InputRangeUp"));
  EXPECT_TRUE(Enabled("InputRangeDown"));
  Block()->InputRangeDown();
  EXPECT_DOUBLE_EQ(Block()->InputRange(), 2);
}

TEST_F(EMIBlockOnDemo, TheMirrorsFollowTheInstrumentsReports) {
  TDemoHW* hw = Connected();
  const auto next = hw->GetNextInstrumentSettings();
  next->SetSampleFrequency(1e9);
  // All numbers below are derived from this frequency, so the test stops if the demo does not take
  // it exactly.
  ASSERT_DOUBLE_EQ(next->GetSampleFrequency(), 1e9);
  EXPECT_DOUBLE_EQ(Block()->FrequencyMax(), 500e6);
  // Resolution is sample frequency divided by record length: 1e9 / 524288 = 1907.35 for the
  // shortest record and 1e9 / 33554432 = 29.80 for the longest.
  EXPECT_NEAR(Block()->ResolutionBandwidths().front(), 1907.35, 0.005);
  EXPECT_NEAR(Block()->ResolutionBandwidths().back(), 29.80, 0.005);
  EXPECT_DOUBLE_EQ(Block()->ResolutionBandwidth(), 1e9 / TIOEMI::kEMIRecordLength);
  // The highest frequency is half the sample frequency, so asking for 250 MHz writes 500 MHz to
  // the instrument.
  Block()->SetFrequencyMax(250e6);
  EXPECT_DOUBLE_EQ(next->GetSampleFrequency(), 500e6);
  EXPECT_DOUBLE_EQ(Block()->FrequencyMax(), 250e6);
  // 500e6 / 1048576 is about 476.8, which the block turns back into a record length of 1048576.
  Block()->SetResolutionBandwidth(500e6 / 1048576);
  EXPECT_EQ(next->GetDataSize(), 1048576);
  for (const double refused : {0.0, -3.0, double(NAN), double(INFINITY)}) {
    Block()->SetResolutionBandwidth(refused);
    EXPECT_EQ(next->GetDataSize(), 1048576) << refused;
  }
}

TEST_F(EMIBlockOnDemo, NShotInAnAverageModeClearsAndRequestsItsCount) {
  TDemoHW* hw = Connected();
  Block()->WorkerEMI()->SetMode(WorkerEMIMode_Average16);
  // A count other than 0 makes the clearing visible.
  Block()->WorkerEMI()->WorkerAverage()->SetCurrentCount(5);
  Block()->SetMeasureNShot(true);
  EXPECT_EQ(Block()->WorkerEMI()->WorkerAverage()->CurrentCount(), 0u);
  int64_t count = 0;
  // A negative result means that the setting could not be read. The expected count, 16, comes from
  // the Average16 mode.
  ASSERT_GE(hw->GetNextInstrumentSettings()->Get(scope_setting::MeasurementCount, count), 0);
  EXPECT_EQ(count, 16);
  EXPECT_TRUE(Block()->MeasureNShot());
  EXPECT_FALSE(Block()->MeasureContinuous());
  EXPECT_FALSE(Enabled("MeasureContinuous"));
  Block()->SetMeasureNShot(false);
  hw->Stop();
}

// The properties are mirrors of the instrument, so without one they stay at their initial values.
TEST_F(EMIBlockOnDemo, WritesWithoutAnInstrumentChangeNothing) {
  Block()->SetInputRange(2);
  Block()->InputRangeUp();
  Block()->SetFrequencyMax(1e6);
  Block()->SetMeasureContinuous(true);
  EXPECT_EQ(Block()->InputRange(), 0);
  EXPECT_EQ(Block()->FrequencyMax(), 0);
  EXPECT_FALSE(Block()->MeasureContinuous());
}

TEST_F(EMIBlockOnDemo, TheInputRangeTextsFollowTheOutputUnit) {
  // Each input range is ten times the one before, which is 20 dB, hence the starts at 0, 20 and
  // 40.
  EXPECT_EQ(Block()->InputRangeAliasStringOrIDArray(),
            (std::vector<QString>{"0 .. 100 " + UnitDecibelMicroVolt, "20 .. 120 " + UnitDecibelMicroVolt,
                                  "40 .. 140 " + UnitDecibelMicroVolt}));
  Block()->WorkerEMI()->SetOutputUnit(WorkerEMIOutputUnit_dBm);
  EXPECT_EQ(Block()->InputRangeAliasStringOrIDArray().front(), "-110 .. -10 " + UnitDecibelMilli);
  EXPECT_FALSE(Enabled("Clear"));
  Block()->WorkerEMI()->SetMode(WorkerEMIMode_MaxHold);
  EXPECT_TRUE(Enabled("Clear"));
}

TEST_F(EMIBlockOnDemo, SettingsRoundTripThroughTheEMIChunk) {
  TWorkerEMI* w = Block()->WorkerEMI();
  w->WorkerFourier()->SetWindowType(wtBlackmanHarris);
  w->SetAntennaAttenuation(12.5);
  w->SetProbeAttenuation(-3);
  w->SetADCSpurCompensation(false);
  w->SetADCSpurCompensationOffsetBranchCount(4);
  w->SetADCSpurCompensationGainBranchCount(2);
  w->SetOutputUnit(WorkerEMIOutputUnit_dBm);
  w->SetMode(WorkerEMIMode_Average4);
  // The second block is filled purely from what the first one saved. It does not belong to the
  // fixture, so the test has to call HideNotify on it.
  const auto loaded = RoundTrip(Block());
  TWorkerEMI* l = loaded->WorkerEMI();
  EXPECT_EQ(l->WorkerFourier()->WindowType(), wtBlackmanHarris);
  EXPECT_EQ(l->AntennaAttenuation(), 12.5);
  EXPECT_EQ(l->ProbeAttenuation(), -3);
  EXPECT_FALSE(l->ADCSpurCompensation());
  EXPECT_EQ(l->ADCSpurCompensationOffsetBranchCount(), 4);
  EXPECT_EQ(l->ADCSpurCompensationGainBranchCount(), 2);
  EXPECT_EQ(l->OutputUnit(), WorkerEMIOutputUnit_dBm);
  EXPECT_EQ(l->Mode(), WorkerEMIMode_Normal) << "the mode is not part of the chunk";
  loaded->HideNotify();
}

TEST_F(EMIBlockOnDemo, BadEMIChunksLoadWhatTheyCan) {
  struct Case {
    const char* name;
    uint32_t size;
    int32_t window;
    double antenna;
    uint8_t unit;
    TWindowType expectedWindow;
    double expectedAntenna;
    TWorkerEMIOutputUnit expectedUnit;
  };
  // A bad field falls back to a default while its neighbours still load: window 12 gives
  // wtRectangle but antenna 1 is kept. Unit 5 is the last valid one, 6 gives dBµV, and NAN gives
  // 0. At 27 bytes nothing is taken and all three fields show their defaults.
  const Case cases[] = {
      {"window out of range", 28, 12, 1, 0, wtRectangle, 1, WorkerEMIOutputUnit_dB},
      {"negative window", 28, -1, 1, 5, wtRectangle, 1, WorkerEMIOutputUnit_dBm},
      {"unit above 5", 28, 3, NAN, 6, wtBartlett, 0, WorkerEMIOutputUnit_dBuV},
      {"short chunk", 27, 3, 7, 0, wtFlatTop, 0, WorkerEMIOutputUnit_dBuV},
  };
  for (const Case& c : cases) {
    const auto loaded = RoundTrip(Block(), [&](TIFFHelper& h) {
      uint8_t bytes[28]{};
      // The window takes bytes 0 to 3, the antenna attenuation bytes 4 to 11 and the unit byte 26.
      // memcpy is used as a double at offset 4 may be misaligned.
      std::memcpy(bytes, &c.window, 4);
      std::memcpy(bytes + 4, &c.antenna, 8);
      bytes[26] = c.unit;
      h.Write("EMI ", bytes, c.size);
    });
    EXPECT_EQ(loaded->WorkerEMI()->WorkerFourier()->WindowType(), c.expectedWindow) << c.name;
    EXPECT_EQ(loaded->WorkerEMI()->AntennaAttenuation(), c.expectedAntenna) << c.name;
    EXPECT_EQ(loaded->WorkerEMI()->OutputUnit(), c.expectedUnit) << c.name;
    loaded->HideNotify();
  }
}

TEST_F(EMIBlockOnDemo, TheBlockNamesItselfByItsClassIdentifier) {
  EXPECT_EQ(Block()->GetClassGUID(), QUuid("{A7832DC4-E21F-47BC-8F26-5F3F967DEBBC}"));
  EXPECT_TRUE(QueryAs<IIOEMI>(Block()));
  // The spectrum and the four limit lines.
  EXPECT_EQ(Block()->GetOutputCount(), 5);
}

class EMIBlockOnLibrary : public LibKorvexHWTest {};

// The library's demo oscilloscope answers the EMI flag request with 0 for its channels.
TEST_F(EMIBlockOnLibrary, ChannelsWithoutTheEMIFlagAreRefused) {
  const auto scope = OpenScope(false);
  ComPtr<TIOEMI> block(NewObject<TIOEMI>(nullptr));
  EXPECT_FALSE(block->Compatible(Channel(scope, 0)));
  block->HideNotify();
}
}  // namespace
