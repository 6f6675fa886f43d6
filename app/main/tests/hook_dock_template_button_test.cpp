// SPDX-License-Identifier: GPL-3.0-or-later
// The EMI block's template button on the real main window's hook dock, shown while the instrument
// docks are not.

#include "main/tests/instrument_dock_fixture.h"

#include "analysis/emi/emi_block.h"
#include "coregui/uibase/hook_dock.h"
#include "instruments/demo_channel.h"
#include "main/toolbar_schemes.h"

#include <QAction>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class HookDockTemplateButton : public InstrumentDockTest {
 protected:
  // Hides the EMI block before the instrument whose channel it is connected to, and both before
  // the base fixture tears down. Each pointer is tested because a test can end before
  // ConnectedTemplateButton has set it.
  void TearDown() override {
    if (emi) emi->HideNotify();
    if (rz6) rz6->HideNotify();
    InstrumentDockTest::TearDown();
  }
  // An EMI block on a channel of an instrument that has no dock of its own.
  QAction* ConnectedTemplateButton() {
    rz6 = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("RZ6")));
    emi = ComPtr<TIOEMI>(NewObject<TIOEMI>(nullptr));
    // An EXPECT, since the fatal ASSERT macros of GoogleTest work only in functions that return
    // void.
    EXPECT_EQ(emi->ConnectSource(rz6->DemoChannel(0)), connect_result::Done);
    return emi->ToolbarItemQuickSetup();
  }

  ComPtr<TDemoHW> rz6;
  ComPtr<TIOEMI> emi;
};

TEST_F(HookDockTemplateButton, ShowsOnlyWhileTheFirstInstrumentDockIsHidden) {
  Form().FindAction(QStringLiteral("FAcLoadMeasurementTemplate"))->setVisible(true);
  // Makes sure the callback is set before the next line calls it.
  ASSERT_TRUE(HookDock().FirstInstrumentDockHidden);
  EXPECT_FALSE(HookDock().FirstInstrumentDockHidden()) << "no instrument dock yet";
  const ComPtr<IInstrument> docked = Docked(2);
  QAction* button = ConnectedTemplateButton();
  ASSERT_TRUE(button);
  EXPECT_EQ(RegisteredTemplateButton(), button);
  EXPECT_EQ(emi->HookToolbar()->parentWidget(), Form().findChild<QToolBar*>(QStringLiteral("FHookDock")));
  EXPECT_FALSE(button->isVisible()) << "the instrument dock shows the template button itself";

  // The instrument stays docked here; only the visibility of its dock changes, and the button has
  // to follow it in both directions.
  ApplyTemplateToolbarLimits(Form(), "[InstrumentDock]\nVisible=0\n");
  EXPECT_TRUE(HookDock().FirstInstrumentDockHidden());
  EXPECT_TRUE(button->isVisible());
  RestoreTemplateToolbarLimits(Form());
  EXPECT_FALSE(button->isVisible());

  // Hides the dock again so that the button is visible first: its disappearance below is then due
  // to the last instrument leaving.
  ApplyTemplateToolbarLimits(Form(), "[InstrumentDock]\nVisible=0\n");
  ASSERT_TRUE(button->isVisible());
  Hide(docked.get());
  ASSERT_EQ(Dock().Count(), 0);
  EXPECT_FALSE(button->isVisible()) << "without instrument docks";
}

}  // namespace
