// Saving a record held as 16-bit codes, as an instrument channel or a processing output holds
// it, through the formats' registry as the console's save does (a temporary file beside the
// target, flushed to the disk and renamed over it), beside numpy writing the same bytes or rows
// into the same folder: once over one file, as a plain write that leaves the bytes in the page
// cache, and once as the same durable replacement our saves make.

#include "../analysis/python_peer.h"

#include "arrays/kx_array.h"
#include "core/routines/raw_data_types.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"
#include "workers/bridges/data_outputs.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int64_t kCodedSamples = 10000000;
// numpy's savetxt takes microseconds a row.
constexpr int64_t kCsvSamples = 200000;

// Full-scale 16-bit codes scaled to volts over a microsecond axis.
ComPtr<TKXDataOutputDual> CodedOutput(int64_t samples) {
  std::vector<int16_t> codes(static_cast<size_t>(samples));
  for (int64_t i = 0; i < samples; ++i) codes[size_t(i)] = int16_t(32000 * std::sin(double(i) * 0.001));
  const auto factory = CreateDataFactory(nullptr);
  factory->SetDelta(1e-6);
  factory->SetUnit(QStringLiteral("s"));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(vtInt16, codes.data(), int32_t(samples), 0));
  data->SetBase(CropData(factory->Build(), 0, samples, 0, 0, 0));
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

// options: the format's save options as the console's -SaveObj takes them.
void SaveCodedRecord(benchmark::State& state, const char* extension, const char* options, int64_t samples) {
  RegisterDataFileFormats();
  QTemporaryDir dir;
  const ComPtr<TKXDataOutputDual> output = CodedOutput(samples);
  TInterfaceList list;
  list.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(output.get()))));
  TCustomDataFileFormat* format = DataFileFormats().GetFormatFromExtension(QString::fromLatin1(extension));
  const QString name = dir.filePath(QStringLiteral("record.") + QLatin1String(extension));
  if (!format || !format->CanSaveObjectData(list)) state.SkipWithError("the format cannot save the record");
  for (auto _ : state)
    if (!DataFileFormats().SaveObjectData(list, name, format->FileTypeID(), QString::fromLatin1(options)))
      state.SkipWithError("the save failed");
  state.SetItemsProcessed(state.iterations() * samples);
}

// UINT16, the format's default: each code with its top bit flipped.
void BM_SaveCodedRecordAsBin16(benchmark::State& state) { SaveCodedRecord(state, "bin", "", kCodedSamples); }
// INT16: the stored codes themselves, in one write.
void BM_SaveCodedRecordAsBinInt16(benchmark::State& state) {
  SaveCodedRecord(state, "bin", "DataType=INT16", kCodedSamples);
}
// 16-bit PCM: the stored codes themselves after the header.
void BM_SaveCodedRecordAsWav16(benchmark::State& state) { SaveCodedRecord(state, "wav", "", kCodedSamples); }
void BM_SaveCodedRecordAsCsv(benchmark::State& state) { SaveCodedRecord(state, "csv", "", kCsvSamples); }

std::string NumpyCodes(int64_t samples) {
  return "import numpy as np, os\na = (32000 * np.sin(np.arange(" + std::to_string(samples) +
         ") * 0.001)).astype(np.int16)\n";
}

// The peers write the same 2 * 10^7 bytes of codes into the same kind of folder.
void NumpyPeer(benchmark::State& state, const std::string& setup, const std::string& statement, int64_t samples) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  RunPythonPeer(state, NumpyCodes(samples) + "folder = '" + folder + "'\n" + setup, statement);
  state.SetItemsProcessed(state.iterations() * samples);
}

// Over the same file each time, left in the page cache.
void BM_NumpyToFile16(benchmark::State& state) {
  NumpyPeer(state, "", "a.tofile(folder + '/peer.bin')", kCodedSamples);
}

// A new file each time, flushed to the disk and renamed over the last one, whose folder entry is
// then flushed too: what our saves do.
void BM_NumpyDurableToFile16(benchmark::State& state) {
  NumpyPeer(state,
            "def durable(write):\n"
            "    with open(folder + '/peer.tmp', 'wb') as f:\n"
            "        write(f)\n"
            "        f.flush()\n"
            "        os.fsync(f.fileno())\n"
            "    os.replace(folder + '/peer.tmp', folder + '/peer.bin')\n"
            "    d = os.open(folder, os.O_RDONLY)\n"
            "    os.fsync(d)\n"
            "    os.close(d)\n",
            "durable(a.tofile)", kCodedSamples);
}

// The CSV's rows: the time and the value in volts of each sample, as our CSV holds them.
void BM_NumpySavetxt(benchmark::State& state) {
  NumpyPeer(state, "rows = np.column_stack((np.arange(a.size) * 1e-6, a / 32768.0))\n",
            "np.savetxt(folder + '/peer.csv', rows, fmt=('%.15g', '%.8g'), delimiter=';', newline='\\\\r\\\\n')",
            kCsvSamples);
}

BENCHMARK(BM_SaveCodedRecordAsBin16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCodedRecordAsBinInt16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveCodedRecordAsWav16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumpyToFile16)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_NumpyDurableToFile16)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SaveCodedRecordAsCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumpySavetxt)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
