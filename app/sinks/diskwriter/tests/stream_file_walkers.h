#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Readers of the disk writer's files written from the published layouts alone, sharing no code
// with the writers: they check that every size matches the bytes present and hand back the
// samples.

#include <QByteArray>

#include <cstdint>
#include <string>
#include <vector>

struct TWaveContents {
  std::string error;  // empty when the file is sound
  uint16_t channels = 0, bits = 0;
  uint32_t rate = 0;
  std::vector<int64_t> samples;  // interleaved
  bool hasTime = false;
  double time = 0;
};
// Strict: the "RIFF" size is the file's length less 8 and every chunk lies inside it.
// Tolerant (a file whose writer was killed): the chunks are read by their own sizes as far as the
// file holds them, and a cut chunk ends the walk.
TWaveContents WalkWave(const QByteArray& file, bool tolerant = false);

struct TMatElement {
  std::vector<int32_t> dataDims;
  std::vector<double> data;  // column order
  bool isDouble = false;
};
struct TMatContents {
  std::string error;
  int32_t rows = 0;  // first dimension of "tpd"
  std::vector<std::string> fields;
  std::vector<TMatElement> elements;
};
// Strict: "tpd" ends the file exactly, every element count matches its content. Tolerant: the
// elements are read as far as the file holds them, a Data element by its own count.
TMatContents WalkMat(const QByteArray& file, bool tolerant = false);

// The counters (sample values) of each source of a stream file, in order. sources is the number
// of sources in the file; type is the file type ID. Tolerant as above; a CSV file then loses a
// cut last line and a binary file a cut frame.
std::vector<std::vector<int64_t>> CountersOfFile(uint32_t type, const QByteArray& file, int sources, bool tolerant,
                                                 std::string& error);
