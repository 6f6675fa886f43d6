#pragma once
// An image list: images of one size, kept in order, with a change notification that runs on
// every change, size changes included. A change of size empties the list, since its images
// were made for the old size.

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <functional>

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
  const QImage& Image(int Index) const { return FImages.at(Index); }
  // Scaled as Add; an index outside the list does nothing.
  void Replace(int Index, const QImage& Image);
  void Clear();

  std::function<void(TImageList* Sender)> OnChange;

 protected:
  virtual void Change();

 private:
  QSize FSize{16, 16};
  QList<QImage> FImages;
};
