#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The codes a column's samples come from, a block at a time, with the cell texts of those codes:
// the stored codes of a record held as codes (one set of texts for each kind of code, gain and
// offset), or the samples of an 8- or 16-bit integer buffer. A kind of codes has texts where the
// save has at least as many of its samples as it has codes (below that few texts repeat) and the
// save's pool has them or room for them.

#include "sinks/datafiles/csv_code_texts.h"
#include "sinks/datafiles/csv_row_blocks.h"

#include "arrays/element_types.h"

#include <cstdint>
#include <vector>

class TSourceSamples;
struct TSampleCodeRun;

class TCSVColumnCodes {
 public:
  // For the count samples from sample first on of the column, with the texts that pool holds or
  // makes.
  TCSVColumnCodes(TCSVCodeTextsPool& pool, const TCSVSourceColumn& column, int64_t first, int64_t count);

  // The texts for the count samples from sample first on, their codes written to codes; null
  // where the samples do not all come from codes of one kind that has texts.
  TCSVCodeTexts* Read(int64_t first, int64_t count, uint16_t* codes) const;
  // Whether any of the samples have texts; Read gives none otherwise.
  bool HasTexts() const { return FBufferTexts || !FKinds.empty(); }

 private:
  struct TKind {
    TKXVarType Type;
    double Gain, Offset;
    int64_t Samples = 0;
    TCSVCodeTexts* Texts = nullptr;
    bool Gives(const TSampleCodeRun& run) const;
  };
  const TKind* KindOf(const TSampleCodeRun& run) const;

  const TSourceSamples& FSamples;
  // Of the buffer's samples read as codes; null where they are not.
  TCSVCodeTexts* FBufferTexts = nullptr;
  int32_t FBufferCodeBytes = 0;
  std::vector<TKind> FKinds;
};
