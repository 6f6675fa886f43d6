// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic setup on a demo instrument: trigger events counted per record, a single setup that
// settles on 2 to 5 events and stops by itself, Cancel restoring what it changed, and the
// defaults kept in the settings file.
#include "binding/auto_setup.h"

#include "core/iff/iff_stream.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "core/objects/exception.h"
#include "instruments/custom_hw.h"
#include "instruments/demo_hw.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/custom_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

TEST(CountTriggerEvents, CountsArmedCrossingsUpToTen) {
  // Arming, leaving the hysteresis band and reaching the level each take a sample of their own.
  const std::vector<double> wave{0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1};
  // The wave steps up at samples 2, 6 and 10, which gives 3 rising events. It steps down only at 4
  // and 8, since it ends high, which gives 2 falling ones.
  EXPECT_EQ(CountTriggerEvents(wave.data(), int64_t(wave.size()), 0, 0.5, 0.2, true), 3);
  EXPECT_EQ(CountTriggerEvents(wave.data(), int64_t(wave.size()), 0, 0.5, 0.2, false), 2);
  // A hysteresis larger than the swing never arms.
  EXPECT_EQ(CountTriggerEvents(wave.data(), int64_t(wave.size()), 0, 0.5, 0.6, true), 0);
  // Counting starts at the given index.
  EXPECT_EQ(CountTriggerEvents(wave.data(), int64_t(wave.size()), 4, 0.5, 0.2, true), 2);
  // Eighty alternating samples hold 40 steps up, far more than the 10 at which counting ends.
  std::vector<double> many;
  for (int i = 0; i < 80; ++i) many.push_back(i % 2);
  EXPECT_EQ(CountTriggerEvents(many.data(), int64_t(many.size()), 0, 0.5, 0.2, true), 10);
}

// Binds a fresh setup to a demo instrument on which only channel 0 is enabled. Several tests rely
// on that: it makes the expected trigger source mask 1.
class AutoSetupTest : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    demo = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("QV3")));
    instrument = static_cast<IInstrument*>(demo.get());
    for (uint32_t c = 0; c < instrument->GetChannelCount(); ++c)
      instrument->GetChannel(int32_t(c))->GetNextChannelSettings()->SetEnabled(c == 0);
    setup = ComPtr<TAutoSetup>(NewObject<TAutoSetup>());
    setup->SetInstrument(instrument);
  }
  void TearDown() override {
    // The setup goes first because it is bound to the instrument; the base class is torn down
    // last, after the objects created on top of it.
    setup = nullptr;
    demo->HideNotify();
    demo = nullptr;
    AppEnvironmentTest::TearDown();
  }
  // Processes events itself, as the test body runs no event loop, until the setup stops or the
  // time is up. False means it was still busy at the end.
  bool RunUntilIdle(int milliseconds = 30000) {
    QElapsedTimer clock;
    clock.start();
    while (setup->Busy() && clock.elapsed() < milliseconds)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !setup->Busy();
  }
  // Runs for the full time whether or not the setup is busy, so a test can interrupt it midway.
  void RunFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  // Reads the next settings of channel 0, where the tests look for the setup's changes.
  ComPtr<IChannelTriggerSettings> ChannelTrigger() const {
    return QueryAs<IChannelTrigger>(instrument->GetChannel(0).get())->GetNextSettings();
  }
  ComPtr<IInstrumentTriggerSettings> InstrumentTrigger() const {
    return QueryAs<IInstrumentTrigger>(instrument)->GetNextSettings();
  }

  ComPtr<TDemoHW> demo;
  // Borrowed from demo and valid only as long as that reference is held.
  IInstrument* instrument = nullptr;
  ComPtr<TAutoSetup> setup;
};

TEST_F(AutoSetupTest, ATwoStepSetupGoesThroughItsPhasesAndStops) {
  // The test doesn't choose a strategy, so it first makes sure that a new setup starts with the
  // two-step one.
  ASSERT_EQ(setup->SetupStrategy(), ssTwoStep);
  setup->Start(true);
  ASSERT_TRUE(setup->Busy());
  // Checked before any event is processed, so this is the state that Start itself leaves behind.
  EXPECT_EQ(setup->SetupPhase(), spAmplitude1);
  EXPECT_EQ(instrument->GetNextInstrumentSettings()->GetDataSize(), 1000);
  ASSERT_TRUE(RunUntilIdle()) << "still busy after " << setup->TryCount() << " data sets";
  // The phase keeps its last value after the stop, which shows how far the setup came.
  EXPECT_EQ(setup->SetupPhase(), spTimeBase);
  EXPECT_EQ(InstrumentTrigger()->GetSourceOR(), 1) << "stopped, not cancelled";
}

TEST_F(AutoSetupTest, ASingleSetupSettlesOnTwoToFiveEventsAndStops) {
  int changes = 0;
  setup->OnChanged = [&](TAutoSetup*) { ++changes; };
  setup->SetSetupStrategy(ssOnce);
  setup->Start(true);
  ASSERT_TRUE(setup->Busy());
  EXPECT_EQ(setup->Mode(), smAutoStop);
  EXPECT_EQ(InstrumentTrigger()->GetSourceOR(), 1) << "the enabled channel is the only trigger source";
  ASSERT_TRUE(RunUntilIdle()) << "still busy after " << setup->TryCount() << " data sets";
  // Two notifications for the whole run, however many data sets it took.
  EXPECT_EQ(changes, 2);
  EXPECT_LT(setup->TryCount(), 50u);
  // It stopped, keeping what it found: the last record holds 2 to 5 trigger events.
  EXPECT_EQ(InstrumentTrigger()->GetSourceOR(), 1);
  auto* source = dynamic_cast<TCustomSource*>(QueryAs<ISource>(instrument->GetChannel(0).get()).get());
  ASSERT_NE(source, nullptr);
  // Level and hysteresis are fractions of the source's range. For a range from -1 to 1 the span is
  // 2: a level of 0.5 becomes -1 + 0.5 * 2 = 0, while a hysteresis of 0.1 becomes 0.2, as a width
  // takes no offset.
  const double rmin = source->GetMinVal(), span = source->GetMaxVal() - rmin;
  const double L = rmin + ChannelTrigger()->GetLevel() * span, H = ChannelTrigger()->GetHysteresis() * span;
  // Counting starts after the pre-samples and follows the slope that the setup chose, so the
  // result is for the trigger as it now stands.
  const int32_t events = CountTriggerEvents(static_cast<const double*>(source->GetDataPointer()), source->GetDataSize(),
                                            source->GetPreSamples(), L, H, ChannelTrigger()->GetKind() == tkRisingEdge);
  EXPECT_GE(events, 2);
  EXPECT_LE(events, 5);
  EXPECT_EQ(instrument->GetInstrumentSettings()->GetMode(), mmBlock);
}

TEST_F(AutoSetupTest, CancelRestoresEverythingButTheMeasureMode) {
  // Stream mode and 20000 samples differ from the block mode and 1000 samples that a starting
  // setup uses, so a missing restore would show.
  const ComPtr<IInstrumentSettings> next = instrument->GetNextInstrumentSettings();
  next->SetMode(mmStream);
  next->SetDataSize(20000);
  // Read back after setting, so the comparison doesn't depend on the instrument taking the
  // requested size exactly.
  const double frequency = next->GetSampleFrequency();
  const int64_t size = next->GetDataSize();
  const int64_t sourceOR = InstrumentTrigger()->GetSourceOR(), sourceAND = InstrumentTrigger()->GetSourceAND();
  const double timeOut = InstrumentTrigger()->GetTimeOut();
  const double level = ChannelTrigger()->GetLevel(), hysteresis = ChannelTrigger()->GetHysteresis();
  const double range = instrument->GetChannel(0)->GetNextChannelSettings()->GetRange();
  const bool autoRanging = instrument->GetChannel(0)->GetNextChannelSettings()->GetAutoRanging();
  setup->Start(true);
  ASSERT_TRUE(setup->Busy());
  EXPECT_EQ(next->GetMode(), mmBlock);
  // Gives the setup time to change settings before it is cancelled.
  RunFor(400);
  setup->Cancel();
  EXPECT_FALSE(setup->Busy());
  EXPECT_EQ(next->GetSampleFrequency(), frequency);
  EXPECT_EQ(next->GetDataSize(), size);
  EXPECT_EQ(InstrumentTrigger()->GetSourceOR(), sourceOR);
  EXPECT_EQ(InstrumentTrigger()->GetSourceAND(), sourceAND);
  EXPECT_EQ(InstrumentTrigger()->GetTimeOut(), timeOut);
  // Level and hysteresis may differ by a few units in the last place; the other values must return
  // exactly.
  EXPECT_DOUBLE_EQ(ChannelTrigger()->GetLevel(), level);
  EXPECT_DOUBLE_EQ(ChannelTrigger()->GetHysteresis(), hysteresis);
  EXPECT_EQ(instrument->GetChannel(0)->GetNextChannelSettings()->GetRange(), range);
  EXPECT_EQ(instrument->GetChannel(0)->GetNextChannelSettings()->GetAutoRanging(), autoRanging);
  EXPECT_EQ(next->GetMode(), mmBlock) << "the measure mode stays at block";
}

TEST_F(AutoSetupTest, StartWithoutAnEnabledChannelStaysIdle) {
  // Channel 0 is the only one the fixture enables, so none is left.
  instrument->GetChannel(0)->GetNextChannelSettings()->SetEnabled(false);
  const double frequency = instrument->GetNextInstrumentSettings()->GetSampleFrequency();
  setup->Start(true);
  EXPECT_FALSE(setup->Busy());
  EXPECT_EQ(setup->Mode(), smOff);
  // The refusal must come before any setting is touched.
  EXPECT_EQ(instrument->GetNextInstrumentSettings()->GetSampleFrequency(), frequency);
}

// An instrument without a trigger.
class TUntriggeredHW : public TCustomHW {
 public:
  ComPtr<IEnumDevice> GetEnumDevice() override { return nullptr; }
};

TEST_F(AutoSetupTest, AnInstrumentThatCannotTriggerIsRefused) {
  const ComPtr<TUntriggeredHW> plain(NewObject<TUntriggeredHW>());
  EXPECT_THROW(setup->SetInstrument(static_cast<IInstrument*>(plain.get())), Exception);
  // A failed bind must not drop the old instrument. SameObject is used because the test is about
  // identity, not equal pointers.
  EXPECT_TRUE(SameObject(setup->Instrument().get(), instrument)) << "the previous instrument stays bound";
  plain->HideNotify();
}

TEST_F(AutoSetupTest, DefaultsReachEveryLiveSetupAndTheSettingsFile) {
  // Created before the defaults change, so it shows that existing setups follow them and not just
  // new ones.
  const ComPtr<TAutoSetup> other(NewObject<TAutoSetup>());
  setup->SetSetupKinds(SetupKindBit(skRange) | SetupKindBit(skTrigLevel));
  setup->SetMeasureTimeMaxOnce(3);
  setup->SetAsDefault();
  EXPECT_EQ(other->SetupKinds(), SetupKindBit(skRange) | SetupKindBit(skTrigLevel));
  EXPECT_EQ(other->MeasureTimeMaxOnce(), 3);
  {
    // The inner block ends the access to the store before the defaults are set again below.
    TAppIniAccess ini;
    // Each fallback differs from the expected value, so a missing key fails the test instead of
    // passing by chance.
    EXPECT_FALSE(ini->ReadBool("AutoSetup", "SampleFrequency", true));
    EXPECT_TRUE(ini->ReadBool("AutoSetup", "Range", false));
    EXPECT_EQ(ini->ReadFloat("AutoSetup", "MeasureTimeMaxOnce", 0), 3);
    // This time was not set in the test, so its key shows that saving covers untouched values too.
    EXPECT_EQ(ini->ReadFloat("AutoSetup", "MeasureTimeMaxContinuous", 0), 0.5);
  }
  // The defaults are shared by all setups, so they are set again here to keep this test's choices
  // from reaching later ones. The check below shows that this setter also reaches a live setup.
  SetAutoSetupDefaultSetupKinds(kAllSetupKinds);
  SetAutoSetupDefaultMeasureTimeMaxOnce(2.0);
  EXPECT_EQ(setup->SetupKinds(), kAllSetupKinds);
}

}  // namespace

namespace {

TEST_F(AutoSetupTest, ItsChoicesAreStoredInItsChunk) {
  setup->SetSetupKinds(SetupKindBit(skRange) | SetupKindBit(skTrigLevel));
  setup->SetMeasureTimeMaxOnce(3);
  // Differs from the 0.5 found in the defaults test, so a load that did nothing would be noticed.
  setup->SetMeasureTimeMaxContinuous(0.75);
  // Declared before iff, which is given its address, and therefore destroyed after it.
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  setup->SaveToIFFStream(iff.get(), chunk, parent, 0);
  const ComPtr<TAutoSetup> loaded(NewObject<TAutoSetup>());
  // Loads into a second object through the chunk variable that saving was given, so the values can
  // only come from the stream.
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->SetupKinds(), SetupKindBit(skRange) | SetupKindBit(skTrigLevel));
  EXPECT_EQ(loaded->MeasureTimeMaxOnce(), 3);
  EXPECT_EQ(loaded->MeasureTimeMaxContinuous(), 0.75);
  EXPECT_FALSE(loaded->Busy()) << "a stored setup does not start by loading";
}

}  // namespace
