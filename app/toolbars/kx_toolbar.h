#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The toolbars of instrument docks: each shows the items of its own container, has a tag and a
// place in its dock (row, and position within the row), and shows text at a font size given in
// percent. Drag toolbars also report mouse presses over their items and start object drags.

#include <QPoint>
#include <QToolBar>

#include <functional>
#include <memory>

class TObjectDrag;
class TTBItemContainer;

class TKxSpTBXToolbar : public QToolBar {
  Q_OBJECT

 public:
  explicit TKxSpTBXToolbar(QWidget* parent = nullptr);

  TTBItemContainer& Items() const { return *FItems; }
  // The item under a global position; null when there is none.
  QAction* ItemAt(const QPoint& globalPos) const;

  int32_t Tag() const { return FTag; }
  void SetTag(int32_t tag) { FTag = tag; }
  int32_t DockRow() const { return FDockRow; }
  int32_t DockPos() const { return FDockPos; }
  void SetDockRow(int32_t row);
  void SetDockPos(int32_t position);

  // Updates bracket changes of items, place and size so that the dock lays out once.
  void BeginUpdate();
  void EndUpdate();

  // A click with any mouse button on an item counts as one with the left button.
  bool AlwaysLeftClick() const { return FAlwaysLeftClick; }
  void SetAlwaysLeftClick(bool value) { FAlwaysLeftClick = value; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // While a press or release of another button goes to an item again as one of the left button.
  bool ResendingAsLeft() const { return FResendingAsLeft; }

 private:
  void PlaceChanged();
  bool ResendAsLeft(QObject* watched, QEvent* event);

  TTBItemContainer* FItems;
  int32_t FTag = 0;
  int32_t FDockRow = 0;
  int32_t FDockPos = 0;
  int32_t FUpdateCount = 0;
  bool FAlwaysLeftClick = false;
  bool FResendingAsLeft = false;
};

class TDragToolBar : public TKxSpTBXToolbar {
  Q_OBJECT

 public:
  // True when the press is taken: no item sees it, and the left button may start a drag.
  using TMouseDownEvent = std::function<bool(TDragToolBar* sender, Qt::MouseButton button, const QPoint& globalPos)>;
  // The objects to drag; none: no drag.
  using TStartDragEvent = std::function<std::shared_ptr<TObjectDrag>(TDragToolBar* sender)>;
  // moved: the mouse went further than the drag distance, so the objects were dragged; otherwise
  // the press ended as a click.
  using TEndDragEvent = std::function<void(TDragToolBar* sender, bool moved)>;

  explicit TDragToolBar(QWidget* parent = nullptr);

  TMouseDownEvent OnMouseDownEx;
  TStartDragEvent OnStartDrag;
  TEndDragEvent OnEndDrag;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool MousePressed(QMouseEvent* event);
  void StartDrag();

  bool FPressed = false;
  QPoint FPressPos;
};
