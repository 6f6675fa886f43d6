#include "coregui/uibase/image_list_icon.h"

#include <QPixmap>

#include "coregui/objects/image_list.h"

QIcon ImageListIcon(const TImageList* images, int index) {
  if (!images || index < 0 || index >= images->Count()) return QIcon();
  return QIcon(QPixmap::fromImage(images->Image(index)));
}
