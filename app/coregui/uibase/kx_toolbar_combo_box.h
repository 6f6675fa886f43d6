#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The combo box that toolbars hold: it tells its owner when it can take items (once, before
// the first showing) and whenever its window is made anew (its first showing, and the first
// showing after each change of its parent), it sizes its drop-down list to its widest item, and
// it opens the list upwards where there is no room for it below.

#include <QComboBox>

#include <functional>

class TKxSpTBXComboBox : public QComboBox {
 public:
  explicit TKxSpTBXComboBox(QWidget* parent = nullptr);

  std::function<void(TKxSpTBXComboBox*)> OnReadyToBeFilled;
  std::function<void(TKxSpTBXComboBox*)> OnCreateWnd;

  int AutoDropDownWidthRightMargin() const { return FAutoDropDownWidthRightMargin; }
  void SetAutoDropDownWidthRightMargin(int margin) { FAutoDropDownWidthRightMargin = margin; }
  // The drop-down list as wide as the widest item (text, icon and the margin), at least the box.
  void DoCalcMaxDropDownWidth();

 protected:
  bool event(QEvent* e) override;
  void showPopup() override;

 private:
  void KeepPopupInFreeArea();

  bool FWindowCreated = false;
  bool FShownInThisParent = false;
  int FAutoDropDownWidthRightMargin = 0;
};
