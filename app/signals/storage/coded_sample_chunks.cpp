#include "signals/storage/coded_sample_chunks.h"

#include "arrays/array_convert.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/sample_conversion.h"
#include "signals/code_tables.h"
#include "signals/storage/data_chunks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Samples of codes without a table pass through Float64 this many at a time.
constexpr int64_t kFloatBlock = 4096;

bool IsSmallIntegerCode(const TSampleCodeRun& run) {
  const TKXVarType type = run.CodeType;
  return run.Codes != nullptr &&
         (type == vtInt8 || type == vtUInt8 || type == vtInt16 || type == vtUInt16 || type == vtBool16);
}

// The codes an 8- or 16-bit run can hold.
int64_t CodesOf(const TSampleCodeRun& run) { return int64_t(1) << (8 * VarTypeSize(run.CodeType)); }

struct TGridCheck {
  double low, high;
  int32_t width;
  bool operator()(const double* values, int64_t n) const {
    return SamplesInRange(values, dtFloat64, n, low, high, width) &&
           SamplesFitResolution(values, dtFloat64, n, low, high, width);
  }
};

// Whether every code of the run passes, read by its bits as an unsigned number.
template <class TCode>
bool EveryCodePasses(const TCode* codes, int64_t count, const std::vector<char>& passes) {
  for (int64_t i = 0; i < count; ++i)
    if (!passes[codes[i]]) return false;
  return true;
}

// The samples of a run of 8- or 16-bit codes: each code that the run can hold is checked once;
// only when one of them fails are the run's own codes looked at, up to the first that fails.
bool EverySmallCodeFits(const TSampleCodeRun& run, int64_t skip, int64_t count, const TGridCheck& fits) {
  const int32_t size = VarTypeSize(run.CodeType);
  const int64_t codes = CodesOf(run);
  std::vector<char> patterns(size_t(codes * size));
  for (int64_t c = 0; c < codes; ++c) std::memcpy(patterns.data() + c * size, &c, size_t(size));
  std::vector<double> values(static_cast<size_t>(codes));
  ConvertRawSamples(patterns.data(), values.data(), run.CodeType, vtFloat64, codes, run.Gain, run.Offset);
  if (fits(values.data(), codes)) return true;
  std::vector<char> passes(static_cast<size_t>(codes));
  for (int64_t c = 0; c < codes; ++c) passes[size_t(c)] = fits(&values[size_t(c)], 1);
  const char* first = static_cast<const char*>(run.Codes) + skip * size;
  return size == 1 ? EveryCodePasses(reinterpret_cast<const uint8_t*>(first), count, passes)
                   : EveryCodePasses(reinterpret_cast<const uint16_t*>(first), count, passes);
}

}  // namespace

bool EveryCodedSampleFits(const TSampleCodeRuns& runs, int64_t count, double low, double high, int32_t width) {
  const TGridCheck fits{low, high, width};
  std::vector<double> block;
  for (int64_t at = 0; at < count;) {
    const TSampleCodeRun& run = runs.RunAt(at);
    const int64_t skip = at - run.First;
    const int64_t n = std::min(count - at, run.Count - skip);
    if (run.Codes == nullptr) {
      const double zero = 0;
      if (!fits(&zero, 1)) return false;
    } else if (IsSmallIntegerCode(run) && n >= CodesOf(run)) {
      // Each code it can hold once; a shorter run's own samples take fewer checks (below).
      if (!EverySmallCodeFits(run, skip, n, fits)) return false;
    } else {
      block.resize(size_t(std::min(n, kFloatBlock)));
      for (int64_t done = 0; done < n; done += kFloatBlock) {
        const int64_t m = std::min(n - done, kFloatBlock);
        runs.ReadFloat64(at + done, m, block.data());
        if (!fits(block.data(), m)) return false;
      }
    }
    at += n;
  }
  return true;
}

bool WriteCodedSampleChunk(TIFFStream& iff, PChunkItem parent, const TFourChars& id, const TSampleCodeRuns& runs,
                           int64_t count, uint32_t storageType, double low, double high, const QString& key) {
  const int32_t storageSize = DataTypeSize(storageType);
  std::unique_ptr<TCodeTable> table;
  std::vector<double> values;
  // The storage bytes of samples first to first + n, where the chunk's blocks ask for them: the
  // codes themselves where they are kept, else mapped through the run's table or converted from
  // Float64, as the Float64 buffer's samples would be.
  const TStorageBlockEncode encode = [&](int64_t first, int64_t n, void* work) -> const void* {
    auto* out = static_cast<char*>(work);
    for (int64_t done = 0; done < n;) {
      const TSampleCodeRun& run = runs.RunAt(first + done);
      const int64_t skip = first + done - run.First;
      const int64_t m = std::min(n - done, run.Count - skip);
      const char* codes = static_cast<const char*>(run.Codes) + skip * (run.Codes ? VarTypeSize(run.CodeType) : 0);
      if (TCodeTable::Serves(run, storageType)) {
        if (!table || !table->Fits(run)) table = std::make_unique<TCodeTable>(run, storageType, false, low, high);
        if (table->KeepsCodes() && m == n) return codes;
        table->Map(codes, m, out + done * storageSize);
      } else {
        values.resize(size_t(m));
        runs.ReadFloat64(first + done, m, values.data());
        if (!ConvertSamples(values.data(), out + done * storageSize, dtFloat64, storageType, m, low, high))
          return nullptr;
      }
      done += m;
    }
    return work;
  };
  return WriteEncodedSampleChunk(iff, parent, id, encode, count, storageType, key);
}
