// The data-holding channel's data: one notification per new set, nil sets, part flags, the
// probe's scaling, and the common base of a record with pre-samples.
#include "instruments/tests/test_valid_hw.h"

#include "data/data_flags.h"
#include "data/data_queries.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "instruments/valid_hw_internal.h"
#include "signals/custom_sink.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

class TRecordingSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6F0B8E21-3C4D-4A5E-8F71-2B9C0D1E3A45}");
  static constexpr const char* kClassName = "TRecordingSink";
  explicit TRecordingSink(IInterface* controller) : TCustomSink(controller) { SetMaxSourceCount(0); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TRecordingSink>(); }
  void SourceChanged(ISource* source, uint32_t changes) override { received.push_back(changes); }
  std::vector<uint32_t> received;
};

class ValidChannelKXData : public ValidHWTest {
 protected:
  void SetUp() override {
    ValidHWTest::SetUp();
    hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
    sink = ComPtr<TRecordingSink>(NewObject<TRecordingSink>(nullptr));
    sink->ConnectSource(hw->DemoChannel(0));
  }
  void TearDown() override {
    sink->HideNotify();
    hw->HideNotify();
    ValidHWTest::TearDown();
  }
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
  channel->SetData(measured);
  EXPECT_TRUE(sink->received.empty()) << "the same set again";

  channel->SetData(ChangeDataFlags(measured, 0, 6, false));
  ASSERT_EQ(sink->received.size(), 1u);
  EXPECT_EQ(sink->received[0] & 0xF0000000u, 0xE0000000u);

  sink->received.clear();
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
  const std::vector<double> before(raw, raw + n);
  channel->SetNewData(measured, true);
  EXPECT_EQ(channel->GetData(), measured) << "gain 1 and offset 0 deliver the very set";
  channel->SetProbeGain(10);
  channel->SetProbeOffset(0.5);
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
  const auto* after = static_cast<const double*>(channel->GetDataPointer());
  ASSERT_NE(after, nullptr);
  for (int64_t i : {int64_t(0), n / 3, n - 1}) EXPECT_NEAR(after[i], 2 * (before[size_t(i)] + 1), 1e-9);
}

TEST_F(ValidChannelKXData, PreSamplesPutTheRecordBeforeTheTrigger) {
  sink->HideNotify();
  hw->HideNotify();
  hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral(
      "[Scope]\r\nChannelCount=2\r\nHasTriggerHoldOffBlock=1\r\nTriggerHoldOffCountMaxBlock=100000")));
  sink = ComPtr<TRecordingSink>(NewObject<TRecordingSink>(nullptr));
  sink->ConnectSource(hw->DemoChannel(0));
  ASSERT_GE(hw->PutNextValue(ss::DataSize, -1, 1000), 0);
  ASSERT_GE(hw->SetTRNext(ts::PreSamples, valid_hw::FractionToSetting(0.25)), 0);
  for (int64_t holdOff : {-1, 100}) {
    SCOPED_TRACE(holdOff);
    ASSERT_GE(hw->SetTRNext(ts::HoldOff, holdOff), 0);
    MeasureOnce();
    ASSERT_EQ(hw->Value(htHW, sgDevice, ss::DataSize, -1), 1000);
    EXPECT_EQ(hw->CommonBase()->GetArray()->GetLow(), -250);
    EXPECT_EQ(hw->CommonBase()->GetArray()->GetHigh(), 749);
    // A hold-off shorter than the pre-samples leaves valid only those measured after the start:
    // at least the hold-off, at most all.
    if (holdOff == -1) {
      EXPECT_EQ(hw->DataLowIndex(), -250);
    } else {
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
  ASSERT_GE(ranges.size(), 2);
  ASSERT_GE(hw->PutNextValue(ss::Range, 0, ranges.first()), 0);
  ASSERT_GE(hw->PutNextValue(ss::AutoRanging, 0, 1), 0);
  channel->SetAutoRangeMin(0);
  channel->SetAutoRangeMax(1e9);
  MeasureOnce();
  // The sine reaches 3 V, far beyond the lowest range.
  EXPECT_GT(hw->Value(htHW, sgNext, ss::Range, 0), ranges.first());
  EXPECT_EQ(hw->Value(htHW, sgCur, ss::Range, 0), ranges.first()) << "the data stay as they were measured";
}

TEST_F(ValidChannelKXData, WithoutAutoRangingTheRangeStays) {
  const QList<int64_t>& ranges = hw->ChannelLimits()[0].narRanges[sgNext];
  ASSERT_GE(ranges.size(), 2);
  ASSERT_GE(hw->PutNextValue(ss::Range, 0, ranges.first()), 0);
  ASSERT_GE(hw->PutNextValue(ss::AutoRanging, 0, 0), 0);
  MeasureOnce();
  EXPECT_EQ(hw->Value(htHW, sgNext, ss::Range, 0), ranges.first());
}

}  // namespace
