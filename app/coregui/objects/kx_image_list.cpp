/*
 * Turns a size change of an image list into an emptied list and a refill request, and passes one
 * common size on to a set of lists.
 */
#include "coregui/objects/kx_image_list.h"

TKxImageList::TKxImageList(QObject* AOwner) : TImageList(AOwner) {}

void TKxImageList::Change() {
  if (SizeChanged()) {
    // The size is adopted before the handler runs, so a Change raised during the refill finds no
    // difference and does not empty the list again.
    AdoptSize();
    DoReSize();
  }
  TImageList::Change();
}

void TKxImageList::DoReSize() {
  if (OnReSize) OnReSize(this);
}

bool TKxImageList::SizeChanged() const { return Width() != FCurrentSize.width() || Height() != FCurrentSize.height(); }

void TKxImageList::AdoptSize() {
  FCurrentSize = QSize(Width(), Height());
  Clear();
}

TKxImageListList::TKxImageListList(QObject* AOwner) : QObject(AOwner) {}

void TKxImageListList::Add(TKxImageList* AImageList) {
  if (!AImageList) return;
  FImageLists.append(AImageList);
  AImageList->SetSize(Width(), Height());
  // A list added twice is stored twice but connected once; Notification removes both entries.
  if (FImageLists.count(AImageList) == 1)
    connect(AImageList, &QObject::destroyed, this, [this](QObject* gone) { Notification(gone); });
}

void TKxImageListList::Notification(QObject* AComponent) {
  // Only addresses are compared: the list is already being destroyed.
  FImageLists.removeIf([AComponent](TKxImageList* list) { return static_cast<QObject*>(list) == AComponent; });
}

void TKxImageListList::SetSize(int AWidth, int AHeight) {
  // A list resized on its own therefore stays so until the common size really changes.
  if (AWidth == Width() && AHeight == Height()) return;
  FSize = QSize(AWidth, AHeight);
  for (TKxImageList* list : FImageLists) list->SetSize(AWidth, AHeight);
}
