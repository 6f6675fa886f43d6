// Saving a record held as 16-bit codes, as an instrument channel or a processing output holds
// it (10^7 samples), as 16-bit BIN and WAV files, beside numpy's tofile of the same codes into
// the same folder.

#include "../analysis/python_peer.h"

#include "arrays/kx_array.h"
#include "core/routines/raw_data_types.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "sinks/datafiles/bin_file_format.h"
#include "sinks/datafiles/wav_file_format.h"
#include "workers/bridges/data_outputs.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int64_t kCodedSamples = 10000000;

// Full-scale 16-bit codes scaled to volts over a microsecond axis.
ComPtr<TKXDataOutputDual> CodedOutput() {
  std::vector<int16_t> codes(static_cast<size_t>(kCodedSamples));
  for (int64_t i = 0; i < kCodedSamples; ++i) codes[size_t(i)] = int16_t(32000 * std::sin(double(i) * 0.001));
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtInt16, codes.data(), int32_t(kCodedSamples), 0));
  data->SetBase(CropData(factory->Build(), 0, kCodedSamples, 0, 0, 0));
  data->SetUnit(QStringLiteral("V"));
  data->SetResolution(16);
  data->SetFlags(kDataFinal);
  const double gain = 1.0 / 32768;
  ComPtr<TKXDataOutputDual> output(NewObject<TKXDataOutputDual>(nullptr));
  output->SetDataTypeSI(dtFloat64);
  output->SetData(SetDataMinMax(ScaleData(data, gain, 0, QStringLiteral("V")), -1, 1 - gain));
  output->SetDomain(dmTime);
  return output;
}

TInterfaceList OneSource(const ComPtr<TKXDataOutputDual>& output) {
  TInterfaceList list;
  list.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(output.get()))));
  return list;
}

template <class TFormat>
void SaveCodedRecord(benchmark::State& state, const char* name) {
  QTemporaryDir dir;
  const ComPtr<TKXDataOutputDual> output = CodedOutput();
  const TInterfaceList list = OneSource(output);
  TFormat format;
  if (!format.CanSaveObjectData(list)) state.SkipWithError("the format cannot save the record");
  for (auto _ : state)
    if (!format.SaveObjectData(list, dir.filePath(QString::fromLatin1(name)), nullptr))
      state.SkipWithError("the save failed");
  state.SetBytesProcessed(state.iterations() * kCodedSamples * 2);
}

void BM_SaveCodedRecordAsBin16(benchmark::State& state) { SaveCodedRecord<TBINFileFormat>(state, "record.bin"); }
void BM_SaveCodedRecordAsWav16(benchmark::State& state) { SaveCodedRecord<TWAVFileFormat>(state, "record.wav"); }

// The peer: numpy writes the same 2 * 10^7 bytes of codes.
void BM_NumpyToFile16(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("peer.bin")).toStdString();
  RunPythonPeer(state,
                "import numpy as np\na = (32000 * np.sin(np.arange(" + std::to_string(kCodedSamples) +
                    ") * 0.001)).astype(np.int16)",
                "a.tofile('" + path + "')");
  state.SetBytesProcessed(state.iterations() * kCodedSamples * 2);
}

BENCHMARK(BM_SaveCodedRecordAsBin16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCodedRecordAsWav16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumpyToFile16)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
