/*
 * Keeps image i drawn from resource name i: a new name list or a new size redraws everything,
 * Refresh a single image. Each drawing loads the resource bytes again and passes them through the
 * handler.
 */
#include "coregui/objects/emf_image_list.h"

#include "coregui/objects/vector_icons.h"

TEMFImageList::TEMFImageList(QObject* AOwner) : TKxImageList(AOwner) {}

void TEMFImageList::SetResourceNames(const QStringList& Names) {
  FResourceNames = Names;
  ReloadImages();
}

void TEMFImageList::DoReSize() {
  // Redrawn at the new size before the base class does its own resize work.
  ReloadImages();
  TKxImageList::DoReSize();
}

void TEMFImageList::DoBeforeLoadEMF(int nIndex, QByteArray& EMFStream) {
  if (OnBeforeLoadEMF) OnBeforeLoadEMF(this, nIndex, EMFStream);
}

QImage TEMFImageList::DrawImage(int nIndex) {
  QByteArray stream = LoadEMFResource(FResourceNames.at(nIndex));
  DoBeforeLoadEMF(nIndex, stream);
  return RenderMetafile(stream, Width(), Height());
}

void TEMFImageList::ReloadImages() {
  Clear();
  for (int i = 0; i < FResourceNames.size(); ++i) Add(DrawImage(i));
}

void TEMFImageList::Refresh(int nIndex) {
  if (nIndex < 0 || nIndex >= Count() || nIndex >= FResourceNames.size()) return;
  Replace(nIndex, DrawImage(nIndex));
}
