// SPDX-License-Identifier: GPL-3.0-or-later
// The demo instrument measures on the real event loop: data sets of the default signals, then
// saving and reloading with their data; the timer's intervals with an injected clock; bad
// signal records.
#include "instruments/tests/test_frequencies.h"
#include "instruments/tests/test_valid_hw.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "instruments/demo_channel.h"
#include "instruments/builtin_models.h"
#include "instruments/demo_hw.h"
#include "instruments/instruments_registration.h"
#include "coregui/uibase/instrument_images.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/published_class.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_table.h"
#include "instruments/model_product_ids.h"
#include "core/objects/common_interfaces.h"
#include "core/objects/hide_object.h"
#include "instruments/valid_hw_internal.h"
#include "objectmodel/items/property_object.h"
#include "core/objects/kx_object.h"
#include "signals/routines/kx_timers.h"
#include "signals/tests/fg_settings_stand_in.h"

#include <QElapsedTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// This text ends without a line break, so a test that appends a key to the section has to begin
// its addition with one.
const QString kTwoChannels = QStringLiteral("[Scope]\r\nChannelCount=2");

struct TStats {
  double max, min, mean, rms;
};

// While the loop runs, rms holds the sum of the squares; the root of their average is taken at the
// end. n must be at least 1, because the extremes are read through iterators that point at no
// element of an empty range.
TStats StatsOf(const double* x, int64_t n) {
  TStats s{*std::max_element(x, x + n), *std::min_element(x, x + n), 0, 0};
  for (int64_t i = 0; i < n; ++i) {
    s.mean += x[i];
    s.rms += x[i] * x[i];
  }
  s.mean /= double(n);
  s.rms = std::sqrt(s.rms / double(n));
  return s;
}

// Positions of crossings of level in either direction (interpolated), with a hysteresis
// against noise.
std::vector<double> Crossings(const double* x, int64_t n, double level, double hysteresis) {
  std::vector<double> result;
  int side = 0;  // -1 below level - hysteresis, 1 above level + hysteresis
  for (int64_t i = 1; i < n; ++i) {
    // Samples inside the hysteresis band give 0 and leave side as it is. Noise that wobbles around
    // the level therefore adds no crossing until the signal has passed the band on the other side.
    const int now = x[i] < level - hysteresis ? -1 : x[i] > level + hysteresis ? 1 : 0;
    if (now != 0 && side != 0 && now != side) {
      // The crossing is confirmed only at i, some samples after it happened. The walk back stops
      // at the first sample beyond the level on the new side, so k - 1 and k enclose the crossing.
      int64_t k = i;
      while (k > 1 && (x[k - 1] - level) * now > 0) --k;
      // Linear interpolation between the two neighbours: with level 1, x[k - 1] = 0.8 and x[k] =
      // 1.2 the result is k - 1 + 0.5. The divisor is not zero, as x[k] lies beyond the level and
      // the sample before it does not.
      result.push_back(double(k - 1) + (level - x[k - 1]) / (x[k] - x[k - 1]));
    }
    if (now != 0) side = now;
  }
  return result;
}

// Fixture that keeps a reference to each demo it makes, so that TearDown can close them all, even
// when a test stops early at a failed assertion.
class DemoHWTest : public ValidHWTest {
 protected:
  // Without a clock the demo gets an empty TClock. Tests that check times pass a lambda over a
  // local variable and move the time by changing that variable, which must then outlive the last
  // use of the clock.
  ComPtr<TDemoHW> MakeDemo(const QString& description, TDemoHW::TClock clock = {}) {
    demos.push_back(ComPtr<TDemoHW>(NewObject<TDemoHW>(description, std::move(clock))));
    return demos.back();
  }
  void TearDown() override {
    // The demos are told to close while the references still hold them; only then are the
    // references dropped and the base fixture taken down.
    for (auto& hw : demos) hw->HideNotify();
    demos.clear();
    ValidHWTest::TearDown();
  }
  // Enables both channels, measures once and waits for the data on the event loop.
  void MeasureOnce(TDemoHW* hw) {
    for (int32_t i = 0; i < 2; ++i) ASSERT_EQ(hw->PutNextValue(ss::Enabled, i, 1), S_OK);
    // The measurement completes through the instrument's timer, so it makes progress only while
    // the loop below processes events.
    hw->RequestMeasurements(1);
    QElapsedTimer clock;
    clock.start();
    while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // A failed ASSERT in a helper returns from the helper alone. The calling test goes on and
    // meets its own checks.
    ASSERT_FALSE(hw->Running()) << "no measurement within 10 s";
  }
  // One code of the channel's range and the noise the generator adds.
  double Tolerance(TDemoHW* hw, int32_t channel, double amplitude) {
    // The range setting is a fixed-point number with 32 fraction bits, hence the division by 2^32.
    const double range = double(hw->Value(htHW, sgCur, ss::Range, channel)) / 4294967296.0;
    const double resolution = double(hw->Value(htHW, sgCur, ss::Resolution, -1));
    // The span runs from -range to +range, so one code is 2 * range / 2^resolution. With a range
    // of 4, 12 bits and an amplitude of 2 this gives 0.00195 for the code and 0.01 for the noise,
    // about 0.012 in all.
    return 2 * range / std::exp2(resolution) + std::max(0.005 * amplitude, 0.001) + 1e-9;
  }
  void ExpectDefaultSignals(TDemoHW* hw) {
    const int64_t n = hw->Value(htHW, sgCur, ss::DataSize, -1);
    // The sample frequency setting carries 24 fraction bits; dividing by 2^24 gives hertz.
    const double fs = double(hw->Value(htHW, sgCur, ss::SampleFrequency, -1)) / 16777216.0;
    auto* sine = hw->DemoChannel(0);
    auto* square = hw->DemoChannel(1);
    ASSERT_EQ(sine->GetDataSize(), n);
    const double* x = static_cast<const double*>(sine->GetDataPointer());
    ASSERT_NE(x, nullptr);
    const TStats s = StatsOf(x, n);
    // The 2 is the default sine's amplitude. With its offset of 1 the sine runs from -1 to 3,
    // which the next checks expect.
    const double tol = Tolerance(hw, 0, 2);
    EXPECT_NEAR(s.max, 3, tol);
    EXPECT_NEAR(s.min, -1, tol);
    EXPECT_NEAR(s.mean, 1, tol);
    // The mean square of an offset sine is offset² + amplitude² / 2, here 1 + 4 / 2 = 3.
    EXPECT_NEAR(s.rms, std::sqrt(3.0), tol);
    // Two periods cross the mean four times; the first may precede the hysteresis.
    const std::vector<double> crossings = Crossings(x, n, 1, 0.5);
    ASSERT_GE(crossings.size(), 3u);
    // The data hold the channel's signal: each crossing may move by noise and a code over the
    // sine's slope at its mean.
    const double f = sine->Signal().Frequency;
    // A sine of amplitude 2 is steepest at its mean, with a slope of 2π * 2 * f per second;
    // divided by fs this is the change per sample.
    const double slopePerSample = 2 * M_PI * 2 * f / fs;
    // Crossings 0 and 2 go in the same direction and so lie one full period, fs / f samples,
    // apart. Each may be displaced by tol / slopePerSample, which makes twice that the allowance
    // for their distance.
    EXPECT_NEAR(crossings[2] - crossings[0], fs / f, 2 * tol / slopePerSample);
    const double* y = static_cast<const double*>(square->GetDataPointer());
    ASSERT_NE(y, nullptr);
    const TStats q = StatsOf(y, n);
    // The square has amplitude 5 around an offset of -1.5, so its levels are 3.5 and -6.5. The
    // same -1.5 separates high from low samples in the count below.
    const double tolSquare = Tolerance(hw, 1, 5);
    EXPECT_NEAR(q.max, 3.5, tolSquare);
    EXPECT_NEAR(q.min, -6.5, tolSquare);
    const double high = double(std::count_if(y, y + n, [](double v) { return v > -1.5; })) / double(n);
    EXPECT_NEAR(high, 0.5, 0.01);
  }

  std::vector<ComPtr<TDemoHW>> demos;
};

// Saves to and loads from a stream in memory. Save notes the chunk that Load and Helper work on,
// so it has to run before either of them.
class DemoHWStorage : public DemoHWTest {
 protected:
  DemoHWStorage() : iff(NewObject<TIFFStream>(&memory, false, false)) {}
  void Save(TDemoHW* hw) {
    chunk = iff->Root();
    bool parent = true;
    hw->SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  void Load(TDemoHW* hw) { hw->LoadFromIFFStream(iff.get(), chunk, 0); }
  TIFFHelper Helper() { return TIFFHelper(iff.get(), chunk); }

  // Declared before iff because the constructor hands its address to the stream: members are built
  // in this order and destroyed in reverse, so the memory outlives its user.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff;
  PChunkItem chunk = nullptr;
};

TEST_F(DemoHWTest, TheDefaultSignalsAreMeasuredIntoDataSets) {
  auto hw = MakeDemo(kTwoChannels);
  EXPECT_EQ(hw->DemoChannel(0)->Signal().Kind, dkSine);
  EXPECT_EQ(hw->DemoChannel(1)->Signal().Kind, dkBlock);
  MeasureOnce(hw.get());
  // Two periods per record.
  const double fs = double(hw->Value(htHW, sgCur, ss::SampleFrequency, -1)) / 16777216.0;
  // A record lasts DataSize / fs seconds, and two periods in that time mean a frequency of 2 * fs
  // / DataSize.
  EXPECT_DOUBLE_EQ(hw->DemoChannel(0)->Signal().Frequency, 2 * fs / double(hw->Value(htHW, sgCur, ss::DataSize, -1)));
  ExpectDefaultSignals(hw.get());
}

TEST_F(DemoHWStorage, AMeasuredDemoSavesAndReloadsWithItsData) {
  for (const QString& description : {kTwoChannels, QStringLiteral("QV5")}) {
    SCOPED_TRACE(description.toStdString());
    // Each description gets a new TIFFStream, so the chunk noted by Save belongs to the stream of
    // the current round.
    iff = ComPtr<TIFFStream>(NewObject<TIFFStream>(&memory, false, false));
    auto hw = MakeDemo(description);
    MeasureOnce(hw.get());
    ExpectDefaultSignals(hw.get());
    Save(hw.get());
    char model[8] = {};
    const bool named = description == QLatin1String("QV5");
    // Only a demo made from a model name stores this record, two little-endian 32-bit integers.
    // For a custom description ReadN finds nothing and returns 0.
    EXPECT_EQ(Helper().ReadN("DMID", model, 8), named ? 8u : 0u);
    if (named) {
      EXPECT_EQ(qFromLittleEndian<int32_t>(model), 22);
      EXPECT_EQ(qFromLittleEndian<int32_t>(model + 4), 2);
    }
    auto copy = MakeDemo(description);
    // The copy is moved away from its default sine before loading. Finding dkSine afterwards
    // proves that the kind came from the stream.
    copy->DemoChannel(0)->SetSignalTypeDemo(dkTriangle);
    Load(copy.get());
    ASSERT_TRUE(copy->CommonBase()) << "the stored channels' base";
    // Both reloaded channels must refer to the same base object; equal but separate bases would
    // fail here.
    EXPECT_EQ(copy->DemoChannel(0)->GetData()->GetBase(), copy->DemoChannel(1)->GetData()->GetBase());
    EXPECT_EQ(copy->DemoChannel(0)->Signal().Kind, dkSine);
    EXPECT_EQ(copy->DemoChannel(1)->Signal().Kind, dkBlock);
    ExpectDefaultSignals(copy.get());
  }
}

// A setting reaches the settings window as an item of the instrument or of the channel, made from
// the item tables of custom_hw_items.cpp and custom_channel.cpp for the settings the model has:
// every setting the settings objects publish as writable is one on the model that has the most
// (its channels' EarthlockEnabled as their InputType; it has no clock output frequency).
TEST_F(DemoHWTest, EveryWritableSettingIsAnItemOfItsObject) {
  auto hw = MakeDemo(ScopeTypeDescription(stZRM610004DW));
  const auto itemNames = [](IInterface* object) {
    QStringList names;
    // The query can give null. The loop then does not run and the list stays empty, so the
    // settings show up as missing items instead of crashing the test.
    const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(object);
    for (int32_t i = 0; items && i < items->GetCount(); ++i) names << items->GetInterfaceItem(i)->GetItemName();
    return names;
  };
  const auto withoutItem = [](IInterface* settings, const QStringList& items, const QStringList& shownAs) {
    std::vector<const TPublishedProperty*> properties;
    // The cast is to a reference, so an object that is no TPublishedObject throws std::bad_cast
    // rather than yielding a null pointer.
    dynamic_cast<TPublishedObject&>(*ComPtr<IInterface>(settings)).PublishedClass()->ListProperties(properties);
    QStringList missing;
    for (const TPublishedProperty* p : properties)
      if (p->Set && !items.contains(p->Name) && !shownAs.contains(p->Name)) missing << p->Name;
    return missing;
  };
  // The third argument names properties that are excused from having an item. Comparing the result
  // with an empty list, instead of checking a flag, makes a failure print the names that are
  // missing.
  EXPECT_EQ(withoutItem(hw->GetNextInstrumentSettings().get(), itemNames(hw.get()), {"ClockOutputFrequency"}),
            QStringList{});
  const ComPtr<IChannel> channel = hw->GetChannel(0);
  EXPECT_EQ(withoutItem(channel->GetNextChannelSettings().get(), itemNames(channel.get()), {"EarthlockEnabled"}),
            QStringList{});
}

// The settings window shows a channel's rows in the order of its items: the auto-ranging slider
// right under "Auto ranging", whatever rows the model has after it.
TEST_F(DemoHWTest, TheAutoRangingSliderFollowsAutoRanging) {
  auto hw = MakeDemo(ScopeTypeDescription(stZRM610004DW));
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(hw->GetChannel(0).get());
  QStringList names;
  for (int32_t i = 0; items && i < items->GetCount(); ++i) names << items->GetInterfaceItem(i)->GetItemName();
  const qsizetype autoRanging = names.indexOf("AutoRanging");
  ASSERT_GE(autoRanging, 0) << names.join(' ').toStdString();
  // mid returns the three names from "AutoRanging" on, so both a row slipped in between and a
  // changed order fail.
  EXPECT_EQ(names.mid(autoRanging, 3), QStringList({"AutoRanging", "AutoRangeMax", "AutoRangeMin"}));
}

TEST_F(DemoHWTest, TheTimerWaitsForTheTriggerAndTheRecordWithTheInjectedClock) {
  double now = 100;
  // The demo reads its time from this variable, which moves only when the test assigns to it. The
  // checks below can therefore compare times exactly.
  auto hw = MakeDemo(kTwoChannels, [&] { return now; });
  ASSERT_EQ(hw->PutNextValue(ss::Enabled, 0, 1), S_OK);
  hw->RequestMeasurements(1);
  const double fs = double(hw->Value(htHW, sgDevice, ss::SampleFrequency, -1)) / 16777216.0;
  const double n = double(hw->Value(htHW, sgDevice, ss::DataSize, -1));
  // The share of the record before the trigger is a fixed-point fraction with 52 fraction bits.
  const double pre = double(hw->Value(htTR, sgDevice, ts::PreSamples, -1)) / 4503599627370496.0;
  EXPECT_DOUBLE_EQ(hw->GetStartTime(), 100);
  ASSERT_TRUE(hw->MeasuringTimer()->Enabled());
  // The wait covers the time to the trigger, the samples after it and a further 30 ms, in whole
  // milliseconds. For example, 10000 samples at 1 MHz with half of them before the trigger need 5
  // ms after it, so the timer is set to 35 ms plus the time to the trigger.
  const double expected = std::round(((hw->GetTriggerTime() - now) + n * (1 - pre) / fs + 0.03) * 1000);
  EXPECT_EQ(double(hw->MeasuringTimer()->Interval()), std::max(expected, 1.0));
  // A trigger time far ahead is limited to what the timer takes.
  hw->SetTriggerTime(now + 1e12);
  EXPECT_EQ(hw->TimerInterval(), uint32_t(INT32_MAX));
  EXPECT_FALSE(hw->IsTriggered());
  // One long past waits the shortest time.
  hw->SetTriggerTime(0.5);
  // With the trigger in the past the computed wait would be negative. The instrument's Interval()
  // takes its place, raised to 1 if it is 0.
  EXPECT_EQ(hw->TimerInterval(), std::max<uint32_t>(uint32_t(hw->Interval()), 1u));
  now += 2e12;
  EXPECT_TRUE(hw->IsTriggered());
  // Stop reports whether there was a measurement to end: the first call ends the pending one, the
  // second finds none.
  EXPECT_TRUE(hw->Stop());
  EXPECT_FALSE(hw->Stop());
}

TEST_F(DemoHWTest, OutOfRangeSignalValuesAreIgnoredAndPhasesWrap) {
  auto hw = MakeDemo(kTwoChannels);
  TDemoChannel* c = hw->DemoChannel(0);
  const TDemoSignal before = c->Signal();
  // Each setter below gets one value outside its range, and the signal has to keep the field's
  // former value. A stored NaN would be noticed as well, since it compares unequal to everything.
  c->SetFrequencyDemo(0);
  c->SetFrequencyDemo(6e8);
  c->SetAmplitudeDemo(1001);
  c->SetOffsetDemo(NAN);
  c->SetSymmetryDemo(1.5);
  EXPECT_EQ(c->Signal().Frequency, before.Frequency);
  EXPECT_EQ(c->Signal().Amplitude, before.Amplitude);
  EXPECT_EQ(c->Signal().Offset, before.Offset);
  EXPECT_EQ(c->Signal().Symmetry, before.Symmetry);
  // The phase counts periods and keeps the part above the next lower whole number: 2.25 becomes
  // 0.25, and -1/24 becomes 23/24 rather than -1/24. A whole number such as -3 becomes 0, so 1
  // itself does not occur.
  for (auto [value, expected] : {std::pair{-1.0 / 24, 23.0 / 24}, {2.25, 0.25}, {-3.0, 0.0}}) {
    c->SetPhaseDemo(value);
    EXPECT_NEAR(c->Signal().Phase, expected, 1e-12);
    EXPECT_GE(c->Signal().Phase, 0);
    EXPECT_LT(c->Signal().Phase, 1);
  }
  // The first channel leads the channels that shared its frequency.
  const double shared = hw->DemoChannel(1)->Signal().Frequency;
  // Whether a channel follows the first one depends on their frequencies being equal before the
  // change, so this has to hold for the next step to mean anything.
  ASSERT_EQ(shared, before.Frequency);
  c->SetFrequencyDemo(123);
  EXPECT_EQ(hw->DemoChannel(1)->Signal().Frequency, 123);
  // A channel with a frequency of its own keeps it.
  hw->DemoChannel(1)->SetFrequencyDemo(77);
  c->SetFrequencyDemo(456);
  EXPECT_EQ(hw->DemoChannel(1)->Signal().Frequency, 77);
  // Only the first channel leads.
  hw->DemoChannel(1)->SetFrequencyDemo(456);
  hw->DemoChannel(1)->SetFrequencyDemo(99);
  EXPECT_EQ(c->Signal().Frequency, 456);
}

// A reloaded record is held once, as the data set of its stored codes: no Float64 copy of it is
// made while loading, nor kept once the loaded record takes the channel's place.
TEST_F(DemoHWStorage, AReloadedRecordIsHeldOnceAsItsCodes) {
  auto hw = MakeDemo(kTwoChannels);
  MeasureOnce(hw.get());
  Save(hw.get());
  auto copy = MakeDemo(kTwoChannels);
  Load(copy.get());
  for (int32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(copy->DemoChannel(i)->GetData());
    EXPECT_FALSE(copy->DemoChannel(i)->HasFloatCopy());
  }
}

TEST_F(DemoHWStorage, ShortAndOldSignalRecords) {
  auto hw = MakeDemo(kTwoChannels);
  Save(hw.get());
  // No measurement is needed here: the signal record is saved with the channel even if it has no
  // data. Its parent is the chunk in which LoadDemoSignal looks for it.
  PChunkItem channelChunk = iff->FindChunkIn(chunk, {"DCSI"}, 4);
  ASSERT_NE(channelChunk, nullptr);
  PChunkItem parent = channelChunk->pParent;
  TIFFHelper helper(iff.get(), parent);
  // A 48-byte record has no symmetry: it reads 0.5.
  char record[56] = {};
  // The kind is a 32-bit integer at offset 0 and the frequency a double at offset 8; the four
  // bytes between them stay zero. All numbers are stored little-endian.
  qToLittleEndian<int32_t>(1, record);
  qToLittleEndian<double>(50, record + 8);
  qToLittleEndian<double>(2, record + 16);
  helper.Write("DCSI", record, 48, true);
  auto copy = MakeDemo(kTwoChannels);
  // Set to something other than 0.5 first, so that reading 0.5 afterwards shows that loading
  // assigned it and did not just leave it alone.
  copy->DemoChannel(0)->SetSymmetryDemo(0.3);
  copy->DemoChannel(0)->LoadDemoSignal(iff.get(), parent);
  EXPECT_EQ(copy->DemoChannel(0)->Signal().Kind, dkBlock);
  EXPECT_EQ(copy->DemoChannel(0)->Signal().Frequency, 50);
  EXPECT_EQ(copy->DemoChannel(0)->Signal().Symmetry, 0.5);
  // A record shorter than 48 bytes leaves the signal as it is.
  helper.Write("DCSI", record, 20, true);
  // The amplitude is the marker here. The short record's kind is dkBlock, just like the second
  // channel's default, so the kind alone could not show whether the record was ignored.
  copy->DemoChannel(1)->SetAmplitudeDemo(7);
  copy->DemoChannel(1)->LoadDemoSignal(iff.get(), parent);
  EXPECT_EQ(copy->DemoChannel(1)->Signal().Kind, dkBlock);
  EXPECT_EQ(copy->DemoChannel(1)->Signal().Amplitude, 7);
}

}  // namespace

namespace {

// A driver failure while the measurement completes.
class TFailingDemoHW : public TDemoHW {
 public:
  using TDemoHW::TDemoHW;
  // Called while events are being processed. The instrument has to deal with the exception itself,
  // since the test's loop around processEvents does not catch it.
  void MeasurementCompleted() override { throw std::runtime_error("device lost"); }
};

TEST_F(DemoHWTest, AFailedMeasurementEndsTheSeries) {
  auto hw = ComPtr<TFailingDemoHW>(NewObject<TFailingDemoHW>(kTwoChannels));
  // MakeDemo creates plain TDemoHW objects, so this one is added by hand for TearDown to close.
  demos.push_back(hw);
  ASSERT_EQ(hw->PutNextValue(ss::Enabled, 0, 1), S_OK);
  hw->RequestMeasurements(-1);
  ASSERT_TRUE(hw->Running());
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  EXPECT_FALSE(hw->Running());
  // Were the timer still enabled, it would fire again and complete a measurement of a series that
  // has already ended.
  EXPECT_FALSE(hw->MeasuringTimer()->Enabled());
}

TEST_F(DemoHWTest, TheDefaultFrequencyStaysWithinWhatTheSignalAccepts) {
  // The default frequency aims at two periods per record. With a data size of 5000 that is 2 * 1e8
  // / 5000 = 40000 Hz at the higher rate, but only 0.004 Hz at 10 samples per second, where the
  // lower limit of 0.01 Hz takes over.
  for (auto [maximum, expected] : {std::pair{"10", 0.01}, {"1e8", 40000.0}}) {
    auto hw = MakeDemo(kTwoChannels + "\r\nSampleFrequencyMaxBlock=" + maximum);
    const double fs = double(hw->Value(htHW, sgCur, ss::SampleFrequency, -1)) / 16777216.0;
    SCOPED_TRACE(fs);
    EXPECT_DOUBLE_EQ(hw->DemoChannel(0)->Signal().Frequency, expected);
  }
}

TEST_F(DemoHWTest, RawRangesWithoutCalibrationSpanTheResolution) {
  auto hw = MakeDemo(kTwoChannels);
  // Starting at -1 makes a min that was not written fail in both branches.
  int64_t min = -1, zero = -1, max = -1;
  hw->DemoChannel(0)->GetDataRawValueRange(sgCur, &min, &zero, &max);
  const int64_t resolution = hw->Value(htHW, sgCur, ss::Resolution, -1);
  // Whether calibration limits exist depends on the channel, so the test accepts either case and
  // checks the rules that belong to it.
  if (hw->ChannelLimits()[0].bIsRangeMaxReachable) {
    // Calibrated: a little inside the full span, with an odd code count around zero.
    EXPECT_GE(min, 0);
    EXPECT_LT(max, int64_t(1) << resolution);
    EXPECT_NE(min % 2, max % 2);
  } else {
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, (int64_t(1) << resolution) - 1);
    // For 8 bits this gives 0, 255 and a zero code of 128, the first code of the upper half.
    EXPECT_EQ(zero, (min + max + 1) / 2);
  }
}

}  // namespace

namespace {

TEST_F(DemoHWTest, ALevelTheSignalNeverReachesFiresAtTheTimeOut) {
  double now = 50;
  auto hw = MakeDemo(kTwoChannels, [&] { return now; });
  ASSERT_EQ(hw->PutNextValue(ss::Enabled, 0, 1), S_OK);
  ASSERT_GE(hw->SetTRNextIndex(ts::Used, 0, 1), 0);
  ASSERT_GE(hw->SetTRNextIndex(ts::Kind, 0, 1), 0);  // rising
  // A fraction of 1.0 puts the level at the very top of the range. The sine peaks at 3, so with a
  // range above 3.2 it stays below the level even with noise.
  ASSERT_GE(hw->SetTRNextIndex(ts::Level, 0, valid_hw::FractionToSetting(1.0)), 0);
  ASSERT_GE(hw->SetTRNext(ts::SourceOR, 1), 0);
  const double range = double(hw->Value(htHW, sgNext, ss::Range, 0)) / 4294967296.0;
  ASSERT_GT(range, 3.2) << "the level must lie above the sine's peak";
  // Two rounds: a time-out of 0.1 s, then a negative value that stands for no time-out at all.
  for (const double timeOut : {0.1, -1.0}) {
    SCOPED_TRACE(timeOut);
    // The time-out has 32 fraction bits. 0.1 * 2^32 = 429496729.6 loses its fraction, an error of
    // about 1.4e-10 s, which stays within the 1e-9 allowed below.
    ASSERT_GE(hw->SetTRNext(ts::TimeOut, timeOut < 0 ? valid_hw::kTimeOutNone : int64_t(timeOut * 4294967296.0)), 0);
    // No events are processed between the rounds, so the first round's measurement is still
    // pending when the second begins; the request for 0 comes ahead of the new one.
    hw->RequestMeasurements(0);
    hw->RequestMeasurements(1);
    const double fs = double(hw->Value(htHW, sgDevice, ss::SampleFrequency, -1)) / 16777216.0;
    const double holdOff = double(hw->Value(htTR, sgDevice, ts::HoldOff, -1));
    if (timeOut < 0) {
      // A negative trigger time means that no trigger is to come. There is nothing to time, so the
      // timer stays off, yet the instrument counts as running until it is stopped.
      EXPECT_LT(hw->GetTriggerTime(), 0);
      EXPECT_FALSE(hw->MeasuringTimer()->Enabled());
      EXPECT_TRUE(hw->Stop()) << "waiting for a trigger is running";
    } else {
      // The hold-off is given in samples and becomes seconds through fs. The time-out is counted
      // from the end of the hold-off, not from the start of the record at 50.
      EXPECT_NEAR(hw->GetTriggerTime(), 50 + holdOff / fs + 0.1, 1e-9);
    }
  }
}

}  // namespace

namespace {

// Stands in for a coupler and does nothing but log the calls, so a test can check both which calls
// came and in what order.
class TFakeCoupler : public TInterfacedObject, public virtual IDemoCoupler {
 public:
  void Add(IDemoInstrument* AInstrument) override { log.push_back("add"); }
  void Remove(IDemoInstrument* AInstrument) override { log.push_back("remove"); }
  void NewTriggerTime(double rTime, bool bForced) override {
    log.push_back(bForced ? "forced" : "trigger");
    lastTime = rTime;
  }
  std::vector<std::string> log;
  // Starts at a value that the test's clock does not show, so a call that never came cannot pass
  // for one with the right time.
  double lastTime = -1;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IDemoCoupler::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
    *obj = static_cast<IDemoCoupler*>(this);
    // The pointer goes out through a plain void**, so the reference that the caller will release
    // is counted here by hand.
    _AddRef();
    return true;
  }
};

TEST_F(DemoHWTest, ACoupledInstrumentLeavesItsTimingToTheCoupler) {
  double now = 7;
  auto hw = MakeDemo(kTwoChannels, [&] { return now; });
  ComPtr<TFakeCoupler> coupler(NewObject<TFakeCoupler>());
  hw->SetCoupler(coupler.get());
  // Assigning the same coupler again must have no effect; the log checked at the end holds a
  // single "add".
  hw->SetCoupler(coupler.get());
  ASSERT_EQ(hw->PutNextValue(ss::Enabled, 0, 1), S_OK);
  hw->RequestMeasurements(1);
  EXPECT_FALSE(hw->MeasuringTimer()->Enabled());
  // The instrument passes its clock's time, 7, to the coupler with bForced set, which the fake
  // logs as "forced".
  hw->ForceTrigger();
  EXPECT_EQ(coupler->lastTime, 7);
  EXPECT_TRUE(hw->IsTriggered());
  // Finishing clears the trigger; without that the instrument would still report the old trigger
  // as valid for the next measurement.
  hw->FinishMeasurement(-1);
  EXPECT_FALSE(hw->IsTriggered());
  hw->SetCoupler(nullptr);
  EXPECT_EQ(coupler->log, (std::vector<std::string>{"add", "forced", "remove"}));
}

TEST_F(DemoHWTest, NamesAndDeviceRecordTellADemo) {
  auto custom = MakeDemo(kTwoChannels);
  EXPECT_EQ(custom->GetName(), QStringLiteral("Demo instrument"));
  EXPECT_EQ(custom->DeviceInfo().DeviceBase.Base.dwSize, 672u);
  EXPECT_EQ(custom->DeviceInfo().DeviceBase.GUID, TDemoHW::kClassGUID);
  EXPECT_EQ(custom->DeviceInfo().dwChannelCount, 2u);
  EXPECT_STREQ(custom->DeviceInfo().DeviceBase.sName, "Demo instrument");
  EXPECT_TRUE(QueryAs<IDemoInstrument>(custom.get()));
  EXPECT_FALSE(QueryAs<ICoupling>(custom.get())) << "a custom description has no model";
  auto model = MakeDemo(QStringLiteral("QV5"));
  // The model name stands for product 22, the same number that the storage test finds in the saved
  // record.
  EXPECT_EQ(model->GetScopeType(), ScopeTypeOfProductID(22));
  EXPECT_TRUE(model->GetName().startsWith(QStringLiteral("Instrument ")));
}

// The instruments' registration gives every instrument its simulated copy.
TEST_F(DemoHWTest, InstrumentsCloneIntoDemos) {
  // Cloning goes through a factory held by TCustomHW for the whole process, so the classes have to
  // be registered before Clone is called.
  RegisterInstrumentsClasses();
  auto hw = MakeDemo(QStringLiteral("QV5"));
  ComPtr<IInstrument> copy = hw->Clone();
  ASSERT_TRUE(copy);
  ComPtr<IDemoInstrument> demo = QueryAs<IDemoInstrument>(copy.get());
  ASSERT_TRUE(demo);
  EXPECT_EQ(demo->GetScopeType(), hw->GetScopeType());
  EXPECT_EQ(copy->GetChannelCount(), hw->GetChannelCount());
  // An unknown kind gives a null instrument, not an exception.
  EXPECT_FALSE(TCustomHW::CloneThroughFactory(0xFFFFFF, QString())) << "no model of that kind";
  ComPtr<IInstrument> byKind = TCustomHW::CloneThroughFactory(22, QString());
  ASSERT_TRUE(byKind);
  demo = nullptr;
  // The clones were not made by MakeDemo, so TearDown does not know them and they are closed here.
  for (const ComPtr<IInstrument>& instrument : {copy, byKind})
    if (auto object = QueryAs<IHideNotify>(instrument.get())) object->HideNotify();
  // The factory is static; clearing it keeps this registration from reaching into later tests.
  TCustomHW::SetCloneFactory({});
}

}  // namespace

namespace {

TEST_F(DemoHWTest, TheEnumeratorHandsOutTheOneDemoDevice) {
  auto hw = MakeDemo(kTwoChannels);
  ComPtr<IEnumDevice> devices = hw->GetEnumDevice();
  ASSERT_TRUE(devices);
  QByteArray records;
  // The odd starting value shows that Next really writes the count.
  uint32_t fetched = 99;
  // Three devices are asked for and one exists. As usual for COM enumerators, Next hands out what
  // there is, reports the number and returns S_FALSE because it is fewer than requested.
  EXPECT_EQ(devices->Next(3, records, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 1u);
  ASSERT_EQ(records.size(), 372);
  // The record states its own length at offset 20, which has to agree with the number of bytes
  // delivered.
  EXPECT_EQ(qFromLittleEndian<int32_t>(records.constData() + 20), 372);
  EXPECT_EQ(qFromLittleEndian<int32_t>(records.constData() + 32), 0) << "the item's index";
  EXPECT_STREQ(records.constData() + 44, "Demo instrument");
  EXPECT_STREQ(records.constData() + 116, "empty");
  EXPECT_EQ(devices->Next(1, records, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);
  // After Reset the same device can be fetched again. This time the request is met in full, so the
  // result is S_OK.
  devices->Reset();
  EXPECT_EQ(devices->Next(1, records, &fetched), S_OK);
}

TEST_F(DemoHWTest, TheSignalIsPublishedAsItems) {
  auto hw = MakeDemo(kTwoChannels);
  TDemoChannel* sine = hw->DemoChannel(0);
  TKxInterfaceItemListObject* items = sine->InterfaceItems();
  for (const char* name :
       {"SignalTypeDemo", "FrequencyDemo", "AmplitudeDemo", "OffsetDemo", "SymmetryDemo", "PhaseDemo"})
    EXPECT_NE(items->InterfaceItemObjectOf(name), nullptr) << name;
  auto* amplitude = dynamic_cast<TKxPropertyObject*>(items->InterfaceItemObjectOf("AmplitudeDemo"));
  ASSERT_NE(amplitude, nullptr);
  // Writing through the item has to reach the signal itself, not a copy kept by the item.
  amplitude->SetValue(1.5);
  EXPECT_EQ(sine->Signal().Amplitude, 1.5);
}

}  // namespace

namespace {

// Generator settings with fixed answers. Tests change only outputOn and type, and nobody is told
// of a change until Fire calls the registered handlers with a mask.
class TFakeGeneratorSettings : public TFGSettingsStandIn {
 public:
  void AddChangeHandler(const TNotifySettingMask& handler) override { handlers.push_back(handler); }
  // Removes each handler equal to the given one, so the list is empty only if the channel hands
  // back the handler it registered.
  void RemoveChangeHandler(const TNotifySettingMask& handler) override { std::erase(handlers, handler); }
  void HoldChanges() override {}
  void ReleaseChanges() override {}
  ComPtr<IInterface> GetController() override { return nullptr; }
  uint64_t GetSupportsGet() override { return 0; }
  uint64_t GetSupportsSet() override { return 0; }
  uint64_t GetNativeSupportsGet() override { return 0; }
  uint64_t GetNativeSupportsSet() override { return 0; }
  HRESULT Put(uint64_t, int64_t) override { return E_NOTIMPL; }
  HRESULT Get(uint64_t, int64_t&) override { return E_NOTIMPL; }
  bool GetOutputOn() override { return outputOn; }
  TGeneratorSignalType GetSignalType() override { return type; }
  double GetFrequency() override { return 1000; }
  double GetAmplitude() override { return 4; }
  double GetOffset() override { return 0.5; }
  double GetSymmetry() override { return 0.3; }
  double GetPhase() override { return 0.25; }
  // At 1000 Hz a period lasts 1 ms, so this width is a tenth of it.
  double GetWidth() override { return 1e-4; }
  uint32_t GetSignalTypes() override { return 0; }
  bool GetEnabled() override { return true; }
  void SetOutputOn(bool AValue) override { outputOn = AValue; }
  void SetSignalType(TGeneratorSignalType AValue) override { type = AValue; }
  HRESULT StartCount(int64_t) override { return S_OK; }
  void Stop() override {}
  void Fire(uint64_t mask) {
    // Runs over a copy of the list, because a handler may add or remove handlers while it is
    // called, which would invalidate the iterators of the original.
    for (const auto& handler : std::vector(handlers)) handler(nullptr, mask);
  }
  std::vector<TNotifySettingMask> handlers;
  bool outputOn = true;
  TGeneratorSignalType type = gstTriangle;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IFGSettings::IID) return TFGSettingsStandIn::GetOwnInterface(iid, obj);
    *obj = static_cast<IFGSettings*>(this);
    _AddRef();
    return true;
  }
};

class TFakeGenerator : public TKXObject, public virtual IFunctionGenerator {
 public:
  TFakeGenerator() : TKXObject(nullptr), settings(NewObject<TFakeGeneratorSettings>()) {}
  uint32_t GetProductID() override { return 0; }
  // Hands out the same settings object each time, so the test sees the handlers that the
  // instrument registers on it.
  ComPtr<IFGSettings> GetCurrent() override { return settings; }
  bool LoadGeneratorData(const ComPtr<IKXDataSet>&) override { return false; }
  ComPtr<TFakeGeneratorSettings> settings;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IFunctionGenerator::IID) return Provide<IFunctionGenerator>(this, obj);
    return TKXObject::GetOwnInterface(iid, obj);
  }
};

TEST_F(DemoHWTest, TheFirstChannelFollowsAnAssignedGenerator) {
  auto hw = MakeDemo(kTwoChannels);
  TDemoChannel* first = hw->DemoChannel(0);
  // With no generator the request has no effect and the source stays internal.
  first->SetDemoSignalSource(dssFunctionGenerator);
  EXPECT_EQ(first->DemoSignalSource(), dssInternal) << "no generator assigned";
  EXPECT_EQ(first->DemoSignalTypeAndSources(), 0x7);
  ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
  hw->SetDemoGenerator(generator.get());
  ASSERT_EQ(generator->settings->handlers.size(), 1u);
  // The generator adds bit 0x8 to the set of choices, 0x7 becoming 0xF; the set falls back to 0x7
  // when the generator goes.
  EXPECT_EQ(first->DemoSignalTypeAndSources(), 0xF);
  hw->DemoChannel(1)->SetDemoSignalSource(dssFunctionGenerator);
  EXPECT_EQ(hw->DemoChannel(1)->DemoSignalSource(), dssInternal) << "only the first channel follows";
  first->SetDemoSignalTypeAndSource(dtsDemoGenerator);
  EXPECT_EQ(first->DemoSignalSource(), dssFunctionGenerator);
  EXPECT_EQ(first->Signal().Kind, dkTriangle);
  EXPECT_EQ(first->Signal().Frequency, 1000);
  EXPECT_EQ(first->Signal().Amplitude, 4);
  EXPECT_EQ(first->Signal().Offset, 0.5);
  EXPECT_EQ(first->Signal().Symmetry, 0.3);
  EXPECT_EQ(first->Signal().Phase, 0.25);
  // A pulse: half the amplitude around its middle, symmetry from the width.
  generator->settings->type = gstPulse;
  // This mask contains bit 0x4 too (0x1C = 0x10 + 0x8 + 0x4), yet the channel is expected to
  // ignore it and to react to 0x4 on its own.
  generator->settings->Fire(0x80551C);
  EXPECT_EQ(first->Signal().Kind, dkTriangle) << "that mask changes nothing of the signal";
  generator->settings->Fire(0x4);
  EXPECT_EQ(first->Signal().Kind, dkBlock);
  // The generator's amplitude of 4 becomes 2 either side of the middle, and the offset 0.5 + 2 =
  // 2.5, so the pulse runs from 0.5 to 4.5. The symmetry is width times frequency, 1e-4 * 1000 =
  // 0.1.
  EXPECT_EQ(first->Signal().Amplitude, 2);
  EXPECT_EQ(first->Signal().Offset, 2.5);
  EXPECT_NEAR(first->Signal().Symmetry, 0.1, 1e-12);
  generator->settings->outputOn = false;
  generator->settings->Fire(0x4);
  // An output that is off is measured as a flat zero, so the offset has to go as well as the
  // amplitude.
  EXPECT_EQ(first->Signal().Amplitude, 0);
  EXPECT_EQ(first->Signal().Offset, 0);
  // Taking the generator away must undo both sides: the handler on its settings and the channel's
  // source.
  hw->SetDemoGenerator(nullptr);
  EXPECT_TRUE(generator->settings->handlers.empty());
  EXPECT_EQ(first->DemoSignalSource(), dssInternal);
  generator->HideNotify();
}

}  // namespace

namespace {

TEST_F(DemoHWStorage, DamagedStoredDataLeaveTheChannelEmpty) {
  auto hw = MakeDemo(kTwoChannels);
  for (int32_t i = 0; i < 2; ++i) ASSERT_EQ(hw->PutNextValue(ss::Enabled, i, 1), S_OK);
  hw->RequestMeasurements(1);
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  Save(hw.get());
  // Every stored format record and sample block is cut short.
  int damaged = 0;
  // pDeeper leads to a chunk's first child and pLower to the next chunk on the same level, so this
  // visits the direct children only.
  for (PChunkItem child = chunk->pDeeper; child; child = child->pLower) {
    if (child->sTypeID != TFourChars("SRC ")) continue;
    for (PChunkItem data = child->pDeeper; data; data = data->pLower)
      if (data->sID == TFourChars("FMT ") || data->sID == TFourChars("DATA")) {
        TIFFHelper(iff.get(), child).Write(data->sID, "\x01\x02\x03", 3, true);
        ++damaged;
        // The walk ends once a chunk has been written to, so it does not go on from data after
        // Write has replaced the contents.
        break;
      }
  }
  // Without this check a changed file layout would leave the data whole, and the cause of the
  // failures below would be hard to see.
  ASSERT_GT(damaged, 0);
  auto copy = MakeDemo(kTwoChannels);
  Load(copy.get());
  for (int32_t i = 0; i < 2; ++i) {
    const TKXDataPtr data = copy->DemoChannel(i)->GetData();
    // Damaged data must neither throw nor leave a null pointer: the channel has a data set, only
    // without samples.
    ASSERT_TRUE(data) << "the empty set of the channel's settings";
    EXPECT_EQ(data->GetArray()->GetLength(), 0);
  }
}

}  // namespace

namespace {

TEST_F(DemoHWTest, StartUpNumbersDemosApartAndNamesTheirSignalKinds) {
  RegisterInstrumentsClasses();
  auto first = MakeDemo(kTwoChannels);
  auto second = MakeDemo(QStringLiteral("QV5"));
  for (TDemoHW* hw : {first.get(), second.get()}) {
    EXPECT_GE(hw->GetNumber(), 1000u);
    EXPECT_LE(hw->GetNumber(), 2000u);
    // The number assigned at start-up is also written to the device record as its serial number,
    // so the two agree until SetNumber changes the former.
    EXPECT_EQ(hw->DeviceInfo().DeviceBase.dwSerialNumber, hw->GetNumber());
  }
  EXPECT_NE(first->GetNumber(), second->GetNumber());
  // The icon of the described model; a custom description has the icon of no model.
  EXPECT_EQ(first->GetImageIndex(), InstrumentImageIndex(stNone, 1));
  EXPECT_EQ(second->GetImageIndex(), InstrumentImageIndex(second->GetScopeType(), 1));
  EXPECT_NE(first->GetImageIndex(), second->GetImageIndex());
  // Without a number of its own the demo has none, whatever its device record says.
  second->SetNumber(0);
  EXPECT_EQ(second->GetNumber(), 0u);
  // The number appears in the name in parentheses; with 0 they have to vanish too.
  EXPECT_FALSE(second->GetName().contains(u'('));

  auto texts = std::make_unique<TKXIDWideStrings>();
  texts->AddItem(KXID_SQUARE, QStringLiteral("Square"));
  texts->AddItem(KXID_INTERNAL, QStringLiteral("Internal"));
  texts->AddItem(KXID_GENERATOR, QStringLiteral("Generator"));
  // UIStrings is global. The former table is kept and put back after the checks, which are EXPECTs
  // so that a failed one does not skip the restoring.
  std::unique_ptr<TKXIDWideStrings> previous = std::exchange(UIStrings, std::move(texts));
  EXPECT_EQ(EnumValueToUIString(TypeInfoDemoSignalKind(), dkBlock), QStringLiteral("Square"));
  EXPECT_EQ(EnumValueToUIString(TypeInfoDemoSignalSource(), dssInternal), QStringLiteral("Internal"));
  EXPECT_EQ(EnumValueToUIString(TypeInfoDemoSignalTypeAndSource(), dtsDemoGenerator), QStringLiteral("Generator"));
  UIStrings = std::move(previous);
  // The items read and take the kinds by name.
  TDemoChannel* channel = first->DemoChannel(0);
  SetPublishedPropertyValue(channel, QStringLiteral("SignalTypeDemo"), QStringLiteral("dkTriangle"));
  EXPECT_EQ(channel->Signal().Kind, dkTriangle);
  EXPECT_EQ(GetPublishedPropertyValue(channel, QStringLiteral("DemoSignalTypeAndSource"), true).toString(),
            QStringLiteral("dkTriangle"));
  // 7 is the value of no signal kind, so the conversion has to throw instead of storing it.
  EXPECT_THROW(SetPublishedPropertyValue(channel, QStringLiteral("SignalTypeDemo"), 7), EConvertError);
}

}  // namespace

namespace {

TEST_F(DemoHWTest, AGeneratorGoingAwayIsLetGo) {
  auto hw = MakeDemo(kTwoChannels);
  TDemoChannel* first = hw->DemoChannel(0);
  ComPtr<TFakeGenerator> generator(NewObject<TFakeGenerator>());
  hw->SetDemoGenerator(generator.get());
  first->SetDemoSignalTypeAndSource(dtsDemoGenerator);
  ASSERT_EQ(first->DemoSignalSource(), dssFunctionGenerator);
  // Here the generator closes by itself, with no call of SetDemoGenerator(nullptr) first. The
  // instrument has to notice and let go of the generator, its settings' handler and the channel's
  // source.
  generator->HideNotify();
  EXPECT_FALSE(hw->DemoGenerator());
  EXPECT_TRUE(generator->settings->handlers.empty()) << "no handler left on the settings of a closed generator";
  EXPECT_EQ(first->DemoSignalSource(), dssInternal);
  EXPECT_EQ(first->DemoSignalTypeAndSources(), 0x7);
  // Another generator can follow.
  ComPtr<TFakeGenerator> next(NewObject<TFakeGenerator>());
  hw->SetDemoGenerator(next.get());
  // Both sides are compared as IFunctionGenerator pointers, since the interface is a virtual base
  // and may lie at another address than the object.
  EXPECT_EQ(hw->DemoGenerator().get(), static_cast<IFunctionGenerator*>(next.get()));
  next->HideNotify();
  EXPECT_FALSE(hw->DemoGenerator());
}

}  // namespace

namespace {

// 10 000 samples at 1 MHz: 10 ms records.
void ShortRecords(TDemoHW* hw) {
  // Multiplying by kHz turns hertz into the setting's fixed-point units, so 1000000 * kHz is 1 MHz
  // and not 1 GHz.
  ASSERT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, 1000000 * kHz), S_OK);
  ASSERT_EQ(hw->PutNextValue(ss::DataSize, -1, 10000), S_OK);
  for (int32_t i = 0; i < 2; ++i) ASSERT_EQ(hw->PutNextValue(ss::Enabled, i, 1), S_OK);
}

// Only waits and starts nothing, so a test can change signals and request any number of records
// beforehand.
void WaitForTheSeries(TDemoHW* hw) {
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  ASSERT_FALSE(hw->Running()) << "the series did not end within 10 s";
}

TEST_F(DemoHWTest, AStreamSeriesContinuesOneTimeAxis) {
  double now = 100;
  // The clock stays at 100 for the whole series. The later start times must therefore come from
  // adding record lengths, not from reading the clock.
  auto hw = MakeDemo(kTwoChannels, [&] { return now; });
  // Stream settings are kept apart from block ones: the mode first.
  ASSERT_EQ(hw->PutNextValue(ss::Mode, -1, 1), S_OK);
  ASSERT_GE(hw->PutNextValue(ss::DataSize, -1, 1000), 0);
  ASSERT_EQ(hw->PutNextValue(ss::Enabled, 0, 1), S_OK);
  // The request may succeed with an adjusted size, as the check above accepts any success code, so
  // the size in force is read back.
  const int64_t n = hw->Value(htHW, sgNext, ss::DataSize, -1);
  const double fs = double(hw->Value(htHW, sgNext, ss::SampleFrequency, -1)) / double(kHz);
  ASSERT_LE(double(n) / fs, 0.2) << "short records keep the test quick";
  TDemoChannel* sine = hw->DemoChannel(0);
  std::vector<uint32_t> flags;
  std::vector<int64_t> lowIndices;
  hw->RequestMeasurements(3);
  QElapsedTimer clock;
  clock.start();
  TKXDataPtr seen;
  while (hw->Running() && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // A new record shows as a new data set on the channel. It is looked at after each pass of the
    // event loop, since the series replaces it as soon as the next record is complete.
    if (sine->GetData() != seen && hw->BaseSourceSettings() == sgDevice) {
      seen = sine->GetData();
      // Of the flags only bits 2 and 4 matter here: 2 marks a record that continues the one
      // before, 4 the last of the stream. Three records give 0, 2 and 2 + 4 = 6.
      flags.push_back(seen->GetFlags() & 6);
      lowIndices.push_back(hw->DataLowIndex());
    }
  }
  ASSERT_FALSE(hw->Running());
  // Each record follows the previous one on the same axis; the last one ends the stream.
  EXPECT_EQ(lowIndices, (std::vector<int64_t>{0, n, 2 * n}));
  EXPECT_EQ(flags, (std::vector<uint32_t>{0, 2, 6}));
  EXPECT_DOUBLE_EQ(hw->GetStartTime(), 100 + 2 * double(n) / fs) << "records start one record length apart";
  // In a running stream the timer waits one record length, n / fs in milliseconds, but at least 1.
  EXPECT_EQ(hw->MeasuringTimer()->Interval(), uint32_t(std::max(1.0, std::round(double(n) / fs * 1000))));
  EXPECT_EQ(sine->GetDataSize(), n);
}

TEST_F(DemoHWTest, ASquareTooNarrowForTheSamplesKeepsOneHighSamplePerPeriod) {
  auto hw = MakeDemo(kTwoChannels);
  ShortRecords(hw.get());
  TDemoChannel* square = hw->DemoChannel(1);
  // 2 kHz at 1 MHz: 500 samples a period, of which a symmetry of 0.0001 would be high for 0.05.
  square->SetFrequencyDemo(2000);
  // The symmetry is the high share of a period, so the signal is set before the request for the
  // record to be made with it.
  square->SetSymmetryDemo(0.0001);
  hw->RequestMeasurements(1);
  WaitForTheSeries(hw.get());
  const auto* y = static_cast<const double*>(square->GetDataPointer());
  ASSERT_NE(y, nullptr);
  const int64_t n = square->GetDataSize();
  ASSERT_EQ(n, 10000);
  const auto high = std::count_if(y, y + n, [](double v) { return v > -1.5; });
  // 10000 samples at 500 a period are 20 periods, each with one sample raised to the high level.
  // One more or less is allowed for a period cut by the record's edge.
  EXPECT_NEAR(double(high), 20, 1) << "one sample of each of the 20 periods";
  EXPECT_EQ(square->Signal().Symmetry, 0.0001) << "the signal itself keeps its symmetry";
}

}  // namespace
