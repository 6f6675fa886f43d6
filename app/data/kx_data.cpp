/*
 * Reads single samples as Double and answers interface queries for the data set classes. A
 * GetOwnInterface compares the IID with the interfaces its class adds and passes others to its
 * parent, so a query climbs the class chain. Plain numeric sets read from their array, linear ones
 * compute the value, and scalers read the plain set and apply gain and offset.
 */
#include "data/kx_data.h"

#include "data/data_queries.h"
#include "data/unsupported_data.h"
#include "data/virtual_linear_array.h"

#include <cstring>
#include <utility>

namespace {

// Callers cast to the requested interface first: the interfaces of one object can lie at different
// addresses, and void** loses the type. The reference added here belongs to the receiver of obj.
template <class I>
bool Answer(I* self, void** obj) {
  *obj = self;
  self->_AddRef();
  return true;
}

// The sample at nIndex of a numeric element type as a Double.
double NumericItem(IArrayNew* array, int64_t nIndex) {
  alignas(8) unsigned char raw[16] = {};
  const TKXVarType type = array->GetElementType();
  // Must precede GetItemRaw, so that an item of a type outside this range, such as a record, is
  // not written into the 16-byte buffer.
  if (type < vtInt8 || type > vtFloat64)
    throw EKXDUnsupportedDataAs<EKXDUnsupportedDataType>(type, array->GetRecordInfo());
  array->GetItemRaw(nIndex, raw);
  auto as = [&raw]<class T>(T) {
    T v;
    std::memcpy(&v, raw, sizeof v);
    // 64-bit integers beyond 2^53 lose their lowest digits here: 9007199254740993 becomes
    // 9007199254740992.
    return double(v);
  };
  switch (type) {
    case vtInt8: return as(int8_t{});
    case vtInt16: return as(int16_t{});
    case vtInt32: return as(int32_t{});
    case vtInt64: return as(int64_t{});
    case vtUInt8: return as(uint8_t{});
    case vtUInt16: return as(uint16_t{});
    case vtUInt32: return as(uint32_t{});
    case vtUInt64: return as(uint64_t{});
    case vtFloat32: return as(float{});
    default: return as(double{});
  }
}

}  // namespace

// IKXData is a virtual base, so only dynamic_cast can get from it to IKXDataSet; null or an object
// of another kind gives null.
TKXDataPtr AsDataSet(IKXData* element) { return dynamic_cast<IKXDataSet*>(element); }

bool TKXCustomData::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXDataSet::IID) return Answer(static_cast<IKXDataSet*>(this), obj);
  return TInterfacedSimpleHideObject::GetOwnInterface(iid, obj);
}

double TKXDataNumeric::GetValue(int64_t nIndex) {
  const ComPtr<IArrayNew> array = GetArray();
  if (!array) throw EKXDInvalidData();
  // Indices are the array's own, not counted from 0: an array with Low 5 and High 9 accepts 5 to
  // 9.
  if (nIndex < array->GetLow() || nIndex > array->GetHigh())
    throw EKXDIndexOutOfBounds(nIndex, array->GetLow(), array->GetHigh());
  return NumericItem(array.get(), nIndex);
}

bool TKXDataNumeric::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXDataNumeric::IID) return Answer(static_cast<IKXDataNumeric*>(this), obj);
  return TKXCustomData::GetOwnInterface(iid, obj);
}

TKXDataLinear::TKXDataLinear(bool bContinuous) {
  // The array has to exist before SetStart and SetDelta, which do nothing without one.
  SetArray(ComPtr<IArrayNew>(new TKXVirtualArrayLinearFloat64()));
  if (bContinuous) SetFlags(kDataContinuous);
}

double TKXDataLinear::GetValue(int64_t nIndex) {
  if (!FArrayVirtualLinear) throw EKXDInvalidData();
  // Start belongs to index 0, not to the array's Low: Start 2 and Delta 0.5 give 4 at index 4.
  return FArrayVirtualLinear->GetStart() + double(nIndex) * FArrayVirtualLinear->GetDelta();
}

double TKXDataLinear::GetDelta() { return FArrayVirtualLinear ? FArrayVirtualLinear->GetDelta() : 0; }
double TKXDataLinear::GetStart() { return FArrayVirtualLinear ? FArrayVirtualLinear->GetStart() : 0; }

void TKXDataLinear::SetStart(double AStart) {
  if (FArrayVirtualLinear) FArrayVirtualLinear->SetStart(AStart);
}

void TKXDataLinear::SetDelta(double ADelta) {
  if (FArrayVirtualLinear) FArrayVirtualLinear->SetDelta(ADelta);
}

void TKXDataLinear::SetArray(const ComPtr<IArrayNew>& AArray) {
  auto* linear = dynamic_cast<TKXVirtualArrayLinearFloat64*>(AArray.get());
  // Thrown before either field changes, so a refused array leaves the set as it was. A null array
  // is accepted and clears both fields.
  if (AArray && !linear) throw EInvalidCast();
  FArrayVirtualLinear = linear;
  TKXDataNumeric::SetArray(AArray);
}

bool TKXDataLinear::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXDataLinear::IID) return Answer(static_cast<IKXDataLinear*>(this), obj);
  return TKXDataNumeric::GetOwnInterface(iid, obj);
}

bool TKXDataRanged::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXDataRanged::IID) return Answer(static_cast<IKXDataRanged*>(this), obj);
  return TKXDataNumeric::GetOwnInterface(iid, obj);
}

bool TKXCustomDataWrapper::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXDataSet::IID) return Answer(static_cast<IKXDataSet*>(this), obj);
  return TInterfacedSimpleHideObject::GetOwnInterface(iid, obj);
}

TKXDataScaler::TKXDataScaler(const TKXDataPtr& APlainData, double AGain, double AOffset, const QString& AUnit)
    : TKXCustomDataWrapper(APlainData) {
  QString unit = AUnit;
  if (const auto inner = QueryAs<IKXDataScaled>(APlainData)) {
    // Needs the outer gain, so it must run before AGain is overwritten. Inner gain 2 and offset 3
    // under outer gain 10 and offset 1 fold to offset 31 and gain 20: plain 4 gives 111 either
    // way.
    AOffset = AOffset + AGain * inner->GetOffset();
    AGain = AGain * inner->GetGain();
    if (unit == kUnknownUnit) unit = inner->GetUnit();
    FPlainData = inner->GetPlainData();
  }
  FGain = AGain;
  FOffset = AOffset;
  FUnit_ = unit == kUnknownUnit ? GetDataUnit(FPlainData) : unit;
}

double TKXDataScaler::GetValue(int64_t nIndex) {
  const auto numeric = QueryAs<IKXDataNumeric>(FPlainData);
  if (!numeric) throw EIntfCastError();
  return FOffset + FGain * numeric->GetValue(nIndex);
}

bool TKXDataScaler::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXDataScaled::IID) return Answer(static_cast<IKXDataScaled*>(this), obj);
  if (iid == IKXDataNumeric::IID) return Answer(static_cast<IKXDataNumeric*>(this), obj);
  return TKXCustomDataWrapper::GetOwnInterface(iid, obj);
}

TKXDataRangedScaled::TKXDataRangedScaled(const TKXDataPtr& APlainData, double AGain, double AOffset,
                                         const QString& AUnit)
    : TKXDataScaler(APlainData, AGain, AOffset, AUnit) {
  // Asks APlainData, not the folded FPlainData: AGain and AOffset here are still the outer ones,
  // and the range they apply to must already include an inner scaling.
  const auto ranged = QueryAs<IKXDataRanged>(APlainData);
  if (!ranged) throw EIntfCastError();
  FMin = ranged->GetMin() * AGain + AOffset;
  FMax = ranged->GetMax() * AGain + AOffset;
  // A negative gain turns the range round: 0 to 10 with gain -2 and offset 1 gives 1 and -19,
  // stored as -19 to 1.
  if (FMax < FMin) std::swap(FMin, FMax);
}

bool TKXDataRangedScaled::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IKXDataRanged::IID) return Answer(static_cast<IKXDataRanged*>(this), obj);
  return TKXDataScaler::GetOwnInterface(iid, obj);
}
