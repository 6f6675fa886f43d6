/*
 * Turns one part of a sample stream into the differences of neighbouring samples and scales them
 * to a slope. DoProcess separates the raw samples from their scaling, picks the output type,
 * builds the result and then dispatches on input type, position type and output type down to
 * DifferenceKernel. FCache carries the last sample and its position from one part to the next, so
 * parts have to arrive in order. Integer results stay unscaled and get their factor as a scaled
 * view, while float results have it multiplied in.
 */
#include "analysis/arithmetic/differentiate_worker.h"

#include "arrays/kx_array.h"
#include "data/data_queries.h"
#include "data/empty_data.h"
#include "data/kx_data.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <cmath>
#include <limits>

namespace {

// The result's range is guessed from the input's range and not measured: an input from -5 to 5
// gives 0.02 * 10 = 0.2, so -0.2 to 0.2 before any factor.
constexpr double kDifferentiateRangeShare = 0.02;

// The output element type for an input type; vtUndefined for one without a kernel.
TKXVarType DifferenceType(TKXVarType input, bool indexBase) {
  // Differences need more room than the samples: for vtUInt8, 0 - 255 = -255 fits vtInt16 but no
  // 8-bit type. With an index base each difference is also divided by a distance, which leaves
  // fractions, so the output is floating point there.
  switch (input) {
    case vtInt8:
    case vtUInt8: return indexBase ? vtFloat32 : vtInt16;
    case vtInt16:
    case vtUInt16: return indexBase ? vtFloat32 : vtInt32;
    case vtInt32:
    case vtUInt32: return indexBase ? vtFloat64 : vtInt64;
    case vtInt64: return vtFloat64;
    case vtFloat32: return vtFloat32;
    case vtFloat64: return vtFloat64;
    default: return vtUndefined;
  }
}

bool IsIntegerOutput(TKXVarType type) { return type == vtInt16 || type == vtInt32 || type == vtInt64; }

// One kernel run: c input samples, the remembered sample when the run continues, the factor.
struct TDifferenceRun {
  // Counts input samples, not results: the kernel writes count results when the run continues and
  // count - 1 otherwise.
  int64_t count;
  bool continues;
  // last and lastPosition are read only when continues is true, and lastPosition only when there
  // are positions.
  long double last;
  int64_t lastPosition;
  double factor;
};

// The difference of two samples: exact in 64 bits for integers, in double for floats.
template <class In>
auto Difference(In later, In earlier) {
  // Widening comes before the subtraction, so unsigned samples cannot wrap: 3 - 5 gives -2.
  if constexpr (std::is_integral_v<In>)
    return int64_t(later) - int64_t(earlier);
  else
    return double(later) - double(earlier);
}

template <class In>
long double SeamDifference(In first, long double last) {
  // Subtracts in long double because the remembered sample is kept in that type.
  return (long double)first - last;
}

// Handles the seam to the previous part first, then the pairs within this part. A null pos means
// evenly spaced samples, whose spacing is already contained in run.factor. The caller must provide
// a y that holds all results and an x with at least one sample.
template <class In, class Out, class Pos>
void DifferenceKernel(const In* x, const Pos* pos, Out* y, const TDifferenceRun& run) {
  constexpr bool integerOut = std::is_integral_v<Out>;
  const auto value = [&](auto difference, double distance) -> Out {
    // Integer results leave out factor and distance; DoProcess applies the factor afterwards
    // through ScaleData. DifferenceType gives no integer output with an index base, so no distance
    // is lost.
    if constexpr (integerOut) {
      return Out(difference);
    } else {
      const double scaled = run.factor * double(difference);
      return Out(pos ? scaled / distance : scaled);
    }
  };
  // Two equal neighbouring positions have no slope: NaN marks that sample.
  const auto distance = [&](int64_t later, int64_t earlier) {
    return later == earlier ? std::numeric_limits<double>::quiet_NaN() : double(later - earlier);
  };
  int64_t out = 0;
  if (run.continues) {
    const long double seam = SeamDifference(x[0], run.last);
    const double d = pos ? distance(int64_t(pos[0]), run.lastPosition) : 1;
    // The seam difference is a long double even for integer samples, so it is rounded to the
    // nearest integer instead of cut off.
    if constexpr (integerOut)
      y[out++] = Out(std::llroundl(seam));
    else
      y[out++] = value(double(seam), d);
  }
  // Skips the seam result if there is one, so both cases can store pair j at rest[j - 1].
  Out* rest = y + out;
  // With positions 10 and 14, samples 3 and 11 and a factor of 2, the result is 2 * 8 / 4 = 4.
  if (pos) {
    for (int64_t j = 1; j < run.count; ++j)
      rest[j - 1] = value(Difference(x[j], x[j - 1]), distance(int64_t(pos[j]), int64_t(pos[j - 1])));
  } else if constexpr (integerOut) {
    for (int64_t j = 1; j < run.count; ++j) rest[j - 1] = Out(Difference(x[j], x[j - 1]));
  } else {
    const double f = run.factor;
    for (int64_t j = 1; j < run.count; ++j) rest[j - 1] = Out(f * double(Difference(x[j], x[j - 1])));
  }
}

template <class In, class Pos>
void RunForOutput(const In* x, const Pos* pos, void* y, TKXVarType outType, const TDifferenceRun& run) {
  // The default branch writes doubles, so outType must be checked against vtUndefined beforehand,
  // as DoProcess does.
  switch (outType) {
    case vtInt16: DifferenceKernel(x, pos, static_cast<int16_t*>(y), run); break;
    case vtInt32: DifferenceKernel(x, pos, static_cast<int32_t*>(y), run); break;
    case vtInt64: DifferenceKernel(x, pos, static_cast<int64_t*>(y), run); break;
    case vtFloat32: DifferenceKernel(x, pos, static_cast<float*>(y), run); break;
    default: DifferenceKernel(x, pos, static_cast<double*>(y), run); break;
  }
}

template <class In>
void RunForPositions(const void* x, const void* pos, bool pos32, void* y, TKXVarType outType,
                     const TDifferenceRun& run) {
  const auto* samples = static_cast<const In*>(x);
  // The typed null pointer is there for template deduction; the kernel only tests it and never
  // reads through it.
  if (!pos)
    RunForOutput(samples, static_cast<const int64_t*>(nullptr), y, outType, run);
  else if (pos32)
    RunForOutput(samples, static_cast<const int32_t*>(pos), y, outType, run);
  else
    RunForOutput(samples, static_cast<const int64_t*>(pos), y, outType, run);
}

// Releases the data pointers taken for a kernel run, whatever happens.
class TDifferencePointers {
 public:
  void* Take(IArrayNew* array) {
    // Null arrays are skipped and not recorded, so a block without positions needs no special case
    // at release.
    if (!array) return nullptr;
    FTaken[FCount++] = array;
    return array->GetDataPointer();
  }
  ~TDifferencePointers() {
    while (FCount > 0) FTaken[--FCount]->ReleaseDataPointer();
  }

 private:
  // Three slots are enough for samples, positions and differences; Take does no bounds check, so a
  // fourth array needs a larger field.
  IArrayNew* FTaken[3] = {};
  int FCount = 0;
};

}  // namespace

TKXDataPtr TWorkerDifferentiate::GetEmptyResult() {
  return CreateEmptyNumericTyped(vtFloat32, UnitDivide(UnitVolt, UnitSecond, true), 0);
}

// Drops the remembered sample as well, so the next part starts afresh even if it is flagged as a
// continuation.
void TWorkerDifferentiate::InvalidateCache() {
  TKXDataWorkerSISO::InvalidateCache();
  FCache.bValid = false;
}

void TWorkerDifferentiate::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  ComPtr<IKXDataScaled> scaling;
  const TKXDataPtr plain = input ? GetPlainData(input, scaling) : nullptr;
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  if (!plain || !numeric) throw EKXDUnsupportedInputData();
  const ComPtr<IArrayNew> samples = plain->GetArray();
  if (!samples) throw EKXDUnsupportedInputData();
  const TKXVarType type = samples->GetElementType();

  const TKXDataPtr base = plain->GetBase();
  bool positions32 = false;
  // IsIndexIntData also reports through positions32 whether the positions are 32 or 64 bits wide,
  // which later decides the pointer type.
  const bool indexBase = base && IsIndexIntData(base, positions32);
  const ComPtr<IArrayNew> positions = indexBase ? base->GetArray() : nullptr;

  const uint32_t flags = plain->GetFlags();
  // The remembered sample counts only if this part declares itself a continuation; otherwise a new
  // stream begins.
  FCache.bValid = FCache.bValid && (flags & kDataContinuation);
  const double offset = scaling ? scaling->GetOffset() : 0;
  int64_t low = samples->GetLow();
  int64_t n = samples->GetLength();
  // The first sample of a new stream has no predecessor. Samples 0 to 999 therefore give 999
  // results starting at index 1, each standing at the later sample of its pair.
  if (!FCache.bValid && n > 0) {
    ++low;
    --n;
  } else if (scaling) {
    FCache.LastInputValue -= offset;
  }

  const TKXVarType outType = DifferenceType(type, indexBase);
  if (outType == vtUndefined) throw EKXDUnsupportedInputDataType(type, nullptr);

  double factor = scaling ? scaling->GetGain() : 1;
  QString unit = scaling ? scaling->GetUnit() : numeric->GetUnit();
  // Follows the chain to its innermost base, because an index base can itself rest on a linear
  // one. A gain of 0.001 over a delta of 0.000001 gives a factor of 1000, so a raw step of 5
  // becomes 5000.
  TKXDataPtr last = base;
  while (last && last->GetBase()) last = last->GetBase();
  if (const auto linear = QueryAs<IKXDataLinear>(last)) {
    factor /= linear->GetDelta();
    unit = UnitDivide(unit, linear->GetUnit(), true);
  }

  ComPtr<TKXDataNumeric> result;
  if (const auto ranged = QueryAs<IKXDataRanged>(plain)) {
    double high = kDifferentiateRangeShare * (ranged->GetMax() - ranged->GetMin());
    // An integer result keeps its range in raw steps, since the scaled view made at the end brings
    // in the factor.
    if (!IsIntegerOutput(outType)) high *= factor;
    const auto r = NewData<TKXDataRanged>();
    r->SetMin(-high);
    r->SetMax(high);
    result = r;
  } else {
    result = NewData<TKXDataNumeric>();
  }
  GetOutput(0) = result;
  result->SetBase(base);
  // Every element is written below.
  const ComPtr<IArrayNew> differences = TKXArray::CreateUnset(outType, int32_t(n), low);
  result->SetArray(differences);
  result->SetFlags(flags);

  // The full input length, not n: a lone first sample gives n = 0 but still has to be remembered.
  const int64_t count = samples->GetLength();
  if (count > 0) {
    TDifferencePointers pointers;
    const void* x = pointers.Take(samples.get());
    const void* pos = pointers.Take(positions.get());
    void* y = n > 0 ? pointers.Take(differences.get()) : nullptr;
    const TDifferenceRun run{count, FCache.bValid, FCache.LastInputValue, FCache.nLastIndex, factor};
    long double lastValue = 0;
    // The typed pointer serves only to pass the sample type on to the kernel and to read the last
    // sample.
    const auto at = [&](auto* typed) {
      if (n > 0)
        RunForPositions<std::remove_const_t<std::remove_pointer_t<decltype(typed)>>>(x, pos, positions32, y, outType,
                                                                                     run);
      lastValue = (long double)typed[count - 1];
    };
    switch (type) {
      case vtInt8: at(static_cast<const int8_t*>(x)); break;
      case vtInt16: at(static_cast<const int16_t*>(x)); break;
      case vtInt32: at(static_cast<const int32_t*>(x)); break;
      case vtInt64: at(static_cast<const int64_t*>(x)); break;
      case vtUInt8: at(static_cast<const uint8_t*>(x)); break;
      case vtUInt16: at(static_cast<const uint16_t*>(x)); break;
      case vtUInt32: at(static_cast<const uint32_t*>(x)); break;
      case vtFloat32: at(static_cast<const float*>(x)); break;
      case vtFloat64: at(static_cast<const double*>(x)); break;
      default: throw EKXDUnsupportedInputDataType(type, nullptr);
    }
    // A single sample without continuation computes nothing but is remembered, so that a
    // following continuation part differentiates against it.
    FCache.LastInputValue = lastValue;
    if (pos)
      FCache.nLastIndex =
          positions32 ? static_cast<const int32_t*>(pos)[count - 1] : static_cast<const int64_t*>(pos)[count - 1];
  }

  // The factor must be applied exactly once: here as the view's gain for integers, in the kernel
  // for floats, which need only the unit.
  if (IsIntegerOutput(outType))
    GetOutput(0) = ScaleData(result, factor, 0, unit);
  else
    result->SetUnit(unit);

  FCache.bValid = !(flags & kDataFinal);
  if (FCache.bValid && scaling) FCache.LastInputValue += offset;
}
