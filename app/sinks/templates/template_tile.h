#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A tile of the template window: one entry of the quick setup index with its picture and title,
// drawn as an arrow for a folder and as a box for a template.

#include "sinks/templates/file_index_item.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QLabel;

class TUserControl : public QWidget {
 public:
  explicit TUserControl(QWidget* parent);

  bool Selected() const { return FSelected; }
  // Becoming selected fires OnSelect.
  void SetSelected(bool value);
  QString Title() const;
  void SetTitle(const QString& value);
  void SetPicture(const QImage& image);
  bool HasPicture() const;
  bool IsCategory() const { return FIsCategory; }
  void SetIsCategory(bool value);
  const IKXFileIndexItem& Item() const { return FItem; }
  void SetItem(IKXFileIndexItem value) { FItem = std::move(value); }

  // Takes the focus, selects itself, then fires OnClick.
  void Click();
  void Select() { SetSelected(true); }

  std::function<void(TUserControl*)> OnSelect;
  std::function<void(TUserControl*)> OnEnter;
  std::function<void(TUserControl*)> OnDoubleClick;
  // Sets the key to 0 when it consumed it.
  std::function<void(TUserControl*, int& key)> OnKeyDown;

  // Sizes are designed for 96 pixels per inch; the tile starts at the screen's.
  // The tile's width at 96 pixels per inch, by which the template window sizes its columns.
  static constexpr int kTileWidth = 175;
  int32_t PixelsPerInch() const { return FPixelsPerInch; }
  void ScaleForPPI(int32_t ppi);
  int Scaled(int value) const;

  QLabel* TitleLabel() const { return FTitle; }
  QLabel* PictureLabel() const { return FPicture; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void ShowPicture();

  IKXFileIndexItem FItem;
  bool FHighLight = false;
  bool FSelected = false;
  bool FIsCategory = false;
  int32_t FPixelsPerInch;
  QImage FImage;  // unscaled, for a change of pixels per inch
  QLabel* FTitle;
  QLabel* FPicture;
};
