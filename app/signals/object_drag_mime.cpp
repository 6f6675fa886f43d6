#include "signals/object_drag_mime.h"

TObjectDragMimeData::TObjectDragMimeData(std::shared_ptr<TObjectDrag> drag) : FDrag(std::move(drag)) {
  // The format tells drop targets what the drag carries; the objects stay in this process.
  setData(kMimeType, QByteArray());
}

const TObjectDrag* ObjectDragOf(const QMimeData* mime) {
  const auto* carried = dynamic_cast<const TObjectDragMimeData*>(mime);
  return carried && carried->hasFormat(TObjectDragMimeData::kMimeType) ? &carried->Drag() : nullptr;
}
