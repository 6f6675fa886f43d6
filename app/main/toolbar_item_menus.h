#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The menus of the items on instrument toolbars and the mouse handling of channel toolbars. One
// popup menu, shared by all items, is filled anew for every use with the choices of the item's
// setting, or with the object menu of its instrument or channel. Pressing the channel's name
// item drags the channel to the object tree or scheme; a press released within the drag
// distance is a click, which adds the channel to the active graph or removes it from there.

#include <QObject>
#include <QPoint>

#include <memory>

class QMenu;
class QAction;
class TDragToolBar;
class TLMSMainForm;
class TObjectDrag;
class TTBItemContainer;

class TToolbarItemMenus : public QObject {
  Q_OBJECT

 public:
  explicit TToolbarItemMenus(TLMSMainForm& form);

  QMenu* PopupMenu() const { return FInstrumentToolbarPopupMenu; }
  QPoint MouseDownPosition() const { return FChannelToolbarMouseDownPosition; }

  // Fills the shared menu for the item (part: of a panel item, else ignored) and pops it up at
  // the mouse cursor; false when the menu stayed empty.
  bool ShowItemMenu(QAction* item, int32_t part);

  bool ChannelToolbarMouseDown(TDragToolBar* toolbar, Qt::MouseButton button, const QPoint& globalPos);
  std::shared_ptr<TObjectDrag> ChannelToolbarStartDrag(TDragToolBar* toolbar);
  void ChannelToolbarEndDrag(TDragToolBar* toolbar, bool moved);

 private:
  void FillItemMenu(QAction* item, int32_t part);

  TLMSMainForm& FForm;
  QMenu* FInstrumentToolbarPopupMenu;
  QPoint FChannelToolbarMouseDownPosition;
};

// The window's item menus, made on first use.
TToolbarItemMenus& ToolbarItemMenus(TLMSMainForm& form);
// Gives the labels, panels and knobs of the pool their menus and the battery items their
// information display.
void AttachToolbarItemMenus(TLMSMainForm& form, TTBItemContainer& pool);
void AttachChannelToolbarHandlers(TLMSMainForm& form, TDragToolBar& toolbar);
