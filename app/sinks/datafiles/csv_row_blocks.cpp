#include "sinks/datafiles/csv_row_blocks.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "signals/source_samples.h"
#include "sinks/datafiles/csv_block_text.h"
#include "sinks/datafiles/csv_column_codes.h"

#include <sched.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// The longest sample number ("-9223372036854775808"), and a cell's quotes and separator.
constexpr int kSampleNumberBytes = 20;
constexpr int kCellFrameBytes = 3;
constexpr int kMaxFormattingThreads = 8;
// What the texts of a save's codes may take: two kinds of 16-bit codes (2 MB each), and as many
// kinds of 8-bit codes as a save's columns are likely to have.
constexpr int64_t kCodeTextsBytes = 2 * TCSVCodeTexts::Bytes(2) + 64 * TCSVCodeTexts::Bytes(1);
// About what a block takes, its text as it waits for its write and its samples as a thread
// formats it: the system writes a file's bytes faster in large pieces, and each block in flight
// costs that much. Its rows are a power of two, so that blocks split a record's codes where whole
// vectors of the conversion end: a read converts the codes after its last whole vector otherwise
// (which can change a value's last bit), and the values read do not change with the block size.
// 32768 rows make about 750 KB of text for a time and a value.
constexpr int64_t kBlockBytes = int64_t(1536) << 10;
constexpr int64_t kMostBlockRows = 32768;
constexpr int64_t kFewestBlockRows = 1024;
// What a row's text likely takes: a sample number below 10^10, a time's 15 digits with its sign
// and point, each cell's digits with its sign, point and exponent.
constexpr int64_t kLikelySampleNumberBytes = 10;
constexpr int64_t kTimeBytes = 15 + 2;
constexpr int64_t kNumberFrameBytes = 7;
// Blocks in flight beyond one for each thread: the one being written, and one formatted ahead,
// which a thread that finished its block finds free while the writes wait for a slower one.
constexpr int64_t kSlotsBeyondThreads = 2;

enum TBlockState : uint8_t { bsOpen, bsFormatted, bsFailed };

}  // namespace

const double* TCSVBlockFormatter::Values(size_t k, const TCSVSourceColumn& column, int64_t first, int64_t count) {
  std::vector<double>& values = FValues[k];
  if (!column.Samples->Buffer()) {
    // Samples that come from codes are read as the doubles they stand for.
    values.resize(size_t(count));
    column.Samples->Read(first, count, values.data());
    return values.data();
  }
  const char* read = column.Samples->Read(first, count, nullptr);
  if (column.Type == dtFloat64) return reinterpret_cast<const double*>(read);
  values.resize(size_t(count));
  return ConvertSamples(read, values.data(), column.Type, dtFloat64, count, column.Min, column.Max) ? values.data()
                                                                                                    : nullptr;
}

bool TCSVBlockFormatter::Format(const TCSVRowLayout& layout, const std::vector<TCSVSourceColumn>& columns,
                                const std::vector<TCSVColumnCodes>& codes, int64_t first, int64_t count,
                                TCSVBlockText& text) noexcept {
  try {
    FValues.resize(columns.size());
    FCodes.resize(columns.size());
    std::vector<const double*> values(columns.size());
    std::vector<TCSVCodeTexts*> texts(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) {
      values[k] = Values(k, columns[k], layout.FirstSample + first, count);
      if (!values[k]) return false;
      if (!codes[k].HasTexts()) continue;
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
    char* line = text.Reserve(rowBytes);
    // The last place a row may start at in the room the text has.
    char* limit = text.Data() + text.Room() - rowBytes;
    for (int64_t r = 0; r < count; ++r) {
      if (line > limit) {
        const int64_t size = line - text.Data();
        line = text.Reserve(size + rowBytes) + size;
        limit = text.Data() + text.Room() - rowBytes;
      }
      const int64_t n = firstNumber + r;
      if (layout.StoreSampleNumber) line = std::to_chars(line, line + kSampleNumberBytes, n).ptr;
      if (layout.StoreBase) {
        if (layout.StoreSampleNumber) *line++ = sep;
        line = quoted(line, [&](char* at) { return base(at, n); });
      }
      for (size_t k = 0; k < columns.size(); ++k) {
        if (k > 0 || layout.StoreSampleNumber || layout.StoreBase) *line++ = sep;
        const double x = values[k][r];
        line = texts[k] ? texts[k]->Write(line, FCodes[k][size_t(r)], x, cell) : cell(line, x);
      }
      *line++ = '\r';
      *line++ = '\n';
    }
    text.SetSize(line - text.Data());
    return true;
  } catch (...) {
    return false;
  }
}

int64_t CSVBlockRows(const TCSVRowLayout& layout, size_t columns) {
  const int64_t cell = layout.Precision + (layout.Format == ffmtFixed ? layout.Digits : 0) + kNumberFrameBytes + 1;
  const int64_t sample = sizeof(double) + sizeof(uint16_t);
  const int64_t row = (layout.StoreSampleNumber ? kLikelySampleNumberBytes + 1 : 0) +
                      (layout.StoreBase ? kTimeBytes + 1 : 0) + int64_t(columns) * (cell + sample) + 2;
  return std::clamp<int64_t>(std::bit_floor(uint64_t(kBlockBytes / row)), kFewestBlockRows, kMostBlockRows);
}

int CSVFormattingThreads() {
  cpu_set_t allowed;
  const int processors = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
  return std::clamp(processors, 1, kMaxFormattingThreads);
}

bool WriteCSVRowBlocks(const TCSVRowLayout& layout, const std::vector<TCSVSourceColumn>& columns, int64_t count,
                       int64_t blockRows, int threads, const std::function<void(const char*, int64_t)>& write) {
  const int64_t blocks = (count + blockRows - 1) / blockRows;
  if (blocks <= 0) return true;
  threads = int(std::clamp<int64_t>(threads, 1, blocks));
  // Block b is formatted into slot b % inFlight once block b - inFlight was written.
  const int64_t inFlight = std::min(blocks, threads + kSlotsBeyondThreads);
  TCSVCodeTextsPool pool(kCodeTextsBytes);
  std::vector<TCSVColumnCodes> codes;
  codes.reserve(columns.size());
  for (const TCSVSourceColumn& c : columns) codes.emplace_back(pool, c, layout.FirstSample, count);
  // Formatter t is thread t's, the calling thread's the first.
  std::vector<TCSVBlockFormatter> formatters(static_cast<size_t>(threads));
  std::vector<TCSVBlockText> texts(static_cast<size_t>(inFlight));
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
  auto format = [&](int64_t block, TCSVBlockFormatter& formatter, std::unique_lock<std::mutex>& lock) {
    lock.unlock();
    const int64_t first = block * blockRows;
    const size_t slot = size_t(block % inFlight);
    const bool ok = formatter.Format(layout, columns, codes, first, std::min(blockRows, count - first), texts[slot]);
    lock.lock();
    states[slot] = ok ? bsFormatted : bsFailed;
    changed.notify_all();
  };
  auto help = [&](TCSVBlockFormatter& formatter) {
    std::unique_lock lock(mutex);
    while (!stop && claimed < blocks) {
      const int64_t block = claim();
      if (block >= 0)
        format(block, formatter, lock);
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
  for (size_t t = 1; t < formatters.size(); ++t) helpers.emplace_back(help, std::ref(formatters[t]));
  std::unique_lock lock(mutex);
  while (written < blocks) {
    TBlockState& state = states[size_t(written % inFlight)];
    if (state == bsFailed) return false;
    if (state == bsOpen) {
      // The block is being formatted or waits for a thread: this one formats the next it can.
      const int64_t block = claim();
      if (block >= 0)
        format(block, formatters[0], lock);
      else
        changed.wait(lock);
      continue;
    }
    lock.unlock();
    const TCSVBlockText& text = texts[size_t(written % inFlight)];
    write(text.Data(), text.Size());
    lock.lock();
    state = bsOpen;
    ++written;
    changed.notify_all();
  }
  return true;
}
