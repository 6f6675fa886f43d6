/*
 * The tests pin down the pure calculations behind the trigger symbol, with plain numbers and no
 * widget. They cover the horizontal points and hit area of the symbol, the opposite of each kind,
 * the heights of the value rows and the choice of explanation. Kind, size and position all come in
 * as arguments, so each expected value can be worked out by hand.
 */
#include "instrumentui/triggerframes/trigger_symbol_geometry.h"

#include "core/resources/text_ids.h"

#include <gtest/gtest.h>

namespace {

TEST(TriggerSymbolGeometry, ARisingEdgeIsNinePixelsWideAtNinetySixDotsPerInch) {
  EXPECT_EQ(SymbolPointCount(tkRisingEdge), 3);
  // Points start one pixel inside the left edge and follow every three pixels: 100 + 1 + 3 * i for
  // i = 0 .. 2.
  EXPECT_EQ(SymbolPointsX(100, 3, 3, 1), (std::vector<int>{101, 104, 107}));
  EXPECT_EQ(SymbolPointsX(0, SymbolPointCount(tkPeriodRising), 3, 1), (std::vector<int>{1, 4, 7, 10, 13, 16, 19}));
  EXPECT_EQ(SymbolPointCount(tkPulseNegative), 5);
}

TEST(TriggerSymbolGeometry, TheHitRectangleHoldsTheSymbolAndFourPixelsAroundIt) {
  // Symbol from x 100 to 109, y 20 to 200 - 20 - 30.
  const QRect hit = SymbolHitRect(100, 3, 3, 20, 200, 30);
  for (const QPoint inside : {QPoint(96, 16), QPoint(113, 154), QPoint(104, 100)})
    EXPECT_TRUE(hit.contains(inside)) << inside.x() << "," << inside.y();
  for (const QPoint outside : {QPoint(95, 100), QPoint(114, 100), QPoint(104, 15), QPoint(104, 155)})
    EXPECT_FALSE(hit.contains(outside)) << outside.x() << "," << outside.y();
}

TEST(TriggerSymbolGeometry, OppositeKindsSwapInPairsAndSymmetricKindsStay) {
  const std::pair<TTriggerKind, TTriggerKind> pairs[] = {
      {tkRisingEdge, tkFallingEdge},
      {tkInWindow, tkOutWindow},
      {tkEnterWindow, tkExitWindow},
      {tkPulsePositive, tkPulseNegative},
      {tkRuntPulsePositive, tkRuntPulseNegative},
      {tkPeriodRising, tkPeriodFalling},
      {tkAnyEdge, tkAnyEdge},
      {tkPulseWidthEither, tkPulseWidthEither},
      {tkRuntPulseEither, tkRuntPulseEither},
  };
  // Both directions are checked, so flipping twice must lead back to the first kind.
  for (const auto& [a, b] : pairs) {
    EXPECT_EQ(OppositeTriggerKind(a), b) << int(a);
    EXPECT_EQ(OppositeTriggerKind(b), a) << int(b);
  }
}

TEST(TriggerSymbolGeometry, RowsStandAtTheHeightsTheyDescribe) {
  // Top 0, bottom 120.
  const TTriggerRowCentres rising = TriggerRowCentres(tkRisingEdge, 0, 120, 2);
  EXPECT_EQ(rising.Level1, 0);
  EXPECT_EQ(rising.Hysteresis1, 60);
  EXPECT_EQ(rising.HysteresisLevel1, 120);
  EXPECT_FALSE(rising.Level2);
  EXPECT_FALSE(rising.HysteresisLock);
  const TTriggerRowCentres falling = TriggerRowCentres(tkPulsePositive, 0, 120, 2);
  EXPECT_EQ(falling.Level1, 120);
  EXPECT_EQ(falling.HysteresisLevel1, 0);
  const TTriggerRowCentres any = TriggerRowCentres(tkAnyEdge, 0, 120, 2);
  EXPECT_EQ(any.HysteresisLevel1, 0);
  EXPECT_EQ(any.Hysteresis1, 30);
  EXPECT_EQ(any.Level1, 60);
  EXPECT_EQ(any.Hysteresis2, 90);
  EXPECT_EQ(any.HysteresisLevel2, 120);
  // The lock sits between Hysteresis1 at 30 and Level1 at 60, raised by the last argument, 2.
  EXPECT_EQ(any.HysteresisLock, 45 - 2);
  const TTriggerRowCentres enter = TriggerRowCentres(tkEnterWindow, 0, 120, 2);
  // Two levels divide the height into thirds, and each hysteresis is centred in the outer third
  // next to its level: 20 above 40, and 100 below 80.
  EXPECT_EQ(enter.Level1, 40);
  EXPECT_EQ(enter.Level2, 80);
  EXPECT_EQ(enter.Hysteresis1, 20);
  EXPECT_EQ(enter.Hysteresis2, 100);
  EXPECT_EQ(enter.HysteresisLock, 60);
  EXPECT_EQ(TriggerRowCentres(tkRuntPulsePositive, 0, 120, 2).Hysteresis1, 90);
  EXPECT_EQ(TriggerRowCentres(tkRuntPulseNegative, 0, 120, 2).Hysteresis1, 30);
}

struct TExplanationCase {
  bool hasKinds;
  uint32_t id;
  bool hasLevels;
  TTriggerKind kind;
  TTriggerCondition condition;
  uint32_t description;
  const char* picture;
};

// With kinds, the picture name joins the numbers of kind and condition, and a trigger without
// levels adds _DIGITAL. Without kinds, the name holds the ID in decimal, so 0x200001 gives
// TIID2097153, and ID 0 gives no name. A description of 0 means there is no text, which does not
// suppress the name.
TEST(TriggerSymbolGeometry, ExplanationsComeFromTheInputTheDigitalOrTheAnalogTable) {
  const TExplanationCase cases[] = {
      {true, 0, true, tkRisingEdge, tcNone, KXID_TRIGGER_DESCRIPTION_RISING_EDGE, "TK0_TC0"},
      {true, 0, true, tkInWindow, tcLongerThan, KXID_TRIGGER_DESCRIPTION_IN_WINDOW_LONGER, "TK2_TC2"},
      {true, 0, true, tkPulsePositive, tcNone, 0, "TK7_TC0"},
      {true, 0, true, tkPeriodFalling, tcOutside, KXID_TRIGGER_DESCRIPTION_PERIOD_FALLING_OUTSIDE, "TK14_TC4"},
      {true, 0, false, tkFallingEdge, tcNone, KXID_TRIGGER_DESCRIPTION_DIGITAL_FALLING, "TK1_TC0_DIGITAL"},
      {true, 0, false, tkAnyEdge, tcNone, 0, "TK4_TC0_DIGITAL"},
      {false, 0x200001, true, tkRisingEdge, tcNone, KXID_TRIGGER_DESCRIPTION_GENERATOR_STOP, "TIID2097153"},
      {false, 0x01200002, false, tkRisingEdge, tcNone, KXID_TRIGGER_DESCRIPTION_GENERATOR_NEW_PERIOD,
       "TIID2097154"},  // device bits ignored
      {false, 0x300100, false, tkRisingEdge, tcNone, 0, "TIID3145984"},
      {false, 0, false, tkRisingEdge, tcNone, 0, ""},
  };
  for (const TExplanationCase& c : cases) {
    const TTriggerExplanation e = TriggerExplanation(c.hasKinds, c.id, c.hasLevels, c.kind, c.condition);
    EXPECT_EQ(e.DescriptionID, c.description) << c.picture;
    EXPECT_EQ(e.PictureName, QString::fromLatin1(c.picture));
  }
}

}  // namespace
