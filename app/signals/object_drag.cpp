#include "signals/object_drag.h"

void TObjectDrag::AddObject(IInterface* object) {
  if (object) FObjects.append(ComPtr<IInterface>(object));
}

ComPtr<IInterface> TObjectDrag::GetObject(int32_t index) const {
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return FObjects[index];
}
