#include "sinks/datafiles/csv_row_blocks.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "signals/source_samples.h"
#include "sinks/datafiles/csv_column_codes.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The longest sample number ("-9223372036854775808"), and a cell's quotes and separator.
constexpr int kSampleNumberBytes = 20;
constexpr int kCellFrameBytes = 3;
constexpr int kMaxFormattingThreads = 8;
// Blocks formatted ahead of the one written, for each thread: a thread that finished one finds
// the next free while the writes wait for a slower one. On a busy machine the writing thread
// loses its processor for a scheduler's slice (milliseconds) at a time; with the writer's blocks
// (about 700 KB of text) the formatters go on through about that much work before the ring is
// full and they sleep, to be woken late.
constexpr int64_t kSlotsPerThread = 2;

enum TBlockState : uint8_t { bsOpen, bsFormatted, bsFailed };

}  // namespace

bool TCSVBlockFormatter::Format(const TCSVRowLayout& layout, const std::vector<TCSVSourceColumn>& columns,
                                const std::vector<TCSVColumnCodes>& codes, int64_t first, int64_t count) noexcept {
  try {
    FValues.resize(columns.size());
    FRead.resize(columns.size());
    FCodes.resize(columns.size());
    std::vector<TCSVCodeTexts*> texts(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) {
      const TCSVSourceColumn& c = columns[k];
      FValues[k].resize(size_t(count));
      if (!c.Samples->Buffer()) FRead[k].resize(size_t(count * DataTypeSize(c.Type)));
      const char* read = c.Samples->Read(layout.FirstSample + first, count, FRead[k].data());
      if (!ConvertSamples(read, FValues[k].data(), c.Type, dtFloat64, count, c.Min, c.Max)) return false;
      FCodes[k].resize(size_t(count));
      texts[k] = codes[k].Read(layout.FirstSample + first, count, FCodes[k].data());
    }
    const char sep = layout.Separator, point = layout.DecimalSeparator;
    const bool quote = sep == point;
    // A number's text as write makes it, in quotes where its point is the column separator.
    auto quoted = [&](char* out, const auto& write) {
      if (quote) *out++ = '"';
      out = write(out);
      if (quote) *out++ = '"';
      return out;
    };
    auto cell = [&](char* out, double x) {
      return quoted(
          out, [&](char* at) { return WriteCSVNumber(at, x, layout.Format, layout.Precision, layout.Digits, point); });
    };
    const int64_t firstNumber = layout.FirstSampleNumber + first;
    // An axis from 0 with a decimal step has texts made from the sample numbers.
    const TCSVAxisTexts axis(layout.BaseStart == 0 ? layout.BaseDelta : 0, firstNumber, firstNumber + count - 1);
    auto base = [&](char* at, int64_t n) {
      if (axis.Serves()) return axis.Write(at, n, point);
      return WriteCSVNumber(at, layout.BaseStart + double(n) * layout.BaseDelta, ffmtGeneral, 15, 0, point);
    };
    // A sample number, and each number with its quotes and separator, and the line end.
    const int64_t rowBytes =
        int64_t(kSampleNumberBytes + (columns.size() + 1) * (kCSVNumberMaxBytes + kCellFrameBytes) + 2);
    // Kept here while the rows are formatted, not in the member: a store per row to memory that
    // other threads' formatters lie beside would cost more than the row.
    int64_t size = 0;
    FTextSize = 0;
    for (int64_t r = 0; r < count; ++r) {
      const int64_t n = firstNumber + r;
      if (size + rowBytes > int64_t(FText.size())) FText.resize(size_t(std::max(2 * size, size + rowBytes)));
      char* const begin = FText.data() + size;
      char* line = begin;
      if (layout.StoreSampleNumber) line = std::to_chars(line, line + kSampleNumberBytes, n).ptr;
      if (layout.StoreBase) {
        if (layout.StoreSampleNumber) *line++ = sep;
        line = quoted(line, [&](char* at) { return base(at, n); });
      }
      for (size_t k = 0; k < columns.size(); ++k) {
        if (k > 0 || layout.StoreSampleNumber || layout.StoreBase) *line++ = sep;
        const double x = FValues[k][size_t(r)];
        line = texts[k] ? texts[k]->Write(line, FCodes[k][size_t(r)], x, cell) : cell(line, x);
      }
      *line++ = '\r';
      *line++ = '\n';
      size += line - begin;
    }
    FTextSize = size;
    return true;
  } catch (...) {
    return false;
  }
}

int CSVFormattingThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxFormattingThreads); }

bool WriteCSVRowBlocks(const TCSVRowLayout& layout, const std::vector<TCSVSourceColumn>& columns, int64_t count,
                       int64_t blockRows, int threads, const std::function<void(const char*, int64_t)>& write) {
  const int64_t blocks = (count + blockRows - 1) / blockRows;
  if (blocks <= 0) return true;
  threads = int(std::clamp<int64_t>(threads, 1, blocks));
  // Block b is formatted into slot b % inFlight once block b - inFlight was written.
  const int64_t inFlight = std::min(blocks, kSlotsPerThread * threads);
  std::vector<TCSVColumnCodes> codes;
  codes.reserve(columns.size());
  for (const TCSVSourceColumn& c : columns) codes.emplace_back(*c.Samples, c.Type, layout.FirstSample, count);
  std::vector<TCSVBlockFormatter> formatters(static_cast<size_t>(inFlight));
  std::vector<TBlockState> states(static_cast<size_t>(inFlight), bsOpen);
  std::mutex mutex;
  std::condition_variable changed;
  int64_t claimed = 0, written = 0;
  bool stop = false;
  // Under the lock: the next block whose slot is free, or -1.
  auto claim = [&]() -> int64_t {
    if (stop || claimed >= blocks || claimed >= written + inFlight) return -1;
    return claimed++;
  };
  auto format = [&](int64_t block, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const int64_t first = block * blockRows;
    const bool ok =
        formatters[size_t(block % inFlight)].Format(layout, columns, codes, first, std::min(blockRows, count - first));
    lock.lock();
    states[size_t(block % inFlight)] = ok ? bsFormatted : bsFailed;
    changed.notify_all();
  };
  auto help = [&] {
    std::unique_lock lock(mutex);
    while (!stop && claimed < blocks) {
      const int64_t block = claim();
      if (block >= 0)
        format(block, lock);
      else
        changed.wait(lock);
    }
  };
  std::vector<std::jthread> helpers;
  // Stops the helpers before they are joined, on every way out.
  struct TStopper {
    std::mutex& Mutex;
    std::condition_variable& Changed;
    bool& Stop;
    ~TStopper() {
      const std::lock_guard lock(Mutex);
      Stop = true;
      Changed.notify_all();
    }
  } stopper{mutex, changed, stop};
  for (int t = 1; t < threads; ++t) helpers.emplace_back(help);
  std::unique_lock lock(mutex);
  while (written < blocks) {
    TBlockState& state = states[size_t(written % inFlight)];
    if (state == bsFailed) return false;
    if (state == bsOpen) {
      // The block is being formatted or waits for a thread: this one formats the next it can.
      const int64_t block = claim();
      if (block >= 0)
        format(block, lock);
      else
        changed.wait(lock);
      continue;
    }
    lock.unlock();
    const TCSVBlockFormatter& formatter = formatters[size_t(written % inFlight)];
    write(formatter.Text(), formatter.TextSize());
    lock.lock();
    state = bsOpen;
    ++written;
    changed.notify_all();
  }
  return true;
}
