// SPDX-License-Identifier: GPL-3.0-or-later
// Blocks of rows formatted by several threads reach the writer whole and in the order of the rows,
// whatever thread formatted them (or kept the texts of the codes they copy) and however many
// wait; a writer's failure stops them all.

#include "sinks/datafiles/csv_row_blocks.h"

#include "core/routines/raw_data_types.h"
#include "signals/source_samples.h"
#include "signals/tests/buffer_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int64_t kRows = 1000;

struct TRowsFixture {
  std::vector<int16_t> codes = [] {
    std::vector<int16_t> values(static_cast<size_t>(kRows));
    for (int64_t i = 0; i < kRows; ++i) values[size_t(i)] = int16_t((i * 7919) % 65536 - 32768);
    return values;
  }();
  ComPtr<TBufferSource> source = BufferSource(codes, dtInt16, -1, 1);
  TSourceSamples samples{source.get()};
  // More rows than 8-bit codes: its cells copy the texts the threads keep of its codes.
  std::vector<int8_t> smallCodes = [] {
    std::vector<int8_t> values(static_cast<size_t>(kRows));
    for (int64_t i = 0; i < kRows; ++i) values[size_t(i)] = int8_t(i * 37);
    return values;
  }();
  ComPtr<TBufferSource> smallSource = BufferSource(smallCodes, dtInt8, -2, 2);
  TSourceSamples smallSamples{smallSource.get()};
  std::vector<TCSVSourceColumn> columns{{&samples, dtInt16, -1, 1}, {&smallSamples, dtInt8, -2, 2}};
  TCSVRowLayout layout = [] {
    TCSVRowLayout l;
    l.StoreSampleNumber = true;
    l.BaseDelta = 1e-3;
    return l;
  }();

  // The rows' text as the writer receives it, with the sizes of the pieces.
  std::string Written(int64_t blockRows, int threads, std::vector<int64_t>* pieces = nullptr) const {
    std::string text;
    EXPECT_TRUE(WriteCSVRowBlocks(layout, columns, kRows, blockRows, threads, [&](const char* bytes, int64_t size) {
      text.append(bytes, size_t(size));
      if (pieces) pieces->push_back(size);
    }));
    return text;
  }
};

TEST(CSVRowBlocks, ThreadsWriteTheRowsOfOneThreadInTheirOrder) {
  const TRowsFixture rows;
  const std::string one = rows.Written(kRows, 1);
  ASSERT_EQ(std::count(one.begin(), one.end(), '\n'), kRows);
  EXPECT_EQ(one.substr(0, 2), "0;");
  EXPECT_NE(one.find("\r\n999;"), std::string::npos);
  // Blocks of few rows, more of them than threads and slots, and a last block that is short.
  for (const int threads : {2, 3, 8})
    for (const int64_t blockRows : {int64_t(1), int64_t(3), int64_t(64), kRows + 5}) {
      std::vector<int64_t> pieces;
      EXPECT_EQ(rows.Written(blockRows, threads, &pieces), one) << threads << " threads, blocks of " << blockRows;
      EXPECT_EQ(int64_t(pieces.size()), (kRows + blockRows - 1) / blockRows);
    }
}

TEST(CSVRowBlocks, NoRowsWriteNothing) {
  const TRowsFixture rows;
  bool called = false;
  EXPECT_TRUE(WriteCSVRowBlocks(rows.layout, rows.columns, 0, 64, 4, [&](const char*, int64_t) { called = true; }));
  EXPECT_FALSE(called);
}

TEST(CSVRowBlocks, AWritersFailureStopsEveryThreadAndGoesOut) {
  const TRowsFixture rows;
  int written = 0;
  EXPECT_THROW(WriteCSVRowBlocks(rows.layout, rows.columns, kRows, 7, 4,
                                 [&](const char*, int64_t) {
                                   if (++written == 3) throw std::runtime_error("disk full");
                                 }),
               std::runtime_error);
  EXPECT_EQ(written, 3);
}

}  // namespace
