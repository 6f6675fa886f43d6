#include "coregui/uibase/progress_object.h"

#include "core/objects/exception.h"

#include <cmath>

namespace {
IInterface* ProgressIdentity(IProgress* progress) { return progress ? static_cast<IInterface*>(progress) : nullptr; }
}  // namespace

void TProgress::SetParent(IProgress* AParent) {
  if (ProgressIdentity(AParent) == ProgressIdentity(FParent.get())) return;
  if (ComPtr<IProgress> old = std::move(FParent)) old->ExtractChildProgress(this);
  FParent = AParent;
  if (FParent) FParent->AddChildProgress(this);
}

void TProgress::SetCaption(const QString& ACaption) {
  if (ACaption == FCaption) return;
  FCaption = ACaption;
  FOnCaptionChangedList.Call(Self());
}

void TProgress::SetValue(double& AField, double AValue, const TProgressHandlerList<TINotifyEvent>& AHandlers) {
  if (AField == AValue && !std::isnan(AValue)) return;
  AField = AValue;
  AHandlers.Call(Self());
}

ComPtr<IProgress> TProgress::GetChildProgressItems(int32_t AIndex) {
  if (!FChildProgressList) throw EListError(QStringLiteral("TProgress.GetChildProgressItems"));
  if (AIndex < 0 || AIndex >= int32_t(FChildProgressList->size()))
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return QueryAs<IProgress>((*FChildProgressList)[size_t(AIndex)]);
}

int32_t TProgress::GetChildProgressCount() { return FChildProgressList ? int32_t(FChildProgressList->size()) : 0; }

void TProgress::AddChildProgress(IProgress* AChildProgress) {
  if (!FChildProgressList) FChildProgressList = std::make_unique<std::vector<IInterface*>>();
  FChildProgressList->push_back(ProgressIdentity(AChildProgress));
  FOnAddChildProgressList.Call(Self(), ProgressIdentity(AChildProgress));
}

void TProgress::ExtractChildProgress(IProgress* AChildProgress) {
  IInterface* child = ProgressIdentity(AChildProgress);
  // Out of the list first, so that handlers see the parent without it.
  if (FChildProgressList)
    if (auto it = std::find(FChildProgressList->begin(), FChildProgressList->end(), child);
        it != FChildProgressList->end())
      FChildProgressList->erase(it);
  FOnExtractChildProgressList.Call(Self(), child);
}

bool TProgress::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid != IProgress::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
  *obj = static_cast<IProgress*>(this);
  _AddRef();
  return true;
}

bool TProgress::BeforeDestruction() {
  if (FDestroying) return false;
  FDestroying = true;
  IncrementRef();  // handlers may count the sender without destroying it a second time
  SetParent(nullptr);
  FOnDestroyList.Call(Self());
  DecrementRef();
  return true;
}
