/*
 * Drives TApplicationHint with hand-made mouse, menu and tool tip events and compares the hints it
 * reports. A shared fixture builds a small widget tree and records each reported text, so the
 * tests check both the current hint and the exact sequence of changes.
 */
#include "coregui/uibase/application_hint.h"

#include <QAction>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QMenu>
#include <QStatusTipEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// The tree is window, then panel, then button, status and plain. Panel and plain get no hint,
// which makes the search climb to the window.
class ApplicationHint : public ::testing::Test {
 protected:
  ApplicationHint() {
    window.setToolTip("Window|The window");
    panel->setObjectName("panel");
    button->setToolTip("Run|Runs it\r\nnow");
    status->setStatusTip("Status text");
    // Both tips are set so that a test can show the status tip winning.
    status->setToolTip("Tool tip under the status text");
    hint.OnHint = [this](const QString& text) { hints << text; };
  }
  static void Enter(QWidget* control) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    // sendEvent delivers at once, so a hint is recorded before the call returns, with no real
    // mouse or event loop.
    QCoreApplication::sendEvent(control, &event);
  }
  static void Leave(QWidget* control) {
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(control, &event);
  }

  // Declared before the other widgets because they take it as their ancestor; it also deletes
  // them.
  QWidget window;
  QWidget* panel = new QWidget(&window);
  QWidget* button = new QWidget(panel);
  QWidget* status = new QWidget(panel);
  QWidget* plain = new QWidget(panel);
  TApplicationHint hint;
  QStringList hints;
};

TEST_F(ApplicationHint, TheControlUnderTheMouseGivesTheHintOrElseThePartAroundIt) {
  EXPECT_EQ(TApplicationHint::HintOf(button), "Run|Runs it\r\nnow");
  EXPECT_EQ(TApplicationHint::HintOf(status), "Status text");
  EXPECT_EQ(TApplicationHint::HintOf(plain), "Window|The window");
  EXPECT_EQ(TApplicationHint::HintOf(nullptr), "");
  Enter(&window);
  Enter(panel);  // no hint of its own: the window's stays, and no change is told
  Enter(button);
  Leave(button);
  Enter(status);
  Leave(status);  // its status tip is cleared, but the part around it has a hint
  Enter(plain);
  Leave(plain);
  Leave(panel);
  Leave(&window);
  // Ten events give six reports: entering panel and plain, and leaving plain and panel, leave the
  // window's hint in force.
  EXPECT_EQ(hints, QStringList({"Window|The window", "Run|Runs it\r\nnow", "Window|The window", "Status text",
                                "Window|The window", ""}));
  EXPECT_EQ(hint.Hint(), "");
}

TEST_F(ApplicationHint, MenuEntriesAndChangingToolTipsGiveTheHint) {
  QMenu menu;
  QAction* entry = menu.addAction("Entry");
  entry->setStatusTip("Entry|Does the entry's work");
  entry->showStatusText(&menu);
  EXPECT_EQ(hint.Hint(), "Entry|Does the entry's work");
  QAction* bare = menu.addAction("Bare");
  // An entry without a status tip sends an empty text, which clears the hint.
  bare->showStatusText(&menu);
  EXPECT_EQ(hint.Hint(), "");
  // A control that changes its tool tip while the mouse is on it changes the hint.
  plain->setAttribute(Qt::WA_UnderMouse);
  // The attribute set by hand stands for the mouse; the same change on button, which lacks it,
  // reports nothing.
  plain->setToolTip("Region one");
  EXPECT_EQ(hint.Hint(), "Region one");
  button->setToolTip("Elsewhere");  // not under the mouse
  EXPECT_EQ(hint.Hint(), "Region one");
  EXPECT_EQ(hints, QStringList({"Entry|Does the entry's work", "", "Region one"}));
}

TEST_F(ApplicationHint, AGoneHintWatcherIsNoLongerTold) {
  auto watcher = std::make_unique<TApplicationHint>();
  int told = 0;
  watcher->OnHint = [&told](const QString&) { ++told; };
  Enter(button);
  watcher.reset();
  Enter(status);
  // The one call came from entering button, before the watcher was destroyed; the fixture's own
  // watcher goes on reporting.
  EXPECT_EQ(told, 1);
  EXPECT_EQ(hint.Hint(), "Status text");
}

}  // namespace
