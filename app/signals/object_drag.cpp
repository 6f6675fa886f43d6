/*
 * Collects dragged objects in the order added, duplicates included; GetObject checks the index
 * first, so -1 or the count gives null.
 */
#include "signals/object_drag.h"

void TObjectDrag::AddObject(IInterface* object) {
  if (object) FObjects.append(ComPtr<IInterface>(object));
}

void TObjectDrag::AddObjects(const TInterfaceList& objects) {
  for (const ComPtr<IInterface>& object : objects) FObjects.append(object);
}

ComPtr<IInterface> TObjectDrag::GetObject(int32_t index) const {
  if (index < 0 || index >= GetObjectCount()) return nullptr;
  return FObjects[index];
}
