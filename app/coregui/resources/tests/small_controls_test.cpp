/*
 * Drives four small widgets the way a user would and checks the state they end in. Each test
 * builds its own objects, so none depends on another. Shortcut and key events are delivered with
 * QApplication::sendEvent, which handles them before it returns, so the expectations can follow
 * directly.
 */
#include "coregui/resources/small_controls.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcutEvent>

TEST(KXAction, ADisabledActionDoesNotTakeItsShortcut) {
  TKXAction action(QStringLiteral("Run"));
  action.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
  int runs = 0;
  QObject::connect(&action, &QAction::triggered, [&] { ++runs; });
  for (bool enabled : {true, false}) {
    action.setEnabled(enabled);
    // sendEvent returns whether the action handled the event, so false means the shortcut was left
    // for others.
    QShortcutEvent press(action.shortcut(), 0);
    EXPECT_EQ(QApplication::sendEvent(&action, &press), enabled);
    EXPECT_EQ(action.HandleShortCut(), enabled);
  }
  // The enabled pass triggers twice, once by the event and once by HandleShortCut; the disabled
  // pass adds nothing.
  EXPECT_EQ(runs, 2);
}

TEST(ShadowComboBox, KeepsItsSelectionWhileItHasNoWindow) {
  // QWidget::destroy is protected; this type opens it so that the window can go while the box
  // lives on.
  struct TRecreatable : TShadowComboBox {
    using QWidget::destroy;
  } box;
  box.addItems({"1 V", "2 V", "5 V"});
  box.SetItemIndex(2);
  EXPECT_EQ(box.ItemIndex(), 2);
  box.show();
  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(&box, &up);  // the user picks the entry above
  EXPECT_EQ(box.ItemIndex(), 1);
  box.hide();
  box.destroy();  // the window goes away; the entries are refilled before it comes back
  // Refilling an empty combo box selects entry 0 by default, so the 1 expected below must come
  // from a remembered selection.
  box.clear();
  box.addItems({"1 V", "2 V", "5 V"});
  EXPECT_EQ(box.ItemIndex(), 1);
}

TEST(NoScrollListViews, ShowNoScrollBars) {
  TKXNoHScrollListView noH;
  TKXNoScrollListView none;
  EXPECT_EQ(noH.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(noH.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(none.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_EQ(none.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST(CheckBoxActionLink, TheBoxShowsTheActionsStateAfterItRan) {
  QCheckBox box;
  TKXAction action(QStringLiteral("Hold"));
  action.setCheckable(true);
  int boxClicks = 0;
  auto* link = new TKXCheckBoxActionLink(&box, &action);
  EXPECT_EQ(box.text(), "Hold");
  // The handler decides: it leaves the action unchecked whatever the user clicks.
  QObject::connect(&action, &QAction::triggered, [&] { action.setChecked(false); });
  QObject::connect(&box, &QCheckBox::toggled, [&] { ++boxClicks; });
  // The click checks the box and runs the action, whose handler unchecks the action again. Had the
  // box announced its return to unchecked, boxClicks would be 2.
  box.click();
  EXPECT_FALSE(box.isChecked());
  EXPECT_EQ(boxClicks, 1);  // the user's own toggle only; the correction is silent
  action.setEnabled(false);
  EXPECT_FALSE(box.isEnabled());
  EXPECT_FALSE(link->Execute(&box));
}
