/*
 * Spreads samples whose base lists positions over the linear axis beneath that base, one output
 * element per axis index. ExpandOntoAxis returns already linear data as it is; otherwise it strips
 * gain and offset, matches samples to positions, chooses the output range and has CopySamples pick
 * a kernel by element type. Work is done on raw samples, and scaling and value range are put back
 * at the end. The two public functions differ in what the output array holds.
 */
#include "data/linear_expansion.h"

#include "arrays/kx_array.h"
#include "arrays/section_length.h"
#include "data/array_services.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"
#include "data/data_queries.h"
#include "data/nested_crop.h"
#include "data/value_fill.h"
#include "objectmodel/values/math_errors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace data_arrays;

namespace {

// Entry j of a position array (kinds 1..8) as the first and last index it covers (float
// positions rounded outwards) and as one point (rounded to nearest, ties to even).
struct TPositions {
  // Entry 0 is the position of the first sample, not necessarily the first of the position array;
  // null when there are no samples.
  const char* data = nullptr;
  // Odd kinds have 4-byte fields and even ones 8-byte fields; 3, 4, 7 and 8 are floating point,
  // and from 5 on an entry is a begin and end pair. Kind 6 is thus two int64 fields, 16 bytes an
  // entry.
  uint8_t kind = 0;

  bool IsFloat() const { return kind == 3 || kind == 4 || kind == 7 || kind == 8; }
  bool IsSection() const { return kind >= 5; }
  size_t FieldSize() const { return kind % 2 == 1 ? 4 : 8; }
  size_t EntrySize() const { return FieldSize() * (IsSection() ? 2 : 1); }
  double Raw(int64_t j, int at) const {
    const char* p = data + size_t(j) * EntrySize() + size_t(at) * FieldSize();
    auto read = [p]<class T>(T) {
      T v;
      std::memcpy(&v, p, sizeof v);
      return v;
    };
    if (IsFloat()) return FieldSize() == 4 ? double(read(float{})) : read(double{});
    return FieldSize() == 4 ? double(read(int32_t{})) : double(read(int64_t{}));
  }
  // Kept apart from Raw because a 64-bit index beyond 2^53 would not survive the way through
  // double.
  int64_t Int(int64_t j, int at) const {
    const char* p = data + size_t(j) * EntrySize() + size_t(at) * FieldSize();
    if (FieldSize() == 4) {
      int32_t v;
      std::memcpy(&v, p, 4);
      return v;
    }
    int64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  // A float position 2.3 has Low 2, High 3 and Point 2; integer positions give the same index for
  // all three.
  int64_t Low(int64_t j, int at = 0) const { return IsFloat() ? RoundToInt64(std::floor(Raw(j, at))) : Int(j, at); }
  int64_t High(int64_t j, int at = 0) const { return IsFloat() ? RoundToInt64(std::ceil(Raw(j, at))) : Int(j, at); }
  int64_t Point(int64_t j) const { return IsFloat() ? RoundToInt64(Raw(j, 0)) : Int(j, 0); }
};

// Writes value into out[a..b], clipped to the output.
template <class V>
void FillStretch(V* out, int64_t length, int64_t a, int64_t b, V value) {
  // Callers may pass stretches that start before the output, end after it or are reversed; what is
  // left after clipping may be nothing.
  a = std::max<int64_t>(a, 0);
  b = std::min<int64_t>(b, length - 1);
  for (int64_t i = a; i <= b; ++i) out[i] = value;
}

// Copies raw values of one width; positions outside the output are skipped. Where stretches
// overlap the later sample wins.
template <class V>
void ExpandSamples(const V* values, const TPositions& p, int64_t count, V* out, int64_t first, int64_t length,
                   bool continuous, V fill) {
  if (p.IsSection()) {
    FillStretch(out, length, 0, length - 1, fill);
    for (int64_t j = 0; j < count; ++j) FillStretch(out, length, p.Low(j, 0) - first, p.High(j, 1) - first, values[j]);
    return;
  }
  // No samples must take this branch even for continuous data, since the code below reads entries
  // 0 and count - 1.
  if (!continuous || count == 0) {
    FillStretch(out, length, 0, length - 1, fill);
    for (int64_t j = 0; j < count; ++j) {
      const int64_t at = p.Point(j) - first;
      if (at >= 0 && at < length) out[at] = values[j];
    }
    return;
  }
  // Continuous samples hold until the next position. Positions 3, 6 and 8 with first 0 and length
  // 10 give fill in 0 to 2, then the samples in 3 to 5, 6 to 7 and 8 to 9.
  FillStretch(out, length, 0, p.Low(0) - first - 1, fill);
  // Float stretches can overlap by an element, so ascending order matters: with positions 1.5 and
  // 3.5 the first sample fills 1 to 3, then the second overwrites 3.
  for (int64_t j = 0; j + 1 < count; ++j)
    FillStretch(out, length, p.Low(j) - first, p.High(j + 1) - first - 1, values[j]);
  FillStretch(out, length, p.Low(count - 1) - first, length - 1, values[count - 1]);
}

// The fill value clamped to the element type's range and converted to it, as raw bits of width W.
template <class T, class W>
W FillBits(double fill, TKXVarType type) {
  // Clamped before the conversion, because casting a double outside the range of T is undefined.
  // NaN passes both comparisons and stays NaN in float types.
  if (fill > VarTypeMaxFloat(type))
    fill = VarTypeMaxFloat(type);
  else if (fill < VarTypeMinFloat(type))
    fill = VarTypeMinFloat(type);
  T v;
  if constexpr (std::is_floating_point_v<T>)
    v = T(fill);
  else
    v = T(RoundToInt64(fill));
  W bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

// Runs the kernel for the element type; false for types without one.
bool CopySamples(TKXVarType type, const void* values, const TPositions& p, int64_t count, void* out, int64_t first,
                 int64_t length, bool continuous, double fill) {
  // W is the unsigned type of the same width, so samples move as bits without conversion; T
  // matters only for the fill value.
  auto run = [&]<class T, class W>(T, W) {
    ExpandSamples(static_cast<const W*>(values), p, count, static_cast<W*>(out), first, length, continuous,
                  FillBits<T, W>(fill, type));
    return true;
  };
  switch (type) {
    case vtInt8: return run(int8_t{}, uint8_t{});
    case vtUInt8: return run(uint8_t{}, uint8_t{});
    case vtInt16: return run(int16_t{}, uint16_t{});
    case vtUInt16:
    case vtBool16: return run(uint16_t{}, uint16_t{});
    case vtInt32: return run(int32_t{}, uint32_t{});
    case vtUInt32: return run(uint32_t{}, uint32_t{});
    case vtFloat32: return run(float{}, uint32_t{});
    case vtInt64: return run(int64_t{}, uint64_t{});
    case vtFloat64: return run(double{}, uint64_t{});
    default: return false;
  }
}

// Copied places the samples, Zero makes an array of full length without writing samples, and None
// makes an array of length 0 at the right low index.
enum class TExpandedSamples { Copied, Zero, None };

TKXDataPtr ExpandOntoAxis(const TKXDataPtr& AData, double AFillValue, TExpandedSamples ASamples,
                          bool AAllowNoLinearBase) {
  if (!AData) return {};
  const TKXDataPtr positionBase = AData->GetBase();
  if (AAllowNoLinearBase && !positionBase) return AData;
  if (QueryAs<IKXDataLinear>(positionBase)) return AData;
  // A range section directly over a linear base counts as linear too.
  if (IsRangeSection(positionBase)) {
    if (QueryAs<IKXDataLinear>(positionBase->GetBase())) return AData;
    if (AAllowNoLinearBase && !positionBase->GetBase()) return AData;
  }

  const auto ranged = QueryAs<IKXDataRanged>(AData);
  const auto scaler = QueryAs<IKXDataScaled>(AData);
  TKXDataPtr plain = AData;
  ComPtr<IArrayNew> raw = AData->GetArray();
  double gain = 1;
  double offset = 0;
  if (scaler) {
    plain = scaler->GetPlainData();
    raw = plain ? plain->GetArray() : nullptr;
    gain = scaler->GetGain();
    offset = scaler->GetOffset();
  } else if (const auto view = QueryAs<IArrayNewGainOffset>(raw)) {
    gain = view->GetGain();
    offset = view->GetOffset();
    raw = view->GetSource();
  }
  // AFillValue is given in scaled units and must become a raw one: with gain 2 and offset 5, a
  // fill of 11 is stored as 3. A gain of 0 cannot be inverted.
  const double fill = gain != 0 ? (AFillValue - offset) / gain : AFillValue;

  TKXDataPtr withArray;
  if (!TryGetDataWithArray(plain, withArray)) return {};
  const auto numeric = QueryAs<IKXDataNumeric>(plain);
  if (!numeric && raw->GetElementType() != vtBool16) return {};
  const ComPtr<IArrayNew> positions = positionBase ? positionBase->GetArray() : nullptr;
  const uint8_t kind = ArrayIndexKind(positions.get());
  if (!positions || kind == 0) return {};
  ComPtr<IKXDataLinear> linear;
  if (!FindBaseSupporting(positionBase, linear) && !(AAllowNoLinearBase && !positionBase->GetBase())) return {};

  const ComPtr<IArrayNew> dataArray = plain->GetArray();
  const int64_t n = ArrayCount(dataArray.get());
  // Samples and positions are paired by index: data from Low 5 over positions from Low 2 starts at
  // entry 3. Data reaching outside the positions gives null.
  const int64_t off = dataArray->GetLow() - positions->GetLow();
  const int64_t positionCount = ArrayCount(positions.get());
  if (off < 0 || off + n > positionCount) return {};
  const TArrayData positionData(positions.get());
  TPositions p{nullptr, kind};
  if (n > 0) p.data = positionData.As<const char>() + off * int64_t(p.EntrySize());
  const TArrayData rawData(raw.get());
  const char* values =
      n == 0 ? nullptr
             : rawData.As<const char>() + (dataArray->GetLow() - raw->GetLow()) * int64_t(raw->GetElementSize());

  auto result = NewData<TKXDataNumeric>();
  if (numeric) {
    result->SetUnit(numeric->GetUnit());
    result->SetResolution(numeric->GetResolution());
  }
  const TKXDataPtr axis = positionBase->GetBase();
  // A range section is replaced by the base under it, as the output carries its own index range.
  result->SetBase(IsRangeSection(axis) ? axis->GetBase() : axis);
  result->SetTimeStamp(positionBase->GetTimeStamp());

  if (n == 1 && GetDataPartKind(plain) == dbtBlock) {
    // One sample stays one sample, on a base whose step spans the positions it covers.
    result->SetFlags(kDataFinal);
    result->SetArray(TKXArray::CreateOfRaw(raw->GetElementType(), values, 1, 0));
    int64_t lo = p.Low(0, 0);
    // A point lasts until just before the next position; -1 marks that none follows, and the end
    // of the linear axis is used. With integer points 10 and 14 on an axis of Start 0 and Delta
    // 0.5, the sample covers 10 to 13, so the new base has Start 5 and Delta 2.
    int64_t hi = p.IsSection() ? p.High(0, 1) : (off + 1 < positionCount ? p.High(1) - 1 : -1);
    if (linear) {
      if (hi == -1) hi = linear->GetArray()->GetHigh();
      const auto factory = CreateDataFactory(nullptr);
      factory->SetStart(linear->GetStart() + double(lo) * linear->GetDelta());
      factory->SetDelta(linear->GetDelta() * double(std::max<int64_t>(hi - lo + 1, 1)));
      const TKXDataPtr single = CropData(factory->Build(), 0, 1, 1, kExtendToNeighbour, kExtendToNeighbour);
      result->SetBase(ChangeDataFlags(single, 0, kDataFinal, false));
    }
  } else {
    int64_t first = 0;
    int64_t length = 0;
    // True when no position follows the last sample; otherwise entry n is readable and bounds the
    // output below.
    const bool endsWithPositions = dataArray->GetHigh() == positions->GetHigh() || off + n >= positionCount;
    TSection64 axisRange;
    if (n == 0) {
      // Without samples there is nothing to place: the output is empty.
    } else if (dataArray->GetHigh() == positions->GetHigh() && axis && TryGetDataBaseRange(axis, axisRange, nullptr) &&
               SectionLength64(axisRange) < 10000000000LL) {
      // Samples that reach the end of the positions fill the whole axis range, if it is known and
      // not too long.
      first = axisRange.nBegin;
      length = SectionLength64(axisRange);
    } else if (p.IsSection()) {
      first = p.Low(0, 0);
      length = p.High(n - 1, 1) - first + 1;
    } else {
      first = p.Low(0);
      // With points 3, 6 and 9 but two samples, the output runs from 3 to 8; with three samples it
      // runs from 3 to 9.
      length = endsWithPositions ? p.High(n - 1) - first + 1 : p.High(n) - first;
    }
    // Positions in descending order can make the length negative, which becomes an empty output.
    const int32_t count = CheckedCount(std::max<int64_t>(length, 0));
    const ComPtr<IArrayNew> output =
        TKXArray::Create(raw->GetElementType(), ASamples == TExpandedSamples::None ? 0 : count, first);
    result->SetArray(output);
    if (ASamples == TExpandedSamples::Copied) {
      const TArrayData out(output.get());
      // Only copying depends on a kernel: an element type without one gives null here.
      if (!CopySamples(raw->GetElementType(), values, p, n, out.Pointer(), first, count,
                       plain->GetFlags() & kDataContinuous, fill))
        return {};
    }
  }
  TKXDataPtr scaledResult = scaler ? ScaleDataAs(result, scaler) : ScaleData(result, gain, offset, kUnknownUnit);
  // The limits were read from AData and are in scaled values, so they are set after the scaling.
  if (ranged) scaledResult = SetDataMinMax(scaledResult, ranged->GetMin(), ranged->GetMax());
  return scaledResult;
}

}  // namespace

TKXDataPtr ExpandToLinearBase(const TKXDataPtr& AData, double AFillValue, bool ACopySamples, bool AAllowNoLinearBase) {
  const TExpandedSamples samples = ACopySamples ? TExpandedSamples::Copied : TExpandedSamples::Zero;
  return ExpandOntoAxis(AData, AFillValue, samples, AAllowNoLinearBase);
}

// Gives type, unit, base and low index without placing samples. Already linear input still comes
// back whole, and a single block sample keeps its value.
TKXDataPtr LinearExpansionLayout(const TKXDataPtr& AData, bool AAllowNoLinearBase) {
  return ExpandOntoAxis(AData, 0, TExpandedSamples::None, AAllowNoLinearBase);
}
