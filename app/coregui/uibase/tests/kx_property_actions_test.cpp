// SPDX-License-Identifier: GPL-3.0-or-later
// Actions over a property: which items each kind takes, the tick from the value read back, the
// toggling of enumeration entries and set members, and the action going with the item's object.
#include "coregui/uibase/kx_property_actions.h"

#include "core/objects/exception.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/tests/property_fixture.h"

#include <QCoreApplication>
#include <QPointer>

#include <functional>

namespace {

class KxPropertyActions : public PropertyFixture {
 protected:
  // The smart pointer from the lookup is dropped on return, so callers rely on the target's item
  // list to keep the item alive. A null name gives a null item, which lets the tables include that
  // case. Tables name the same item repeatedly, so registering it again has to work.
  IKxInterfaceItem* ItemNamed(const char* name) {
    if (!name) return nullptr;
    target->items->RegisterInterfaceItem(target.get(), QString::fromLatin1(name), QString(), -1);
    return target->items->InterfaceItemOf(QString::fromLatin1(name)).get();
  }
  QObject owner;
};

using TActionMaker = std::function<TKxPropertyAction*(QObject*, IKxInterfaceItem*)>;

// Hides the action class behind one function type, so that makers for different classes fit into
// the same table.
template <class T>
TActionMaker Maker() {
  return [](QObject* owner, IKxInterfaceItem* item) { return TKxInterfaceItemAction::CreateFor<T>(owner, item); };
}

TEST_F(KxPropertyActions, EachKindRefusesOtherItemsBehindItsClassNameAndFreesTheHalfMadeAction) {
  struct Case {
    TActionMaker make;
    const char* item;
    const char* refusal;  // none: taken
  };
  // A null item and an item that is no property get the same refusal, while a property of the
  // wrong type gets one naming the type wanted. The general value action takes Voltage, which the
  // Boolean action refuses.
  const Case kCases[] = {
      {Maker<TKxPropertyActionBoolean>(), "Voltage", "TKxPropertyActionBoolean only supports Boolean properties!"},
      {Maker<TKxPropertyActionBoolean>(), "Start", "TKxPropertyActionBoolean only supports properties!"},
      {Maker<TKxPropertyActionBoolean>(), nullptr, "TKxPropertyActionBoolean only supports properties!"},
      {Maker<TKxPropertyActionBoolean>(), "Active", nullptr},
      {Maker<TKxPropertyActionEnumItem>(), "Modes", "TKxPropertyActionEnumItem only supports enumeration properties!"},
      {Maker<TKxPropertyActionEnumItem>(), "Start", "TKxPropertyActionEnumItem only supports properties!"},
      {Maker<TKxPropertyActionEnumItem>(), "Mode", nullptr},
      {Maker<TKxPropertyActionSetItem>(), "Mode", "TKxPropertyActionSetItem only supports set properties!"},
      {Maker<TKxPropertyActionSetItem>(), "Modes", nullptr},
      {Maker<TKxPropertyValueAction>(), "Voltage", nullptr},
      {Maker<TKxPropertyValueAction>(), nullptr, "TKxPropertyValueAction only supports properties!"},
  };
  for (const Case& c : kCases) {
    // The new action is a child of the owner, so one left behind after a refusal would show up as
    // an extra child.
    const int32_t before = int32_t(owner.children().size());
    try {
      TKxPropertyAction* action = c.make(&owner, ItemNamed(c.item));
      // Reached when the item was taken; a row that expects a refusal fails here.
      EXPECT_EQ(c.refusal, nullptr) << c.item;
      EXPECT_TRUE(action->KxProperty()) << c.item;
      delete action;
    } catch (const Exception& e) {
      // "taken" matches none of the refusals, so an exception in a row that should succeed fails
      // with a telling text.
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.refusal ? c.refusal : "taken")) << c.item;
      EXPECT_EQ(int32_t(owner.children().size()), before) << c.item;
    }
  }
}

TEST_F(KxPropertyActions, ARefusedItemKeepsTheBindingAndAnUnboundActionWritesNothing) {
  TKxPropertyActionBoolean action;
  // Execute answers true even with nothing bound, so its result doesn't prove that a value was
  // written.
  EXPECT_TRUE(action.Execute());
  EXPECT_FALSE(target->active);
  action.SetKxInterfaceItem(ItemNamed("Active"));
  // Unlike the plain item action below, the Boolean action refuses null as well, and neither
  // refusal may clear what is bound.
  for (const char* other : {"Voltage", static_cast<const char*>(nullptr)}) {
    EXPECT_THROW(action.SetKxInterfaceItem(ItemNamed(other)), Exception);
    EXPECT_EQ(action.text(), "Active");
    ASSERT_TRUE(action.KxProperty());
  }
  // An item action takes nothing, and nothing leaves it without caption or item.
  TKxInterfaceItemAction plain;
  plain.SetKxInterfaceItem(ItemNamed("Start"));
  plain.SetKxInterfaceItem(nullptr);
  EXPECT_TRUE(plain.text().isEmpty());
  EXPECT_FALSE(plain.GetKxInterfaceItem());
}

TEST_F(KxPropertyActions, ABooleanTicksFromTheStartAndToggles) {
  // Set before the action exists, so the tick must come from reading the value while binding and
  // not from a later change.
  target->active = true;
  auto* action = TKxInterfaceItemAction::CreateFor<TKxPropertyActionBoolean>(&owner, ItemNamed("Active"));
  EXPECT_TRUE(action->isChecked());
  EXPECT_TRUE(action->Execute());
  EXPECT_FALSE(target->active);
  EXPECT_FALSE(action->isChecked());
  action->setEnabled(false);
  // The disabled action still answers true but must not toggle: active is false here and a toggle
  // would make it true.
  EXPECT_TRUE(action->Execute());
  EXPECT_FALSE(target->active);
}

TEST_F(KxPropertyActions, AnEnumerationEntrySetsItsValueAndWithZeroIsOffSwitchesOff) {
  struct Case {
    bool zeroIsOff;
    TTestMode afterFirst;
    bool checkedAfterFirst;
  };
  // Both rounds start with the entry's own value set. With zero as off, the first Execute switches
  // to tmOff and clears the tick; without it the same value is written again and the tick stays.
  // The second Execute ends at tmContinuous either way.
  for (const Case& c : {Case{true, TTestMode::tmOff, false}, Case{false, TTestMode::tmContinuous, true}}) {
    target->mode = TTestMode::tmContinuous;
    auto* action = TKxPropertyValueAction::CreateForValue<TKxPropertyActionEnumItem>(&owner, ItemNamed("Mode"),
                                                                                     uint32_t(TTestMode::tmContinuous));
    action->SetZeroIsOff(c.zeroIsOff);
    // The caption is the text of the enumeration value, not the name of the item.
    EXPECT_EQ(action->text(), EnumValueToUIString(TypeInfoTestMode(), uint32_t(TTestMode::tmContinuous)));
    EXPECT_TRUE(action->isChecked());
    action->Execute();
    EXPECT_EQ(target->mode, c.afterFirst) << c.zeroIsOff;
    EXPECT_EQ(action->isChecked(), c.checkedAfterFirst) << c.zeroIsOff;
    action->Execute();
    EXPECT_EQ(target->mode, TTestMode::tmContinuous) << c.zeroIsOff;
    EXPECT_TRUE(action->isChecked()) << c.zeroIsOff;
    // Deleted so that it doesn't follow the same property through the next round.
    delete action;
  }
}

TEST_F(KxPropertyActions, ASetItemTogglesTheMembersOfItsMaskAndIsNamedAfterTheLowest) {
  target->modes = 3;
  // The value is a bit mask: 2 stands for member 1, which is the number the caption is looked up
  // with. Toggling takes modes from 3 to 1 and back to 3.
  auto* action = TKxPropertyValueAction::CreateForValue<TKxPropertyActionSetItem>(&owner, ItemNamed("Modes"), 2);
  EXPECT_EQ(action->Value(), 2u);
  EXPECT_EQ(action->text(), EnumValueToUIString(TypeInfoTestMode(), 1));
  EXPECT_TRUE(action->isChecked());
  action->Execute();
  EXPECT_EQ(target->modes, 1u);
  EXPECT_FALSE(action->isChecked());
  action->Execute();
  EXPECT_EQ(target->modes, 3u);
  EXPECT_TRUE(action->isChecked());
  // Several members: any of them in the set takes them all out.
  auto* pair = TKxPropertyValueAction::CreateForValue<TKxPropertyActionSetItem>(&owner, ItemNamed("Modes"), 6);
  EXPECT_EQ(pair->text(), EnumValueToUIString(TypeInfoTestMode(), 1));
  // Mask 6 covers members 1 and 2, of which modes 3 holds just the first. That is enough to remove
  // both, giving 1; the next run finds neither and adds both, giving 1 | 6 = 7.
  pair->Execute();
  EXPECT_EQ(target->modes, 1u);
  pair->Execute();
  EXPECT_EQ(target->modes, 7u);
}

TEST_F(KxPropertyActions, TheActionGoesWithTheObjectOfItsItem) {
  QPointer<TKxPropertyAction> action =
      TKxInterfaceItemAction::CreateFor<TKxPropertyActionBoolean>(&owner, ItemNamed("Active"));
  target->items->Clear();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The owner is still alive, so it was the removal of the item and not the parent that deleted
  // the action.
  EXPECT_TRUE(action.isNull());
}

}  // namespace
