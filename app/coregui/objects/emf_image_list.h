#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An image list drawn from vector resources at its own size, one image per resource name in
// order; a handler may recolour each resource's bytes before it is drawn.

#include "coregui/objects/kx_image_list.h"

#include <QByteArray>
#include <QStringList>
#include <functional>

class TEMFImageList : public TKxImageList {
 public:
  explicit TEMFImageList(QObject* AOwner = nullptr);

  const QStringList& ResourceNames() const { return FResourceNames; }
  // Reloads the list.
  void SetResourceNames(const QStringList& Names);
  // Redraws one image in place; an index outside the list does nothing.
  void Refresh(int nIndex);

  std::function<void(TEMFImageList* Sender, int nIndex, QByteArray& EMFStream)> OnBeforeLoadEMF;

 protected:
  void DoReSize() override;
  virtual void DoBeforeLoadEMF(int nIndex, QByteArray& EMFStream);

 private:
  void ReloadImages();
  QImage DrawImage(int nIndex);

  QStringList FResourceNames;
};
