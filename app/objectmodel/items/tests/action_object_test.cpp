#include "objectmodel/items/action_object.h"

#include "objectmodel/items/tests/item_test_objects.h"

#include <gtest/gtest.h>

namespace {

ComPtr<IKxAction> ActionOf(TTestTarget* t, const QString& name) {
  t->items->RegisterInterfaceItem(t, name, QString(), -1);
  return QueryAs<IKxAction>(t->items->InterfaceItemOf(name).get());
}

}  // namespace

TEST(ActionObject, RunsTheMethodNamedByTheLastElementWhileEnabled) {
  ComPtr<TTestTarget> target = MakeTarget();
  ComPtr<IKxAction> start = ActionOf(target.get(), "Menu.Run.Start");
  ASSERT_TRUE(start);
  start->Execute();
  EXPECT_EQ(target->starts, 1);
  target->items->SetEnabled("Menu.Run.Start", false);
  start->Execute();
  EXPECT_EQ(target->starts, 1);
  // The method's own failure reaches the caller.
  EXPECT_THROW(ActionOf(target.get(), "Fail")->Execute(), Exception);
}

TEST(ActionMerged, RunsOnEveryObjectAndSwallowsFailures) {
  ComPtr<TTestTarget> targets[3] = {MakeTarget(), MakeTarget(), MakeTarget()};
  ComPtr<TKxActionMerged> merged(NewObject<TKxActionMerged>());
  QStringList order;
  for (int i = 0; i < 3; ++i) {
    targets[i]->onStart = [&order, i] {
      order << QString::number(i);
      if (i == 1) throw Exception(QStringLiteral("second fails"));
    };
    EXPECT_TRUE(merged->Add(ActionOf(targets[i].get(), "Start").get()));
  }
  EXPECT_NO_THROW(merged->Execute());
  EXPECT_EQ(order, QStringList({"0", "1", "2"}));

  // Disabled while one object's command is disabled.
  targets[2]->items->SetEnabled("Start", false);
  merged->Execute();
  EXPECT_EQ(order.size(), 3);
}

TEST(ActionMerged, AnObjectGoingAwayDuringTheRunIsSkipped) {
  ComPtr<TTestTarget> first = MakeTarget();
  ComPtr<TTestTarget> second = MakeTarget();
  ComPtr<TKxActionMerged> merged(NewObject<TKxActionMerged>());
  merged->Add(ActionOf(first.get(), "Start").get());
  merged->Add(ActionOf(second.get(), "Start").get());
  first->onStart = [&] { second->items->UnRegisterInterfaceItem("Start"); };
  merged->Execute();
  EXPECT_EQ(first->starts, 1);
  EXPECT_EQ(second->starts, 0);
}

TEST(ActionMerged, RefusesProperties) {
  ComPtr<TTestTarget> target = MakeTarget();
  target->items->RegisterInterfaceItem(target.get(), "Frequency", QString(), -1);
  ComPtr<TKxActionMerged> merged(NewObject<TKxActionMerged>());
  EXPECT_FALSE(merged->Add(target->items->InterfaceItemOf("Frequency").get()));
  EXPECT_EQ(merged->SubItemCount(), 0);
}
