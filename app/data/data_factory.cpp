/*
 * Changes a data set by copying: the constructor unpacks a set into loose fields, setters edit
 * those, and Build assembles a new object from them. A scaler and a gain/offset view met on the
 * way in are merged into one gain and offset, so FArray_, FMin and FMax hold unscaled values until
 * Build applies the pair again. Setters pull dependent switches along, and SetArray resets the
 * linear switch to suit the new array, so a start or step has to be set after the array.
 */
#include "data/data_factory.h"

#include "data/array_services.h"
#include "data/data_queries.h"
#include "data/virtual_linear_array.h"

#include <utility>

using namespace data_arrays;

namespace {

class TKXDataFactory final : public TInterfacedObject, public virtual IKXDataFactory {
 public:
  TKXDataFactory(const TKXDataPtr& AData, bool bWithScalerSupport);

  TKXDataPtr GetBase() override { return FBase; }
  uint32_t GetFlags() override { return FFlags; }
  int64_t GetTimeStamp() override { return FTimeStamp; }
  bool GetImplicit() override { return FImplicit; }
  bool GetExplicit() override { return FExplicit; }
  ComPtr<IArrayNew> GetArray() override { return FArray_; }
  bool GetNumeric() override { return FNumeric; }
  QString GetUnit() override { return FUnit; }
  double GetResolution() override { return FResolution; }
  bool GetLinear() override { return FLinear; }
  double GetStart() override { return FStart; }
  double GetDelta() override { return FDelta; }
  bool GetRanged() override { return FRanged; }
  double GetMin() override { return FMin; }
  double GetMax() override { return FMax; }
  bool GetIsScaled() override { return FGain != 1 || FOffset != 0; }
  double GetGain() override { return FGain; }
  double GetOffset() override { return FOffset; }
  QString GetScaledUnit() override { return FScaledUnit; }

  void SetBase(const TKXDataPtr& ABase) override { FBase = ABase; }
  void SetFlags(uint32_t AFlags) override { FFlags = AFlags; }
  void SetTimeStamp(int64_t ATimeStamp) override { FTimeStamp = ATimeStamp; }
  // A linear set counts as implicit, so dropping this switch drops FLinear too; the early return
  // ends the mutual calls with SetLinear.
  void SetImplicit(bool AValue) override {
    if (FImplicit == AValue) return;
    FImplicit = AValue;
    if (!AValue) SetLinear(false);
  }
  void SetExplicit(bool AValue) override { FExplicit = AValue; }
  void SetArray(const ComPtr<IArrayNew>& AArray) override {
    SetExplicit(bool(AArray));
    // A numeric array makes the set numeric; any other array leaves the switch as it was.
    if (AArray) {
      const TKXVarType t = AArray->GetElementType();
      if (t >= vtInt8 && t <= vtFloat64) SetNumeric(true);
    }
    // Both switches follow the new array in either direction: a null or non-linear array turns
    // FLinear off, while FStart and FDelta keep their numbers.
    SetImplicit(bool(QueryAs<IKXArrayImplicit>(AArray)));
    SetLinear(bool(QueryAs<IKXArrayLinear>(AArray)));
    FArray_ = AArray;
    // The remembered view belongs to the old array and must not be put back by Build.
    FArrayWrapped.reset();
  }
  void SetNumeric(bool AValue) override { FNumeric = AValue; }
  void SetUnit(const QString& AUnit) override {
    SetNumeric(true);
    FUnit = AUnit;
  }
  void SetResolution(double AResolution) override {
    SetNumeric(true);
    FResolution = AResolution;
  }
  void SetLinear(bool AValue) override {
    if (FLinear == AValue) return;
    FLinear = AValue;
    if (AValue) {
      SetImplicit(true);
      SetNumeric(true);
    }
  }
  void SetStart(double AStart) override {
    SetLinear(true);
    FStart = AStart;
  }
  void SetDelta(double ADelta) override {
    SetLinear(true);
    FDelta = ADelta;
  }
  void SetRanged(bool AValue) override {
    if (FRanged == AValue) return;
    FRanged = AValue;
    if (AValue) SetNumeric(true);
  }
  void SetMin(double AMin) override {
    SetRanged(true);
    FMin = AMin;
  }
  void SetMax(double AMax) override {
    SetRanged(true);
    FMax = AMax;
  }
  // True changes nothing, since scaling arises from setting a gain or offset.
  void SetIsScaled(bool AValue) override {
    if (AValue) return;
    FGain = 1;
    FOffset = 0;
  }
  void SetGain(double AGain) override { FGain = AGain; }
  void SetOffset(double AOffset) override { FOffset = AOffset; }
  void SetScaledUnit(const QString& AUnit) override { FScaledUnit = AUnit; }

  TKXDataPtr Build() override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid != IKXDataFactory::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
    *obj = static_cast<IKXDataFactory*>(this);
    _AddRef();
    return true;
  }

 private:
  ComPtr<TKXCustomData> BuildLinear(const QString& unit);

  TKXDataPtr FBase;
  uint32_t FFlags = 0;
  int64_t FTimeStamp = 0;
  bool FImplicit = false;
  bool FExplicit = false;
  ComPtr<IArrayNew> FArray_;
  ComPtr<IArrayNew> FArrayWrapped;
  bool FNumeric = false;
  QString FUnit = kUnknownUnit;
  double FResolution = 0;
  bool FLinear = false;
  double FStart = 0;
  double FDelta = 1;
  bool FRanged = false;
  double FMin = 0;
  double FMax = 0;
  double FGain = 1;
  double FOffset = 0;
  QString FScaledUnit = kUnknownUnit;
};

TKXDataFactory::TKXDataFactory(const TKXDataPtr& AData, bool bWithScalerSupport) {
  if (!AData) return;
  TKXDataPtr data = AData;
  if (bWithScalerSupport) {
    if (const auto scaled = QueryAs<IKXDataScaled>(data)) {
      FGain = scaled->GetGain();
      FOffset = scaled->GetOffset();
      FScaledUnit = scaled->GetUnit();
      data = scaled->GetPlainData();
      if (!data) return;
    }
  }
  FBase = data->GetBase();
  FFlags = data->GetFlags();
  FTimeStamp = data->GetTimeStamp();
  FImplicit = true;
  FExplicit = true;
  FArray_ = data->GetArray();
  if (const auto numeric = QueryAs<IKXDataNumeric>(data)) {
    FNumeric = true;
    FUnit = numeric->GetUnit();
    FResolution = numeric->GetResolution();
  } else if (FArray_ && FArray_->GetElementType() == vtIKXData) {
    FUnit = GetDataUnit(data);
  }
  if (const auto linear = QueryAs<IKXDataLinear>(data)) {
    FLinear = true;
    FStart = linear->GetStart();
    FDelta = linear->GetDelta();
  }
  const auto view = QueryAs<IArrayNewGainOffset>(FArray_);
  if (const auto ranged = QueryAs<IKXDataRanged>(data)) {
    FRanged = true;
    FMin = ranged->GetMin();
    FMax = ranged->GetMax();
    if (view) {
      const double gv = view->GetGain();
      const double ov = view->GetOffset();
      if (gv != 0) {
        // The range describes the view's values, but FArray_ will hold the source's, so the view
        // is undone: with gain 2 and offset 1, 5..9 becomes 2..4, and Build turns it back into
        // 5..9.
        FMin = (FMin - ov) / gv;
        FMax = (FMax - ov) / gv;
      } else {
        // A gain of 0 cannot be inverted, so the range is given up.
        FMin = FMax = 0;
        FRanged = false;
      }
    }
  }
  if (view) {
    FArrayWrapped = FArray_;
    FArray_ = view->GetSource();
    // The offset is worked out first because it needs the gain of the scaler alone. Scaler 3x + 1
    // over view 2x + 5 gives 3(2x + 5) + 1, so offset 16 and gain 6.
    FOffset = FOffset + FGain * view->GetOffset();
    FGain = FGain * view->GetGain();
  }
}

// Without an array, or with scaling to absorb, the axis is made from FStart and FDelta; an
// unscaled array is taken over as it is and the two fields are not read, so a new start or step
// needs SetArray(nullptr) first.
ComPtr<TKXCustomData> TKXDataFactory::BuildLinear(const QString& unit) {
  const auto set = NewData<TKXDataLinear>(true);
  if (!FArray_ || FGain != 1 || FOffset != 0) {
    if (FDelta == 0) throw Exception(QStringLiteral("TKXDataFactory: KXDataLinear.Delta may not be 0!"));
    // Gain 2 and offset 1 turn start 10, step 0.5 into start 21, step 1: index 4 held 12 and now
    // holds 25, which is 2 * 12 + 1.
    set->SetStart(FGain * FStart + FOffset);
    set->SetDelta(FGain * FDelta);
    // The samples of the old array keep their indexes: index i now holds the scaled old value.
    if (FArray_) set->SetArray(set->GetArray()->SliceFromTo(FArray_->GetLow(), FArray_->GetHigh()));
    // The scaling now sits in the axis; left in the fields, it would be applied a second time by
    // Build.
    FGain = 1;
    FOffset = 0;
  } else {
    set->SetArray(FArray_);
  }
  set->SetUnit(unit);
  set->SetResolution(FResolution);
  return set;
}

// FNumeric, FLinear and FRanged choose the class, and a range outranks linearity: a numeric set
// with both becomes a ranged one over the same array.
TKXDataPtr TKXDataFactory::Build() {
  const QString unit = FScaledUnit != kUnknownUnit ? FScaledUnit : FUnit;
  ComPtr<TKXCustomData> set;
  if (FNumeric && FLinear && !FRanged) {
    set = BuildLinear(unit);
  } else if (FNumeric) {
    ComPtr<TKXDataNumeric> numeric;
    if (FRanged) {
      const auto ranged = NewData<TKXDataRanged>();
      double lo = FMin * FGain + FOffset;
      double hi = FMax * FGain + FOffset;
      // A negative gain turns the range round: 2..4 with gain -1 gives -2 and -4, stored as
      // -4..-2.
      if (lo > hi) std::swap(lo, hi);
      ranged->SetMin(lo);
      ranged->SetMax(hi);
      numeric = ranged;
    } else {
      numeric = NewData<TKXDataNumeric>();
    }
    numeric->SetUnit(unit);
    numeric->SetResolution(FResolution);
    numeric->SetArray(FArray_);
    set = numeric;
  } else if (!FRanged) {
    set = NewData<TKXCustomData>();
    set->SetArray(FArray_);
  } else {
    return {};
  }
  set->SetBase(FBase);
  set->SetFlags(FFlags);
  set->SetTimeStamp(FTimeStamp);
  if (FGain == 1 && FOffset == 0) return set;
  // Only number and index samples can be seen through a gain/offset view; nested data and sets
  // without samples keep their scaling in a scaler instead.
  const ComPtr<IArrayNew> array = set->GetArray();
  const TKXVarType type = array ? array->GetElementType() : vtUndefined;
  if (type < vtInt8 || type > vtIndexFloat64) return NewData<TKXDataScaler>(set, FGain, FOffset, FScaledUnit);
  // The view found by the constructor is reused if the total scaling is still exactly its own,
  // which saves making another one.
  const auto wrapped = QueryAs<IArrayNewGainOffset>(FArrayWrapped);
  if (wrapped && wrapped->GetGain() == FGain && wrapped->GetOffset() == FOffset)
    set->SetArray(FArrayWrapped);
  else
    set->SetArray(ApplyGainOffset(set->GetArray().get(), FGain, FOffset, true));
  return set;
}

}  // namespace

ComPtr<IKXDataFactory> CreateDataFactory(const TKXDataPtr& AData, bool bWithScalerSupport) {
  return ComPtr<IKXDataFactory>(NewObject<TKXDataFactory>(AData, bWithScalerSupport));
}

ComPtr<IKXDataFactory> CreateDataFactory(const TKXDataPtr& AData) { return CreateDataFactory(AData, true); }
