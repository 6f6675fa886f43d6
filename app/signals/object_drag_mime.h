#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An object drag carried by a Qt drag: the drag source puts the dragged signal objects in this
// MIME data, drop targets read them back in their drag events. Only drags started inside this
// program carry objects; anything else offers none.

#include "signals/object_drag.h"

#include <QMimeData>

#include <memory>

class TObjectDragMimeData : public QMimeData {
 public:
  static inline const QString kMimeType = QStringLiteral("application/x-lumetra-object-drag");

  explicit TObjectDragMimeData(std::shared_ptr<TObjectDrag> drag);
  const TObjectDrag& Drag() const { return *FDrag; }

 private:
  std::shared_ptr<TObjectDrag> FDrag;
};

// The objects of a drag; null when the data comes from elsewhere.
const TObjectDrag* ObjectDragOf(const QMimeData* mime);
