/*
 * Answers questions about data sets (base chain, nesting, units, ranges, equality) and derives
 * changed sets from them. Much of it rests on one split: GetPlainData separates a set into its
 * unscaled data and a scaling object, and ScaleDataAs puts that scaling back after the plain part
 * was searched or changed. Nested arrays are walked by recursion into their elements, base chains
 * by following GetBase until it gives null. Setters compare first and hand back the given set when
 * nothing differs; otherwise they fill a data factory and return what it builds. The functions
 * keep no state between calls.
 */
#include "data/data_queries.h"

#include "arrays/explicit_array.h"
#include "arrays/view_interfaces.h"
#include "data/array_services.h"
#include "data/data_factory.h"
#include "data/empty_data.h"
#include "data/virtual_linear_array.h"
#include "objectmodel/values/units.h"

#include <cmath>

using namespace data_arrays;

TKXDataPtr GetNestedElement(IArrayNew* AArray, int64_t nIndex) {
  ComPtr<IKXData> element;
  AArray->GetItemRaw(nIndex, &element);
  return AsDataSet(element);
}

// Item i lands at index nLow + i, so three sets with nLow 5 occupy 5 to 7. The ComPtr takes the
// new array before it is filled, so the array is released if storing an item throws.
ComPtr<IArrayNew> CreateNestedArray(const std::vector<TKXDataPtr>& AItems, int64_t nLow) {
  auto* array = new TArrayNew<ComPtr<IKXData>>(int64_t(AItems.size()), nLow);
  ComPtr<IArrayNew> result(static_cast<IArrayNew*>(array));
  for (size_t i = 0; i < AItems.size(); ++i) array->SetItem(nLow + int64_t(i), ComPtr<IKXData>(AItems[i]));
  return result;
}

// Writes into an explicit array of data sets; an array of another class raises
// EKXDUnsupportedData, even if its elements can be read as sets. nIndex counts in the array's own
// range, which need not start at 0.
void SetNestedElement(IArrayNew* AArray, int64_t nIndex, const TKXDataPtr& AData) {
  auto* nested = dynamic_cast<TArrayNew<ComPtr<IKXData>>*>(AArray);
  if (!nested) throw EKXDUnsupportedData();
  nested->SetItem(nIndex, ComPtr<IKXData>(AData));
}

// The set itself comes first, then its bases, and the nearest nonzero stamp wins. Zero counts as
// no stamp, so a result of 0 means that the whole chain has none.
int64_t GetChainTimeStamp(const TKXDataPtr& AData) {
  for (TKXDataPtr d = AData; d; d = d->GetBase())
    if (const int64_t t = d->GetTimeStamp()) return t;
  return 0;
}

// Depth-first search for the first or last set that is not nested. Null elements and branches
// without a leaf give null and are passed over. AKeepPlain drops just the scaling of the enclosing
// nested levels; the leaf's own scaling stays, because the leaf is returned as AData and not as
// its plain part. ANonEmpty rejects leaves whose array has no items, but a set without an array is
// still returned as it is.
TKXDataPtr GetLeafData(const TKXDataPtr& AData, bool AFirst, bool AKeepPlain, bool ANonEmpty) {
  TKXDataPtr plain;
  ComPtr<IKXDataScaled> scaled;
  if (!TryGetPlainDataWithArray(AData, plain, scaled)) return AData;
  const ComPtr<IArrayNew> array = plain->GetArray();
  if (array->GetElementType() != vtIKXData) {
    if (ANonEmpty && ArrayCount(array.get()) == 0) return {};
    return AData;
  }
  const int64_t low = array->GetLow();
  const int64_t high = array->GetHigh();
  // The indices are signed, so the downward walk can end at low - 1, which is -1 for an array
  // starting at 0. With high below low the loop makes no pass.
  for (int64_t i = AFirst ? low : high; AFirst ? i <= high : i >= low; i += AFirst ? 1 : -1) {
    TKXDataPtr leaf = GetLeafData(GetNestedElement(array.get(), i), AFirst, AKeepPlain, ANonEmpty);
    // Each level applies its own scaling on the way out, so the innermost scaling acts first and
    // the outermost last.
    if (leaf) return AKeepPlain ? leaf : ScaleDataAs(leaf, scaled);
  }
  return {};
}

// The search starts at the base, so a set that is linear itself does not count as its own linear
// base. Without a linear set further down the chain the default linear base stands in, which
// spares callers a null test.
TKXDataPtr GetLinearBase(const TKXDataPtr& AData) {
  ComPtr<IKXDataLinear> linear;
  if (FindBaseSupporting(AData, linear)) return linear;
  return DefaultLinearBase();
}

TKXDataPtr GetLeafLinearBase(const TKXDataPtr& AData) {
  ComPtr<IKXDataLinear> linear;
  if (FindLeafBaseSupporting(AData, linear)) return linear;
  return DefaultLinearBase();
}

// Follows the chain to its last set. A set without a base gives null, not itself. AUnscale strips
// the scaling from that last set if it has one.
TKXDataPtr GetRootBase(const TKXDataPtr& AData, bool AUnscale) {
  if (!AData || !AData->GetBase()) return {};
  TKXDataPtr root = AData->GetBase();
  while (TKXDataPtr next = root->GetBase()) root = next;
  if (AUnscale)
    if (const auto scaled = QueryAs<IKXDataScaled>(root)) return scaled->GetPlainData();
  return root;
}

bool IsDataAssigned(const TKXDataPtr& AData) { return bool(AData); }
bool IsNumericData(const TKXDataPtr& AData) { return bool(QueryAs<IKXDataNumeric>(AData)); }

namespace {

TKXVarType ElementTypeOf(const TKXDataPtr& AData) {
  if (!AData) return vtUndefined;
  const ComPtr<IArrayNew> array = AData->GetArray();
  return array ? array->GetElementType() : vtUndefined;
}

}  // namespace

bool IsNestedData(const TKXDataPtr& AData) { return ElementTypeOf(AData) == vtIKXData; }

// Follows the first element at each level, so the result speaks for the whole set just when the
// siblings are nested alike. Plain data gives 0, an empty nested array 1, and a nested array whose
// first element is a nested array of plain sets 2.
int32_t GetNestingDepth(const TKXDataPtr& AData) {
  if (!IsNestedData(AData)) return 0;
  const ComPtr<IArrayNew> array = AData->GetArray();
  if (ArrayCount(array.get()) == 0) return 1;
  return 1 + GetNestingDepth(GetNestedElement(array.get(), array->GetLow()));
}

bool IsIndexIntData(const TKXDataPtr& AData, bool& AIs32) {
  AIs32 = false;
  return AData && IsIndexIntArray(AData->GetArray().get(), AIs32);
}

// The range test relies on the index types standing side by side in TKXVarType, from vtIndex32 to
// vtIndexFloat64. A type added between them would count as an index type.
bool IsIndexData(const TKXDataPtr& AData) {
  const TKXVarType t = ElementTypeOf(AData);
  return t >= vtIndex32 && t <= vtIndexFloat64;
}

bool IsSectionIntData(const TKXDataPtr& AData, bool& AIs32) {
  AIs32 = false;
  return AData && IsSectionIntArray(AData->GetArray().get(), AIs32);
}

// AType receives the element type even when the answer is false, and vtUndefined for a null set or
// one without an array.
bool IsSectionData(const TKXDataPtr& AData, TKXVarType& AType) {
  AType = ElementTypeOf(AData);
  return AType >= vtSection32 && AType <= vtSectionFloat64;
}

// AData is assigned before the test, so after a false result it may hold a set that has no array.
bool TryGetDataWithArray(const TKXDataPtr& AIntf, TKXDataPtr& AData) {
  AData = AIntf;
  return AData && AData->GetArray();
}

TKXDataPtr GetDataWithArray(const TKXDataPtr& AIntf) {
  TKXDataPtr data;
  if (!TryGetDataWithArray(AIntf, data)) throw EKXDInvalidData();
  return data;
}

bool TryGetPlainData(const TKXDataPtr& AIntf, TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled) {
  AData = GetPlainData(AIntf, AScaled);
  return bool(AIntf);
}

bool TryGetPlainDataGainOffset(const TKXDataPtr& AIntf, TKXDataPtr& AData, double& AGain, double& AOffset) {
  ComPtr<IKXDataScaled> scaled;
  AData = GetPlainDataGainOffset(AIntf, scaled, AGain, AOffset);
  return bool(AIntf);
}

bool TryGetPlainDataWithArray(const TKXDataPtr& AIntf, TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled) {
  return TryGetPlainData(AIntf, AData, AScaled) && AData && AData->GetArray();
}

bool TryGetPlainDataGainOffsetWithArray(const TKXDataPtr& AIntf, TKXDataPtr& AData, double& AGain, double& AOffset) {
  return TryGetPlainDataGainOffset(AIntf, AData, AGain, AOffset) && AData && AData->GetArray();
}

TKXDataPtr GetPlainDataWithArray(const TKXDataPtr& AIntf, ComPtr<IKXDataScaled>& AScaled) {
  TKXDataPtr data;
  if (!TryGetPlainDataWithArray(AIntf, data, AScaled)) throw EKXDInvalidData();
  return data;
}

// Nested data carries its unit in its elements, and the first one speaks for all of them. An empty
// nested array or a set that is neither numeric nor nested gives the placeholder unit.
QString GetDataUnit(const TKXDataPtr& AData) {
  if (const auto numeric = QueryAs<IKXDataNumeric>(AData)) return numeric->GetUnit();
  if (IsNestedData(AData)) {
    const ComPtr<IArrayNew> array = AData->GetArray();
    if (ArrayCount(array.get()) > 0) return GetDataUnit(GetNestedElement(array.get(), array->GetLow()));
  }
  return kUnknownUnit;
}

bool TryGetDataUnit(const TKXDataPtr& AData, QString& AUnit) {
  AUnit = GetDataUnit(AData);
  return IsKnownUnit(AUnit);
}

bool DataUnitsEqual(const TKXDataPtr& A, const TKXDataPtr& B) { return UnitsEqual(GetDataUnit(A), GetDataUnit(B)); }

// Data that is not numeric comes back unchanged; a nested set does not have the unit passed down
// to its elements.
TKXDataPtr SetDataUnit(const TKXDataPtr& AData, const QString& AUnit) {
  const auto numeric = QueryAs<IKXDataNumeric>(AData);
  if (!numeric || !UnitsDiffer(numeric->GetUnit(), AUnit)) return AData;
  const auto factory = CreateDataFactory(AData);
  factory->SetUnit(AUnit);
  return factory->Build();
}

QString GetBaseUnit(const TKXDataPtr& AData) {
  ComPtr<IKXDataNumeric> numeric;
  return FindBaseSupporting(AData, numeric) ? numeric->GetUnit() : kUnknownUnit;
}

QString GetLeafBaseUnit(const TKXDataPtr& AData) { return GetBaseUnit(GetLeafData(AData, true, true, false)); }

// A range declared by the set is taken before the items are scanned, so it may be wider or
// narrower than the values present. The scan needs AFromArray and at least one item; without
// either source AMin and AMax keep what the caller had in them.
bool TryGetDataRange(const TKXDataPtr& AData, double& AMin, double& AMax, bool AFromArray) {
  if (const auto ranged = QueryAs<IKXDataRanged>(AData)) {
    AMin = ranged->GetMin();
    AMax = ranged->GetMax();
    return true;
  }
  if (AFromArray && AData && ArrayCount(AData->GetArray().get()) > 0) {
    CheckedCount(ArrayCount(AData->GetArray().get()));  // the scan counts in 32 bits
    ArrayMinMaxFloat(AData->GetArray().get(), AMin, AMax);
    return AMin != 0 && AMax != 0;
  }
  return false;
}

// The limits are given in scaled values but stored with the plain data, so they pass backwards
// through the scaling. With gain 2 and offset 10, the limits 10 and 30 are stored as 0 and 10, and
// putting the scaling back shows 10 and 30 again.
TKXDataPtr SetDataMinMax(const TKXDataPtr& AData, double AMin, double AMax) {
  if (!AData) return {};
  if (const auto ranged = QueryAs<IKXDataRanged>(AData))
    if (ranged->GetMin() == AMin && ranged->GetMax() == AMax) return AData;
  ComPtr<IKXDataScaled> scaled;
  double gain = 1;
  double offset = 0;
  const TKXDataPtr plain = GetPlainDataGainOffset(AData, scaled, gain, offset);
  // A zero gain cannot be inverted, so the range stays as it was.
  if (gain == 0) return AData;
  const auto factory = CreateDataFactory(plain);
  factory->SetMin(scaled ? (AMin - offset) / gain : AMin);
  factory->SetMax(scaled ? (AMax - offset) / gain : AMax);
  return ScaleDataAs(factory->Build(), scaled);
}

TKXDataPtr SetDataRange(const TKXDataPtr& AData, const TBounds& ARange) {
  return SetDataMinMax(AData, ARange.rLow, ARange.rHigh);
}

// A positive resolution stated by the set wins. Otherwise the plain data decides, since scaling
// changes the values but not the number of distinct steps. The result 0 means unknown.
double GetDataResolutionBits(const TKXDataPtr& AData) {
  if (const auto numeric = QueryAs<IKXDataNumeric>(AData))
    if (numeric->GetResolution() > 0) return numeric->GetResolution();
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = GetPlainData(AData, scaled);
  const TKXVarType type = ElementTypeOf(plain);
  if (type == vtUndefined) return 0;
  if (type >= vtInt8 && type <= vtUInt64) {
    if (const auto ranged = QueryAs<IKXDataRanged>(plain)) {
      // Counts the distinct integers in the range: 0 to 4095 gives log2(4096), or 12 bits. A
      // maximum below the minimum makes the logarithm infinite or NaN, which becomes 0.
      const double bits = std::log2(ranged->GetMax() + 1 - ranged->GetMin());
      return std::isfinite(bits) ? bits : 0;
    }
    return VarTypeSize(type) * 8.0;
  }
  switch (type) {
    // The floating-point types count the precision of their significand, including the implicit
    // leading bit, not their storage size.
    case vtFloat32: return 24;
    case vtFloat64: return 53;
    case vtBool8:
    case vtBool16: return 1;
    default: return 0;
  }
}

// A scaled set already holds both parts. For a gain/offset view the parts are built here: the
// factory resets gain, offset and unit to obtain the raw set, and AScaled is a new object
// describing what was taken away. For other data AScaled stays null and the given set is returned.
TKXDataPtr GetPlainData(const TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled) {
  AScaled.reset();
  if (const auto scaled = QueryAs<IKXDataScaled>(AData)) {
    AScaled = scaled;
    return scaled->GetPlainData();
  }
  const auto view = AData ? QueryAs<IArrayNewGainOffset>(AData->GetArray()) : nullptr;
  if (!view) return AData;
  const auto factory = CreateDataFactory(AData);
  factory->SetUnit(kUnknownUnit);
  factory->SetGain(1);
  factory->SetOffset(0);
  const TKXDataPtr plain = factory->Build();
  // The unit is read from AData because the plain set has just lost its own.
  const QString unit = GetDataUnit(AData);
  if (QueryAs<IKXDataRanged>(plain))
    AScaled = NewData<TKXDataRangedScaled>(plain, view->GetGain(), view->GetOffset(), unit);
  else
    AScaled = NewData<TKXDataScaler>(plain, view->GetGain(), view->GetOffset(), unit);
  return plain;
}

TKXDataPtr GetPlainDataGainOffset(const TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled, double& AGain,
                                  double& AOffset) {
  const TKXDataPtr plain = GetPlainData(AData, AScaled);
  AGain = AScaled ? AScaled->GetGain() : 1;
  AOffset = AScaled ? AScaled->GetOffset() : 0;
  return plain;
}

TKXDataPtr GetPlainDataScaling(const TKXDataPtr& AData, ComPtr<IKXDataScaled>& AScaled, double& AGain, double& AOffset,
                               QString& AUnit) {
  const TKXDataPtr plain = GetPlainDataGainOffset(AData, AScaled, AGain, AOffset);
  if (AScaled)
    AUnit = AScaled->GetUnit();
  else if (const auto numeric = QueryAs<IKXDataNumeric>(AData))
    AUnit = numeric->GetUnit();
  else
    AUnit = kUnknownUnit;
  return plain;
}

// Handles scaled sets alone. A set whose array is a gain/offset view returns false with gain 1 and
// offset 0, where GetPlainData would split it.
bool UnscaleData(TKXDataPtr& AData, double& AGain, double& AOffset) {
  AGain = 1;
  AOffset = 0;
  const auto scaled = QueryAs<IKXDataScaled>(AData);
  if (!scaled) return false;
  AGain = scaled->GetGain();
  AOffset = scaled->GetOffset();
  AData = scaled->GetPlainData();
  return true;
}

// Applies value * AGain + AOffset on top of any scaling already there. An unknown AUnit means that
// the present unit is kept.
TKXDataPtr ScaleData(const TKXDataPtr& AData, double AGain, double AOffset, const QString& AUnit) {
  const auto numeric = QueryAs<IKXDataNumeric>(AData);
  if (AGain == 1 && AOffset == 0 && (IsUnknownUnit(AUnit) || (numeric && UnitsEqual(AUnit, numeric->GetUnit()))))
    return AData;
  if (AGain != 0) {
    if (const auto scaled = QueryAs<IKXDataScaled>(AData)) {
      // Detects a scaling that undoes the present one, so that the plain set itself comes back
      // instead of a further wrapping. Gain 2 with offset 10 is undone by gain 0.5 with offset -5:
      // 1 / 0.5 is 2 and -0.5 * 10 is -5. The comparison is exact, so a pair that misses through
      // rounding takes the general path below.
      const double inverse = 1 / AGain;
      const auto plain = QueryAs<IKXDataNumeric>(scaled->GetPlainData());
      if (plain && scaled->GetGain() == inverse && AOffset == -AGain * scaled->GetOffset() &&
          (UnitsEqual(AUnit, plain->GetUnit()) || (IsUnknownUnit(AUnit) && plain->GetUnit() == scaled->GetUnit())))
        return scaled->GetPlainData();
    }
  }
  if (!AData) return {};
  const auto factory = CreateDataFactory(AData, true);
  // Folds both scalings into one. Gain 2 and offset 1 followed by gain 3 and offset 4 give gain 6
  // and offset 1 * 3 + 4 = 7. The offset is multiplied by AGain, not by the combined gain.
  factory->SetGain(factory->GetGain() * AGain);
  factory->SetOffset(factory->GetOffset() * AGain + AOffset);
  if (IsKnownUnit(AUnit)) factory->SetUnit(AUnit);
  return factory->Build();
}

TKXDataPtr ScaleDataAs(const TKXDataPtr& AData, const ComPtr<IKXDataScaled>& AScaled) {
  if (!AScaled) return AData;
  return ScaleData(AData, AScaled->GetGain(), AScaled->GetOffset(), AScaled->GetUnit());
}

TKXDataPtr SetDataBase(const TKXDataPtr& AData, const TKXDataPtr& ABase) {
  if (!AData || AData->GetBase() == ABase) return AData;
  const auto factory = CreateDataFactory(AData);
  factory->SetBase(ABase);
  return factory->Build();
}

// The most specific kind is chosen first, linear before numeric and ranged within numeric, so that
// its extra parameters are carried over. Scaled data gives null, so callers have to unscale it
// beforehand or test the result.
ComPtr<TKXCustomData> DataToObject(const TKXDataPtr& AData) {
  if (!AData || QueryAs<IKXDataScaled>(AData)) return {};
  ComPtr<TKXCustomData> copy;
  if (const auto linear = QueryAs<IKXDataLinear>(AData)) {
    const auto set = NewData<TKXDataLinear>(true);
    // Just the virtual linear array is handed on; with an array of another class the copy is
    // described by its start and delta.
    if (dynamic_cast<TKXVirtualArrayLinearFloat64*>(AData->GetArray().get())) set->SetArray(AData->GetArray());
    set->SetStart(linear->GetStart());
    set->SetDelta(linear->GetDelta());
    set->SetUnit(linear->GetUnit());
    set->SetResolution(linear->GetResolution());
    copy = set;
  } else if (const auto numeric = QueryAs<IKXDataNumeric>(AData)) {
    ComPtr<TKXDataNumeric> set;
    if (const auto ranged = QueryAs<IKXDataRanged>(AData)) {
      const auto r = NewData<TKXDataRanged>();
      r->SetMin(ranged->GetMin());
      r->SetMax(ranged->GetMax());
      set = r;
    } else {
      set = NewData<TKXDataNumeric>();
    }
    set->SetUnit(numeric->GetUnit());
    set->SetResolution(numeric->GetResolution());
    set->SetArray(AData->GetArray());
    copy = set;
  } else {
    copy = NewData<TKXCustomData>();
    copy->SetArray(AData->GetArray());
  }
  copy->SetBase(AData->GetBase());
  copy->SetFlags(AData->GetFlags());
  copy->SetTimeStamp(AData->GetTimeStamp());
  return copy;
}

bool SameDataObject(IInterface* A, IInterface* B) { return A == B || SameObject(A, B); }

// Compares gain and offset but not the unit. Two missing scalings are equal; one missing scaling
// differs from a present one, even from gain 1 and offset 0.
bool SameScaling(const ComPtr<IKXDataScaled>& A, const ComPtr<IKXDataScaled>& B) {
  if (A == B) return true;
  return A && B && A->GetGain() == B->GetGain() && A->GetOffset() == B->GetOffset();
}

namespace {

// Linear arrays are equal by their parameters: their items are never materialised for this.
bool ArraysHoldEqualItems(IArrayNew* A, IArrayNew* B) {
  // A linear array and an array that is not linear count as different, even if their items happen
  // to agree.
  const auto la = QueryAs<IArrayNewLinear>(A);
  const auto lb = QueryAs<IArrayNewLinear>(B);
  if (la || lb)
    return la && lb && A->GetLow() == B->GetLow() && A->GetHigh() == B->GetHigh() && la->GetStart() == lb->GetStart() &&
           la->GetDelta() == lb->GetDelta();
  return SameArrays(A, B);
}

}  // namespace

// Compares flags, time stamp and unit before the base chain, and the items last because they can
// cost the most. A missing set equals the default linear base, so through the recursion a set
// without a base matches one that names the default explicitly.
bool SameData(const TKXDataPtr& A, const TKXDataPtr& B) {
  if (SameDataObject(A.get(), B.get())) return true;
  if (!A || !B) return IsDefaultLinearBase(A ? A : B);
  return A->GetFlags() == B->GetFlags() && A->GetTimeStamp() == B->GetTimeStamp() && DataUnitsEqual(A, B) &&
         SameData(A->GetBase(), B->GetBase()) && ArraysHoldEqualItems(A->GetArray().get(), B->GetArray().get());
}

// Looser than SameData for two linear sets: start, delta and time stamp must match along the
// chain, while unit, flags and index range are ignored. Two parts of one recording with different
// index ranges can thus share an axis. If either set is not linear, the full comparison applies.
bool SameBase(const TKXDataPtr& A, const TKXDataPtr& B) {
  const auto la = QueryAs<IKXDataLinear>(A);
  const auto lb = QueryAs<IKXDataLinear>(B);
  if (la && lb)
    return la->GetStart() == lb->GetStart() && la->GetDelta() == lb->GetDelta() &&
           A->GetTimeStamp() == B->GetTimeStamp() && SameBase(A->GetBase(), B->GetBase());
  return SameData(A, B);
}
