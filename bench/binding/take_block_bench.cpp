// SPDX-License-Identifier: GPL-3.0-or-later
// Taking a completed block of ten million samples into the channels of a library oscilloscope
// (the read into the locked arrays, the data sets and the clipping scan) against the library's
// raw read of the same record into a plain buffer, in the same run. The demo instrument
// measures in real time, so each record is measured with the clock paused.
#include <benchmark/benchmark.h>

#include "binding/libkorvex_channel.h"
#include "binding/libkorvex_hw.h"
#include "binding/libkorvex_routines.h"
#include "core/resources/app_ini.h"
#include "core/resources/detect_clipping.h"
#include "signals/settings/scope_settings.h"

#include <QCoreApplication>

#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr uint64_t kSamples = 10000000;
constexpr uint32_t kDemoQV6 = 24;

// One demo oscilloscope as an application instrument, channel 1 alone, triggering at once.
class DemoInstrument {
 public:
  DemoInstrument() {
    ini_->WriteBool("LibKorvex", kLibKorvexAsynchronousDataDownload, false);
    SetDetectClippingEnabled(true);
    serial_ = korvex_hw_devicelist_create_demo_device(kDemoQV6);
    scope_ = TLibKorvexHW::CreateFromPath("/LibKorvex/Scp" + QString::number(serial_));
    scope_->PutNextValue(scope_setting::Enabled, 0, 1);
    scope_->GetNextInstrumentSettings()->SetSampleFrequency(1e9);
    scope_->GetNextInstrumentSettings()->SetDataSize(kSamples);
    // One measurement through the instrument sends its settings to the device.
    scope_->RequestMeasurements(1);
    for (int i = 0; i < 20000 && scope_->Running(); ++i) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    handle_ = scope_->DeviceHandle();
  }
  ~DemoInstrument() {
    scope_->HideNotify();
    scope_ = nullptr;
    korvex_hw_devicelist_remove_device(serial_, true);
  }

  bool ready() const {
    return handle_ && korvex_hw_oscilloscope_get_record_length(handle_) == kSamples && !scope_->Running();
  }

  // Measures one record in the device; false when none arrives within ten seconds.
  bool measure() const {
    if (!korvex_hw_oscilloscope_start(handle_)) return false;
    for (int i = 0; i < 10000; ++i) {
      if (korvex_hw_oscilloscope_is_data_ready(handle_)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  TLibKorvexHW* scope() const { return scope_.get(); }
  uint32_t handle() const { return handle_; }

 private:
  // Held while the instrument lives, so that the switch written stays in the store it reads.
  TAppIniAccess ini_;
  TLibKorvexHwUse use_;
  uint32_t serial_ = 0;
  ComPtr<TLibKorvexHW> scope_;
  uint32_t handle_ = 0;
};

DemoInstrument& Demo() {
  static DemoInstrument demo;
  return demo;
}

void BM_TakeBlockIntoChannels(benchmark::State& state) {
  DemoInstrument& demo = Demo();
  if (!demo.ready()) {
    state.SkipWithError("no demo oscilloscope with a 10 M record");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = demo.measure();
    state.ResumeTiming();
    if (!measured) {
      state.SkipWithError("measurement failed");
      break;
    }
    demo.scope()->TakeData();
    const TKXDataPtr data = demo.scope()->LibKorvexChannel(0)->GetData();
    if (!data || uint64_t(data->GetArray()->GetLength()) != kSamples) {
      state.SkipWithError("no data set of the record");
      break;
    }
    benchmark::DoNotOptimize(data.get());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}
BENCHMARK(BM_TakeBlockIntoChannels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: the library's raw read of the same record into a plain buffer.
void BM_GetDataRawIntoBuffer(benchmark::State& state) {
  DemoInstrument& demo = Demo();
  if (!demo.ready()) {
    state.SkipWithError("no demo oscilloscope with a 10 M record");
    return;
  }
  std::vector<uint64_t> buffer(kSamples);  // room for the widest raw type
  void* buffers[1] = {buffer.data()};
  for (auto _ : state) {
    state.PauseTiming();
    const bool measured = demo.measure();
    state.ResumeTiming();
    if (!measured || korvex_hw_oscilloscope_get_data_raw(demo.handle(), buffers, 1, 0, kSamples) != kSamples) {
      state.SkipWithError("measurement or read failed");
      break;
    }
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kSamples));
}
BENCHMARK(BM_GetDataRawIntoBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
