// SPDX-License-Identifier: GPL-3.0-or-later
// One item and one action of every registered class per object: order, names with the channel
// prefix, channel shortcuts, and classes that fail or do not fit the object.
#include "coregui/uibase/own_action_manager.h"
#include "toolbars/instrument_items.h"
#include "toolbars/scope_channel_actions.h"
#include "toolbars/toolbar_item_classes.h"
#include "toolbars/tests/item_names.h"
#include "toolbars/toolbar_items.h"
#include "toolbars/trigger_items.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Items of the tests need no object.
class TAnyItem : public TKxToolbarItem {
 public:
  using TKxToolbarItem::TKxToolbarItem;
  // The tests pass nullptr as the object, so the answer must not depend on it.
  bool Supports(IInterface*) override { return true; }
};

class TNeverItem : public TKxToolbarItem {
 public:
  using TKxToolbarItem::TKxToolbarItem;
  // Stands for a class that does not fit the object: its item is created first, then asked, then
  // has to be dropped.
  bool Supports(IInterface*) override { return false; }
};

class ToolbarItemClassesTest : public ::testing::Test {
 protected:
  // The registered classes outlive a test. Left in place, they would add items to the lists the
  // next test compares.
  void TearDown() override { ClearToolbarClasses(); }
};

using toolbartest::Names;

TEST_F(ToolbarItemClassesTest, EachRegisteredClassGivesOneItemInRegistrationOrder) {
  int freed = 0;
  RegisterToolbarItemClass(TToolbarClassKind::Trigger, "TItemTriggerLabelSource", [] { return new TAnyItem; });
  // A lambda that only throws would have the return type void, so the type is spelled out. The
  // classes registered after this one must still give their items.
  RegisterToolbarItemClass(TToolbarClassKind::Trigger, "TBroken",
                           []() -> TKxToolbarItem* { throw std::runtime_error("no such trigger"); });
  RegisterToolbarItemClass(TToolbarClassKind::Trigger, "TNever", [&] {
    auto* item = new TNeverItem;
    // Counts deletions, because an item that refuses the object must be freed and not just left
    // out of the pool.
    QObject::connect(item, &QObject::destroyed, [&] { ++freed; });
    return item;
  });
  RegisterToolbarItemClass(TToolbarClassKind::Trigger, "TItemTriggerPreSamplesKnob", [] {
    auto* item = new TAnyItem;
    // The channel trigger class below uses the same key, so the two show what the channel number
    // does to a shortcut.
    item->setShortcut(QKeySequence("P"));
    return item;
  });
  // An item of another kind, registered in between, which must show up in neither list.
  RegisterToolbarItemClass(TToolbarClassKind::Instrument, "TItemScopeBattery", [] { return new TAnyItem; });
  RegisterToolbarItemClass(TToolbarClassKind::ChannelTrigger, "TItemTriggerLevel", [] {
    auto* item = new TAnyItem;
    item->setShortcut(QKeySequence("P"));
    return item;
  });

  TTBItemContainer pool(nullptr);
  CreateTriggerToolbarItems(pool, nullptr);
  // Four trigger classes are registered and two items come out: one factory threw and one item
  // refused the object.
  EXPECT_EQ(Names(pool), QStringList({"TItemTriggerLabelSource", "TItemTriggerPreSamplesKnob"}));
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(pool.Item(1)->shortcut(), QKeySequence("P"));
  // A channel's trigger gets the channel trigger classes only, with the channel's names.
  CreateChannelTriggerToolbarItems(pool, nullptr, 2);
  // The second call appends to the same pool, so the first two items stay in front.
  EXPECT_EQ(Names(pool),
            QStringList({"TItemTriggerLabelSource", "TItemTriggerPreSamplesKnob", "Ch2_TItemTriggerLevel"}));
  // Channel 2 turns P into Shift+P; the action test below has channel 1 turning T into Ctrl+T.
  EXPECT_EQ(pool.Item(2)->shortcut(), QKeySequence("Shift+P"));
  // Only the object name carries the channel prefix; the class name stays as registered. The cast
  // is valid because the factories return TKxToolbarItem objects.
  EXPECT_EQ(static_cast<TKxToolbarItem*>(pool.Item(2))->ClassName(), "TItemTriggerLevel");
}

TEST_F(ToolbarItemClassesTest, EachRegisteredClassGivesOneActionAndFailuresAreSkipped) {
  RegisterToolbarActionClass(TToolbarClassKind::Trigger, "TActionTriggerProperties", [] {
    auto* action = new TKxInstrumentAction;
    action->setShortcut(QKeySequence("T"));
    return action;
  });
  RegisterToolbarActionClass(TToolbarClassKind::Trigger, "TBroken",
                             []() -> TKxInstrumentAction* { throw std::runtime_error("no"); });
  RegisterToolbarActionClass(TToolbarClassKind::Trigger, "TActionScopeAutoSetup",
                             [] { return new TActionScopeAutoSetup; });
  RegisterToolbarActionClass(TToolbarClassKind::ChannelTrigger, "TActionTriggerLevelUp", [] {
    auto* action = new TKxInstrumentAction;
    action->setShortcut(QKeySequence("T"));
    return action;
  });
  // One manager collects the actions of both calls, so the order of the calls shows in the list.
  TOwnActionManager actions;
  CreateTriggerActions(actions, nullptr);
  CreateChannelTriggerActions(actions, nullptr, 1);
  QStringList names;
  for (QAction* action : actions.Actions()) names << action->objectName();
  EXPECT_EQ(names, QStringList({"TActionTriggerProperties", "TActionScopeAutoSetup", "Ch1_TActionTriggerLevelUp"}));
  EXPECT_EQ(actions.Actions()[0]->shortcut(), QKeySequence("T"));
  // Index 2 is the channel's action: the class that threw left no gap in the list.
  EXPECT_EQ(actions.Actions()[2]->shortcut(), QKeySequence("Ctrl+T"));
}

}  // namespace
