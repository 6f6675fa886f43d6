// SPDX-License-Identifier: GPL-3.0-or-later
// The progress window: the bar from the weighted position of the progress tree, repaints and
// polls at most every 40 ms, a press on Cancel aborts once, message windows wait for the end,
// and a normal end leaves the bar one step short of its maximum.

#include "instrumentmanager/dialogs/progress_form.h"

#include "core/platform/message_queue.h"
#include "coregui/uibase/progress.h"
#include "objectmodel/routines/desktop_routines.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Counts the paints of a widget.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  // False passes the event on, so the widget still paints.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Paints;
    return false;
  }
};

class ProgressFormTest : public ::testing::Test {
 protected:
  ProgressFormTest() {
    // The form reads the time from the fixture, so the 40 ms limits pass only when a test advances
    // now.
    form.SetClock([this] { return now; });
    root->SetCaption("Connecting");
    root->SetMax(10);
    form.SetProgress(root.get());
  }
  ~ProgressFormTest() override {
    if (form.isVisible()) form.ShowModalEnd();
  }
  // Steps without letting an abort escape; true when it raised.
  static bool Raised(const std::function<void()>& step) {
    // Only EAbort counts as raised; another exception escapes and fails the test.
    try {
      step();
    } catch (const EAbort&) {
      return true;
    }
    return false;
  }

  std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
  // Declared before the form, as members are destroyed in reverse order: the form goes first,
  // while its progress and the clock's now still exist.
  ComPtr<IProgress> root = NewChildProgress(nullptr);
  TProgressForm form;
};

TEST_F(ProgressFormTest, TheBarFollowsTheWeightedChildrenAndFallsBackWhenOneIsExtracted) {
  EXPECT_EQ(form.lblStatus->text(), "Connecting");
  root->SetPosition(2);
  EXPECT_EQ(form.pbProgressBar->value(), 2000);
  const ComPtr<IProgress> child = NewChildProgress(root.get());
  child->SetMax(4);
  child->SetPosition(2);
  // The root at 2 of 10 gives 2000 on the bar. The child at 2 of 4 adds half of one root step, so
  // a step size of 1 would make 2500.
  EXPECT_EQ(form.pbProgressBar->value(), 2000 + 1000 * root->GetStepSize() / 2);
  child->SetCaption("ignored: the root's caption shows");
  EXPECT_EQ(form.lblStatus->text(), "Connecting");
  // Without its parent the child's share is gone, and its later moves no longer reach the bar.
  child->SetParent(nullptr);
  EXPECT_EQ(form.pbProgressBar->value(), 2000);
  child->SetPosition(3);
  EXPECT_EQ(form.pbProgressBar->value(), 2000);
}

TEST_F(ProgressFormTest, AProgressWithoutRangeLeavesTheBarWhereItIs) {
  root->SetPosition(5);
  ASSERT_EQ(form.pbProgressBar->value(), 5000);
  // The minimum now equals the maximum of 10, so there is no range to divide by and the bar keeps
  // its 5000.
  root->SetMin(10);
  root->SetPosition(7);
  EXPECT_EQ(form.pbProgressBar->value(), 5000);
}

TEST_F(ProgressFormTest, TenThousandStepsWithin40msRepaintOnce) {
  // The label repaints only with the window; the bar repaints itself on large changes.
  TPaintCounter counter;
  form.ShowModalBegin();
  form.lblStatus->installEventFilter(&counter);
  // This makes the first step due for a repaint. The clock then stands still, so the other 9999
  // steps find no time passed.
  now += 40ms;
  root->SetMax(10000);
  for (int i = 0; i < 10000; ++i) root->StepIt();
  EXPECT_EQ(counter.Paints, 1);
  // The limit is tested from both sides: 39 ms after the last repaint is too early, one more makes
  // the full 40.
  now += 39ms;
  root->StepIt();
  EXPECT_EQ(counter.Paints, 1);
  now += 1ms;
  root->StepIt();
  EXPECT_EQ(counter.Paints, 2);
}

TEST_F(ProgressFormTest, AMouseDownOnCancelAbortsOnceAtTheNextStep) {
  form.SetButtonType(pbCancel);
  EXPECT_EQ(form.btnCancel->text(), "Cancel");
  form.ShowModalBegin();
  EXPECT_TRUE(form.isModal());
  const QPointF inside(5, 5);
  // Posted rather than sent, so the press waits in the queue until a step polls for events. The
  // queue owns the event and deletes it.
  QCoreApplication::postEvent(form.btnCancel,
                              new QMouseEvent(QEvent::MouseButtonPress, inside, form.btnCancel->mapToGlobal(inside),
                                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  now += 40ms;
  EXPECT_TRUE(Raised([this] { root->StepIt(); }));
  EXPECT_TRUE(form.Aborting());
  now += 40ms;
  // The clock has moved on another 40 ms, so this step is due to poll as well; it stays quiet
  // because the abort was already raised.
  EXPECT_FALSE(Raised([this] { root->StepIt(); }));
  const int bar = form.pbProgressBar->value();
  form.ShowModalEnd();
  // After an abort the end leaves the bar alone, where a normal end would move it to 9999.
  EXPECT_EQ(form.pbProgressBar->value(), bar);
}

// Keeps the quit requests that reach the application from it.
class TQuitCatcher : public QObject {
 public:
  int Quits = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    // True swallows the quit, which would otherwise reach the application running the tests.
    if (event->type() != QEvent::Quit) return false;
    ++Quits;
    return true;
  }
};

TEST_F(ProgressFormTest, AQuitRequestAbortsTheOperationAndIsHonouredAfterIt) {
  TQuitCatcher catcher;
  qApp->installEventFilter(&catcher);
  form.ShowModalBegin();
  QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
  now += 40ms;
  // The step's poll meets the quit and turns it into an abort; the catcher sees nothing until
  // ShowModalEnd has run and events are processed again.
  EXPECT_TRUE(Raised([this] { root->StepIt(); }));
  EXPECT_TRUE(form.Aborting());
  EXPECT_EQ(catcher.Quits, 0) << "the quit waits for the operation";
  form.ShowModalEnd();
  QCoreApplication::processEvents();
  EXPECT_EQ(catcher.Quits, 1);
  qApp->removeEventFilter(&catcher);
}

TEST_F(ProgressFormTest, ClosingAbortsOnlyWithAButton) {
  // One form serves both rounds, so it must be able to begin again after an end. The round without
  // a button comes first, before anything has aborted.
  for (const TProgressDlgBtn button : {pbNone, pbStop}) {
    SCOPED_TRACE(int(button));
    form.SetButtonType(button);
    form.ShowModalBegin();
    form.close();
    // The close is refused in both rounds; with a button it becomes an abort request, and the
    // window goes only at ShowModalEnd.
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.Aborting(), button != pbNone);
    EXPECT_EQ(form.btnCancel->isVisible(), button != pbNone);
    // The bar takes the room of the hidden button: 440 wide without it, 348 with it.
    EXPECT_EQ(form.pbProgressBar->width(), button != pbNone ? 372 - 24 : 464 - 24);
    form.ShowModalEnd();
  }
  EXPECT_EQ(form.btnCancel->text(), "Stop");
}

TEST_F(ProgressFormTest, ANormalEndLeavesTheBarOneStepShortAndAVisibleWindowCannotBeginAgain) {
  form.ShowModalBegin();
  EXPECT_EQ(form.windowTitle(), "Please wait");
  try {
    // The refused second begin leaves the first one in force, so the single ShowModalEnd below
    // still closes the window.
    form.ShowModalBegin();
    ADD_FAILURE() << "a visible window became modal again";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Cannot make a visible window modal");
  }
  form.ShowModalEnd();
  EXPECT_FALSE(form.isVisible());
  // The root never moved, so the 9999 of 10000 comes from the end itself.
  EXPECT_EQ(form.pbProgressBar->value(), 9999);
}

TEST_F(ProgressFormTest, MessageWindowsWaitUntilTheOperationEnds) {
  int delivered = 0;
  TMessageWindow window([&](const TMessage&) { return ++delivered; });
  form.ShowModalBegin();
  ASSERT_TRUE(PostMessage(window.Handle(), kWmUser));
  now += 40ms;
  root->StepIt();
  // Even event processing outside a step delivers nothing while the window is up; the message is
  // kept, not dropped, and arrives after the end.
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 0);
  form.ShowModalEnd();
  EXPECT_FALSE(MessagesHeld());
  QCoreApplication::processEvents();
  EXPECT_EQ(delivered, 1);
}

}  // namespace
