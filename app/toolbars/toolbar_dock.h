#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A dock that places its toolbars in rows: row by row from the top, each row as high as its
// highest toolbar; within a row the toolbars stand in the order of their positions, each at its
// position in pixels or right of the one before it, and pushed left where the row ends, so
// positions from 10000 on stand at the right end.

#include <QWidget>

#include <functional>

class QMenu;
class TKxSpTBXToolbar;

class TSpTBXDock : public QWidget {
  Q_OBJECT

 public:
  explicit TSpTBXDock(QWidget* parent = nullptr);

  // The toolbars of the dock, hidden ones included, in child order.
  QList<TKxSpTBXToolbar*> Toolbars() const;
  // The sum of the heights of the rows, each as high as its highest shown toolbar; rows without
  // a shown toolbar take no room.
  int32_t RowsHeight() const;

  void SetPopupMenu(QMenu* menu) { FPopupMenu = menu; }
  // The dock that opened the menu last; the menu's commands check it is still one of theirs.
  static QObject* PopupComponent(const QMenu& menu);
  // Lines at the left and right edge.
  void SetBoundLines(bool value);
  // An invalid colour keeps the default.
  void SetColor(const QColor& color);

  // Layout waits until the last update ends; toolbars inside bracket their own updates.
  void BeginUpdate();
  void EndUpdate();
  void LayOut();

  // Told when the rows' height has changed, once the dock has laid its toolbars out.
  std::function<void(TSpTBXDock* sender)> OnRowsHeightChanged;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QList<TKxSpTBXToolbar*> ShownToolbars() const;

  QMenu* FPopupMenu = nullptr;
  bool FBoundLines = false;
  int32_t FLaidOutHeight = 0;
  int32_t FUpdateCount = 0;
};

// Update of a dock and of every toolbar in it.
void BeginDockUpdate(TSpTBXDock& dock);
void EndDockUpdate(TSpTBXDock& dock);
