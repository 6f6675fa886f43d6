// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a record held as 16-bit codes, as an instrument channel or a processing output holds
// it, through the formats' registry as the console's save does (a temporary file beside the
// target, flushed to the disk and renamed over it), beside numpy writing the same bytes or rows
// into the same folder: once over one file, as a plain write that leaves the bytes in the page
// cache, and once as the same durable replacement our saves make.

#include "../analysis/python_peer.h"
#include "coded_output.h"

#include "core/routines/raw_data_types.h"
#include "sinks/datafiles/data_file_format.h"
#include "sinks/datafiles/data_file_formats.h"
#include "sinks/datafiles/data_file_registration.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>

namespace {

constexpr int64_t kCodedSamples = 10000000;
// numpy's savetxt takes microseconds a row.
constexpr int64_t kCsvSamples = 200000;
// Beside the disk: about 10^8 bytes of rows.
constexpr int64_t kLargeCsvSamples = 4000000;
// dd's block size (bs=1M).
constexpr size_t kDdBlock = size_t(1) << 20;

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

// The same save near the disk: its limit is writing its bytes, which BM_DdFdatasyncOfCsvBytes
// does.
void BM_SaveCodedRecordAsCsvNearDisk(benchmark::State& state) { SaveCodedRecord(state, "csv", "", kLargeCsvSamples); }

// The peer: `dd bs=1M conv=fdatasync` of the bytes of that CSV file into the same folder: 1 MiB
// writes from memory, then fdatasync, as dd does it.
void BM_DdFdatasyncOfCsvBytes(benchmark::State& state) {
  RegisterDataFileFormats();
  QTemporaryDir dir;
  const ComPtr<TKXDataOutputDual> output = CodedOutput(kLargeCsvSamples);
  TInterfaceList list;
  list.append(ComPtr<IInterface>(QueryAs<IInterface>(static_cast<ISource*>(output.get()))));
  const QString csv = dir.filePath(QStringLiteral("record.csv"));
  TCustomDataFileFormat* format = DataFileFormats().GetFormatFromExtension(QStringLiteral("csv"));
  QFile saved(csv);
  if (!format || !DataFileFormats().SaveObjectData(list, csv, format->FileTypeID(), QString()) ||
      !saved.open(QIODevice::ReadOnly)) {
    state.SkipWithError("the CSV file was not made");
    return;
  }
  const QByteArray bytes = saved.readAll();
  saved.close();
  QFile::remove(csv);
  const QByteArray name = QFile::encodeName(dir.filePath(QStringLiteral("dd.csv")));
  for (auto _ : state) {
    const int fd = ::open(name.constData(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    for (qsizetype at = 0; at < bytes.size(); at += qsizetype(kDdBlock)) {
      const size_t n = std::min(kDdBlock, size_t(bytes.size() - at));
      if (::write(fd, bytes.constData() + at, n) != ssize_t(n)) state.SkipWithError("write failed");
    }
    ::fdatasync(fd);
    ::close(fd);
  }
  state.SetItemsProcessed(state.iterations() * kLargeCsvSamples);
  state.SetBytesProcessed(state.iterations() * bytes.size());
}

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
BENCHMARK(BM_SaveCodedRecordAsCsvNearDisk)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DdFdatasyncOfCsvBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
