// SPDX-License-Identifier: GPL-3.0-or-later
// The interleaved binary loader against read() and a plain strided copy loop over the same file,
// and the legacy text loader reading files to their end at growing lengths (the time per row
// must stay flat).

#include "core/routines/stream_types.h"
#include "sinks/import/interleaved_binary_loader.h"
#include "sinks/import/pravix_loader.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

namespace {

constexpr int64_t kRows = 1 << 22;

QTemporaryDir& Folder() {
  static QTemporaryDir dir;
  return dir;
}

// A file of kRows rows of `columns` 16-bit values, written once per column count.
QString BinaryFile(int columns) {
  static std::map<int, QString> files;
  auto& name = files[columns];
  if (name.isEmpty()) {
    name = Folder().filePath(QStringLiteral("rows%1.bin").arg(columns));
    std::vector<uint16_t> values(size_t(kRows * columns));
    for (size_t i = 0; i < values.size(); ++i) values[i] = uint16_t(i * 7);
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char*>(values.data()), qint64(values.size() * 2));
  }
  return name;
}

// args: columns, wanted columns (all or the first only)
void BM_LoadInterleavedBinary(benchmark::State& state) {
  const int columns = int(state.range(0));
  const bool all = state.range(1) != 0;
  const QString file = BinaryFile(columns);
  for (auto _ : state) {
    auto loader = NewData<TWorkerLoadInterleavedBinary>();
    loader->SetStream(new TFileStream(file, TFileStream::Mode::Read));
    loader->SetOwnsStream(true);
    loader->SetDataCount(columns);
    for (TKXVarType& t : loader->Types()) t = vtUInt16;
    loader->Reset();
    loader->SetTotalDataLength(int32_t(kRows));
    loader->SetDataLength(int32_t(kRows));
    std::vector<TKXDataPtr> out(static_cast<size_t>(columns));
    TKXDataOutputList targets;
    for (int c = 0; c < columns; ++c) targets.push_back(all || c == 0 ? &out[size_t(c)] : nullptr);
    loader->Process(targets);
    benchmark::DoNotOptimize(out[0].get());
  }
  state.SetBytesProcessed(state.iterations() * kRows * columns * 2);
}
BENCHMARK(BM_LoadInterleavedBinary)
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond);

// The peer: read() into a buffer in 10 MiB pieces and a strided copy into one array per wanted column.
void BM_ReadAndStridedCopy(benchmark::State& state) {
  const int columns = int(state.range(0));
  const int wanted = state.range(1) != 0 ? columns : 1;
  const QByteArray name = BinaryFile(columns).toLocal8Bit();
  const int64_t rowSize = columns * 2;
  const int64_t bufferRows = 0xA00000 / rowSize;
  std::vector<uint8_t> buffer(size_t(bufferRows * rowSize));
  for (auto _ : state) {
    std::vector<std::vector<uint16_t>> out(static_cast<size_t>(wanted),
                                           std::vector<uint16_t>(static_cast<size_t>(kRows)));
    const int fd = open(name.constData(), O_RDONLY);
    for (int64_t done = 0; done < kRows;) {
      const int64_t rows = std::min(bufferRows, kRows - done);
      if (read(fd, buffer.data(), size_t(rows * rowSize)) < 0) break;
      for (int c = 0; c < wanted; ++c) {
        uint16_t* target = out[size_t(c)].data() + done;
        const uint8_t* source = buffer.data() + c * 2;
        for (int64_t r = 0; r < rows; ++r) std::memcpy(target + r, source + r * rowSize, 2);
      }
      done += rows;
    }
    close(fd);
    benchmark::DoNotOptimize(out[0].data());
  }
  state.SetBytesProcessed(state.iterations() * kRows * columns * 2);
}
BENCHMARK(BM_ReadAndStridedCopy)->Args({2, 1})->Args({2, 0})->Args({4, 1})->Args({4, 0})->Unit(benchmark::kMillisecond);

// Legacy text files without a record length are read to their end; the rows per second must not
// fall as the file grows.
void BM_LoadLegacyTextToTheEnd(benchmark::State& state) {
  const int64_t rows = state.range(0);
  const QString name = Folder().filePath(QStringLiteral("text%1.DAT").arg(rows));
  if (!QFile::exists(name)) {
    QFile f(name);
    f.open(QIODevice::WriteOnly);
    f.write("[SCOPE]\n");
    QByteArray chunk;
    for (int64_t i = 0; i < rows; ++i) {
      chunk += "0,0," + QByteArray::number(i % 1000) + ",1\n";
      if (chunk.size() > (1 << 20)) f.write(std::exchange(chunk, QByteArray()));
    }
    f.write(chunk);
  }
  for (auto _ : state) {
    auto loader = NewData<TWorkerLoadPravix>();
    loader->SetFileName(name, false);
    TKXDataPtr a, b;
    loader->Process({&a, &b});
    benchmark::DoNotOptimize(a.get());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_LoadLegacyTextToTheEnd)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Arg(16 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
