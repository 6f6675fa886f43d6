/*
 * Checks that the rubber band orders its two corners, shows only its frame and ignores the mouse.
 */
#include "coregui/uibase/drag_rectangle_form.h"

#include <gtest/gtest.h>

namespace {

TEST(DragRectangleForm, SpansItsCornersInAnyOrderAndTakesNoInput) {
  QWidget owner;
  auto* band = new TDragRectangleForm(&owner);
  band->SetCorner1({110, 40});
  band->SetCorner2({100, 60});
  band->Show();
  // QRect built from two points includes both, so the band is 11 by 21 pixels and its right edge
  // is column 10.
  EXPECT_EQ(band->BandRect(), QRect(QPoint(100, 40), QPoint(110, 60)));
  EXPECT_EQ(band->geometry(), band->BandRect());
  EXPECT_TRUE(band->isVisible());
  EXPECT_TRUE(band->testAttribute(Qt::WA_TransparentForMouseEvents));
  // Only the 1-pixel frame is part of the window.
  EXPECT_TRUE(band->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(band->mask().contains(QPoint(band->width() - 1, 5)));
  EXPECT_FALSE(band->mask().contains(QPoint(1, 1)));
  EXPECT_FALSE(band->mask().contains(QPoint(5, 10)));
  band->Close();
  EXPECT_FALSE(band->isVisible());
}

}  // namespace
