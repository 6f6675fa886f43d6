#include "coregui/uibase/progress_stack.h"

#include "core/objects/exception.h"

#include <algorithm>

namespace {
IInterface* StackedIdentity(IProgress* progress) { return static_cast<IInterface*>(progress); }
}  // namespace

void TProgressStack::Push(IProgress* AProgress) {
  if (!AProgress) return;
  if (!Holds(StackedIdentity(AProgress))) {
    _AddRef();
    AProgress->RegisterOnDestroy(TINotifyEvent::Bind(this, &TProgressStack::ProgressDestroyed));
  }
  FList.push_back(StackedIdentity(AProgress));
}

ComPtr<IProgress> TProgressStack::Pop() {
  if (FList.empty()) throw EListError(QStringLiteral("List index out of bounds (-1)"));
  const ComPtr<IProgressStack> keep(this);
  ComPtr<IProgress> top = Peek();
  FList.pop_back();
  if (!Holds(StackedIdentity(top.get()))) Release(top.get());
  return top;
}

ComPtr<IProgress> TProgressStack::Peek() { return FList.empty() ? nullptr : QueryAs<IProgress>(FList.back()); }

void TProgressStack::Remove(IProgress* AProgress) {
  if (!AProgress) return;
  const auto removed = std::erase(FList, StackedIdentity(AProgress));
  if (removed > 0) Release(AProgress);
}

bool TProgressStack::Holds(IInterface* AIdentity) const {
  return std::find(FList.begin(), FList.end(), AIdentity) != FList.end();
}

void TProgressStack::Release(IProgress* AProgress) {
  AProgress->UnregisterOnDestroy(TINotifyEvent::Bind(this, &TProgressStack::ProgressDestroyed));
  _Release();
}

void TProgressStack::ProgressDestroyed(IInterface* ASender) {
  if (ComPtr<IProgress> progress = QueryAs<IProgress>(ASender)) Remove(progress.get());
}

bool TProgressStack::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid != IProgressStack::IID) return TInterfacedObject::GetOwnInterface(iid, obj);
  *obj = static_cast<IProgressStack*>(this);
  _AddRef();
  return true;
}
