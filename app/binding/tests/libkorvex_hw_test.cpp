#include "binding/libkorvex_hw.h"

#include "binding/libkorvex_channel.h"
#include "binding/tests/libkorvex_fixture.h"
#include "binding/tests/libkorvex_hw_fixture.h"

#include <QCoreApplication>

namespace {

TEST_F(LibKorvexHWTest, OpensByPathAndOwnsTheHandle) {
  const uint32_t serial = CreateDemo(kDemoQV3);
  const ComPtr<TLibKorvexHW> scope = TLibKorvexHW::CreateFromPath("/LibKorvex/Scp" + QString::number(serial));
  EXPECT_TRUE(scope->IsOwnDeviceHandle());
  EXPECT_TRUE(scope->GetIsConnected());
  EXPECT_EQ(scope->GetNumber(), serial);
  EXPECT_EQ(scope->DeviceInfo().DeviceBase.dwKind, kDemoQV3);
  EXPECT_EQ(scope->GetChannelCount(), 2u);
  EXPECT_STRNE(scope->DeviceInfo().DeviceBase.sNameShort, "");
  for (const QString& path : {QString("/LibKorvex/Scp"), QString("/LibKorvex/ScpAB"), QString("/LibKorvex/Gen1"),
                              QString("LibKorvex/Scp1")}) {
    try {
      TLibKorvexHW::CreateFromPath(path);
      ADD_FAILURE() << path.toStdString();
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QString("TLibKorvexHW : Invalid device path \"%1\".").arg(path));
    }
  }
}

TEST_F(LibKorvexHWTest, MeasuresABlockSynchronously) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(false);
  ASSERT_FALSE(scope->AsynchronousDataDownload());
  const auto next = scope->GetNextInstrumentSettings();
  next->SetDataSize(1000);
  Measure(scope.get(), {0});
  ASSERT_TRUE(PumpUntil([&] { return !scope->Running(); }));
  ASSERT_TRUE(Channel(scope, 0)->GetData());
  EXPECT_EQ(Channel(scope, 0)->GetDataSize(), 1000);
}

}  // namespace

namespace {

namespace ss = scope_setting;

// Sets channel c of the demo to a noise-free sine; the frequency that puts `periods` periods
// into the record of the instrument's next settings.
void DemoSine(TLibKorvexHW* scope, uint16_t c, double amplitude, double periods) {
  const uint32_t h = scope->DeviceHandle();
  korvex_hw_oscilloscope_channel_demo_set_signal(h, c, KORVEX_HW_DEMO_SIGNAL_SINE);
  korvex_hw_oscilloscope_channel_demo_set_noise_enabled(h, c, false);
  korvex_hw_oscilloscope_channel_demo_set_amplitude(h, c, amplitude);
  korvex_hw_oscilloscope_channel_demo_set_offset(h, c, 0);
  const auto next = scope->GetNextInstrumentSettings();
  korvex_hw_oscilloscope_channel_demo_set_frequency(h, c, next->GetSampleFrequency() * periods / double(next->GetDataSize()));
}

std::vector<double> Samples(TLibKorvexChannel* channel) {
  const TKXDataPtr data = channel->GetData();
  const auto numeric = QueryAs<IKXDataNumeric>(data.get());
  std::vector<double> x;
  if (!numeric) return x;
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) x.push_back(numeric->GetValue(i));
  return x;
}

int32_t RisingZeroCrossings(const std::vector<double>& x) {
  int32_t n = 0;
  for (size_t i = 1; i < x.size(); ++i) n += x[i - 1] < 0 && x[i] >= 0;
  return n;
}

TEST_F(LibKorvexHWTest, ABlockReadInTheBackgroundShowsTheDemoSignal) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  ASSERT_TRUE(scope->AsynchronousDataDownload());
  scope->GetNextInstrumentSettings()->SetDataSize(4096);
  ASSERT_EQ(scope->PutNextValue(ss::Range, 0, int64_t(2) << 32), S_OK);
  DemoSine(scope.get(), 0, 1.5, 8);
  Measure(scope.get(), {0});
  ASSERT_TRUE(PumpUntil([&] { return !scope->Running(); }));
  const std::vector<double> x = Samples(Channel(scope, 0));
  ASSERT_EQ(x.size(), 4096u);
  const double range = double(scope->Value(htHW, sgCur, ss::Range, 0)) / 4294967296.0;
  const double step = 2 * range / std::exp2(double(scope->Value(htHW, sgCur, ss::Resolution, -1)));
  EXPECT_NEAR(*std::max_element(x.begin(), x.end()), 1.5, 2 * step);
  EXPECT_NEAR(*std::min_element(x.begin(), x.end()), -1.5, 2 * step);
  EXPECT_NEAR(RisingZeroCrossings(x), 8, 1);
  EXPECT_FALSE(scope->DownloadUnderWay());
}

TEST_F(LibKorvexHWTest, StreamBlocksReadInTheBackgroundFollowEachOther) {
  const ComPtr<TLibKorvexHW> scope = OpenScope(true);
  ASSERT_EQ(scope->PutNextValue(ss::Mode, -1, 1), S_OK);
  scope->GetNextInstrumentSettings()->SetDataSize(1000);
  std::vector<int64_t> lows;
  TLibKorvexChannel* channel = Channel(scope, 0);
  Measure(scope.get(), {0}, 3);
  ASSERT_TRUE(PumpUntil([&] {
    if (const TKXDataPtr data = channel->GetData(); data && data->GetArray()->GetLength() == 1000 &&
                                                     (lows.empty() || lows.back() != data->GetArray()->GetLow()))
      lows.push_back(data->GetArray()->GetLow());
    return !scope->Running();
  }));
  ASSERT_FALSE(lows.empty());
  EXPECT_EQ(lows.back(), 2000);
  for (size_t i = 1; i < lows.size(); ++i) EXPECT_EQ(lows[i] - lows[i - 1], 1000);
}

}  // namespace
