#pragma once
// The codes a column's samples come from, a block at a time, with the cell texts of those codes:
// the stored codes of a record held as codes (one set of texts for each kind of code, gain and
// offset), or the samples of an 8- or 16-bit integer buffer. A kind of codes has texts where the
// save has at least as many of its samples as it has codes: below that few texts repeat.

#include "sinks/datafiles/csv_code_texts.h"

#include "arrays/element_types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TSourceSamples;
struct TSampleCodeRun;

class TCSVColumnCodes {
 public:
  // For the count samples from sample first on of a column of that raw data type.
  TCSVColumnCodes(const TSourceSamples& samples, uint32_t type, int64_t first, int64_t count);

  // The texts for the count samples from sample first on, their codes written to codes; null
  // where the samples do not all come from codes of one kind that has texts.
  TCSVCodeTexts* Read(int64_t first, int64_t count, uint16_t* codes) const;

 private:
  struct TKind {
    TKXVarType Type;
    double Gain, Offset;
    int64_t Samples = 0;
    std::unique_ptr<TCSVCodeTexts> Texts;
    bool Gives(const TSampleCodeRun& run) const;
  };
  const TKind* KindOf(const TSampleCodeRun& run) const;

  const TSourceSamples& FSamples;
  // Of the buffer's samples read as codes; null where they are not.
  std::unique_ptr<TCSVCodeTexts> FBufferTexts;
  int32_t FBufferCodeBytes = 0;
  std::vector<TKind> FKinds;
};
