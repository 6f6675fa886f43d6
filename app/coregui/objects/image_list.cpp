/*
 * Each entry holds either a finished image or a source still to draw it, and Image turns the
 * second into the first on first read. That late drawing sends no change notice.
 */
#include "coregui/objects/image_list.h"

#include "coregui/objects/image_list_source.h"

#include <stdexcept>

TImageList::TImageList(QObject* AOwner) : QObject(AOwner) {}

void TImageList::SetSize(int AWidth, int AHeight) {
  // An unchanged size keeps the images and sends no notice.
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
  FImages.push_back({Fitted(Image, FSize), nullptr, 0});
  Change();
  return Count() - 1;
}

void TImageList::AddDeferred(int ACount, std::shared_ptr<const TImageListSource> Source) {
  if (ACount <= 0 || !Source) return;
  FImages.reserve(FImages.size() + size_t(ACount));
  // Source counts from 0 within its batch: three images added to a list of five sit at 5 to 7 and
  // ask for 0 to 2.
  for (int i = 0; i < ACount; ++i) FImages.push_back({QImage(), Source, i});
  Change();
}

const QImage& TImageList::Image(int Index) const {
  if (Index < 0 || Index >= Count()) throw std::out_of_range("image index out of range");
  TEntry& entry = FImages[size_t(Index)];
  if (entry.source) {
    entry.image = Fitted(entry.source->Image(entry.sourceIndex), FSize);
    // Released only after the drawing succeeded; if the source throws, the entry stays deferred
    // and the next read tries again.
    entry.source.reset();
  }
  return entry.image;
}

void TImageList::Replace(int Index, const QImage& Image) {
  if (Index < 0 || Index >= Count()) return;
  FImages[size_t(Index)] = {Fitted(Image, FSize), nullptr, 0};
  Change();
}

void TImageList::Clear() {
  if (FImages.empty()) return;
  FImages.clear();
  Change();
}

void TImageList::Change() {
  if (OnChange) OnChange(this);
}
