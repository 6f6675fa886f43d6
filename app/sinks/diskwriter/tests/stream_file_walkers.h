#pragma once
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
TWaveContents WalkWave(const QByteArray& file);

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
// Strict: "tpd" ends the file exactly, every element count matches its content.
TMatContents WalkMat(const QByteArray& file);
