/*
 * Tests the popup menu that lists a property's values as checkable entries. Binding with
 * SetKxProperty fills the menu; after that it follows the item list by itself, through value,
 * enabled, visible and unit changes, until it is unbound or the property goes away. The tests
 * change the fixture's target or its items and then read texts and states back from the entries.
 */
#include "coregui/uibase/property_popup_menu.h"

#include <QApplication>

#include "coregui/uibase/usage_trace.h"
#include "objectmodel/items/tests/property_fixture.h"

namespace {

class PropertyPopupMenu : public PropertyFixture {
 protected:
  // Surrounding blanks are trimmed, so the expectations cover the caption and not its padding.
  static QStringList Texts(const TKxPropertyPopupMenu& menu) {
    QStringList texts;
    for (QAction* entry : menu.ValueItems()) texts << entry->text().trimmed();
    return texts;
  }
  // Takes a QAction getter such as isChecked or isEnabled as a member pointer, so that one helper
  // can read either state from the entries in order.
  static QList<bool> States(const TKxPropertyPopupMenu& menu, bool (QAction::*state)() const) {
    QList<bool> states;
    for (QAction* entry : menu.ValueItems()) states << (entry->*state)();
    return states;
  }
  // Presets 0.5, 1 and 2 in a unit that can change.
  TKxChangeableAttribute* VoltagePresets() {
    TKxPropertyObject* item = Item("Voltage");
    auto* unit =
        new TKxChangeableAttribute(nullptr, QStringLiteral("Unit"), QStringLiteral("V"), TypeInfoUnicodeString());
    item->AddAttribute(unit);
    item->AddAttributeAllowedSet(QList<double>{0.5, 1, 2});
    // Without values of the user's own, the menu consists of the three presets and the text lists
    // below stay exact.
    item->AddAttributeUserDefinedAllowed(false);
    return unit;
  }
};

TEST_F(PropertyPopupMenu, OffersOnlyPropertiesWithListedValues) {
  EXPECT_TRUE(TKxPropertyPopupMenu::AllowedType(P("Trigger")));
  EXPECT_FALSE(TKxPropertyPopupMenu::AllowedType(P("Frequency")));
  // Null is a permitted argument and simply gives false.
  EXPECT_FALSE(TKxPropertyPopupMenu::AllowedType(nullptr));
}

TEST_F(PropertyPopupMenu, ChoosingAnEntrySetsThePropertyAndTheChecksFollow) {
  QStringList traces;
  TUsageStatistics::SetRecorder([&](TUsageTraceKind, const QString& name, const QVariant&) { traces << name; });
  Item("Trigger");
  TKxPropertyPopupMenu menu;
  menu.SetKxProperty(P("Trigger"));
  ASSERT_EQ(Texts(menu), (QStringList{"tmOff", "tmSingle", "tmContinuous"}));
  EXPECT_EQ(States(menu, &QAction::isChecked), (QList<bool>{false, true, false}));
  menu.ValueItems()[2]->trigger();
  EXPECT_EQ(target->trigger, TTestMode::tmContinuous);
  target->items->Changed("Trigger");
  EXPECT_EQ(States(menu, &QAction::isChecked), (QList<bool>{false, false, true}));
  // Choosing here leaves no usage trace, in contrast to the entries of TKxPropertyMenuItem.
  EXPECT_TRUE(traces.isEmpty());
  TUsageStatistics::SetRecorder(nullptr);
}

TEST_F(PropertyPopupMenu, EntriesFollowThePropertysEnabledState) {
  Item("Trigger");
  TKxPropertyPopupMenu menu;
  menu.SetKxProperty(P("Trigger"));
  target->items->SetEnabled("Trigger", false);
  EXPECT_EQ(States(menu, &QAction::isEnabled), (QList<bool>{false, false, false}));
  target->items->SetEnabled("Trigger", true);
  EXPECT_EQ(States(menu, &QAction::isEnabled), (QList<bool>{true, true, true}));
}

TEST_F(PropertyPopupMenu, UnitChangeRebuildsTheCaptions) {
  TKxChangeableAttribute* unit = VoltagePresets();
  TKxPropertyPopupMenu menu;
  menu.SetKxProperty(P("Voltage"));
  EXPECT_EQ(Texts(menu), (QStringList{"500 mV", "1 V", "2 V"}));
  // The new unit alone must rebuild the captions, with no rebinding or Changed call. The SI prefix
  // is worked out again: 0.5 reads "500 mV" before and "500 mA" after.
  unit->SetValue(QStringLiteral("A"));
  EXPECT_EQ(Texts(menu), (QStringList{"500 mA", "1 A", "2 A"}));
}

TEST_F(PropertyPopupMenu, UnbindingOrLosingThePropertyEmptiesTheMenu) {
  Item("Trigger");
  TKxPropertyPopupMenu menu;
  menu.SetKxProperty(P("Trigger"));
  menu.SetKxProperty(nullptr);
  EXPECT_TRUE(menu.isEmpty());
  EXPECT_EQ(menu.KxProperty(), nullptr);
  menu.SetKxProperty(P("Trigger"));
  EXPECT_FALSE(menu.isEmpty());
  // Clearing the items must make the menu forget the property by itself, with the same result as
  // the explicit unbinding above.
  target->items->Clear();
  EXPECT_TRUE(menu.isEmpty());
  EXPECT_EQ(menu.KxProperty(), nullptr);
  target->items->Changed("Trigger");  // nothing is listened to any more
}

TEST_F(PropertyPopupMenu, PropertyBecomingInvisibleClosesTheOpenMenu) {
  Item("Trigger");
  TKxPropertyPopupMenu menu;
  menu.SetKxProperty(P("Trigger"));
  menu.Popup(10, 10);
  ASSERT_TRUE(menu.isVisible());
  // Announcing visibility that already holds must leave the open menu alone; the change to
  // invisible is what closes it.
  target->items->SetVisible("Trigger", true);
  EXPECT_TRUE(menu.isVisible());
  target->items->SetVisible("Trigger", false);
  EXPECT_FALSE(menu.isVisible());
}

}  // namespace
