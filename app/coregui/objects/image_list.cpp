#include "coregui/objects/image_list.h"

TImageList::TImageList(QObject* AOwner) : QObject(AOwner) {}

void TImageList::SetSize(int AWidth, int AHeight) {
  if (AWidth == Width() && AHeight == Height()) return;
  FSize = QSize(AWidth, AHeight);
  FImages.clear();
  Change();
}

namespace {

QImage Fitted(const QImage& Image, const QSize& size) {
  return Image.size() == size ? Image : Image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

int TImageList::Add(const QImage& Image) {
  FImages.append(Fitted(Image, FSize));
  Change();
  return Count() - 1;
}

void TImageList::Replace(int Index, const QImage& Image) {
  if (Index < 0 || Index >= Count()) return;
  FImages[Index] = Fitted(Image, FSize);
  Change();
}

void TImageList::Clear() {
  if (FImages.isEmpty()) return;
  FImages.clear();
  Change();
}

void TImageList::Change() {
  if (OnChange) OnChange(this);
}
