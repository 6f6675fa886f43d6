/*
 * A combo box that tells its owner when it is first shown and widens its list to the longest item
 * at each opening. OnReadyToBeFilled runs once in its life, before OnCreateWnd, which runs again
 * on the first show after a change of parent.
 */
#include "buselements/translators/kx_toolbar_combo_box.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFontMetrics>

TKxSpTBXComboBox::TKxSpTBXComboBox(QWidget* parent) : QComboBox(parent) {}

bool TKxSpTBXComboBox::event(QEvent* e) {
  if (e->type() == QEvent::ParentChange) FShownInThisParent = false;
  const bool handled = QComboBox::event(e);
  if (e->type() == QEvent::Show && !FShownInThisParent) {
    FShownInThisParent = true;
    if (!FWindowCreated) {
      // Set before the call, so a show event raised inside the callback cannot start it again.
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
}
