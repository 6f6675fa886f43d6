/*
 * Checks which row class the factory makes for a property or action, and which settings it hands
 * on. A table covers the choice by control id, type and attributes; later tests cover action
 * grouping, the filtering and order of an object's items, and builders registered for a class.
 * Attributes are set on an item before its row is created, so that the factory can read them. A
 * registered builder outlives the call that uses it, so its test has to take it out again.
 */
#include "ui/editrows/edit_row_factory.h"

#include "ui/editrows/action_rows.h"
#include "ui/editrows/button_group_rows.h"
#include "ui/editrows/check_box_rows.h"
#include "ui/editrows/combo_box_rows.h"
#include "ui/editrows/dual_edit_box_rows.h"
#include "ui/editrows/edit_box_rows.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include "objectmodel/items/interface_item_list.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <cstdio>

#include <typeinfo>

namespace {

using TAttributes = std::function<void(TKxPropertyObject*)>;

// The attributes function runs on a fresh item before the row is made and may be empty; row names
// the exact class expected, not a base of it.
struct FactoryCase {
  const char* item;
  TAttributes attributes;
  const std::type_info* row;  // null: no row
};

// Entries that repeat an item differ in an attribute, which shows what that attribute changes.
// Frequency, for one, gives an edit box with down and up buttons by itself, a combo box once
// user-defined values are not allowed, and a check box when the control id asks for it.
const FactoryCase kCases[] = {
    {"Serial", {}, &typeid(TKxPropertyLabelRowFrame)},
    {"Flag", [](auto* p) { p->AddAttributeUserReadOnly(true); }, &typeid(TKxPropertyLabelRowFrame)},
    {"Flag", {}, &typeid(TKxPropertyEditRowFrameCheckBox)},
    {"Mode", {}, &typeid(TKxPropertyEditRowFrameButtonGroup)},
    {"Kind", {}, &typeid(TKxPropertyEditRowFrameComboBox)},
    {"Modes", {}, &typeid(TKxPropertyEditRowFrameSetCheckBox)},
    {"Colour", {}, &typeid(TKxPropertyEditRowFrameButtonGroupColor)},
    {"Frequency", {}, &typeid(TKxPropertyEditRowFrameEditBoxDownUp)},
    {"Steps", {}, &typeid(TKxPropertyEditRowFrameEditBoxDownUp)},
    {"Frequency", [](auto* p) { p->AddAttributeUserDefinedAllowed(false); }, &typeid(TKxPropertyEditRowFrameComboBox)},
    {"Span", {}, &typeid(TKxPropertyEditRowFrameEditBoxDualDownUpSym)},
    {"Span", [](auto* p) { p->AddAttributeControlRangeSymmetrical(false); },
     &typeid(TKxPropertyEditRowFrameEditBoxDualDownUp)},
    {"Text", {}, &typeid(TKxPropertyEditRowFrameEditBox)},
    {"Text",
     [](auto* p) {
       // A list of allowed values turns the plain text box into a combo box.
       p->AddAttributeAllowedSetVariant({QStringLiteral("a"), QStringLiteral("b")});
     },
     &typeid(TKxPropertyEditRowFrameComboBox)},
    {"Frequency", [](auto* p) { p->AddAttributeControlId(cidCheckbox); }, &typeid(TKxPropertyEditRowFrameCheckBox)},
    {"Frequency", [](auto* p) { p->AddAttributeControlId(cidButtonGroup); },
     &typeid(TKxPropertyEditRowFrameButtonGroup)},
    {"Mode", [](auto* p) { p->AddAttributeControlId(cidComboBox); }, &typeid(TKxPropertyEditRowFrameComboBox)},
    {"Frequency", [](auto* p) { p->AddAttributeControlId(cidComboBoxDownUp); },
     &typeid(TKxPropertyEditRowFrameComboBoxDownUp)},
    {"Span", [](auto* p) { p->AddAttributeControlId(cidEditBoxDualLeftRight); },
     &typeid(TKxPropertyEditRowFrameEditBoxDualLeftRight)},
    {"Span", [](auto* p) { p->AddAttributeControlId(cidEditBoxDualDownUp); },
     &typeid(TKxPropertyEditRowFrameEditBoxDualDownUp)},
    {"Span", [](auto* p) { p->AddAttributeControlId(cidEditBoxDualDownUpSym); },
     &typeid(TKxPropertyEditRowFrameEditBoxDualDownUpSym)},
    {"Frequency", [](auto* p) { p->AddAttributeControlId(TControlID(9)); }, nullptr},
    // A property in the actions group gets nothing.
    {"Frequency", [](auto* p) { p->AddAttributeControlId(cidActionButtons); }, nullptr},
    // Attributes of the wrong type fall back to the readers' defaults.
    {"Frequency", [](auto* p) { p->AddAttributeWideString(QStringLiteral("ControlId"), QStringLiteral("x")); },
     &typeid(TKxPropertyEditRowFrameEditBoxDownUp)},
};

TEST_F(EditRowsTest, TheFactoryPicksTheRowFromControlIdTypeAndAttributes) {
  for (const FactoryCase& c : kCases) {
    // A new target for each case keeps the attributes of one case out of the next, since several
    // cases use the same item.
    target = ComPtr<TRowsTarget>(NewObject<TRowsTarget>());
    TKxPropertyObject* item = Prop(QString::fromLatin1(c.item));
    if (c.attributes) c.attributes(item);
    TCustomEditRowFrame* row = CreateInterfaceItemEditRowFrame(item, &parent);
    if (!c.row) {
      EXPECT_EQ(row, nullptr) << c.item;
      continue;
    }
    ASSERT_NE(row, nullptr) << c.item;
    // typeid of the dereferenced pointer gives the class of the object itself, so a derived row
    // does not pass for its base as it would with dynamic_cast.
    EXPECT_EQ(typeid(*row), *c.row) << c.item << " got " << typeid(*row).name();
    EXPECT_EQ(row->parentWidget(), &parent);
    EXPECT_TRUE(row->objectName().startsWith(QLatin1Char('_')));
    // Without the delete the rows would pile up under the fixture's parent until the end of the
    // test.
    delete row;
  }
}

TEST_F(EditRowsTest, TheFactoryPassesTheRowSettingsOfTheAttributes) {
  TKxPropertyObject* frequency = Prop("Frequency");
  frequency->AddAttributeControlStepAlgorithm(csaSequence125);
  frequency->AddAttributeControlStepFloat(0.5);
  auto* stepped =
      dynamic_cast<TKxPropertyEditRowFrameEditBoxDownUp*>(CreateInterfaceItemEditRowFrame(frequency, &parent));
  ASSERT_NE(stepped, nullptr);
  EXPECT_EQ(stepped->StepAlgorithm, csaSequence125);
  EXPECT_EQ(stepped->Step.toDouble(), 0.5);

  TKxPropertyObject* flag = Prop("Flag");
  flag->AddAttributeControlIsSub(true);
  auto* check = dynamic_cast<TKxPropertyEditRowFrameCheckBox*>(CreateInterfaceItemEditRowFrame(flag, &parent));
  ASSERT_NE(check, nullptr);
  EXPECT_TRUE(check->IsSub());

  TKxPropertyObject* span = Prop("Span");
  span->AddAttributeControlRangeIsLowHigh(true);
  auto* range = dynamic_cast<TKxPropertyEditRowFrameEditBoxDual*>(CreateInterfaceItemEditRowFrame(span, &parent));
  ASSERT_NE(range, nullptr);
  EXPECT_TRUE(range->IsHighLow());

  TKxPropertyObject* mode = Prop("Mode");
  mode->AddAttributeControlButtonsPerRow(1);
  auto* group = dynamic_cast<TKxPropertyEditRowFrameButtonGroup*>(CreateInterfaceItemEditRowFrame(mode, &parent));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->ButtonsPerRow(), 1);
}

TEST_F(EditRowsTest, ConsecutiveGroupedActionsShareOneRow) {
  auto* start = dynamic_cast<TKxInterfaceItemObject*>(ItemOf("Start"));
  auto* stop = dynamic_cast<TKxInterfaceItemObject*>(ItemOf("Stop"));
  auto* reset = dynamic_cast<TKxInterfaceItemObject*>(ItemOf("Reset"));
  for (auto* action : {start, stop, reset}) action->AddAttributeControlId(cidActionButtons);
  auto* first = dynamic_cast<TActionsEditRowFrame*>(CreateInterfaceItemEditRowFrame(start, &parent));
  ASSERT_NE(first, nullptr);
  // Null here does not mean failure: the action joined the row made for Start.
  EXPECT_EQ(CreateInterfaceItemEditRowFrame(stop, &parent), nullptr);
  EXPECT_EQ(first->ActionButtons().size(), 2);
  // A row of another kind in between closes the group, so Reset must start a new one.
  CreateInterfaceItemEditRowFrame(Prop("Frequency"), &parent);
  auto* second = dynamic_cast<TActionsEditRowFrame*>(CreateInterfaceItemEditRowFrame(reset, &parent));
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // The clicks show that each button runs its own action in whichever row it landed.
  second->ActionButtons()[0]->click();
  first->ActionButtons()[1]->click();
  EXPECT_EQ(target->resets, 1);
  EXPECT_EQ(target->stops, 1);
}

TEST_F(EditRowsTest, AnUngroupedActionGetsARowOfItsOwn) {
  auto* row = dynamic_cast<TKxActionEditRowFrame*>(CreateInterfaceItemEditRowFrame(ItemOf("Stop"), &parent));
  ASSERT_NE(row, nullptr);
  row->btExecute->click();
  EXPECT_EQ(target->stops, 1);
}

TEST_F(EditRowsTest, TheItemListKeepsEditCategoriesInOrderWithTheAliasLast) {
  // The second argument is the category. 3999 and 7001 are left out, and so is Kind, as menu-only,
  // despite its 5000; the rest come back sorted as 4000, 6000, 7000, not in the order registered.
  Prop("Frequency", 6000);
  Prop("Flag", 4000);
  Prop("Text", 7001);
  Prop("Mode", 3999);
  Prop("Kind", 5000)->AddAttributeMenuOnly(true);
  ItemOf("Start", 7000);
  const ComPtr<IKxInterfaceItemList> items = GetEditRowInterfaceItems(target.get());
  QStringList names;
  for (int32_t i = 0; i < items->GetCount(); ++i) names << items->GetInterfaceItem(i)->GetItemName();
  EXPECT_EQ(names, (QStringList{"Flag", "Frequency", "Start"}));
}

TEST_F(EditRowsTest, ObjectRowsComeFromTheRegisteredBuilderOfTheClass) {
  Prop("Frequency");
  Prop("Flag");
  // With no builder registered for the class, the default is one row per item.
  CreateObjectEditRows(target.get(), &parent);
  EXPECT_EQ(parent.findChildren<TCustomEditRowFrame*>(QString(), Qt::FindDirectChildrenOnly).size(), 2);

  const QUuid guid = QueryAs<IControlledObject>(target.get())->GetClassGUID();
  int built = 0;
  RegisterEditRowControlsFunction(guid, [&](IInterface* object, QWidget* into) {
    // The object handed over must answer as an item list, as that is where a builder finds its
    // items.
    EXPECT_TRUE(QueryAs<IKxInterfaceItemList>(object));
    EXPECT_EQ(into, &parent);
    ++built;
  });
  CreateObjectEditRows(target.get(), &parent);
  EXPECT_EQ(built, 1);
  // The lambda refers to locals of this test, so it must not stay registered after it.
  RegisterEditRowControlsFunction(guid, {});
}

}  // namespace

namespace {

// Not a speed check: prints how long a panel of a hundred rows takes to build.
TEST_F(EditRowsTest, BuildsAHundredRows) {
  const QStringList names{"Frequency", "Level",  "Small",  "Count",   "Steps", "Mode",  "Text",
                          "Modes",     "Serial", "Active", "Trigger", "Size",  "Phase", "Voltage",
                          "Samples",   "Kind",   "Colour", "Rounded", "Span",  "Flag"};
  // Keeps the targets alive while the list and the rows use their items.
  std::vector<ComPtr<TRowsTarget>> targets;
  ComPtr<TKxInterfaceItemList> list(NewObject<TKxInterfaceItemList>());
  // Five targets with the twenty names each give the hundred rows; within one target a name is
  // registered once.
  for (int t = 0; t < 5; ++t) {
    targets.push_back(ComPtr<TRowsTarget>(NewObject<TRowsTarget>()));
    for (const QString& name : names) {
      targets.back()->items->RegisterInterfaceItem(targets.back().get(), name, QString(), 5000);
      list->Add(targets.back()->items->InterfaceItemOf(name).get());
    }
  }
  QElapsedTimer timer;
  timer.start();
  CreateInterfaceItemsEditRows(list.get(), &parent);
  // Read before the rows are counted, so that findChildren is not part of the time.
  const qint64 elapsed = timer.nsecsElapsed();
  EXPECT_EQ(parent.findChildren<TCustomEditRowFrame*>(QString(), Qt::FindDirectChildrenOnly).size(), 100);
  std::printf("100 rows built in %.1f ms\n", double(elapsed) / 1e6);
}

}  // namespace
