/*
 * Checks the range value in its three forms: TRangeData as a plain pair of bounds, the variant
 * holding it, and the stream that stores it. Text sets and the 32-bit set are checked beside it.
 * Very small bounds become zero when set, comparisons allow a small tolerance, and the bounds are
 * nowhere sorted, so the low one may be the larger. Operations with no meaning for a range raise
 * an exception.
 */
#include "objectmodel/items/range_variant.h"

#include "objectmodel/items/item_exceptions.h"
#include "objectmodel/items/range_stream.h"
#include "objectmodel/items/set_text.h"
#include "objectmodel/items/sets.h"
#include "objectmodel/values/math_errors.h"

#include <QBuffer>

#include <gtest/gtest.h>

TEST(RangeData, ParsesAndShowsLowDotDotHigh) {
  const TRangeData r(QStringLiteral("-20 .. 40"));
  EXPECT_EQ(r.Low(), -20);
  EXPECT_EQ(r.High(), 40);
  EXPECT_EQ(TRangeData(0.001, 0.002).AsString(), "1 m .. 2 m");
  // A bound may be an expression with prefixes: 2 * 1m is worked out to 0.002.
  EXPECT_TRUE(TRangeData(QStringLiteral("1m..2 * 1m")).IsEqualTo(0.001, 0.002));
  for (const char* bad : {"-20 40", "1 .. x", ""}) {
    try {
      TRangeData{QString::fromLatin1(bad)};
      // Reached only if no exception came. It records the failure and lets the loop go on with the
      // next text.
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      // The message must carry an example of the right form, so the user sees how a range is
      // typed.
      EXPECT_TRUE(e.Message().contains("\"-20 .. 40\"")) << e.what();
    }
  }
}

TEST(RangeData, SnapsTinyBoundsToZeroAndComparesWithTolerance) {
  TRangeData r(5e-13, 2);
  // 5e-13 lies under the threshold and becomes exactly zero, whereas the 1e-9 below is kept, so
  // that range is not clear.
  EXPECT_EQ(r.Low(), 0.0);
  EXPECT_TRUE(VarRangeIsClear(VarRangeCreate(0, 0)));
  EXPECT_TRUE(VarRangeIsClear(QVariant()));
  EXPECT_FALSE(VarRangeIsClear(VarRangeCreate(0, 1e-9)));
  // The limit itself still counts as zero; 2e-12 is past it.
  EXPECT_TRUE(TRangeData(-1e-12, 1e-12).IsZero());
  EXPECT_FALSE(TRangeData(0, 2e-12).IsZero());
  // Negation keeps the order of the bounds; text comparison ignores case.
  TRangeData n(1, 2);
  n.DoNegate();
  // The result -1 to -2 has its low bound above the high one. Code that uses a range must not take
  // them to be in order.
  EXPECT_TRUE(n.IsEqualTo(-1, -2));
  // Read as numbers, 1 M would be a million. The comparison with a text works on the displayed
  // form, 1 m .. 2 m, without regard to case.
  EXPECT_TRUE(TRangeData(0.001, 0.002).IsEqualTo(QStringLiteral("1 M .. 2 M")));
  EXPECT_FALSE(TRangeData(0.001, 0.002).IsEqualTo(QStringLiteral("1 m .. 3 m")));
  EXPECT_TRUE(TRangeData(1, 2).IsEqualTo(TRangeData(1.0000000000001, 2)));
  EXPECT_FALSE(TRangeData(1, 2).IsEqualTo(TRangeData(1.001, 2)));
}

// x minus each bound, the order of the bounds kept even when it turns them round.
TEST(RangeData, InverseSubtractionTakesEachBoundFromTheValue) {
  TRangeData r(1, 4);
  r.DoInvSubtract(10);
  EXPECT_TRUE(r.IsEqualTo(9, 6));
  TRangeData tiny(2, 3);
  // The low bound comes to 5e-13 and becomes zero, so computed bounds pass through the same
  // threshold as those given directly.
  tiny.DoInvSubtract(2 + 5e-13);
  EXPECT_EQ(tiny.Low(), 0.0);
  EXPECT_EQ(tiny.High(), -1 + 5e-13);
}

TEST(RangeVariant, CreatingFromDataReplacesAnyValue) {
  // The earlier content, be it nothing, a text or another range, must leave no trace in the
  // result.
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
  // A number is applied to both bounds. For adding and multiplying it may stand on either side,
  // and a negative factor leaves the bounds where they are: -1 x (1 to 2) gives -1 to -2.
  const Case cases[] = {
      {r, 3.0, TVarOp::opAdd, 4, 5},         {3, r, TVarOp::opAdd, 4, 5},      {r, 2, TVarOp::opMultiply, 2, 4},
      {-1.0, r, TVarOp::opMultiply, -1, -2}, {r, 1, TVarOp::opSubtract, 0, 1}, {r, 4.0, TVarOp::opDivide, 0.25, 0.5},
  };
  for (const Case& c : cases) {
    const QVariant v = VarRangeBinaryOp(c.left, c.right, c.op);
    ASSERT_TRUE(VarIsRange(v));
    EXPECT_TRUE(VarAsRange(v).IsEqualTo(c.low, c.high)) << VarAsRange(v).AsString().toStdString();
  }
  // Taking a range from a number is refused, although range minus number works; so are operations
  // between two ranges.
  EXPECT_THROW(VarRangeBinaryOp(10, r, TVarOp::opSubtract), EVariantError);
  EXPECT_THROW(VarRangeBinaryOp(r, r, TVarOp::opAdd), EVariantError);
  EXPECT_THROW(VarRangeBinaryOp(r, 0.0, TVarOp::opDivide), EDivByZero);
  // With a text on the left, adding means joining, and the range contributes its display form with
  // the trailing space.
  EXPECT_EQ(VarRangeBinaryOp(QStringLiteral("span "), r, TVarOp::opAdd).toString(), "span 1 .. 2 ");
  EXPECT_TRUE(VarAsRange(VarRangeUnaryOp(r, TVarOp::opNegate)).IsEqualTo(-1, -2));
  EXPECT_THROW(VarRangeUnaryOp(r, TVarOp::opNot), EVariantError);
}

TEST(RangeVariant, CastsAndComparisons) {
  // A single number becomes a range with both bounds equal to it.
  EXPECT_TRUE(VarAsRange(3.0).IsEqualTo(3, 3));
  EXPECT_TRUE(VarAsRange(QStringLiteral("-20 .. 40")).IsEqualTo(-20, 40));
  const QVariant r = VarRangeCreate(1, 2);
  EXPECT_EQ(VarRangeCastTo(r, QMetaType::fromType<QString>()).toString(), "1 .. 2 ");
  EXPECT_EQ(r.toString(), "1 .. 2 ");
  // Two bounds cannot be reduced to one number, so this cast raises instead of choosing one of
  // them.
  EXPECT_THROW(VarRangeCastTo(r, QMetaType::fromType<double>()), EVariantError);
  EXPECT_TRUE(VarRangeCompareOp(r, VarRangeCreate(1.0000000000001, 2), TVarOp::opCmpEQ));
  EXPECT_TRUE(VarRangeCompareOp(r, VarRangeCreate(0, 2), TVarOp::opCmpNE));
  // Ranges can be equal or different, but they have no order.
  EXPECT_THROW(VarRangeCompareOp(r, VarRangeCreate(0, 2), TVarOp::opCmpLT), EVariantError);
  EXPECT_EQ(VarRangeLow(r), 1);
  EXPECT_EQ(VarRangeHigh(QStringLiteral("3 .. 4")), 4);
  EXPECT_FALSE(VarIsRange(QVariant(1.0)));
}

TEST(RangeVariant, ReachesLowAndHighByName) {
  QVariant r = VarRangeCreate(1, 2);
  EXPECT_EQ(VarRangeGetProperty(r, QStringLiteral("Low")).toDouble(), 1);
  EXPECT_EQ(VarRangeGetProperty(r, QStringLiteral("high")).toDouble(), 2);

  VarRangeSetProperty(r, QStringLiteral("HIGH"), 7);
  VarRangeSetProperty(r, QStringLiteral("Low"), 5e-13);  // goes through SetLow, so it snaps
  ASSERT_TRUE(VarIsRange(r));
  EXPECT_EQ(VarRangeLow(r), 0.0);
  EXPECT_EQ(VarRangeHigh(r), 7);

  EXPECT_THROW(VarRangeGetProperty(r, QStringLiteral("Middle")), Exception);
  // The text must be converted before anything is written, so that a failure leaves both bounds as
  // they were.
  EXPECT_THROW(VarRangeSetProperty(r, QStringLiteral("Low"), QStringLiteral("not a number")), EConvertError);
  EXPECT_TRUE(VarAsRange(r).IsEqualTo(0, 7)) << "a failed write must leave the range unchanged";

  QVariant number(3.0);
  // Access by name needs a real range. A plain number is not widened here, although VarAsRange
  // would accept it.
  EXPECT_THROW(VarRangeGetProperty(number, QStringLiteral("Low")), EVariantError);
  EXPECT_THROW(VarRangeSetProperty(number, QStringLiteral("Low"), 1), EVariantError);
  EXPECT_EQ(number.toDouble(), 3.0);
}

TEST(SetText, WritesAndReadsElementNames) {
  static const TKxTypeInfo colours = TKxTypeInfo::Enumeration("TColours", {"Red", "Green", "Blue"});
  // Bit n stands for element n: 5 has bits 0 and 2 set, which gives Red and Blue.
  EXPECT_EQ(SetToText(&colours, 5, true), "[Red,Blue]");
  EXPECT_EQ(SetToText(&colours, 0, true), "[]");
  // The last argument decides on the brackets, here left out.
  EXPECT_EQ(SetToText(&colours, 2, false), "Green");
  EXPECT_EQ(TextToSet(&colours, " [Red, Blue]"), 5u);
  EXPECT_EQ(TextToSet(&colours, ""), 0u);
  try {
    TextToSet(&colours, "[Red,Purple]");
    FAIL() << "no exception";
  } catch (const EPropertyConvertError& e) {
    // The message names only the element that was not recognised, not the whole text.
    EXPECT_EQ(e.Message(), "Invalid property element: Purple");
  }
}

TEST(CardinalSet, TestsBitsModulo32) {
  ComPtr<TCardinalSet> set(NewObject<TCardinalSet>(0x5u));
  ComPtr<ISet> intf = QueryAs<ISet>(static_cast<ISet*>(set.get()));
  ASSERT_TRUE(intf);
  EXPECT_TRUE(intf->InSet(0));
  EXPECT_FALSE(intf->InSet(1));
  // 34 modulo 32 is 2, and bit 2 is set in 0x5. Callers must keep to 0 to 31 if larger values
  // should not match.
  EXPECT_TRUE(intf->InSet(34));
}

TEST(RangeStream, WritesBothBoundsAsExtendedNumbers) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadWrite);
  // The high bound is below the low one, which shows that the stream keeps the order, too.
  VarRangeStreamOut(VarRangeCreate(1, -0.1), buffer);
  EXPECT_EQ(bytes.left(11).toHex(), "050000000000000080ff3f");
  // Writing leaves the position at the end, so it must go back before reading.
  buffer.seek(0);
  QVariant back;
  VarRangeStreamIn(back, buffer);
  EXPECT_TRUE(VarAsRange(back).IsEqualTo(1, -0.1));
  EXPECT_EQ(VarRangeHigh(back), -0.1);  // exact: every double fits the extended form

  // Integers and doubles of the stream read too; a cut-off or unknown value raises.
  const struct {
    QByteArray data;
    bool ok;
  } cases[] = {
      {QByteArray::fromHex("02fe"
                           "0400010000"),
       true},
      {QByteArray::fromHex("02fe"), false},
      {QByteArray::fromHex("06fe02fe"), false},
  };
  for (const auto& c : cases) {
    // QBuffer needs a byte array it may modify, and the table is constant, so each row is copied
    // first.
    QByteArray data = c.data;
    QBuffer in(&data);
    in.open(QIODevice::ReadOnly);
    QVariant v;
    if (c.ok) {
      VarRangeStreamIn(v, in);
      EXPECT_TRUE(VarAsRange(v).IsEqualTo(-2, 256));
    } else {
      EXPECT_THROW(VarRangeStreamIn(v, in), EConvertError);
    }
  }
}
