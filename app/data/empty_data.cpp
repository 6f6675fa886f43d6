/*
 * Hands out one shared linear base and builds data sets with no sample or a single one. The
 * builders fill a concrete object through its setters and return it as TKXDataPtr, whose interface
 * has no setters, so all fields must be set before the return. EmptyLinearData instead takes its
 * axis from the data factory and crops it.
 */
#include "data/empty_data.h"

#include "arrays/kx_array.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "objectmodel/values/units.h"

TKXDataPtr DefaultLinearBase() {
  // Built once under the language's guard for local statics, so first uses on several threads
  // all get the one object.
  static const TKXDataPtr base = [] {
    const auto linear = NewData<TKXDataLinear>(true);
    linear->SetStart(0);
    linear->SetDelta(1);
    linear->SetUnit(kEmptyUnit);
    return TKXDataPtr(linear);
  }();
  return base;
}

// Compares by content after the pointer test, so a separately built set with the same values also
// counts. A time stamp other than 0 or a base of its own rules a set out; flags and index range
// are not compared.
bool IsDefaultLinearBase(const TKXDataPtr& AData) {
  if (!AData) return false;
  if (AData == DefaultLinearBase()) return true;
  const auto linear = QueryAs<IKXDataLinear>(AData);
  return linear && linear->GetStart() == 0 && linear->GetDelta() == 1 && AData->GetTimeStamp() == 0 &&
         UnitsEqual(linear->GetUnit(), kEmptyUnit) && !AData->GetBase();
}

namespace {

ComPtr<IArrayNew> EmptyArray(TKXVarType AElementType, int64_t nLow) {
  // vtUndefined gives a set with no array at all, and nLow is then dropped.
  return AElementType == vtUndefined ? nullptr : TKXArray::Create(AElementType, 0, nLow);
}

}  // namespace

TKXDataPtr CreateEmptyTypedData(TKXVarType AElementType, int64_t nLow) {
  const auto data = NewData<TKXCustomData>();
  data->SetFlags(kDataFinal);
  data->SetArray(EmptyArray(AElementType, nLow));
  return data;
}

TKXDataPtr CreateEmptyData() { return CreateEmptyTypedData(vtUndefined, 0); }

TKXDataPtr CreateEmptyNumeric(const QString& AUnit) { return CreateEmptyNumericTyped(vtUndefined, AUnit, 0); }

TKXDataPtr CreateEmptyNumericTyped(TKXVarType AElementType, const QString& AUnit, int64_t nLow) {
  const auto data = NewData<TKXDataNumeric>();
  data->SetFlags(kDataFinal);
  data->SetUnit(AUnit);
  data->SetArray(EmptyArray(AElementType, nLow));
  return data;
}

namespace {

ComPtr<TKXDataRanged> NewRanged(TKXVarType AElementType, int32_t count, double AMin, double AMax, const QString& AUnit,
                                int64_t nLow) {
  const auto data = NewData<TKXDataRanged>();
  data->SetFlags(kDataFinal);
  data->SetUnit(AUnit);
  data->SetMin(AMin);
  data->SetMax(AMax);
  data->SetArray(TKXArray::Create(AElementType, count, nLow));
  return data;
}

}  // namespace

TKXDataPtr CreateEmptyRanged(TKXVarType AElementType, double AMin, double AMax, const QString& AUnit, int64_t nLow) {
  return NewRanged(AElementType, 0, AMin, AMax, AUnit, nLow);
}

TKXDataPtr CreateSingleRanged(TKXVarType AElementType, double AMin, double AMax, const QString& AUnit, int64_t nLow,
                              const TKXDataPtr& ABase) {
  const auto data = NewRanged(AElementType, 1, AMin, AMax, AUnit, nLow);
  // Cropped to the one index nLow, so that base and sample cover the same index; without ABase the
  // set has no base.
  if (ABase) data->SetBase(CropData(ABase, nLow, 1, 1, kExtendToNeighbour, kExtendToNeighbour));
  return data;
}

TKXDataPtr EmptyLinearData() {
  const auto factory = CreateDataFactory(nullptr);
  factory->SetStart(0);
  factory->SetDelta(1);
  factory->SetUnit(kTimeUnit);
  return CropData(factory->Build(), 0, 0, 1, kExtendToNeighbour, kExtendToNeighbour);
}

TKXVarType SourceDataTypeToVarType(uint32_t ACode) {
  struct Entry {
    uint32_t plain, shifted;
    TKXVarType type;
  };
  static constexpr Entry kEntries[] = {
      {1, 1024, vtInt8},     {2, 2048, vtInt16},       {4, 4096, vtInt32},
      {8, 8192, vtInt64},    {16, 16384, vtUInt8},     {32, 32768, vtUInt16},
      {64, 65536, vtUInt32}, {128, 262144, vtFloat32}, {256, 524288, vtFloat64},
  };
  // Codes are matched whole, not as bit masks: 3 gives vtUndefined although 1 and 2 are known. The
  // factor between the columns is 1024 up to vtUInt32 and 2048 for the float types, so a shift
  // cannot replace the table.
  for (const Entry& e : kEntries)
    if (ACode == e.plain || ACode == e.shifted) return e.type;
  return vtUndefined;
}
