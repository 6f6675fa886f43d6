#include "coregui/objects/image_list.h"

TImageList::TImageList(QObject* AOwner) : QObject(AOwner) {}

void TImageList::SetSize(int AWidth, int AHeight) {
  if (AWidth == Width() && AHeight == Height()) return;
  FSize = QSize(AWidth, AHeight);
  FImages.clear();
  Change();
}

int TImageList::Add(const QImage& Image) {
  FImages.append(Image.size() == FSize ? Image : Image.scaled(FSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  Change();
  return Count() - 1;
}

void TImageList::Clear() {
  if (FImages.isEmpty()) return;
  FImages.clear();
  Change();
}

void TImageList::Change() {
  if (OnChange) OnChange(this);
}
