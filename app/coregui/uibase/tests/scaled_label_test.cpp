/*
 * Checks how a label's geometry and font follow a change of pixel density. The fixture fixes the
 * screen at 96 pixels per inch before a label is made, and ScaleForPPI then scales by the ratio of
 * the new density to the label's last one, limited to the aspects in its flags.
 */
#include "coregui/uibase/scaled_label.h"

#include <gtest/gtest.h>

#include "coregui/uibase/dpi_scaling.h"

namespace {

class ScaledLabel : public ::testing::Test {
 protected:
  ScaledLabel() { SetScreenPixelsPerInch(96); }
  ~ScaledLabel() override { SetScreenPixelsPerInch(0); }
  static std::unique_ptr<TKxSpTBXLabel> NewLabel(int fontPixels) {
    auto label = std::make_unique<TKxSpTBXLabel>();
    label->setGeometry(10, 20, 30, 40);
    QFont font = label->font();
    // The size is set in pixels because a font sized in points isn't rescaled by the label.
    font.setPixelSize(fontPixels);
    label->setFont(font);
    return label;
  }
};

TEST_F(ScaledLabel, TheOwnerChoosesWhichAspectsADensityChangeScales) {
  using F = TScalingFlag;
  struct Case {
    const char* name;
    TScalingFlags flags;
    QRect bounds;
    int fontPixels;
  };
  // 144 / 96 = 1.5, so 10, 20, 30, 40 become 15, 30, 45, 60 and the font goes from 12 to 18.
  const Case cases[] = {
      {"default", TKxSpTBXLabel::DefaultScalingFlags(), QRect(15, 30, 45, 60), 18},
      {"none", TScalingFlags(), QRect(10, 20, 30, 40), 12},
      {"position only", F::sfLeft | F::sfTop, QRect(15, 30, 30, 40), 12},
      {"size only", F::sfWidth | F::sfHeight, QRect(10, 20, 45, 60), 12},
      {"font only", TScalingFlags(F::sfFont), QRect(10, 20, 30, 40), 18},
  };
  for (const Case& c : cases) {
    auto label = NewLabel(12);
    EXPECT_EQ(label->ScaleFlags(), TKxSpTBXLabel::DefaultScalingFlags()) << c.name;
    label->SetScaleFlags(c.flags);
    label->ScaleForPPI(144);
    EXPECT_EQ(label->geometry(), c.bounds) << c.name;
    EXPECT_EQ(label->font().pixelSize(), c.fontPixels) << c.name;
    // The density is taken over even when no flag is set and nothing is scaled.
    EXPECT_EQ(label->PixelsPerInch(), 144) << c.name;
  }
}

TEST_F(ScaledLabel, ScalingStartsFromTheLastDensityAndRoundsToTheNearestPixel) {
  auto label = NewLabel(12);
  label->ScaleForPPI(120);  // 10 x 1.25 = 12.5 rounds away from zero; 12 x 1.25 = 15
  EXPECT_EQ(label->geometry(), QRect(13, 25, 38, 50));
  EXPECT_EQ(label->font().pixelSize(), 15);
  // Back by 96 / 120 = 0.8 from the rounded values: 13 gives 10.4, so 10, and 38 gives 30.4, so
  // 30.
  label->ScaleForPPI(96);
  EXPECT_EQ(label->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(label->font().pixelSize(), 12);
  // No density, or the same one, changes nothing.
  label->ScaleForPPI(0);
  label->ScaleForPPI(-96);
  label->ScaleForPPI(96);
  EXPECT_EQ(label->geometry(), QRect(10, 20, 30, 40));
  EXPECT_EQ(label->PixelsPerInch(), 96);
}

TEST_F(ScaledLabel, AFontInPointsFollowsTheScreenByItself) {
  TKxSpTBXLabel label;
  QFont font = label.font();
  font.setPointSizeF(9);
  label.setFont(font);
  label.ScaleForPPI(192);
  EXPECT_EQ(label.font().pointSizeF(), 9);
  // Qt answers -1 for the pixel size of a font given in points, so no pixel size was set.
  EXPECT_EQ(label.font().pixelSize(), -1);
}

}  // namespace
