/*
 * Checks how a group row sizes itself around the rows nested in it, passes the label width on to
 * them and hides in advanced mode. Nested rows are created with the group's EditRows as parent,
 * and FixAlignment has to run before heights and positions are read. Width needs travel up from
 * the nested rows; the width that is set travels back down.
 */
#include "ui/editrows/group_box_rows.h"
#include "ui/editrows/object_edit_rows.h"
#include "ui/editrows/edit_row_factory.h"
#include "ui/editrows/tests/edit_rows_fixture.h"

#include <QGroupBox>

namespace {

TEST_F(EditRowsTest, AnEmptyGroupIsAsHighAsItsMargins) {
  auto* group = TGroupBoxEditRowFrame::CreateControl(&parent);
  EXPECT_TRUE(group->objectName().startsWith('_'));
  EXPECT_EQ(group->parentWidget(), &parent);
  group->FixAlignment();
  EXPECT_EQ(group->height(), 3 + 16 + 3 + 4);
}

TEST_F(EditRowsTest, AGroupTakesTheHeightOfItsNestedRowsAndLinesUpTheirEditors) {
  auto* group = TGroupBoxEditRowFrame::CreateControl(&parent);
  group->GroupBox->setTitle(QStringLiteral("Clock:"));
  TCustomEditRowFrame* first = CreateInterfaceItemEditRowFrame(ItemOf("Voltage"), group->EditRows);
  TCustomEditRowFrame* second = CreateInterfaceItemEditRowFrame(ItemOf("Kind"), group->EditRows);
  // Any other control inside the group is left out of the width negotiation.
  auto* other = new QWidget(group->EditRows);
  other->resize(10, 5);
  // The height of 111 is arbitrary, as FixAlignment replaces it. The width stays and fixes the
  // inner ones: 320 - 2 * 8 = 304 for the box, 320 - 2 * 10 = 300 for the rows.
  group->resize(320, 111);
  group->FixAlignment();
  EXPECT_EQ(group->height(), 19 + first->height() + second->height() + other->height() + 7);
  EXPECT_EQ(group->EditRows->geometry(), QRect(10, 19, 300, group->height() - 26));
  EXPECT_EQ(group->GroupBox->geometry(), QRect(8, 3, 304, group->height() - 6));
  EXPECT_EQ(second->y(), first->height());

  EXPECT_EQ(group->GetLeftWidthNeeded(), std::max(first->GetLeftWidthNeeded(), second->GetLeftWidthNeeded()));
  group->SetLeftWidth(120);
  EXPECT_EQ(group->LeftWidth(), 120);
  // EditRows starts 10 pixels inside the group, so 120 - 10 = 110 puts the nested editors at the
  // group's own 120.
  EXPECT_EQ(first->LeftWidth(), 110);
  EXPECT_EQ(second->LeftWidth(), 110);
}

TEST_F(EditRowsTest, TheAdvancedGroupShowsOnlyInAdvancedModeAndLeavesItsRowsAlone) {
  TKxPropertyObject* voltage = Prop("Voltage");
  auto* group = TGroupBoxEditRowFrameAdvanced::CreateControl(&parent);
  TCustomEditRowFrame* nested = CreateInterfaceItemEditRowFrame(voltage, group->EditRows);
  group->FixAlignment();
  EXPECT_TRUE(group->GetHasAdvancedMode());
  EXPECT_FALSE(TGroupBoxEditRowFrame(nullptr).GetHasAdvancedMode());
  group->SetAdvanced(false);
  EXPECT_TRUE(group->isHidden());
  // Only the visibility of the group changes; its flag and that of the nested row stay true.
  EXPECT_TRUE(group->GetAdvanced());
  EXPECT_TRUE(nested->GetAdvanced());
  group->SetAdvanced(true);
  EXPECT_FALSE(group->isHidden());
  EXPECT_FALSE(nested->isHidden());
}

}  // namespace
