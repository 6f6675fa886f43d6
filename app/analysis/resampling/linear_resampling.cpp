/*
 * Resamples one block of an array into another, by interpolation or, where Averages() says so, by
 * interval means. ResampleArray gathers both arrays and the optional positions in a TResampleBlock
 * and picks the routine for their element types. FCache passes from block to block until
 * InvalidateCache drops it.
 */
#include "analysis/resampling/linear_resampling.h"

#include "arrays/array_routines.h"
#include "workers/measurements/result_array_pointer.h"

#include <optional>

void TWorkerResamplingMethodLinear::InvalidateCache() {
  TCustomWorkerResamplingMethod::InvalidateCache();
  FCache.bValid = false;
}

TKXVarType TWorkerResamplingMethodLinear::GetOutputElementType(TKXVarType AInputType, double, double) {
  const bool narrow = FloatTypeFor(AInputType) == vtFloat32;
  // A valid cache from a float64 block keeps the output at float64 even when the new input is
  // narrow.
  return narrow && (!FCache.bValid || FloatTypeFor(FCache.LastElementType) == vtFloat32) ? vtFloat32 : vtFloat64;
}

int64_t TWorkerResamplingMethodLinear::OutputCapacity(int64_t ALow, int64_t ALength, int64_t AFirst, bool APositioned,
                                                      int64_t ACapacity) {
  if (APositioned || ALength <= 0) return ACapacity;
  // Only completed intervals count: 10 samples from 0 at ratio 0.5 give 5. The small addend
  // rescues products rounded to just below a whole number.
  if (Averages()) return FloorToInt64(double(ALow + ALength) * FRatio + 1e-12) - AFirst;
  // Interpolation ends at the last input sample: 10 samples from 0 at ratio 2 reach position 18,
  // which makes 19 outputs.
  return FloorToInt64(double(ALow + ALength - 1) * FRatio) - AFirst + 1;
}

int64_t TWorkerResamplingMethodLinear::ResampleArray(IArrayNew* AInput, const TKXDataPtr& APositions,
                                                     IArrayNew* AOutput, double& AGain, double& AOffset) {
  const bool average = Averages();
  TResampleBlock block{nullptr,           AInput->GetLength(),  AInput->GetLow(), nullptr, nullptr,
                       AOutput->GetLow(), AOutput->GetLength(), FRatio,           AGain,   AOffset};
  // The positions start at the input's first sample.
  const ComPtr<IArrayNew> positions = APositions ? APositions->GetArray() : nullptr;
  bool positions32 = false;
  if (APositions) {
    const int64_t skip = AInput->GetLow() - (positions ? positions->GetLow() : 0);
    // Missing or non-integer positions, or ones that begin after the input, leave nothing to
    // resample.
    if (!positions || !IsIndexIntArray(positions.get(), positions32) || skip < 0)
      block.Count = 0;
    else
      block.Count = std::clamp<int64_t>(positions->GetLength() - skip, 0, block.Count);
  }
  int64_t written = 0;
  {
    const TResultArrayPointer<uint8_t> in(AInput), out(AOutput);
    // Declared outside the condition so that the positions stay accessible until the routine has
    // run.
    std::optional<TResultArrayPointer<uint8_t>> pos;
    block.Input = in.get();
    block.Output = out.get();
    if (positions && block.Count > 0) {
      pos.emplace(positions);
      // The pointer counts bytes, so a skip of 10 positions moves it by 40 for int32 and 80 for
      // int64.
      block.Positions = pos->get() + (AInput->GetLow() - positions->GetLow()) * (positions32 ? 4 : 8);
    }
    WithResampleTypes(AOutput->GetElementType(), AInput->GetElementType(), [&](auto o, auto i) {
      using TOut = decltype(o);
      using TIn = decltype(i);
      if (!APositions)
        written = average ? AverageUniform<TOut, TIn>(block, FCache) : InterpolateUniform<TOut, TIn>(block, FCache);
      else if (block.Count <= 0)
        written = 0;
      else if (positions32)
        written = average ? AveragePositioned<TOut, TIn, int32_t>(block, FCache)
                          : InterpolatePositioned<TOut, TIn, int32_t>(block, FCache);
      else
        written = average ? AveragePositioned<TOut, TIn, int64_t>(block, FCache)
                          : InterpolatePositioned<TOut, TIn, int64_t>(block, FCache);
    });
  }
  if (FCache.bValid) FCache.LastElementType = AInput->GetElementType();
  // Gain and offset went into the block, so the caller gets neutral values and does not apply them
  // again.
  AGain = 1;
  AOffset = 0;
  return written;
}
