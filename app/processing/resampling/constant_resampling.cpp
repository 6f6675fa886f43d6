/*
 * Resamples by holding values, with the last sample of one part carried into the next. For each
 * part GetOutputElementType picks a type that can hold both the input and the carried sample and
 * converts that sample to it; ResampleArray then runs the hold kernel and stores the new last
 * sample with its gain and offset. The order matters, as ResampleArray uses the carried sample
 * only if its type equals the output's. InvalidateCache ends the chain.
 */
#include "processing/resampling/constant_resampling.h"

#include "arrays/array_routines.h"
#include "arrays/kx_array.h"
#include "data/data_factory.h"
#include "workers/measurements/result_array_pointer.h"
#include "data/data_flags.h"
#include "processing/resampling/hold_kernels.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace {

// This and HoldsReferences rely on the order of the TKXVarType values: a type inserted into either
// range is taken in without notice.
bool IsIntegerType(TKXVarType t) { return t >= vtInt8 && t <= vtUInt64; }
bool IsFloatType(TKXVarType t) { return t == vtFloat32 || t == vtFloat64; }
bool HoldsReferences(TKXVarType t) { return t >= vtIKXData && t <= vtRecord; }

// Copies bytes instead of dereferencing the wider types, so p need not be aligned. 64-bit integers
// beyond 2^53 may be rounded, and a type that is not numeric reads as 0.
double ReadNumber(const void* p, TKXVarType t) {
  switch (t) {
    case vtInt8: return *static_cast<const int8_t*>(p);
    case vtInt16: {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case vtInt32: {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case vtInt64: {
      int64_t v;
      std::memcpy(&v, p, 8);
      return double(v);
    }
    case vtUInt8: return *static_cast<const uint8_t*>(p);
    case vtUInt16: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    case vtUInt32: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case vtUInt64: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return double(v);
    }
    case vtFloat32: {
      float v;
      std::memcpy(&v, p, 4);
      return v;
    }
    case vtFloat64: {
      double v;
      std::memcpy(&v, p, 8);
      return v;
    }
    default: return 0;
  }
}

void WriteNumber(void* p, TKXVarType t, double v) {
  if (t == vtFloat32) {
    const float f = float(v);
    std::memcpy(p, &f, 4);
  } else if (t == vtFloat64) {
    std::memcpy(p, &v, 8);
  } else {
    // Negative values go through int64_t to get their two's complement bits: -2 ends in FFFE, the
    // right Int16. Values from 2^63 up would overflow int64_t and are converted directly. The
    // caller makes sure that v fits the type; a fraction is cut off.
    const uint64_t bits = v < 0 ? uint64_t(int64_t(v)) : v < 0x1p63 ? uint64_t(int64_t(v)) : uint64_t(v);
    std::memcpy(p, &bits, size_t(VarTypeSize(t)));  // the low bytes: little-endian
  }
}

// The upper bound is exclusive because 2^63 itself does not fit int64_t; a value that passes can
// be cast without overflow.
bool IsWholeNumber(double v) { return std::isfinite(v) && v == std::trunc(v) && v >= -0x1p63 && v < 0x1p63; }

}  // namespace

TWorkerResamplingMethodConstant::~TWorkerResamplingMethodConstant() {
  // The qualified name states that this class's own version runs; in a destructor no override of a
  // derived class could be reached anyway.
  TWorkerResamplingMethodConstant::InvalidateCache();
}

void TWorkerResamplingMethodConstant::InvalidateCache() {
  TCustomWorkerResamplingMethod::InvalidateCache();
  FCache.bValid = false;
  FCache.LastValue = nullptr;  // lets go of the references the held value kept
}

TKXDataPtr TWorkerResamplingMethodConstant::Perform(const TKXDataPtr& AInput, double ARatio) {
  // The caller gets the input object itself, not a copy, and the cache is left alone.
  if (ARatio == 1) return AInput;
  return PerformWith(NewData<TWorkerResamplingMethodConstant>(), AInput, ARatio);
}

// The raw number, without gain and offset. LastValue must be set and LastElementType numeric.
double TWorkerResamplingMethodConstant::HeldValue() const {
  const TResultArrayPointer<uint8_t> lock(FCache.LastValue.get());
  return ReadNumber(lock.get(), FCache.LastElementType);
}

// Replaces the held sample but not its gain and offset; those still describe the previous part
// until ResampleArray stores new ones.
void TWorkerResamplingMethodConstant::SetHeldValue(TKXVarType AType, double AValue) {
  const ComPtr<IArrayNew> value = TKXArray::Create(AType, 1, 0);
  {
    const TResultArrayPointer<uint8_t> lock(value.get());
    WriteNumber(lock.get(), AType, AValue);
  }
  FCache.LastValue = value;
  FCache.LastElementType = AType;
}

// Meant to run once per part: it rescales the held sample by the previous gain and offset, so a
// second call before ResampleArray could apply them again.
TKXVarType TWorkerResamplingMethodConstant::GetOutputElementType(TKXVarType AInputType, double AGain, double AOffset) {
  const TKXVarType held = FCache.LastElementType;
  // With nothing held, or a held sample of the same type and scaling, no conversion is needed.
  if (!FCache.bValid || held == vtUndefined || !FCache.LastValue ||
      (AInputType == held && AGain == FCache.dLastGain && AOffset == FCache.dLastOffset))
    return AInputType;
  if (!IsIntegerType(held) && !IsFloatType(held)) return vtUndefined;  // nothing to carry it by
  const double raw = HeldValue();
  const double physical = raw * FCache.dLastGain + FCache.dLastOffset;
  if (IsFloatType(AInputType)) {
    const TKXVarType heldType = IsIntegerType(held) ? FloatTypeFor(held) : held;
    // Float32 is enough only if both sides fit it. A held physical value of 3 joining an input of
    // the same type with gain 2 and offset 1 is stored as (3 - 1) / 2 = 1.
    const TKXVarType result = AInputType == vtFloat32 && heldType == vtFloat32 ? vtFloat32 : vtFloat64;
    // Samples of the input's own type are copied and keep its scaling: the held sample joins them
    // in their raw terms. Of another type the output carries physical values.
    SetHeldValue(result, result == AInputType && AGain != 0 ? (physical - AOffset) / AGain : physical);
    return result;
  }
  if (!IsIntegerType(AInputType)) return vtUndefined;
  if (IsFloatType(held)) {
    const double v = (physical - AOffset) / AGain;
    // A physical 5 at gain 0.5 becomes 10 and stays an integer; 5.1 becomes 10.2 and goes on to
    // the float types. A gain of 0 gives infinity or NaN, which IsWholeNumber rejects.
    if (IsWholeNumber(v) && v >= VarTypeMinFloat(AInputType) && v <= VarTypeMaxFloat(AInputType)) {
      SetHeldValue(AInputType, v);
      return AInputType;
    }
  } else if (AInputType != vtUInt64) {
    const double v = (physical - AOffset) / AGain;
    if (IsWholeNumber(v)) {
      // Widens the input's range to take in the held value: -3 joining UInt8 needs -3 to 255, more
      // than either 8-bit type covers. UInt64 is excluded above because its maximum does not fit
      // the int64_t limits used here.
      const TKXVarType result = IntTypeForRange(std::min(VarTypeMinValue(AInputType), int64_t(v)),
                                                std::max(VarTypeMaxValue(AInputType), int64_t(v)));
      SetHeldValue(result, v);
      return result;
    }
  }
  // No integer holds it: a float type carries the held sample's physical value.
  const TKXVarType result =
      FloatTypeFor(AInputType) == vtFloat32 && FloatTypeFor(held) == vtFloat32 ? vtFloat32 : vtFloat64;
  SetHeldValue(result, physical);
  return result;
}

int64_t TWorkerResamplingMethodConstant::ResampleArray(IArrayNew* AInput, const TKXDataPtr& APositions,
                                                       IArrayNew* AOutput, double& AGain, double& AOffset) {
  const TKXVarType type = AOutput->GetElementType();
  const int32_t size = AOutput->GetElementSize();
  int64_t written = 0;
  if (!APositions) {
    const TResultArrayPointer<uint8_t> in(AInput), out(AOutput);
    written = HoldResampleUniform(in.get(), out.get(), size, AInput->GetLow(), AInput->GetLength(), FRatio,
                                  AOutput->GetLength());
  } else {
    const ComPtr<IArrayNew> positions = APositions->GetArray();
    bool is32 = false;
    // The kernel copies raw elements of one size, so input and output must share a type.
    if (AInput->GetElementType() == type && positions && IsIndexIntArray(positions.get(), is32)) {
      // The first position belongs to the first input sample.
      const int64_t skip = AInput->GetLow() - positions->GetLow();
      // Counts the samples that have a position. With the input starting at 10, positions at 8 and
      // 12 of them, skip is 2 and at most 10 samples are used. If the positions start after the
      // input, none are.
      const int64_t n = skip < 0
                            ? 0
                            : std::clamp<int64_t>(std::min<int64_t>(AInput->GetLength(), positions->GetLength() - skip),
                                                  0, AInput->GetLength());
      {
        const TResultArrayPointer<uint8_t> in(AInput), out(AOutput), pos(positions.get());
        const auto* first = static_cast<const uint8_t*>(pos.get()) + std::max<int64_t>(skip, 0) * (is32 ? 4 : 8);
        TSection64 section;
        int64_t last = -1;
        if (TryGetRangeSection(APositions->GetBase(), section))
          last = section.nEnd;
        else if (n > 0)
          last = is32 ? reinterpret_cast<const int32_t*>(first)[n - 1] : reinterpret_cast<const int64_t*>(first)[n - 1];
        const bool holds = FCache.bValid && FCache.LastValue && FCache.LastElementType == type;
        std::optional<TResultArrayPointer<uint8_t>> held;
        // Locked only if there is a sample to hold, and kept locked until the kernel has returned.
        if (holds) held.emplace(FCache.LastValue.get());
        written = HoldResampleIndexed(in.get(), first, is32, out.get(), size, n, last, AOutput->GetLow(), FRatio,
                                      held ? held->get() : nullptr, AOutput->GetLength());
      }
      // An empty part leaves the earlier held sample in force for the next one.
      if (n > 0) {
        // The last sample holds into the next part; its references stay counted while it does.
        const ComPtr<IArrayNew> value = TKXArray::CreateEx(type, AInput->GetRecordInfo(), 1, 0);
        CopyArrayElements(AInput, int32_t(n - 1), value.get(), 0, 1);
        FCache.LastValue = value;
        FCache.bValid = true;
        FCache.LastElementType = type;
      }
    }
    // Only an output of another type than the input's carries physical values.
    if (IsFloatType(type) && type != AInput->GetElementType()) {
      AGain = 1;
      AOffset = 0;
    }
    // Comes after the reset to 1 and 0 above, so that the stored scaling is the one the held
    // sample is really expressed in.
    if (FCache.bValid && AInput->GetLength() > 0 && FCache.LastElementType == type) {
      FCache.dLastGain = AGain;
      FCache.dLastOffset = AOffset;
    }
  }
  // The kernels duplicate references as plain bytes, so each element written needs a count of its
  // own; otherwise releasing the output would drop references it never took.
  if (written > 0 && HoldsReferences(type)) AddRefArrayElements(AOutput, 0, int32_t(written));
  return written;
}
