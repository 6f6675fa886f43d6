#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a CSV file as text, a block of rows at a time: what the CSV row writer makes of its
// sources, formatted by several threads side by side, each block by one of them.

#include "sinks/datafiles/csv_number_texts.h"

#include <cstdint>
#include <functional>
#include <vector>

class TCSVBlockText;
class TCSVColumnCodes;
class TSourceSamples;

// The columns and the number options of the rows.
struct TCSVRowLayout {
  bool StoreSampleNumber = false;
  bool StoreBase = true;
  char Separator = ';';
  char DecimalSeparator = '.';
  TCSVFloatFormat Format = ffmtGeneral;
  int32_t Precision = 8;
  int32_t Digits = 0;
  // Row r carries the sample number FirstSampleNumber + r, the base value BaseStart + that number
  // x BaseDelta, and sample FirstSample + r of each source.
  int64_t FirstSample = 0;
  int64_t FirstSampleNumber = 0;
  double BaseStart = 0;
  double BaseDelta = 0;
};

struct TCSVSourceColumn {
  const TSourceSamples* Samples = nullptr;
  uint32_t Type = 0;
  double Min = 0, Max = 0;
};

// The bytes of a cache line: formatters side by side in memory, each written by its own thread,
// share none, so that no thread's writes evict another's.
constexpr size_t kCSVCacheLineBytes = 64;

// One thread's work: the text of a block of rows at a time, with the samples of the block it
// keeps for the next one.
class alignas(kCSVCacheLineBytes) TCSVBlockFormatter {
 public:
  // Rows from row first on, count of them, with their CR LF line ends, into text, each column's
  // cells from the texts of its codes where it has them; false when a source's samples cannot be
  // numbers. It raises nothing.
  bool Format(const TCSVRowLayout& layout, const std::vector<TCSVSourceColumn>& columns,
              const std::vector<TCSVColumnCodes>& codes, int64_t first, int64_t count, TCSVBlockText& text) noexcept;

 private:
  // The count values of column k from sample first on: the source's own doubles where it holds
  // them, else read into FValues; null when they cannot be numbers.
  const double* Values(size_t k, const TCSVSourceColumn& column, int64_t first, int64_t count);

  std::vector<std::vector<double>> FValues;
  std::vector<std::vector<uint16_t>> FCodes;  // where a column has the texts of its codes
};

// The rows of a block for the layout of that many columns of numbers: a power of two, as many as
// make about 1.5 MB of text and samples.
int64_t CSVBlockRows(const TCSVRowLayout& layout, size_t columns);

// The threads that format blocks side by side: the processors this process may run on, at most
// eight, so that a save leaves the machine to others as it runs near the disk.
int CSVFormattingThreads();

// The count rows in blocks of blockRows, formatted by threads threads (the calling one among
// them) and handed to write in their order as each is ready, while the others format the next
// ones. False when a source's samples cannot be numbers; what write raises goes out once the
// threads stopped.
bool WriteCSVRowBlocks(const TCSVRowLayout& layout, const std::vector<TCSVSourceColumn>& columns, int64_t count,
                       int64_t blockRows, int threads, const std::function<void(const char*, int64_t)>& write);
