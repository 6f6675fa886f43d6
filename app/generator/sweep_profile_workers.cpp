#include "generator/sweep_profile_workers.h"

#include "arrays/kx_array.h"
#include "data/data_crop.h"
#include "data/data_factory.h"
#include "data/data_flags.h"

#include <algorithm>
#include <cmath>

namespace {

// The profile's own element types are Float32 and Float64.
class EUnsupportedProfileElementType : public EKXDUnsupportedDataType {
 public:
  explicit EUnsupportedProfileElementType(TKXVarType type)
      : EKXDUnsupportedDataType(QStringLiteral("Unsupported data."), type, nullptr, nullptr) {}
};

constexpr int64_t kProfileBlock = 65536;

template <class T>
void FillExponentialProfile(T* values, int64_t count, double start, double stop,
                            const std::function<void()>& cancelCheck) {
  if (count == 1) {
    values[0] = T(start);
    return;
  }
  const double rate = std::log(stop / start) / double(count - 1);
  for (int64_t block = 0; block < count; block += kProfileBlock) {
    if (block > 0 && cancelCheck) cancelCheck();
    const int64_t end = std::min(count, block + kProfileBlock);
    for (int64_t i = block; i < end; ++i) values[i] = T(start * std::exp(double(i) * rate));
  }
}

}  // namespace

void TCustomWorkerSoOnBase::SetBase(const TKXDataPtr& value) {
  if (value == FBase) return;
  FBase = value;
  FPossiblyInStream = false;
}

void TCustomWorkerSoOnBase::CheckBase() const {
  if (FBase && !QueryAs<IKXDataLinear>(FBase)) throw EKXDUnsupportedInputBase();
}

TKXDataPtr TCustomWorkerSoOnBase::BaseOfPiece() const {
  if (FLength <= 0 || !FBase) return FBase;
  return FlaggedPiece(CropData(FBase, FLow, FLength, 0, 0, 0));
}

TKXDataPtr TCustomWorkerSoOnBase::FlaggedPiece(const TKXDataPtr& piece) const {
  const bool continues = FPossiblyInStream && FLow == FLastHigh + 1;
  return ChangeDataFlags(piece, continues ? 0 : kDataContinuation, FExtraFlags, false);
}

void TCustomWorkerSoOnBase::Bookkeeping() {
  FPossiblyInStream = !(FExtraFlags & kDataFinal);
  FLastHigh = FLow + FLength - 1;
}

void TWorkerSoRamp::DoProcess() {
  CheckBase();
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetBase(BaseOfPiece());
  factory->SetLinear(true);
  factory->SetStart(FStart);
  factory->SetDelta(FDelta);
  factory->SetUnit(FUnit);
  factory->SetFlags(kDataContinuous);
  TKXDataPtr result = factory->Build();
  if (FLength > 0) result = FlaggedPiece(result);
  GetOutput(0) = result;
  Bookkeeping();
}

void TWorkerSoExponential::DoProcess() {
  CheckBase();
  if (FElementType != vtFloat32 && FElementType != vtFloat64) throw EUnsupportedProfileElementType(FElementType);
  const TKXDataPtr base = BaseOfPiece();
  const int64_t count = std::max<int64_t>(FLength, 0);
  const ComPtr<IArrayNew> array = TKXArray::Create(FElementType, int32_t(count), FLow);
  void* values = array->GetDataPointer();
  if (FElementType == vtFloat32)
    FillExponentialProfile(static_cast<float*>(values), count, FStart, FStop, FCancelCheck);
  else
    FillExponentialProfile(static_cast<double*>(values), count, FStart, FStop, FCancelCheck);
  array->ReleaseDataPointer();
  const ComPtr<IKXDataFactory> factory = CreateDataFactory(nullptr);
  factory->SetBase(base);
  factory->SetFlags(base ? base->GetFlags() : 0);
  factory->SetNumeric(true);
  factory->SetUnit(FUnit);
  factory->SetArray(array);
  GetOutput(0) = factory->Build();
}
