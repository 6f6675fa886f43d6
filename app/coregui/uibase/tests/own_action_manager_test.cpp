/*
 * Checks how action managers share shortcuts through the process-wide list. A key goes to the
 * registered managers in order of registration, and the first that takes it runs its action.
 * Turning shortcuts off and on registers a manager anew at the end. The managers are local to each
 * test, and a destroyed one is no longer asked, so no shortcut is left for the next test.
 */
#include "coregui/uibase/own_action_manager.h"

#include <QAction>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The fixture has the same name as the function that returns the list, so inside the tests the
// plain name means this struct and the function needs its leading ::.
struct OwnActionManagers : testing::Test {
  // A manager with one action on key that counts its runs.
  std::unique_ptr<TOwnActionManager> Manager(const QKeySequence& key, int& runs) {
    auto manager = std::make_unique<TOwnActionManager>();
    auto* action = new QAction;
    action->setShortcut(key);
    // The counter is captured by reference and must outlive the manager; the tests declare it
    // first.
    QObject::connect(action, &QAction::triggered, [&runs] { ++runs; });
    manager->AddAction(action);
    return manager;
  }
  const QKeySequence ctrlR{Qt::CTRL | Qt::Key_R};
};

TEST_F(OwnActionManagers, TheFirstRegisteredManagerTakesTheKeyUntilItIsRegisteredAgain) {
  int firstRuns = 0, secondRuns = 0;
  auto first = Manager(ctrlR, firstRuns);
  auto second = Manager(ctrlR, secondRuns);
  // IsShortCut does more than ask: it also runs the action it finds, as the counters show.
  EXPECT_TRUE(::OwnActionManagers().IsShortCut(ctrlR));
  EXPECT_EQ(firstRuns, 1);
  first->SetShortCutsEnabled(false);
  first->SetShortCutsEnabled(true);  // now behind the second
  EXPECT_TRUE(::OwnActionManagers().IsShortCut(ctrlR));
  EXPECT_EQ(secondRuns, 1);
  EXPECT_FALSE(::OwnActionManagers().IsShortCut(QKeySequence(Qt::Key_F9)));
}

TEST_F(OwnActionManagers, AManagerWithoutShortcutsIsNotAskedButItsActionsStillRun) {
  int runs = 0;
  auto manager = Manager(ctrlR, runs);
  manager->SetState(TOwnActionListState::asNoShortCuts);
  EXPECT_FALSE(::OwnActionManagers().IsRegistered(manager.get()));
  EXPECT_FALSE(::OwnActionManagers().IsShortCut(ctrlR));
  manager->Actions()[0]->trigger();
  EXPECT_EQ(runs, 1);
}

TEST_F(OwnActionManagers, TurningShortcutsOffAndOnKeepsTheSuspendedList) {
  int runs = 0;
  auto manager = Manager(ctrlR, runs);
  manager->SetState(TOwnActionListState::asSuspended);
  manager->SetShortCutsEnabled(false);
  // ListState keeps the state that was set while shortcuts are off, so that State can return to it
  // afterwards.
  EXPECT_EQ(manager->ListState(), TOwnActionListState::asSuspended);
  manager->SetShortCutsEnabled(true);
  EXPECT_EQ(manager->State(), TOwnActionListState::asSuspended);
  EXPECT_TRUE(::OwnActionManagers().IsRegistered(manager.get()));
  EXPECT_FALSE(::OwnActionManagers().IsShortCut(ctrlR));  // a suspended list runs nothing
  EXPECT_EQ(runs, 0);
}

TEST_F(OwnActionManagers, KeyDownWithAltIsFoundAndConsumed) {
  int runs = 0;
  auto manager = Manager(QKeySequence(Qt::ALT | Qt::Key_X), runs);
  QKeyEvent altX(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier);
  // A new key event starts out accepted. Clearing that shows that FormKeyDown itself accepted it.
  altX.ignore();
  EXPECT_TRUE(::OwnActionManagers().FormKeyDown(&altX));
  EXPECT_TRUE(altX.isAccepted());
  EXPECT_EQ(runs, 1);
  manager.reset();
  // The event is still marked accepted from the first call, so only the return value counts here.
  EXPECT_FALSE(::OwnActionManagers().FormKeyDown(&altX));
}

}  // namespace
