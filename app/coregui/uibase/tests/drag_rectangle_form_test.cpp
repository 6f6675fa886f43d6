#include "coregui/uibase/drag_rectangle_form.h"

#include <gtest/gtest.h>

namespace {

TEST(DragRectangleForm, SpansItsCornersInAnyOrderAndTakesNoInput) {
  QWidget owner;
  auto* band = new TDragRectangleForm(&owner);
  band->SetCorner1({110, 40});
  band->SetCorner2({100, 60});
  band->Show();
  EXPECT_EQ(band->BandRect(), QRect(QPoint(100, 40), QPoint(110, 60)));
  EXPECT_EQ(band->geometry(), band->BandRect());
  EXPECT_TRUE(band->isVisible());
  EXPECT_TRUE(band->testAttribute(Qt::WA_TransparentForMouseEvents));
  band->Close();
  EXPECT_FALSE(band->isVisible());
}

}  // namespace
