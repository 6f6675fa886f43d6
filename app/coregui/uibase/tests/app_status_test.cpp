/*
 * Checks the status stack: the top entry is the current status, and work handed over during a load
 * waits until no load is open.
 */
#include "coregui/uibase/app_status.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

TEST(AppStatusStack, TheLastPushedStatusHoldsUntilItIsPopped) {
  TAppStatusStack stack;
  EXPECT_EQ(stack.Status(), asNormal);
  stack.Pop();  // an empty stack stays normal
  EXPECT_EQ(stack.Status(), asNormal);
  stack.Push(asLoading);
  stack.Push(asNormal);
  EXPECT_EQ(stack.Status(), asNormal);
  stack.Pop();
  EXPECT_EQ(stack.Status(), asLoading);
  stack.Pop();
  EXPECT_EQ(stack.Status(), asNormal);
}

TEST(AppStatusStack, WorkLeftForTheLoadRunsWhenTheOutermostLoadEndsUnlessItsOwnerWentFirst) {
  TAppStatusStack stack;
  QStringList done;
  QObject kept;
  // Allocated by hand so that the test can delete the owner while its work is still waiting.
  auto* dropped = new QObject;
  // No load is open yet, so the work runs inside this call.
  stack.AfterLoading(&kept, [&] { done.append("at once"); });
  EXPECT_EQ(done, QStringList{"at once"});
  stack.Push(asLoading);
  stack.Push(asLoading);
  stack.AfterLoading(&kept, [&] { done.append("kept"); });
  stack.AfterLoading(dropped, [&] { done.append("dropped"); });
  // Two loads were pushed, so one is still open after this pop and the list keeps its single
  // entry.
  stack.Pop();
  EXPECT_EQ(done.size(), 1) << "an inner load ended";
  delete dropped;
  stack.Pop();
  EXPECT_EQ(done, (QStringList{"at once", "kept"}));
  stack.Push(asLoading);
  stack.Pop();
  EXPECT_EQ(done.size(), 2) << "work runs once";
}
