#include "coregui/uibase/kx_toolbar_combo_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>
#include <QScreen>

#include <algorithm>

TKxSpTBXComboBox::TKxSpTBXComboBox(QWidget* parent) : QComboBox(parent) {}

bool TKxSpTBXComboBox::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) FShownInThisParent = false;
  const bool handled = QComboBox::event(e);
  if (e->type() == QEvent::Show && !FShownInThisParent) {
    FShownInThisParent = true;
    if (!FWindowCreated) {
      FWindowCreated = true;
      if (OnReadyToBeFilled) OnReadyToBeFilled(this);
    }
    if (OnCreateWnd) OnCreateWnd(this);
  }
  return handled;
}

void TKxSpTBXComboBox::DoCalcMaxDropDownWidth() {
  const QFontMetrics metrics(view() ? view()->font() : font());
  int widest = 0;
  for (int i = 0; i < count(); ++i) {
    int width = metrics.horizontalAdvance(itemText(i));
    if (!itemIcon(i).isNull()) width += iconSize().width() + 4;
    widest = std::max(widest, width);
  }
  if (view()) view()->setMinimumWidth(std::max(width(), widest + FAutoDropDownWidthRightMargin + 16));
}

void TKxSpTBXComboBox::showPopup() {
  DoCalcMaxDropDownWidth();
  QComboBox::showPopup();
  KeepPopupInFreeArea();
}

// Styles that lay the list over the box let it run down from the box whatever room is left
// below, into a panel at the screen's bottom or past the screen; such a list goes above the box,
// as lists that drop below their box go up, and stays on the free area where neither side has room.
void TKxSpTBXComboBox::KeepPopupInFreeArea() {
  QWidget* popup = view() ? view()->window() : nullptr;
  const QScreen* screen = this->screen();
  if (!popup || popup == window() || !popup->isVisible() || !screen) return;
  const QRect free = screen->availableGeometry();
  const int boxTop = mapToGlobal(QPoint(0, 0)).y();
  QRect list = popup->geometry();
  if (boxTop + list.height() - 1 <= free.bottom() && list.bottom() <= free.bottom()) return;
  if (list.height() <= boxTop - free.top())
    list.moveBottom(boxTop - 1);
  else
    list.moveTop(std::max(free.top(), free.bottom() - list.height() + 1));
  popup->move(list.topLeft());
}
