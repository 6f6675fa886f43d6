// SPDX-License-Identifier: GPL-3.0-or-later
// The spectrum of a library oscilloscope's channel: the demo instrument measures a noise-free
// sine on one bin, and the block shows what FFTW gives for the channel's own samples.
#include "processing/selfcomputing/fft_block.h"

#include "binding/device_list_searcher.h"
#include "binding/tests/libkorvex_hw_fixture.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/trigger_settings.h"
#include "processing/tests/fft_block_reference.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"

namespace {

namespace ss = scope_setting;
namespace ts = trigger_setting;

// The sine gets the frequency fs * 37 / 1024, so exactly 37 periods fill the record. Under the
// rectangle window its whole amplitude then falls into Data()[37], with no leakage to other bins.
constexpr int32_t kN = 1024, kBin = 37;
constexpr double kAmplitude = 1.25;

class FftOfAnInstrumentTest : public LibKorvexHWTest {
 protected:
  void SetUp() override {
    // The string table is global, so one that already exists is kept and only gains the entry.
    if (!UIStrings) UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_LOCAL, "Local");
  }
};

TEST_F(FftOfAnInstrumentTest, TheSpectrumOfTheDemoSineMatchesFftwOfTheChannelsSamples) {
  ini_->WriteBool("LibKorvex", kLibKorvexAsynchronousDataDownload, true);
  TDeviceList list;
  ASSERT_TRUE(InstallLibKorvexSearcher(list));
  const QString path = "/LibKorvex/Scp" + QString::number(CreateDemo(kDemoQV3));
  TCustomDeviceListItem* item = nullptr;
  // The device item may appear only while events are pumped, so the lambda searches the whole list
  // again at each call and leaves the match in item.
  ASSERT_TRUE(PumpUntil([&] {
    for (int32_t i = 0; i < list.Items().Count(); ++i)
      if (auto* found = dynamic_cast<TDeviceListItemLibKorvex*>(list.Items().Item(i)); found && found->Path() == path)
        item = found;
    return item != nullptr;
  }));
  item->Open();
  const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(item->Device().get());
  const ComPtr<TLibKorvexHW> scope(dynamic_cast<TLibKorvexHW*>(device.get()));
  ASSERT_TRUE(scope);
  const uint32_t h = scope->DeviceHandle();
  scope->GetNextInstrumentSettings()->SetDataSize(kN);
  // The range is a 32.32 fixed-point number: int64_t(2) << 32 stands for 2.0, and the division by
  // 4294967296 below undoes the shift.
  ASSERT_EQ(scope->PutNextValue(ss::Range, 0, int64_t(2) << 32), S_OK);
  scope->SetTRNext(ts::PreSamples, 0);
  scope->SetTRNext(ts::TimeOut, 0);  // fires at once
  korvex_hw_oscilloscope_channel_demo_set_signal(h, 0, KORVEX_HW_DEMO_SIGNAL_SINE);
  korvex_hw_oscilloscope_channel_demo_set_noise_enabled(h, 0, false);
  korvex_hw_oscilloscope_channel_demo_set_amplitude(h, 0, kAmplitude);
  korvex_hw_oscilloscope_channel_demo_set_offset(h, 0, 0);
  korvex_hw_oscilloscope_channel_demo_set_phase(h, 0, 0);
  const double fs = scope->GetNextInstrumentSettings()->GetSampleFrequency();
  // The frequency derives from fs as read after the record length was set. At fs = 1 MHz it would
  // be 36132.8125 Hz.
  korvex_hw_oscilloscope_channel_demo_set_frequency(h, 0, fs * kBin / kN);

  TLibKorvexChannel* channel = Channel(scope, 0);
  ASSERT_EQ(channel->GetDataTypeSI(), 0x80000u);
  for (const TWindowType window : {wtRectangle, wtHanning}) {
    const ComPtr<TIOFFT> block = MakeForThisTest<TIOFFT>(nullptr);
    block->SetWindowType(window);
    ASSERT_EQ(block->ConnectSource(static_cast<ISource*>(channel)), connect_result::Done);
    // On the second pass the channel still holds the first measurement, so a non-empty spectrum
    // alone proves nothing. The wait also needs a data set other than this one.
    const TKXDataPtr before = channel->GetData();
    Measure(scope.get(), {0});
    ASSERT_TRUE(PumpUntil([&] { return !scope->Running() && channel->GetData() != before && !block->Data().empty(); }));
    ASSERT_EQ(block->TransformLength(), kN);
    const auto* samples = static_cast<const double*>(channel->GetDataPointer());
    ASSERT_TRUE(samples);
    const std::vector<double> x(samples, samples + kN);
    ExpectSpectrum(block->Data(), ReferenceSpectrum(x, window));
    const double range = double(scope->Value(htHW, sgCur, ss::Range, 0)) / 4294967296.0;
    // One quantization step is the full span of 2 * range divided by 2 to the resolution. A range
    // of 2 at 12 bits would give 4 / 4096, about 0.00098, which is less than the Hanning
    // correction of about 0.00122.
    const double step = 2 * range / std::exp2(double(scope->Value(htHW, sgCur, ss::Resolution, -1)));
    // The symmetric Hanning window over N - 1 intervals shows the amplitude 1 / (N - 1) low.
    const double expected = window == wtHanning ? kAmplitude * (1 - 1.0 / (kN - 1)) : kAmplitude;
    EXPECT_NEAR(block->Data()[kBin], expected, step) << "window " << int(window);
    block->DisconnectSource(static_cast<ISource*>(channel));
  }
  item->Close();
}

}  // namespace
