#include "processing/slice/slice_block.h"

#include "core/resources/text_ids.h"
#include "processing/slice/slice_worker.h"

namespace {
constexpr int32_t kSliceHelpContext = 1442, kSliceImageIndex = 312;
}  // namespace

TIOSlice::TIOSlice(IInterface* controller)
    : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerSlice>()); }),
      FWorkerSlice(static_cast<TWorkerSlice*>(Worker())) {
  SetNameID(KXID_SLICE);
  SetDescriptionID(KXID_CUTS_THE_INPUT_SIGNAL_INTO);
  SetHelpContext(kSliceHelpContext);
  FImageIndex = kSliceImageIndex;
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
