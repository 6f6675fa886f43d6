#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Toolbar items: actions that a toolbar shows on tool buttons of their own. A button never
// becomes narrower than the widest caption it has shown, unless its item allows shrinking, so a
// changing value does not make the toolbar jump. An item with a menu drops it down on a click,
// or, as a drop-down combo, runs on a click and drops the menu down from its arrow. In a menu an
// item is a plain entry.

#include <QToolButton>
#include <QWidgetAction>

class QToolBar;
class TImageList;

// Whether a button follows its toolbar's style or always shows its image beside its caption.
enum class TTBItemDisplayMode : uint8_t { nbdmDefault, nbdmImageAndText };
// Where a caption sits on a button wider than the caption.
enum class TTBItemAlignment : uint8_t { taCenter, taLeftJustify };

// Remembers the widest width seen so far and raises narrower sizes to it.
class TNoShrinkWidth {
 public:
  QSize Apply(QSize size) const;

 private:
  mutable int FMaxWidth = 0;
};

class TToolbarItem;

class TToolbarItemButton : public QToolButton {
  Q_OBJECT

 public:
  TToolbarItemButton(QWidget* parent, const TToolbarItem* item);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const TToolbarItem* FItem;
  TNoShrinkWidth FWidth;
};

class TToolbarItem : public QWidgetAction {
  Q_OBJECT

 public:
  explicit TToolbarItem(QObject* AOwner = nullptr);

  bool AllowShrinking() const { return FAllowShrinking; }
  void SetAllowShrinking(bool value) { FAllowShrinking = value; }
  // The icon is image ImageIndex of Images; none without a list or for an index outside it.
  int ImageIndex() const { return FImageIndex; }
  void SetImageIndex(int value);
  void SetImages(const TImageList* images);
  const TImageList* Images() const { return FImages; }
  TTBItemDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TTBItemDisplayMode value);
  TTBItemAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TTBItemAlignment value);
  // The narrowest the button becomes, in pixels.
  int MinWidth() const { return FMinWidth; }
  void SetMinWidth(int value);
  // The item's button on the toolbar, null when it is not there.
  QToolButton* ButtonOn(QToolBar* toolbar) const;

 protected:
  QWidget* createWidget(QWidget* parent) override;
  // Makes the icon from the image; items that draw over their image replace it.
  virtual void UpdateIcon();

 private:
  void UpdateButtonStyles();
  void UpdateButtonSizes();

  bool FAllowShrinking = false;
  int FImageIndex = -1;
  const TImageList* FImages = nullptr;
  TTBItemDisplayMode FDisplayMode = TTBItemDisplayMode::nbdmDefault;
  TTBItemAlignment FAlignment = TTBItemAlignment::taCenter;
  int FMinWidth = 0;
};
