/*
 * Checks a list of objects that holds no owning references, so an entry drops out when its object
 * dies, and an action whose work is done by a handler set from outside.
 */
#include "coregui/uibase/kx_action_external.h"

#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

namespace {

TEST(KxActionExternal, KeepsItsObjectsWithoutKeepingThemAlive) {
  ComPtr<TKxActionExternal> action(NewObject<TKxActionExternal>());
  bool destroyed = false;
  ComPtr<TTestTarget> kept = MakeTarget();
  {
    ComPtr<TTestTarget> passing = MakeTarget();
    passing->destroyed = &destroyed;
    // The references in this list end with the statement. After it, passing is the last owner the
    // test has, and leaving the block must destroy its object.
    action->AddMultiple({ComPtr<IInterface>(kept.get()), ComPtr<IInterface>(passing.get())});
    EXPECT_EQ(action->Count(), 2);
  }
  EXPECT_TRUE(destroyed);
  ASSERT_EQ(action->Count(), 1);
  EXPECT_EQ(action->GetObjects().size(), 1);
  // Both sides are compared as the same interface, since pointers to different bases of one object
  // may differ.
  EXPECT_EQ(action->GetObject(0).get(), ComPtr<IInterface>(kept.get()).get());
}

TEST(KxActionExternal, ExecuteCallsTheHandlerWithTheActionOrDoesNothing) {
  ComPtr<TKxActionExternal> action(NewObject<TKxActionExternal>());
  ComPtr<IKxAction> asAction = QueryAs<IKxAction>(action.get());
  ASSERT_TRUE(asAction);
  // No handler is set yet, so this call must simply return.
  asAction->Execute();
  TKxActionExternal* sender = nullptr;
  action->OnExecute = [&](TKxActionExternal* s) { sender = s; };
  action->SetItemName(QStringLiteral("ShowInterfaceItemEditForm"));
  asAction->Execute();
  EXPECT_EQ(sender, action.get());
  EXPECT_EQ(asAction->GetItemName(), "ShowInterfaceItemEditForm");
}

}  // namespace
