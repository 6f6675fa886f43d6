#include "coregui/uibase/app_status.h"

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
