// SPDX-License-Identifier: GPL-3.0-or-later
// The data-holding channel's data: one notification per new set, nil sets, part flags, the
// probe's scaling, and the common base of a record with pre-samples.
#include "instruments/tests/test_valid_hw.h"

#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/kx_data.h"
#include "data/data_queries.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_hw_internal.h"
#include "signals/custom_sink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// Keeps each change mask in the order it arrives, so a test can both count notifications and look
// at their bits. Connecting and measuring may add entries of their own, so a test clears
// `received` just before the step it checks.
class TRecordingSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6F0B8E21-3C4D-4A5E-8F71-2B9C0D1E3A45}");
  static constexpr const char* kClassName = "TRecordingSink";
  // A maximum of 0 does not keep sources out: SetUp connects one right after construction, and the
  // tests rely on its notifications.
  explicit TRecordingSink(IInterface* controller) : TCustomSink(controller) { SetMaxSourceCount(0); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TRecordingSink>(); }
  void SourceChanged(ISource* source, uint32_t changes) override { received.push_back(changes); }
  std::vector<uint32_t> received;
};

// A demo instrument with two channels and one sink that listens to channel 0 only, so nothing that
// channel 1 does shows up in `received`.
class ValidChannelKXData : public ValidHWTest {
 protected:
  void SetUp() override {
    ValidHWTest::SetUp();
    hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
    sink = ComPtr<TRecordingSink>(NewObject<TRecordingSink>(nullptr));
    sink->ConnectSource(hw->DemoChannel(0));
  }
  // The sink is hidden before the instrument it listens to, and both before the base fixture tears
  // down. The ComPtr members give up their references later, when the fixture object itself is
  // destroyed.
  void TearDown() override {
    sink->HideNotify();
    hw->HideNotify();
    ValidHWTest::TearDown();
  }
  // Asks for a single measurement and runs the event loop in waits of at most 50 ms until the
  // instrument stops or 10 s have passed. The demo instrument needs these events to get on with
  // its work. ASSERT_FALSE requires a void function and leaves only this one, not the calling
  // test.
  void MeasureOnce() {
    hw->RequestMeasurements(1);
    QElapsedTimer clock;
    clock.start();
    while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(hw->Running());
  }
  ComPtr<TDemoHW> hw;
  ComPtr<TRecordingSink> sink;
};

TEST_F(ValidChannelKXData, EachNewSetReachesTheSinksOnceWithItsPartFlags) {
  MeasureOnce();
  TDemoChannel* channel = hw->DemoChannel(0);
  const TKXDataPtr measured = channel->GetData();
  ASSERT_TRUE(measured);
  sink->received.clear();
  // Handing over the set that is already held is no change, so the sink must hear nothing.
  channel->SetData(measured);
  EXPECT_TRUE(sink->received.empty()) << "the same set again";

  // A set that differs only in its flags counts as new. The top bit of the expected mask is the
  // one that also comes with a nil set below; the other two, 0x60000000, appear only here, with
  // the part flags.
  channel->SetData(ChangeDataFlags(measured, 0, 6, false));
  ASSERT_EQ(sink->received.size(), 1u);
  EXPECT_EQ(sink->received[0] & 0xF0000000u, 0xE0000000u);

  sink->received.clear();
  // Dropping the data is a change too and is announced once, with the top bit alone. Afterwards
  // size and date answer 0 instead of failing.
  channel->SetData(nullptr);
  ASSERT_EQ(sink->received.size(), 1u);
  EXPECT_EQ(sink->received[0] & 0xF0000000u, 0x80000000u);
  EXPECT_EQ(channel->GetDataSize(), 0);
  EXPECT_EQ(channel->GetDateTime(), 0);
}

TEST_F(ValidChannelKXData, TheProbeScalesNewData) {
  MeasureOnce();
  TDemoChannel* channel = hw->DemoChannel(0);
  const TKXDataPtr measured = channel->GetData();
  const int64_t n = channel->GetDataSize();
  const auto* raw = static_cast<const double*>(channel->GetDataPointer());
  ASSERT_NE(raw, nullptr);
  // The samples are copied, because the channel is given other data below and its pointer is asked
  // for anew; `raw` is not used past this line.
  const std::vector<double> before(raw, raw + n);
  channel->SetNewData(measured, true);
  // Compares the pointers, not the samples: with a neutral probe no scaled copy may be made.
  EXPECT_EQ(channel->GetData(), measured) << "gain 1 and offset 0 deliver the very set";
  channel->SetProbeGain(10);
  // The order matters: changing the gain also scales an offset already set. Set after the gain,
  // the offset stays 0.5 and a sample of 0.2 becomes 10 * 0.2 + 0.5 = 2.5; set before it, the
  // offset would grow to 5.
  channel->SetProbeOffset(0.5);
  // Empties the channel first, so that the samples read below can only come from the SetNewData
  // call that follows.
  channel->SetData(nullptr);
  channel->SetNewData(measured, true);
  const auto* after = static_cast<const double*>(channel->GetDataPointer());
  ASSERT_EQ(channel->GetDataSize(), n);
  for (int64_t i : {int64_t(0), int64_t(17), n - 1}) EXPECT_NEAR(after[i], 10 * before[size_t(i)] + 0.5, 1e-9);
}

TEST_F(ValidChannelKXData, AProbeChangeRescalesTheHeldMeasurementOnce) {
  MeasureOnce();
  TDemoChannel* channel = hw->DemoChannel(0);
  const int64_t n = channel->GetDataSize();
  const auto* raw = static_cast<const double*>(channel->GetDataPointer());
  ASSERT_NE(raw, nullptr);
  const std::vector<double> before(raw, raw + n);
  channel->SetProbeOffset(1);
  // The gain scales the offset with it; the data must not be shifted a second time.
  channel->SetProbeGain(2);
  // A sample of 0.25 becomes 1.25 with the offset and 2.5 with the gain. Were the scaled offset of
  // 2 added once more, it would read 4.5.
  const auto* after = static_cast<const double*>(channel->GetDataPointer());
  ASSERT_NE(after, nullptr);
  for (int64_t i : {int64_t(0), n / 3, n - 1}) EXPECT_NEAR(after[i], 2 * (before[size_t(i)] + 1), 1e-9);
}

TEST_F(ValidChannelKXData, PreSamplesPutTheRecordBeforeTheTrigger) {
  // The hold-off entries belong to the description, which is given at construction, so this test
  // replaces the objects from SetUp. TearDown sees only the new pair; the old pair must be hidden
  // here.
  sink->HideNotify();
  hw->HideNotify();
  hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(
      QStringLiteral("[Scope]\r\nChannelCount=2\r\nHasTriggerHoldOffBlock=1\r\nTriggerHoldOffCountMaxBlock=100000")));
  sink = ComPtr<TRecordingSink>(NewObject<TRecordingSink>(nullptr));
  sink->ConnectSource(hw->DemoChannel(0));
  ASSERT_GE(hw->PutNextValue(ss::DataSize, -1, 1000), 0);
  ASSERT_GE(hw->SetTRNext(ts::PreSamples, valid_hw::FractionToSetting(0.25)), 0);
  // The hold-off must not move the time base, only the first valid index: with -1 all 250
  // pre-samples count, with 100 perhaps only some of them.
  for (int64_t holdOff : {-1, 100}) {
    SCOPED_TRACE(holdOff);
    ASSERT_GE(hw->SetTRNext(ts::HoldOff, holdOff), 0);
    MeasureOnce();
    ASSERT_EQ(hw->Value(htHW, sgDevice, ss::DataSize, -1), 1000);
    // A quarter of 1000 samples lies before the trigger at index 0, so the base runs from -250 to
    // 1000 - 250 - 1 = 749.
    EXPECT_EQ(hw->CommonBase()->GetArray()->GetLow(), -250);
    EXPECT_EQ(hw->CommonBase()->GetArray()->GetHigh(), 749);
    // A hold-off shorter than the pre-samples leaves valid only those measured after the start:
    // at least the hold-off, at most all.
    if (holdOff == -1) {
      EXPECT_EQ(hw->DataLowIndex(), -250);
    } else {
      // Indices before the trigger are negative, so "at least 100 valid pre-samples" turns into an
      // upper bound of -100.
      EXPECT_LE(hw->DataLowIndex(), -100);
      EXPECT_GE(hw->DataLowIndex(), -250);
    }
  }
}

}  // namespace

namespace {

TEST_F(ValidChannelKXData, AutoRangingMovesTheNextRangeUpWhenDataOverflow) {
  TDemoChannel* channel = hw->DemoChannel(0);
  const QList<int64_t>& ranges = hw->ChannelLimits()[0].narRanges[sgNext];
  // Without a second range there would be nothing to move up to, and the comparison at the end
  // could not hold.
  ASSERT_GE(ranges.size(), 2);
  ASSERT_GE(hw->PutNextValue(ss::Range, 0, ranges.first()), 0);
  ASSERT_GE(hw->PutNextValue(ss::AutoRanging, 0, 1), 0);
  // Limits of 0 and 1e9 leave the whole list of ranges open to the choice.
  channel->SetAutoRangeMin(0);
  channel->SetAutoRangeMax(1e9);
  MeasureOnce();
  // The sine reaches 3 V, far beyond the lowest range.
  EXPECT_GT(hw->Value(htHW, sgNext, ss::Range, 0), ranges.first());
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::Range, 0), ranges.first()) << "the data stay as they were measured";
}

// Starts from the same lowest range as the test before, but with AutoRanging at 0, so the
// overflowing sine must leave the next range alone. Two ranges are required, since with one the
// range could not move anyway.
TEST_F(ValidChannelKXData, WithoutAutoRangingTheRangeStays) {
  const QList<int64_t>& ranges = hw->ChannelLimits()[0].narRanges[sgNext];
  ASSERT_GE(ranges.size(), 2);
  ASSERT_GE(hw->PutNextValue(ss::Range, 0, ranges.first()), 0);
  ASSERT_GE(hw->PutNextValue(ss::AutoRanging, 0, 0), 0);
  MeasureOnce();
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Range, 0), ranges.first());
}

}  // namespace

namespace {

TKXDataPtr SamplesOf(const std::vector<double>& values) {
  auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetFlags(4);
  return data;
}

// Converts a range to the table's fixed-point form with 32 fractional bits, rounded to the nearest
// integer: 0.2 becomes 858993459. Set and expected values go through the same conversion and can
// therefore be compared exactly.
int64_t Fixed(double range) { return int64_t(std::llround(range * 4294967296.0)); }

// Calls CheckAutoRange directly with hand-made samples instead of measuring. The device level
// holds the range in which the samples count as taken; the next level receives the choice.
TEST_F(ValidChannelKXData, AutoRangingStepsOneRangeWithinItsWindows) {
  TDemoChannel* channel = hw->DemoChannel(0);
  channel->SetAutoRangeMin(0);
  channel->SetAutoRangeMax(1e9);
  constexpr int64_t kDCV = 1, kOhm = 16;
  // Volt ranges 0.2 .. 80, ohm ranges 100 .. 2M. Up beyond 0.925 r, down within 0.37 r; the
  // resistance window starts at zero, so a negative sample lies outside it.
  struct TCase {
    int64_t coupling;
    double range;
    std::vector<double> samples;
    // In range 2 the limits are 1.85 and 0.74: a peak of 0.5 steps down to 0.8, 0.8 stays, and
    // -1.9 steps up to 4. Ranges 0.2 and 80 are the ends of the list, so nothing moves there. For
    // 1000 ohm the limits are 925 and 370: 300 steps down to 200, 400 stays, and -1 steps up
    // although it is small.
    double expected;
  } cases[] = {
      {kDCV, 2, {0.5, -0.5}, 0.8},  {kDCV, 2, {0.8, -0.1}, 2},     {kDCV, 2, {-1.9, 0}, 4},
      {kDCV, 0.2, {0.001}, 0.2},    {kDCV, 80, {500}, 80},         {kOhm, 1000, {-1, 100}, 2000},
      {kOhm, 1000, {10, 300}, 200}, {kOhm, 1000, {10, 400}, 1000},
  };
  TSettingsTable& t = hw->Table();
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.coupling << " " << c.range << " " << c.samples.front());
    t.StoreValue(htHW, sgDevice, ss::Coupling, 0, c.coupling);
    t.StoreValue(htHW, sgDevice, ss::Range, 0, Fixed(c.range));
    t.StoreValue(htHW, sgDevice, ss::AutoRanging, 0, 1);
    t.StoreValue(htHW, sgNext, ss::Range, 0, Fixed(c.range));
    // Cleared after the stores, so that a bit found below was set by CheckAutoRange.
    t.ChangeSet(0, htHW, sgNext) = 0;
    channel->CheckAutoRange(SamplesOf(c.samples));
    EXPECT_EQ(hw->Value(htHW, sgNext, ss::Range, 0), Fixed(c.expected));
    // The range's change bit must be set exactly when the range moved; a range that stays must not
    // be sent again.
    EXPECT_EQ((t.ChangeSet(0, htHW, sgNext) & 0x100) != 0, c.expected != c.range) << "the next start sends it";
  }
}

TEST_F(ValidChannelKXData, ValidationDropsFloatCopiesAndBasesOfChangedRecords) {
  for (int32_t i = 0; i < 2; ++i) ASSERT_EQ(hw->PutNextValue(ss::Enabled, i, 1), S_OK);
  TSettingsTable& t = hw->Table();
  constexpr TSettingMask kDataSize = 0x8000, kSampleFrequency = 0x1000;
  // Leaves a fresh measurement with float copies on both channels and a common base. Each step
  // starts from here, so whatever is missing afterwards was dropped by its own validation.
  auto measureWithCopies = [&] {
    MeasureOnce();
    for (int32_t i = 0; i < 2; ++i) ASSERT_NE(hw->DemoChannel(i)->GetDataPointer(), nullptr);
    ASSERT_TRUE(hw->CommonBase());
  };
  // Passes the value the table already has, so what gets dropped depends on the Changed masks set
  // just before the call. Those of the instrument (-1) and both channels are zeroed afterwards, or
  // they would carry over into the next step.
  auto validate = [&](TSettingsGroupEx level, int32_t index, TSettingIndex setting) {
    hw->Validate(htHW, level, setting, index, hw->Value(htHW, level, setting, index));
    for (int32_t i = -1; i < 2; ++i) t.Changed(i, htHW, level) = 0;
  };
  // The instrument's record length: the base and the copies of channels whose own length changed.
  measureWithCopies();
  t.Changed(-1, htHW, sgCur) |= kDataSize;
  // Channel 1 gets no bit, which is why its copy has to survive although the instrument's record
  // length is validated.
  t.Changed(0, htHW, sgCur) |= kDataSize;
  validate(sgCur, -1, ss::DataSize);
  EXPECT_FALSE(hw->CommonBase());
  EXPECT_FALSE(hw->DemoChannel(0)->HasFloatCopy());
  EXPECT_TRUE(hw->DemoChannel(1)->HasFloatCopy());
  // A channel's record length: only its copy.
  measureWithCopies();
  t.Changed(1, htHW, sgCur) |= kDataSize;
  validate(sgCur, 1, ss::DataSize);
  EXPECT_TRUE(hw->CommonBase());
  EXPECT_TRUE(hw->DemoChannel(0)->HasFloatCopy());
  EXPECT_FALSE(hw->DemoChannel(1)->HasFloatCopy());
  // A new sample frequency starts a new time axis.
  measureWithCopies();
  t.Changed(-1, htHW, sgCur) |= kSampleFrequency;
  validate(sgCur, -1, ss::SampleFrequency);
  EXPECT_FALSE(hw->CommonBase());
  // Sample values do not depend on the time axis, so the copy stays while the base goes.
  EXPECT_TRUE(hw->DemoChannel(0)->HasFloatCopy());
  // Changes of the next settings leave what was measured alone.
  measureWithCopies();
  t.Changed(-1, htHW, sgNext) |= kDataSize | kSampleFrequency;
  t.Changed(0, htHW, sgNext) |= kDataSize;
  validate(sgNext, -1, ss::DataSize);
  EXPECT_TRUE(hw->CommonBase());
  EXPECT_TRUE(hw->DemoChannel(0)->HasFloatCopy());
}

TEST_F(ValidChannelKXData, ANewUnitRescalesAHeldBlockInOneNotification) {
  MeasureOnce();
  TDemoChannel* channel = hw->DemoChannel(0);
  const int64_t n = channel->GetDataSize();
  const auto* raw = static_cast<const double*>(channel->GetDataPointer());
  ASSERT_NE(raw, nullptr);
  const std::vector<double> before(raw, raw + n);
  sink->received.clear();
  channel->SetUnitEx(QStringLiteral("A"), false);
  EXPECT_EQ(GetDataUnit(channel->GetData()), QStringLiteral("A"));
  ASSERT_EQ(sink->received.size(), 1u);
  // Both bits must arrive in the same mask; two notifications, one for the data and one for the
  // unit, would fail the count above.
  EXPECT_EQ(sink->received[0] & (change::NewData | change::Unit), change::NewData | change::Unit);
  const auto* after = static_cast<const double*>(channel->GetDataPointer());
  ASSERT_EQ(channel->GetDataSize(), n);
  // With the probe untouched only the unit differs, so the samples must match exactly, without a
  // tolerance.
  for (int64_t i : {int64_t(0), n / 2, n - 1}) EXPECT_EQ(after[i], before[size_t(i)]);
  // A part of a stream keeps its data; only the channel's unit changes.
  const TKXDataPtr part = ChangeDataFlags(channel->GetData(), 4, 2, false);
  channel->SetData(part);
  channel->SetUnitEx(QStringLiteral("W"), false);
  EXPECT_EQ(channel->GetUnit(), QStringLiteral("W"));
  // Pointer equality shows that no new set was made for the unit.
  EXPECT_EQ(channel->GetData(), part);
}

}  // namespace
