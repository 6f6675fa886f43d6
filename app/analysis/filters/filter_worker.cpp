/*
 * Runs a recursive digital filter over blocks of samples, with coefficients supplied by another
 * object. DoProcess fetches the coefficients for the input's sample spacing, prepares the result
 * and picks the RunFilter instance for the element types. Within a stream, the newest inputs and
 * outputs are kept in FCache, so the next block continues where this one ended. Outside a stream
 * each block starts from a history of zeros.
 */
#include "analysis/filters/filter_worker.h"

#include "arrays/kx_array.h"
#include "data/data_queries.h"

#include <algorithm>

namespace {

// The parameters of one run. It only borrows the coefficients and the history, so both must stay
// unchanged until the run ends.
struct FilterRun {
  const double* b;
  int32_t nb;
  const double* a;
  int32_t na;
  const std::vector<double>* inputMemory;
  const std::vector<double>* outputMemory;
  double gain;
  double offset;
};

// Computes each output as the sum of b[k] * x[i-k] minus the sum of a[k] * y[i-k] for k from 1.
// a[0] is never read, so the coefficients must be normalized to a[0] = 1. With b = {0.5, 0.5}, a =
// {1} and a zero history, the inputs 2, 4 give 1, 3.
template <class In, class Out>
void RunFilter(const In* input, Out* output, int64_t count, const FilterRun& f) {
  auto x = [&](int64_t j) -> double {
    if (j >= 0) return double(input[j]) * f.gain + f.offset;
    // The history is stored oldest first: with nb = 3, x(-1) is element 1 and x(-2) element 0. Its
    // values are already scaled, so gain and offset are not applied again. Positions outside it
    // count as zero.
    const int64_t k = f.nb - 1 + j;
    return k >= 0 && size_t(k) < f.inputMemory->size() ? (*f.inputMemory)[size_t(k)] : 0.0;
  };
  auto y = [&](int64_t j) -> double {
    // Feedback uses the stored output, including its rounding to float.
    if (j >= 0) return double(output[j]);
    const int64_t k = f.na - 1 + j;
    return k >= 0 && size_t(k) < f.outputMemory->size() ? (*f.outputMemory)[size_t(k)] : 0.0;
  };
  // Only these first outputs reach back before the block; the loop after them can index the arrays
  // directly. A block shorter than the history is handled here entirely.
  const int64_t warmUp = std::min<int64_t>(std::max(f.nb, f.na) - 1, count);
  for (int64_t i = 0; i < warmUp; ++i) {
    double sum = 0;
    for (int64_t k = f.nb - 1; k > i; --k) sum += f.b[k] * x(i - k);
    for (int64_t k = 0; k <= std::min<int64_t>(i, f.nb - 1); ++k) sum += f.b[k] * x(i - k);
    for (int64_t k = f.na - 1; k > i; --k) sum -= f.a[k] * y(i - k);
    for (int64_t k = 1; k <= std::min<int64_t>(i, f.na - 1); ++k) sum -= f.a[k] * y(i - k);
    output[i] = Out(sum);
  }
  for (int64_t i = warmUp; i < count; ++i) {
    double sum = 0;
    for (int32_t k = 0; k < f.nb; ++k) sum += f.b[k] * (double(input[i - k]) * f.gain + f.offset);
    for (int32_t k = 1; k < f.na; ++k) sum -= f.a[k] * double(output[i - k]);
    output[i] = Out(sum);
  }
}

// Any type but vtFloat32 is written as double, so the caller must have allocated the output to
// match.
template <class In>
void RunForOutput(const void* input, void* output, TKXVarType outType, int64_t count, const FilterRun& f) {
  if (outType == vtFloat32)
    RunFilter(static_cast<const In*>(input), static_cast<float*>(output), count, f);
  else
    RunFilter(static_cast<const In*>(input), static_cast<double*>(output), count, f);
}

double RoundTo(TKXVarType type, double v) { return type == vtFloat32 ? double(float(v)) : v; }

// The newest `keep` values of the memory followed by the scaled values of `fresh`.
void Remember(std::vector<double>& memory, size_t keep, const std::vector<double>& fresh) {
  // With keep = 3, a memory of {1, 2, 3} and fresh {4}, the result is {2, 3, 4}. Short blocks thus
  // push old values out gradually, while a long one replaces them all.
  std::vector<double> next;
  const size_t fromOld = fresh.size() >= keep ? 0 : keep - fresh.size();
  const size_t oldSize = memory.size();
  for (size_t i = oldSize - std::min(fromOld, oldSize); i < oldSize; ++i) next.push_back(memory[i]);
  next.insert(next.end(), fresh.end() - int64_t(std::min(keep, fresh.size())), fresh.end());
  memory = std::move(next);
}

}  // namespace

void TWorkerFilter::SetFilterCoefficients(const ComPtr<IFilterCoefficients>& AValue) {
  // Setting the same object again keeps the history, so a running stream is not interrupted.
  if (AValue == FFilterCoefficients) return;
  FFilterCoefficients = AValue;
  InvalidateCache();
}

TKXDataPtr TWorkerFilter::GetEmptyResult() {
  const auto empty = NewData<TKXDataNumeric>();
  empty->SetUnit(QStringLiteral("?"));
  return empty;
}

void TWorkerFilter::DoProcess() {
  const TKXDataPtr input = GetInput(0);
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = input ? GetPlainData(input, scaled) : nullptr;
  // Queried from the input itself, not from the plain data, because GetValue below has to deliver
  // scaled values.
  const auto numeric = QueryAs<IKXDataNumeric>(input);
  const auto linearBase = plain ? QueryAs<IKXDataLinear>(plain->GetBase()) : nullptr;
  const ComPtr<IArrayNew> in = plain ? plain->GetArray() : nullptr;
  if (!plain || !numeric || !linearBase || !FFilterCoefficients || !in) return;
  const double gain = scaled ? scaled->GetGain() : 1;
  const double offset = scaled ? scaled->GetOffset() : 0;
  const int64_t count = in->GetLength();
  // Has to come before the arrays are fetched, as the coefficients may depend on the sample
  // spacing.
  FFilterCoefficients->SetSampleDuration(linearBase->GetDelta());

  const ComPtr<IArrayNew> numerators = FFilterCoefficients->GetNumerators();
  const ComPtr<IArrayNew> denominators = FFilterCoefficients->GetDenominators();
  // New coefficient arrays invalidate the cache, since a history made with other coefficients does
  // not fit them.
  if (!(numerators && denominators && numerators == FFilterCoefficientsCache.Numerators &&
        denominators == FFilterCoefficientsCache.Denominators)) {
    InvalidateCache();
    FFilterCoefficientsCache = {numerators, denominators};
  }
  if (!numerators || !denominators) throw EKXDInvalidFilterCoefficients();
  const int32_t nb = numerators->GetLength();
  const int32_t na = denominators->GetLength();

  const TKXVarType inType = in->GetElementType();
  const TKXVarType outType = FloatTypeFor(inType);
  if (outType == vtUndefined) throw EKXDUnsupportedInputDataType(inType, nullptr);

  ComPtr<TKXDataNumeric> result;
  if (const auto ranged = QueryAs<IKXDataRanged>(input)) {
    const auto r = NewData<TKXDataRanged>();
    r->SetMin(ranged->GetMin());
    r->SetMax(ranged->GetMax());
    result = r;
  } else {
    result = NewData<TKXDataNumeric>();
  }
  GetOutput(0) = result;
  result->SetBase(plain->GetBase());
  // Outside a stream the filter restarts, so the result must not claim to continue the previous
  // block.
  result->SetFlags(InStream() ? input->GetFlags() : input->GetFlags() & ~kDataContinuation);
  result->SetTimeStamp(input->GetTimeStamp());
  result->SetUnit(numeric->GetUnit());
  const ComPtr<IArrayNew> out = TKXArray::Create(outType, int32_t(count), in->GetLow());
  result->SetArray(out);

  if (InStream()) {
    // When the output type changes within a stream, the history is rounded as if it had been
    // produced in the new type.
    if (FCache.Type != outType) {
      for (double& v : FCache.InputMemory) v = RoundTo(outType, v);
      for (double& v : FCache.OutputMemory) v = RoundTo(outType, v);
    }
  } else {
    // One value less than there are coefficients, as the current sample is not history; the
    // maximum covers empty arrays.
    FCache.InputMemory.assign(size_t(std::max(nb - 1, 0)), 0.0);
    FCache.OutputMemory.assign(size_t(std::max(na - 1, 0)), 0.0);
  }
  FCache.Type = outType;

  std::vector<double> inputTail, outputTail;
  if (count > 0) {
    const auto* b = static_cast<const double*>(numerators->GetDataPointer());
    const auto* a = static_cast<const double*>(denominators->GetDataPointer());
    const void* source = in->GetDataPointer();
    void* target = out->GetDataPointer();
    // Gives the data pointers back on every way out of this scope, including the exception below.
    struct Release {
      IArrayNew *n, *d, *i, *o;
      ~Release() {
        n->ReleaseDataPointer();
        d->ReleaseDataPointer();
        i->ReleaseDataPointer();
        o->ReleaseDataPointer();
      }
    } release{numerators.get(), denominators.get(), in.get(), out.get()};
    const FilterRun run{b, nb, a, na, &FCache.InputMemory, &FCache.OutputMemory, gain, offset};
    switch (inType) {
      case vtInt8: RunForOutput<int8_t>(source, target, outType, count, run); break;
      case vtInt16: RunForOutput<int16_t>(source, target, outType, count, run); break;
      case vtInt32: RunForOutput<int32_t>(source, target, outType, count, run); break;
      case vtInt64: RunForOutput<int64_t>(source, target, outType, count, run); break;
      case vtUInt8: RunForOutput<uint8_t>(source, target, outType, count, run); break;
      case vtUInt16: RunForOutput<uint16_t>(source, target, outType, count, run); break;
      case vtUInt32: RunForOutput<uint32_t>(source, target, outType, count, run); break;
      case vtFloat32: RunForOutput<float>(source, target, outType, count, run); break;
      case vtFloat64: RunForOutput<double>(source, target, outType, count, run); break;
      // The output was assigned before the run, so it is withdrawn before the error is reported.
      default: GetOutput(0).reset(); throw EKXDUnsupportedInputDataType(inType, nullptr);
    }
    // The newest values, as the history of the next part.
    const int64_t keepIn = std::min<int64_t>(std::max(nb - 1, 0), count);
    const int64_t keepOut = std::min<int64_t>(std::max(na - 1, 0), count);
    for (int64_t j = count - keepIn; j < count; ++j)
      inputTail.push_back(RoundTo(outType, numeric->GetValue(in->GetLow() + j)));
    for (int64_t j = count - keepOut; j < count; ++j)
      outputTail.push_back(outType == vtFloat32 ? double(static_cast<const float*>(target)[j])
                                                : static_cast<const double*>(target)[j]);
  }
  // After a final block nothing follows, and an empty one adds nothing, so the history is left as
  // it is. The update comes after the run because the run reads the same vectors.
  if (count > 0 && !(result->GetFlags() & kDataFinal)) {
    if (nb > 1) Remember(FCache.InputMemory, size_t(nb - 1), inputTail);
    if (na > 1) Remember(FCache.OutputMemory, size_t(na - 1), outputTail);
  }
}
