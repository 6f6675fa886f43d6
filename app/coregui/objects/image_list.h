#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// An image list: images of one size, kept in order, with a change notification that runs on
// every change, size changes included. A change of size empties the list, since its images
// were made for the old size. Images may be added as a batch that is drawn image by image when
// first asked for.

#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>
#include <memory>
#include <vector>

class TImageListSource;

class TImageList : public QObject {
 public:
  explicit TImageList(QObject* AOwner = nullptr);

  int Width() const { return FSize.width(); }
  int Height() const { return FSize.height(); }
  void SetWidth(int AWidth) { SetSize(AWidth, Height()); }
  void SetHeight(int AHeight) { SetSize(Width(), AHeight); }
  void SetSize(int AWidth, int AHeight);

  int Count() const { return static_cast<int>(FImages.size()); }
  // The image is scaled to the list's size; the index of the new image.
  int Add(const QImage& Image);
  // Appends ACount images that Source draws, each when first asked for and scaled as Add; one
  // change notice for the whole batch.
  void AddDeferred(int ACount, std::shared_ptr<const TImageListSource> Source);
  // An index outside the list throws std::out_of_range.
  const QImage& Image(int Index) const;
  // Scaled as Add; an index outside the list does nothing.
  void Replace(int Index, const QImage& Image);
  void Clear();

  std::function<void(TImageList* Sender)> OnChange;

 protected:
  virtual void Change();

 private:
  struct TEntry {
    QImage image;
    // Set while the image is still to be drawn.
    std::shared_ptr<const TImageListSource> source;
    int sourceIndex = 0;
  };

  QSize FSize{16, 16};
  // Drawn on first read, hence mutable.
  mutable std::vector<TEntry> FImages;
};
