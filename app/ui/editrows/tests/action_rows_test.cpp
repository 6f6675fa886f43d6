/*
 * Checks rows of action buttons against a target object whose counters show which action ran. The
 * rows are children of the fixture's parent widget, and changes made through the target's item
 * list, such as visibility or removal, are expected to reach the buttons without a further call on
 * the row.
 */
#include "ui/editrows/action_rows.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include "objectmodel/items/action_object.h"

#include <QPushButton>

namespace {

class ActionRows : public EditRowsTest {
 protected:
  // The returned pointer carries no reference of its own, so the target must keep the item for as
  // long as the test uses it.
  IKxAction* Action(const QString& name, const QString& caption = QString()) {
    IKxInterfaceItem* item = ItemOf(name);
    if (!caption.isEmpty()) target->items->SetItemDisplayName(name, caption);
    return QueryAs<IKxAction>(item).get();
  }
};

TEST_F(ActionRows, ButtonsWrapIntoLinesThatGrowTheRowBy29) {
  TActionsEditRowFrame* row = TActionsEditRowFrame::CreateControl(&parent);
  row->resize(200, row->height());
  row->Add(Action("Start"));
  EXPECT_EQ(row->height(), 29);
  row->Add(Action("Stop"));
  EXPECT_EQ(row->ActionButtons()[1]->pos(), QPoint(8 + 75, 2));
  // Buttons start at 8 and follow at a distance of 75. In a 200 wide row the third would span 158
  // to 233, so it starts a second line at x 8, y 2 + 29 = 31.
  row->Add(Action("Reset"));
  EXPECT_EQ(row->ActionButtons()[2]->pos(), QPoint(8, 31));
  EXPECT_EQ(row->height(), 29 + 29);
  row->ActionButtons()[2]->click();
  EXPECT_EQ(target->resets, 1);
}

TEST_F(ActionRows, TheRowHidesWithItsLastVisibleButton) {
  TActionsEditRowFrame* row = TActionsEditRowFrame::CreateControl(&parent);
  row->Add(Action("Start"));
  target->items->SetVisible("Start", false);
  EXPECT_TRUE(row->ActionButtons()[0]->isHidden());
  EXPECT_TRUE(row->isHidden());
  target->items->SetVisible("Start", true);
  EXPECT_FALSE(row->isHidden());
  target->items->SetEnabled("Start", false);
  EXPECT_FALSE(row->ActionButtons()[0]->isEnabled());
}

TEST_F(ActionRows, AnAdvancedActionHidesOutsideAdvancedMode) {
  TActionsEditRowFrame* row = TActionsEditRowFrame::CreateControl(&parent);
  row->Add(Action("Start"));
  IKxAction* stop = Action("Stop");
  target->items->SetAdvanced("Stop", true);
  row->Add(stop);
  row->SetAdvanced(false);
  EXPECT_FALSE(row->ActionButtons()[0]->isHidden());
  EXPECT_TRUE(row->ActionButtons()[1]->isHidden());
  row->SetAdvanced(true);
  EXPECT_FALSE(row->ActionButtons()[1]->isHidden());
}

TEST_F(ActionRows, AGoneActionTakesItsButtonAlong) {
  auto other = ComPtr<TRowsTarget>(NewObject<TRowsTarget>());
  other->items->RegisterInterfaceItem(other.get(), QStringLiteral("Stop"), QString(), 5000);
  TActionsEditRowFrame* row = TActionsEditRowFrame::CreateControl(&parent);
  row->Add(Action("Start"));
  row->Add(QueryAs<IKxAction>(other->items->InterfaceItemOf(QStringLiteral("Stop")).get()).get());
  row->Add(Action("Reset"));
  // Stop belongs to a second target, so clearing that one's list leaves Start and Reset alone.
  other->items->Clear();
  ASSERT_EQ(row->ActionButtons().size(), 2);
  // Reset has moved up to index 1; its click shows that it still runs its own action.
  row->ActionButtons()[1]->click();
  EXPECT_EQ(target->resets, 1);
}

TEST_F(ActionRows, ASingleActionSitsInTheCaptionColumnOrAsSubItemInTheEditor) {
  auto* row = TKxActionEditRowFrame::CreateControl(ItemOf("Start"), &parent);
  const int needed = row->btExecute->fontMetrics().horizontalAdvance(row->btExecute->text()) + 8;
  EXPECT_EQ(row->GetLeftWidthNeeded(), 8 + needed + 8);
  EXPECT_EQ(row->height(), 29);
  row->SetLeftWidth(300);
  EXPECT_EQ(row->btExecute->geometry(), QRect(8, 2, 142, 25));

  auto* sub = new TKxActionEditRowFrame(&parent);
  // A sub-item sits in the editor column: it asks for no caption width and starts one pixel before
  // the left width, at 119 for 120.
  sub->SetIsSubItem(true);
  sub->SetItem(ItemOf("Stop"));
  EXPECT_EQ(sub->GetLeftWidthNeeded(), 0);
  sub->SetLeftWidth(120);
  EXPECT_EQ(sub->btExecute->x(), 119);
  sub->btExecute->click();
  EXPECT_EQ(target->stops, 1);
}

}  // namespace
