/*
 * Decides once per save which of a column's samples can be written from ready texts per code, then
 * hands out those codes block by block. The constructor counts the samples of each kind of stored
 * code, or looks at the integer buffer where there are no stored codes, and asks the pool for
 * texts where enough samples share them. Read then copies a block's codes, widened to 16 bits, and
 * returns the matching texts, or null when the block has to be formatted otherwise.
 */
#include "sinks/datafiles/csv_column_codes.h"

#include "core/routines/raw_data_types.h"
#include "signals/source_samples.h"

#include <algorithm>

namespace {

// The kinds of codes told apart in one column: a record made of more kinds is rare, and the
// samples of the others are formatted one by one.
constexpr size_t kMostCodeKinds = 8;
// What tells a pool's kinds of stored codes from those of buffers' integer samples.
enum TCodeOrigin : uint32_t { coStored, coBuffer };

bool IsSmallCode(int32_t bytes) { return bytes == 1 || bytes == 2; }
int64_t CodeCount(int32_t bytes) { return int64_t(1) << (8 * bytes); }

void WidenCodes(const char* from, int32_t bytes, int64_t count, uint16_t* codes) {
  if (bytes == 1) {
    const auto* narrow = reinterpret_cast<const uint8_t*>(from);
    std::copy(narrow, narrow + count, codes);
  } else {
    std::memcpy(codes, from, size_t(count) * sizeof(uint16_t));
  }
}

}  // namespace

bool TCSVColumnCodes::TKind::Gives(const TSampleCodeRun& run) const {
  return run.Codes != nullptr && run.CodeType == Type && run.Gain == Gain && run.Offset == Offset;
}

TCSVColumnCodes::TCSVColumnCodes(TCSVCodeTextsPool& pool, const TCSVSourceColumn& column, int64_t first, int64_t count)
    : FSamples(*column.Samples) {
  const int32_t bufferCodeBytes = DataTypeSize(column.Type);
  if (const TSampleCodeRuns* runs = FSamples.Codes()) {
    for (const TSampleCodeRun& run : runs->Runs()) {
      const int64_t inSave = std::min(run.First + run.Count, first + count) - std::max(run.First, first);
      // The overlap of the run with the save: a run of 90 to 119 and a save of 100 to 149 share
      // 120 - 100 = 20 samples. Zero or less means they do not meet.
      if (inSave <= 0 || run.Codes == nullptr || !IsSmallCode(VarTypeSize(run.CodeType))) continue;
      auto kind = std::find_if(FKinds.begin(), FKinds.end(), [&](const TKind& k) { return k.Gives(run); });
      if (kind == FKinds.end()) {
        if (FKinds.size() == kMostCodeKinds) continue;
        kind = FKinds.insert(FKinds.end(), TKind{run.CodeType, run.Gain, run.Offset});
      }
      kind->Samples += inSave;
    }
    // Texts are requested only after all runs are counted, as a kind may be spread over many short
    // runs. One-byte codes need 256 samples, two-byte codes 65536.
    for (TKind& k : FKinds)
      if (k.Samples >= CodeCount(VarTypeSize(k.Type)))
        k.Texts = pool.Texts({coStored | uint32_t(k.Type) << 1, VarTypeSize(k.Type), k.Gain, k.Offset});
    std::erase_if(FKinds, [](const TKind& k) { return k.Texts == nullptr; });
  } else if (FSamples.Buffer() && (column.Type & dtIntegerMask) && IsSmallCode(bufferCodeBytes) &&
             count >= CodeCount(bufferCodeBytes)) {
    FBufferCodeBytes = bufferCodeBytes;
    FBufferTexts = pool.Texts({coBuffer | column.Type << 1, bufferCodeBytes, column.Min, column.Max});
  }
}

const TCSVColumnCodes::TKind* TCSVColumnCodes::KindOf(const TSampleCodeRun& run) const {
  const auto kind = std::find_if(FKinds.begin(), FKinds.end(), [&](const TKind& k) { return k.Gives(run); });
  return kind == FKinds.end() ? nullptr : &*kind;
}

TCSVCodeTexts* TCSVColumnCodes::Read(int64_t first, int64_t count, uint16_t* codes) const {
  if (count <= 0) return nullptr;
  if (FBufferTexts) {
    WidenCodes(FSamples.Buffer() + first * FBufferCodeBytes, FBufferCodeBytes, count, codes);
    return FBufferTexts;
  }
  if (FKinds.empty()) return nullptr;
  const TSampleCodeRun* run = &FSamples.Codes()->RunAt(first);
  const TKind* kind = KindOf(*run);
  if (!kind) return nullptr;
  const int32_t bytes = VarTypeSize(kind->Type);
  // The runs follow one another without gaps and cover the samples.
  for (int64_t done = 0; done < count; ++run) {
    // A change of kind inside the block gives null even after earlier runs were copied, so codes
    // may then be partly written.
    if (!kind->Gives(*run)) return nullptr;
    // Only the first run can be entered midway: for first 100 in a run starting at 90, skip is 10,
    // and later runs start at 0.
    const int64_t skip = first + done - run->First;
    const int64_t n = std::min(count - done, run->Count - skip);
    WidenCodes(static_cast<const char*>(run->Codes) + skip * bytes, bytes, n, codes + done);
    done += n;
  }
  return kind->Texts;
}
