/*
 * Builds the list of runs by appending and reads samples back across run borders. Each new run
 * starts at Count(), the end of the last one, which keeps the runs sorted and without gaps;
 * RunAt's binary search relies on that.
 */
#include "signals/sample_code_runs.h"

#include "arrays/array_convert.h"

#include <algorithm>

void TSampleCodeRuns::AddZeros(int64_t count) {
  if (count <= 0) return;
  // Zeros after zeros lengthen the last run.
  if (!FRuns.empty() && FRuns.back().Codes == nullptr) {
    FRuns.back().Count += count;
    return;
  }
  FRuns.push_back({Count(), count, nullptr, vtUndefined, 1, 0});
}

void TSampleCodeRuns::AddCodes(IArrayNew* array, int64_t first, int64_t count, double gain, double offset) {
  if (count <= 0) return;
  ComPtr<IArrayNewAccessor> accessor = array->GetAccessor();
  const auto* codes = static_cast<const char*>(accessor->GetDataPointer());
  // Codes without a conversion to numbers give what a buffer copy leaves: zeros.
  double probe = 0;
  // Converts one sample only to learn whether the type can be converted; the value is not used.
  if (codes == nullptr || !ConvertRawSamples(codes, &probe, array->GetElementType(), vtFloat64, 1, gain, offset)) {
    AddZeros(count);
    return;
  }
  // first counts from the array's low index: with low 10 and first 12, two codes are skipped.
  const int64_t skip = first - array->GetLow();
  FRuns.push_back({Count(), count, codes + skip * array->GetElementSize(), array->GetElementType(), gain, offset});
  // Holding the accessor keeps the run's Codes pointer valid.
  FHeld.push_back(std::move(accessor));
}

// Runs that already reach past count are not shortened: the difference is negative and AddZeros
// ignores it.
void TSampleCodeRuns::EndAt(int64_t count) { AddZeros(count - Count()); }

void TSampleCodeRuns::Clear() {
  FRuns.clear();
  FHeld.clear();
}

const TSampleCodeRun& TSampleCodeRuns::RunAt(int64_t AIndex) const {
  // Finds the first run that starts after AIndex; the one before it holds the sample.
  const auto after = std::upper_bound(FRuns.begin(), FRuns.end(), AIndex,
                                      [](int64_t index, const TSampleCodeRun& run) { return index < run.First; });
  return *(after - 1);
}

void TSampleCodeRuns::ReadFloat64(int64_t AFirst, int64_t ACount, double* ABuffer) const {
  // Past the end there are no samples; a copy of DataSize samples ends there too.
  const int64_t held = std::clamp<int64_t>(Count() - AFirst, 0, std::max<int64_t>(ACount, 0));
  // With 10 samples, AFirst 8 and ACount 5, two are read and the last three become zeros.
  std::fill(ABuffer + held, ABuffer + std::max<int64_t>(ACount, 0), 0.0);
  ACount = held;
  while (ACount > 0) {
    const TSampleCodeRun& run = RunAt(AFirst);
    const int64_t skip = AFirst - run.First;
    const int64_t n = std::min(ACount, run.Count - skip);
    if (run.Codes == nullptr)
      std::fill_n(ABuffer, n, 0.0);
    else
      ConvertRawSamples(static_cast<const char*>(run.Codes) + skip * VarTypeSize(run.CodeType), ABuffer, run.CodeType,
                        vtFloat64, n, run.Gain, run.Offset);
    AFirst += n;
    ACount -= n;
    ABuffer += n;
  }
}
