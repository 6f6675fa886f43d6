#include "objectmodel/items/range_variant.h"

#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/set_text.h"
#include "objectmodel/items/sets.h"
#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

TEST(RangeData, ParsesAndShowsLowDotDotHigh) {
  const TRangeData r(QStringLiteral("-20 .. 40"));
  EXPECT_EQ(r.Low(), -20);
  EXPECT_EQ(r.High(), 40);
  EXPECT_EQ(TRangeData(0.001, 0.002).AsString(), "1 m .. 2 m");
  EXPECT_TRUE(TRangeData(QStringLiteral("1m..2 * 1m")).IsEqualTo(0.001, 0.002));
  for (const char* bad : {"-20 40", "1 .. x", ""}) {
    try {
      TRangeData{QString::fromLatin1(bad)};
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_TRUE(e.Message().contains("\"-20 .. 40\"")) << e.what();
    }
  }
}

TEST(RangeData, SnapsTinyBoundsToZeroAndComparesWithTolerance) {
  TRangeData r(5e-13, 2);
  EXPECT_EQ(r.Low(), 0.0);
  EXPECT_TRUE(TRangeData(1, 2).IsEqualTo(TRangeData(1.0000000000001, 2)));
  EXPECT_FALSE(TRangeData(1, 2).IsEqualTo(TRangeData(1.001, 2)));
}

// x minus each bound, the order of the bounds kept even when it turns them round.
TEST(RangeData, InverseSubtractionTakesEachBoundFromTheValue) {
  TRangeData r(1, 4);
  r.DoInvSubtract(10);
  EXPECT_TRUE(r.IsEqualTo(9, 6));
  TRangeData tiny(2, 3);
  tiny.DoInvSubtract(2 + 5e-13);
  EXPECT_EQ(tiny.Low(), 0.0);
  EXPECT_EQ(tiny.High(), -1 + 5e-13);
}

TEST(RangeVariant, CreatingFromDataReplacesAnyValue) {
  for (const QVariant& before : {QVariant(), QVariant("text"), VarRangeCreate(7, 8)}) {
    QVariant v = before;
    VarRangeCreateFromData(v, TRangeData(-1, 2));
    ASSERT_TRUE(VarIsRange(v));
    EXPECT_EQ(VarRangeLow(v), -1);
    EXPECT_EQ(VarRangeHigh(v), 2);
  }
}

TEST(RangeVariant, ArithmeticFollowsThePromotions) {
  const QVariant r = VarRangeCreate(1, 2);
  struct Case {
    QVariant left;
    QVariant right;
    TVarOp op;
    double low;
    double high;
  };
  const Case cases[] = {
      {r, 3.0, TVarOp::opAdd, 4, 5},         {3, r, TVarOp::opAdd, 4, 5},      {r, 2, TVarOp::opMultiply, 2, 4},
      {-1.0, r, TVarOp::opMultiply, -1, -2}, {r, 1, TVarOp::opSubtract, 0, 1}, {r, 4.0, TVarOp::opDivide, 0.25, 0.5},
  };
  for (const Case& c : cases) {
    const QVariant v = VarRangeBinaryOp(c.left, c.right, c.op);
    ASSERT_TRUE(VarIsRange(v));
    EXPECT_TRUE(VarAsRange(v).IsEqualTo(c.low, c.high)) << VarAsRange(v).AsString().toStdString();
  }
  EXPECT_THROW(VarRangeBinaryOp(10, r, TVarOp::opSubtract), EVariantError);
  EXPECT_THROW(VarRangeBinaryOp(r, r, TVarOp::opAdd), EVariantError);
  EXPECT_THROW(VarRangeBinaryOp(r, 0.0, TVarOp::opDivide), EDivByZero);
  EXPECT_EQ(VarRangeBinaryOp(QStringLiteral("span "), r, TVarOp::opAdd).toString(), "span 1 .. 2 ");
}

TEST(RangeVariant, CastsAndComparisons) {
  EXPECT_TRUE(VarAsRange(3.0).IsEqualTo(3, 3));
  EXPECT_TRUE(VarAsRange(QStringLiteral("-20 .. 40")).IsEqualTo(-20, 40));
  const QVariant r = VarRangeCreate(1, 2);
  EXPECT_EQ(r.toString(), "1 .. 2 ");
  EXPECT_EQ(VarRangeLow(r), 1);
  EXPECT_EQ(VarRangeHigh(QStringLiteral("3 .. 4")), 4);
  EXPECT_FALSE(VarIsRange(QVariant(1.0)));
}

TEST(SetText, WritesAndReadsElementNames) {
  static const TKxTypeInfo colours = TKxTypeInfo::Enumeration("TColours", {"Red", "Green", "Blue"});
  EXPECT_EQ(SetToText(&colours, 5, true), "[Red,Blue]");
  EXPECT_EQ(SetToText(&colours, 0, true), "[]");
  EXPECT_EQ(SetToText(&colours, 2, false), "Green");
  EXPECT_EQ(TextToSet(&colours, " [Red, Blue]"), 5u);
  EXPECT_EQ(TextToSet(&colours, ""), 0u);
  try {
    TextToSet(&colours, "[Red,Purple]");
    FAIL() << "no exception";
  } catch (const EPropertyConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid property element: Purple");
  }
}

TEST(CardinalSet, TestsBitsModulo32) {
  ComPtr<TCardinalSet> set(NewObject<TCardinalSet>(0x5u));
  ComPtr<ISet> intf = QueryAs<ISet>(static_cast<ISet*>(set.get()));
  ASSERT_TRUE(intf);
  EXPECT_TRUE(intf->InSet(0));
  EXPECT_FALSE(intf->InSet(1));
  EXPECT_TRUE(intf->InSet(34));
}
