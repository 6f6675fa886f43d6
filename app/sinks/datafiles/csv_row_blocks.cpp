#include "sinks/datafiles/csv_row_blocks.h"

#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "signals/source_samples.h"

#include <algorithm>
#include <charconv>
#include <thread>

namespace {

// The longest sample number ("-9223372036854775808"), and a cell's quotes and separator.
constexpr int kSampleNumberBytes = 20;
constexpr int kCellFrameBytes = 3;
constexpr int kMaxFormattingThreads = 4;

}  // namespace

bool TCSVBlockFormatter::Format(const TCSVRowLayout& layout, const std::vector<TCSVSourceColumn>& columns,
                                int64_t first, int64_t count) noexcept {
  try {
    FValues.resize(columns.size());
    FRead.resize(columns.size());
    for (size_t k = 0; k < columns.size(); ++k) {
      const TCSVSourceColumn& c = columns[k];
      FValues[k].resize(size_t(count));
      if (!c.Samples->Buffer()) FRead[k].resize(size_t(count * DataTypeSize(c.Type)));
      const char* read = c.Samples->Read(layout.FirstSample + first, count, FRead[k].data());
      if (!ConvertSamples(read, FValues[k].data(), c.Type, dtFloat64, count, c.Min, c.Max)) return false;
    }
    const char sep = layout.Separator, point = layout.DecimalSeparator;
    const bool quote = sep == point;
    auto number = [&](char* out, double x, TCSVFloatFormat format, int32_t precision, int32_t digits) {
      if (quote) *out++ = '"';
      out = WriteCSVNumber(out, x, format, precision, digits, point);
      if (quote) *out++ = '"';
      return out;
    };
    // A sample number, and each number with its quotes and separator, and the line end.
    const int64_t rowBytes =
        int64_t(kSampleNumberBytes + (columns.size() + 1) * (kCSVNumberMaxBytes + kCellFrameBytes) + 2);
    FTextSize = 0;
    for (int64_t r = 0; r < count; ++r) {
      const int64_t n = layout.FirstSampleNumber + first + r;
      if (FTextSize + rowBytes > int64_t(FText.size()))
        FText.resize(size_t(std::max(2 * FTextSize, FTextSize + rowBytes)));
      char* const begin = FText.data() + FTextSize;
      char* line = begin;
      if (layout.StoreSampleNumber) line = std::to_chars(line, line + kSampleNumberBytes, n).ptr;
      if (layout.StoreBase) {
        if (layout.StoreSampleNumber) *line++ = sep;
        line = number(line, layout.BaseStart + double(n) * layout.BaseDelta, ffmtGeneral, 15, 0);
      }
      for (size_t k = 0; k < columns.size(); ++k) {
        if (k > 0 || layout.StoreSampleNumber || layout.StoreBase) *line++ = sep;
        line = number(line, FValues[k][size_t(r)], layout.Format, layout.Precision, layout.Digits);
      }
      *line++ = '\r';
      *line++ = '\n';
      FTextSize += line - begin;
    }
    return true;
  } catch (...) {
    return false;
  }
}

int CSVFormattingThreads() { return std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxFormattingThreads); }
