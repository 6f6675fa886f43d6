// SPDX-License-Identifier: GPL-3.0-or-later
// Writes to a validated generator: the clipping and refusals of each setting, the values that
// follow a change, the gate that holds changes while the output is off, and the burst timer.
#include "generator/tests/test_valid_generator.h"

#include "generator/tests/test_application.h"

#include "generator/fg_fixed_point.h"
#include "instruments/trigger_inputs.h"
#include "instruments/trigger_settings.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

// Both helpers give raw values in the same fixed-point form that Put takes, so expectations
// compare as exact integers.
int64_t Hertz(double f) { return ToFixedPoint(f, fg::kFrequencyBits); }
int64_t Volts(double v) { return ToFixedPoint(v, fg::kVoltageBits); }

// The record of the data-size cases: a signal-frequency mode only, so that the rules of one mode
// apply.
QString DataSizeRecord(const char* rules) {
  // The rules are appended to the open [Generator] section, so they must be complete key=value
  // lines, each with its own line end.
  return QStringLiteral("[Generator]\nModes=SIG\nDataSizeLimitsStartSig=1024\nDataSizeMaxSig=65536\n") +
         QLatin1String(rules);
}

// The result tells what happened to a write: S_OK stores the value as given, 1 (S_FALSE) stores a
// clipped one, and an error leaves the old value. Amplitude and offset share a 12 V window: with a
// 10 V offset an amplitude of 5 V is cut to 2 V, and with a 4 V amplitude an offset of 10 V is cut
// to 8 V. A data size of 3000 goes up to 4096 although 2048 is closer, while 1000 lies below the
// start of 1024 and passes unchanged. A 3 written to signal type, mode or burst mode has two bits
// set and is refused.
TEST(GeneratorValidation, EachWriteIsClippedOrRefusedAndARefusalChangesNothing) {
  struct Case {
    const char* what;
    QString record;
    std::vector<std::pair<TSettingIndex, int64_t>> before;
    TSettingIndex setting;
    int64_t n;
    HRESULT result;
    int64_t stored;
  } const cases[] = {
      {"frequency 0", {}, {}, fgs::Frequency, 0, 1, Hertz(1e-3)},
      {"frequency -1", {}, {}, fgs::Frequency, -1, E_INVALIDARG, Hertz(1000)},
      {"amplitude beyond the output window", {}, {{fgs::Offset, Volts(10)}}, fgs::Amplitude, Volts(5), 1, Volts(2)},
      {"amplitude within it", {}, {{fgs::Offset, Volts(10)}}, fgs::Amplitude, Volts(1.5), S_OK, Volts(1.5)},
      {"offset beyond the output window", {}, {{fgs::Amplitude, Volts(4)}}, fgs::Offset, Volts(10), 1, Volts(8)},
      {"data size to a power of two", DataSizeRecord("DataSizeP2Sig=1\n"), {}, fgs::DataSizeArbitrary, 3000, 1, 4096},
      {"data size below the rules' start",
       DataSizeRecord("DataSizeP2Sig=1\n"),
       {},
       fgs::DataSizeArbitrary,
       1000,
       S_OK,
       1000},
      {"data size to a multiple of four",
       DataSizeRecord("DataSizeP2Sig=0\nDataSizeM4Sig=1\n"),
       {},
       fgs::DataSizeArbitrary,
       4097,
       1,
       4096},
      {"data size 0", {}, {}, fgs::DataSizeArbitrary, 0, E_INVALIDARG, 1},
      {"two signal types", {}, {}, fgs::SignalType, 3, E_INVALIDARG, 1},
      {"an unavailable signal type", {}, {}, fgs::SignalType, int64_t(1) << gstPulse, E_INVALIDARG, 1},
      {"mode 3", {}, {}, fgs::Mode, 3, E_INVALIDARG, 1},
      {"burst count 0", {}, {{fgs::BurstMode, 1 << bmCount}}, fgs::BurstCount, 0, E_INVALIDARG, 1},
      {"burst count beyond the maximum", {}, {{fgs::BurstMode, 1 << bmCount}}, fgs::BurstCount, 70000, 1, 65535},
      {"burst count outside its burst mode", {}, {}, fgs::BurstCount, 2, E_NOTIMPL, 1},
      {"burst sample count beyond the maximum",
       QStringLiteral("[Generator]\nBurstSampleCountMax=1000\nBurstModes=Disabled;SampleCount\n"),
       {{fgs::Mode, 2}, {fgs::SignalType, 1 << gstArbitrary}, {fgs::BurstMode, 1 << bmSampleCount}},
       fgs::BurstSampleCount,
       5000,
       1,
       1000},
      {"two burst modes", {}, {}, fgs::BurstMode, 3, E_INVALIDARG, 1},
      {"an unavailable burst mode", {}, {}, fgs::BurstMode, int64_t(1) << bmGated, E_NOTIMPL, 1},
      {"symmetry above 1", {}, {}, fgs::Symmetry, int64_t(3) << 51, 1, int64_t(1) << 52},
      {"start while the output is off", {}, {}, fgs::Start, -1, E_NOTIMPL, 0},
  };
  for (const Case& c : cases) {
    // A new generator for every case, so that the stored value after a refusal is the default or
    // what the case's own preparation wrote.
    const auto generator = MakeTestValidFG(QString(), c.record);
    // The preparation runs in the listed order, which matters for the burst sample count: its
    // burst mode is available once the sample-frequency mode and the arbitrary signal are set.
    // Accepting any result from 0 up lets a clipped preparation pass but not a refused one.
    for (const auto& [setting, n] : c.before) ASSERT_GE(generator->CurrentSettings()->Put(setting, n), 0) << c.what;
    EXPECT_EQ(generator->CurrentSettings()->Put(c.setting, c.n), c.result) << c.what;
    EXPECT_EQ(generator->GeneratorValue(c.setting), c.stored) << c.what;
  }
}

// Switching the mode swaps the frequency in use without converting it: 50 MHz in the one mode
// leaves the 1000 Hz of the other untouched.
TEST(GeneratorValidation, EachModeKeepsItsOwnFrequency) {
  const auto generator = MakeTestValidFG(QString());
  TFGSettings* settings = generator->CurrentSettings();
  settings->SetMode(gmSampleFrequency);
  EXPECT_EQ(settings->GetMode(), gmSampleFrequency);
  EXPECT_DOUBLE_EQ(settings->GetFrequency(), 50e6) << "the sample frequency starts at its maximum";
  settings->SetMode(gmSignalFrequency);
  EXPECT_DOUBLE_EQ(settings->GetFrequency(), 1000);
}

// The masks hold one bit per burst mode. 0xFF is bits 0 to 7; bits 8 and 9, with bmSampleCount
// among them, join when both the arbitrary signal and the sample-frequency mode are set, since
// neither the default signal nor the arbitrary signal alone gives them. Noise leaves 0x9, bits 0
// and 3, which are bmDisabled and bmGated.
TEST(GeneratorValidation, BurstModesFollowTheSignalTypeAndTheMode) {
  const auto qv5 = MakeTestValidFG(QStringLiteral("QV5"));
  TFGSettings* settings = qv5->CurrentSettings();
  EXPECT_EQ(settings->GetBurstModes(), 0xFFu);
  EXPECT_EQ(settings->Put(fgs::BurstMode, int64_t(1) << bmSampleCount), E_NOTIMPL);
  settings->SetSignalType(gstArbitrary);
  EXPECT_EQ(settings->GetBurstModes(), 0xFFu);
  settings->SetMode(gmSampleFrequency);
  EXPECT_EQ(settings->GetBurstModes(), 0x3FFu);
  settings->SetBurstMode(bmSampleCount);
  EXPECT_EQ(settings->GetBurstMode(), bmSampleCount);
  // The count settings follow the active burst mode: the sample count becomes readable and the
  // period count stops being so.
  EXPECT_TRUE(settings->GetSupportsGet() & SettingBit(fgs::BurstSampleCount));
  EXPECT_FALSE(settings->GetSupportsGet() & SettingBit(fgs::BurstCount));
  settings->SetSignalType(gstNoise);
  EXPECT_EQ(settings->GetBurstModes(), 0x9u);
  EXPECT_EQ(settings->GetBurstMode(), bmDisabled) << "the lowest available mode replaces one that went";
}

// In this test the two edges together may take 1.6 times the width: 640 ns at 400 ns and 320 ns at
// 200 ns. The width is set before the edges because 300 + 300 ns needs the wider pulse.
TEST(GeneratorValidation, BothEdgesShrinkTogetherToFitANarrowerPulse) {
  const auto qv5 = MakeTestValidFG(QStringLiteral("QV5"));
  TFGSettings* settings = qv5->CurrentSettings();
  settings->SetSignalType(gstPulse);
  settings->SetFrequency(1e6);
  settings->SetWidth(400e-9);
  settings->SetLeadingEdgeTime(300e-9);
  settings->SetTrailingEdgeTime(300e-9);
  ASSERT_NEAR(settings->GetLeadingEdgeTime(), 300e-9, 1e-15);
  ASSERT_NEAR(settings->GetTrailingEdgeTime(), 300e-9, 1e-15);
  EXPECT_NEAR(settings->FLeadingEdgeTimeMax, 340e-9, 1e-15) << "640 ns less the other edge";
  // The sum of 600 ns no longer fits in 320 ns, so both edges are reduced to 160 ns instead of one
  // giving up all the excess.
  settings->SetWidth(200e-9);
  EXPECT_NEAR(settings->GetLeadingEdgeTime(), 160e-9, 1e-15);
  EXPECT_NEAR(settings->GetTrailingEdgeTime(), 160e-9, 1e-15);
  // A direct write to one edge doesn't push the other aside: 320 - 160 leaves 160 ns, so the 250
  // ns are clipped.
  settings->SetLeadingEdgeTime(250e-9);
  EXPECT_NEAR(settings->GetLeadingEdgeTime(), 160e-9, 1e-15) << "320 ns less the other edge";
}

TEST(GeneratorValidation, AGatedBurstUsesTheSecondInputUntilTheBurstModeReturns) {
  const auto qv5 = MakeTestValidFG(QStringLiteral("QV5"));
  TFGSettings* settings = qv5->CurrentSettings();
  const auto used = [&](int32_t k) {
    // Starts at -1, so a read that fails without setting n matches neither 0 nor 1.
    int64_t n = -1;
    qv5->TriggerInputs()->GetInputObject(k)->Current()->Get(trigger_setting::Used, n);
    return n;
  };
  settings->SetBurstMode(bmGated);
  EXPECT_EQ(used(1), 1);
  EXPECT_TRUE(qv5->TriggerInputImplicitlyEnabled());
  settings->SetBurstMode(bmDisabled);
  EXPECT_EQ(used(1), 0);

  // The gate takes the second input again, then the user picks the first. Leaving the gated mode
  // has to end with the automatic choice gone and the user's choice kept.
  settings->SetBurstMode(bmGated);
  qv5->TriggerInputs()->GetInputObject(0)->Current()->Put(trigger_setting::Used, 1);
  settings->SetBurstMode(bmCount);
  EXPECT_EQ(used(0), 1) << "the input the user chose stays";
  EXPECT_EQ(used(1), 0);
  qv5->TriggerInputs()->GetInputObject(0)->Current()->Put(trigger_setting::Used, 1);
  settings->SetBurstMode(bmGated);
  EXPECT_EQ(used(1), 0) << "an input is used already";
}

TEST(GeneratorValidation, ChangesWaitWhileTheOutputIsOffAndGoOverWhenItComesOn) {
  const auto generator = MakeTestValidFG(QString());
  TFGSettings* settings = generator->CurrentSettings();
  // Hand-overs made while the generator was set up are dropped, so the indices below count from
  // the first change of this test.
  generator->applied.clear();
  settings->SetFrequency(2000);
  settings->SetAmplitude(3);
  EXPECT_TRUE(generator->applied.empty());
  // Switching on releases the held changes in one hand-over, together with the output setting
  // itself, instead of one for each earlier write.
  settings->SetOutputOn(true);
  ASSERT_EQ(generator->applied.size(), 1u);
  const TSettingMask handed = generator->applied[0].changes;
  EXPECT_EQ(generator->applied[0].group, 0);
  EXPECT_EQ(generator->applied[0].index, -1);
  for (TSettingIndex s : {fgs::Frequency, fgs::Amplitude, fgs::OutputOn}) EXPECT_TRUE(handed & SettingBit(s)) << s;
  settings->SetFrequency(3000);
  ASSERT_EQ(generator->applied.size(), 2u) << "with the output on every change goes over at once";
  EXPECT_TRUE(generator->applied[1].changes & SettingBit(fgs::Frequency));
  EXPECT_FALSE(generator->applied[1].changes & SettingBit(fgs::Amplitude)) << "nothing is handed over twice";
}

// Collects the bits of all notifications with OR, so neither their number nor their order matters
// to the check. Record is static because the handler is a plain function with an untyped object
// pointer, which it casts back.
struct TChangeLog {
  TSettingMask changes = 0;
  static void Record(void* self, IInterface*, uint64_t mask) { static_cast<TChangeLog*>(self)->changes |= mask; }
};

TEST(GeneratorValidation, ABurstEndsAfterItsEstimatedTime) {
  // The burst's end is noticed through a timer that needs the Qt event loop, so an application
  // must exist before events are processed.
  EnsureGeneratorTestApplication();
  const auto generator = MakeTestValidFG(QString());
  TFGSettings* settings = generator->CurrentSettings();
  settings->SetOutputOn(true);
  ASSERT_EQ(settings->StartCount(5), S_OK);
  EXPECT_TRUE(settings->GetEnabled());
  EXPECT_EQ(generator->BurstTimerInterval(), 5u) << "5 periods of 1 kHz";
  EXPECT_FALSE(settings->GetSupportsSet() & SettingBit(fgs::BurstCount)) << "not while running";
  // Attached after the start, so the log holds what the end of the burst reports and not the
  // changes of starting it.
  TChangeLog log;
  settings->AddChangeHandler({&log, &TChangeLog::Record});
  // Bounds the wait: the burst should end after about 5 ms, but a timer that never fires must fail
  // the test after 2 s instead of hanging it. Events are processed in the loop because merely
  // sleeping would not deliver the timer.
  QElapsedTimer waited;
  waited.start();
  while (settings->GetEnabled() && waited.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 10);
  // The log is destroyed before the generator, being declared later, so the handler must be gone
  // by then. Removal passes the same pair of object and function as the registration.
  settings->RemoveChangeHandler({&log, &TChangeLog::Record});
  EXPECT_FALSE(settings->GetEnabled());
  // An exact match: the end reports the stop and the changed set of writable settings, and nothing
  // else.
  EXPECT_EQ(log.changes, SettingBit(fgs::SupportsSet) | SettingBit(fgs::Stop));
}

TEST(GeneratorValidation, SwitchingTheOutputOffStopsARunningGenerator) {
  const auto generator = MakeTestValidFG(QString());
  TFGSettings* settings = generator->CurrentSettings();
  // The output has to be on first, as a start is refused with E_NOTIMPL while it is off.
  settings->SetOutputOn(true);
  settings->Start();
  ASSERT_TRUE(settings->GetEnabled());
  EXPECT_EQ(generator->BurstTimerInterval(), 0u) << "a continuous run has no end";
  settings->SetOutputOn(false);
  EXPECT_FALSE(settings->GetEnabled());
}

}  // namespace
