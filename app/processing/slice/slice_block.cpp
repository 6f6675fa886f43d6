#include "processing/slice/slice_block.h"

#include "processing/slice/slice_worker.h"

namespace {
constexpr uint32_t kTextName = 1049361, kTextDescription = 1049587;
constexpr int32_t kHelpContext = 1442, kImageIndex = 312;
}  // namespace

TIOSlice::TIOSlice(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerSlice>()); }),
      FWorkerSlice(static_cast<TWorkerSlice*>(Worker())) {
  SetNameID(kTextName);
  SetDescriptionID(kTextDescription);
  SetHelpContext(kHelpContext);
  FImageIndex = kImageIndex;
}

bool TIOSlice::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISlice::IID) {
    *obj = static_cast<ISlice*>(this);
    _AddRef();
    return true;
  }
  return TCustomWorkerSISO::GetOwnInterface(iid, obj);
}

TKXDataPtr TIOSlice::GetRange() { return FWorkerSlice->GetRange(); }

void TIOSlice::SetRange(const TKXDataPtr& AValue) { FWorkerSlice->SetRange(AValue); }
