#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Icons are drawn at one size chosen in the settings and rebuilt when it changes: an image list
// that notices a change of its size, empties itself and asks its owner to fill it again, a set
// of such lists kept at one common size, and the source of one icon at any size.

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

#include "coregui/objects/image_list.h"

class TKxImageList : public TImageList {
 public:
  explicit TKxImageList(QObject* AOwner = nullptr);

  // Runs on an empty list at the new size, so the handler refills it.
  std::function<void(TKxImageList* Sender)> OnReSize;

 protected:
  void Change() override;
  virtual void DoReSize();
  virtual bool SizeChanged() const;
  // Records the new size and removes all images.
  virtual void AdoptSize();
  // The size the images were last made for.
  QSize CurrentSize() const { return FCurrentSize; }

 private:
  QSize FCurrentSize{16, 16};
};

// Keeps its image lists at one size; it never owns them, and a destroyed list leaves it.
class TKxImageListList : public QObject {
 public:
  explicit TKxImageListList(QObject* AOwner = nullptr);

  void Add(TKxImageList* AImageList);
  int Count() const { return static_cast<int>(FImageLists.size()); }
  TKxImageList* ImageList(int Index) const { return FImageLists.at(Index); }

  int Width() const { return FSize.width(); }
  int Height() const { return FSize.height(); }
  void SetSize(int AWidth, int AHeight);
  void SetWidth(int AWidth) { SetSize(AWidth, Height()); }
  void SetHeight(int AHeight) { SetSize(Width(), AHeight); }

 private:
  void Notification(QObject* AComponent);

  QList<TKxImageList*> FImageLists;
  QSize FSize{16, 16};
};

// The source of one icon at any asked size.
class TCustomImageGenerator {
 public:
  virtual ~TCustomImageGenerator() = default;
  QString ID() const { return GetID(); }
  // A new image of that size, owned by the caller.
  virtual QImage GetImage(int nWidth, int nHeight) = 0;

 protected:
  virtual QString GetID() const = 0;
};
