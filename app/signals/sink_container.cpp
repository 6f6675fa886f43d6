/*
 * Keeps an ordered list of counted sink references, comparing entries by their ISink pointer.
 */
#include "signals/sink_container.h"

bool TCustomSinkContainer::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISinkContainer::IID) return Provide<ISinkContainer>(this, obj);
  return TInterfacedHideObject::GetOwnInterface(iid, obj);
}

void TCustomSinkContainer::Add(ISink* sink) {
  ComPtr<ISink> entry = QueryAs<ISink>(sink);
  // IndexOfSink refuses duplicates, so indices stay in order of first addition.
  if (entry && IndexOfSink(entry.get()) < 0) FSinkList.push_back(entry);
}

ComPtr<ISink> TCustomSinkContainer::GetSink(int32_t index) {
  if (index < 0 || index >= GetSinkCount()) return nullptr;
  return FSinkList[size_t(index)];
}

int32_t TCustomSinkContainer::IndexOfSink(ISink* sink) {
  // A null sink gives -1, because Add never stores a null entry.
  const ComPtr<ISink> wanted = QueryAs<ISink>(sink);
  for (size_t i = 0; i < FSinkList.size(); ++i)
    if (FSinkList[i].get() == wanted.get()) return int32_t(i);
  return -1;
}
