/*
 * Pins down how flag bits, index and section kinds, and section bounds are read and changed. The
 * small sets come from the shared test helpers, whose flags default to kDataFinal, so cases about
 * parts of a stream pass their flags explicitly. Pointer comparisons matter as much as values
 * here: an operation that changes nothing must hand back the very same object, and stripping a
 * range must return the existing base. Section bounds include both ends throughout, which decides
 * when an intersection is empty.
 */
#include "data/data_flags.h"

#include "data_test_helpers.h"

using namespace data_arrays;

TEST(DataFlags, PartKindsRoundTripThroughFlags) {
  EXPECT_EQ(PartKindToFlags(dbtStreamStart), 0u);
  EXPECT_EQ(FlagsToPartKind(0), dbtStreamStart);
  // The extra bits kDataContinuous and 0x100 must not disturb the result: the kind is read from
  // the part bits alone.
  for (TDataBlockType kind : {dbtBlock, dbtStreamStart, dbtStream, dbtStreamEnd})
    EXPECT_EQ(FlagsToPartKind(PartKindToFlags(kind) | kDataContinuous | 0x100), kind);
  EXPECT_EQ(GetDataPartKind(nullptr), dbtBlock);
  EXPECT_EQ(GetDataPartKind(NumericOf<int8_t>(vtInt8, {1}, 0, nullptr, kDataContinuation)), dbtStream);
}

TEST(DataFlags, ChangingFlagsRebuildsOnlyWhenSomethingChanges) {
  // Both levels already have kDataFinal set and kDataContinuation clear, so the calls below find
  // nothing to change, with or without recursion into the base, and must return the same pointer.
  const TKXDataPtr base = NumericOf<int8_t>(vtInt8, {1}, 0, nullptr, kDataFinal);
  const TKXDataPtr data = NumericOf<int8_t>(vtInt8, {1}, 0, base, kDataFinal | 0x100);
  EXPECT_EQ(ChangeDataFlags(data, kDataContinuation, kDataFinal, false), data);
  EXPECT_EQ(ChangeDataFlags(data, kDataContinuation, kDataFinal, true), data);
  EXPECT_EQ(ClearDataFlags(data, kDataContinuation), data);
  EXPECT_EQ(SetDataFlags(data, kDataFinal), data);
  EXPECT_FALSE(ChangeDataFlags(nullptr, 1, 2, true));

  // The second argument lists bits to clear, the third bits to set. Setting wins, so kDataFinal
  // survives although it is named in both.
  const TKXDataPtr both = ChangeDataFlags(data, kDataFinal, kDataFinal | kDataContinuation, false);
  EXPECT_EQ(both->GetFlags(), kDataFinal | kDataContinuation | 0x100) << "a bit in both ends set";
  const TKXDataPtr recursive = ChangeDataFlags(data, kDataFinal, 0, true);
  EXPECT_EQ(recursive->GetFlags(), 0x100u);
  EXPECT_EQ(recursive->GetBase()->GetFlags(), 0u);
  // Only bits inside the mask are replaced: kDataFinal goes, kDataContinuation comes, 0x100 stays
  // because the mask does not cover it, and 0x200 is dropped for the same reason.
  const TKXDataPtr masked = SetDataFlagsMasked(data, kDataFinal | kDataContinuation, kDataContinuation | 0x200, false);
  EXPECT_EQ(masked->GetFlags(), kDataContinuation | 0x100) << "a value outside the mask is cleared";
}

TEST(DataFlags, IndexKindsAndSections) {
  EXPECT_EQ(ArrayIndexKind(ArrayOf<int32_t>(vtIndex32, {1}).get()), 1);
  EXPECT_EQ(ArrayIndexKind(ArrayOf<TSectionFloat64>(vtSectionFloat64, {{1, 2}}).get()), 8);
  EXPECT_EQ(ArrayIndexKind(ArrayOf<int32_t>(vtInt32, {1}).get()), 0);
  EXPECT_EQ(ArrayIndexKind(nullptr), 0);
  for (const auto& [array, kind] : {std::pair<ComPtr<IArrayNew>, uint8_t>{ArrayOf<int32_t>(vtIndex32, {1}), 1},
                                    {ArrayOf<TSectionFloat64>(vtSectionFloat64, {{1, 2}}), 8},
                                    {ArrayOf<int32_t>(vtInt32, {1}), 0},
                                    {nullptr, 0}}) {
    // The preset 99 shows that the output is written even when the call returns false: it must
    // then be 0.
    uint8_t got = 99;
    EXPECT_EQ(TryGetArrayIndexKind(array.get(), got), kind != 0) << int(kind);
    EXPECT_EQ(got, kind);
  }
  EXPECT_EQ(GetDataIndexKind(SectionData({{1, 2}}, nullptr)), 5);

  // The bounds choose the element width: 3000000000 exceeds the 32-bit maximum of 2147483647, so
  // one such bound is enough to need vtSection64.
  EXPECT_EQ(CreateSectionArray(0, 3000000000LL, 0)->GetElementType(), vtSection64);
  EXPECT_EQ(CreateSectionArray(-5, 10, 0)->GetElementType(), vtSection32);
  EXPECT_EQ(CreateSectionArray(3000000000LL, 3000000001LL, 0)->GetElementType(), vtSection64);
  // The largest begin is 20 and the smallest end is 10; such an inverted result is reported as
  // kEmptyRange, not as 20..10.
  EXPECT_EQ(IntersectSections({{0, 10}, {20, 30}}), kEmptyRange);
  EXPECT_EQ(IntersectSections({{0, 10}, {5, 30}}), MakeSection64(5, 10));
  EXPECT_EQ(IntersectSections({}), kEmptyRange);
  // The low 32 bits of each bound: 3000000000 is 0xB2D05E00, -3000000000 is 0x4D2FA200.
  for (const auto& [wide, narrow] : {std::pair<TSection64, TSection32>{{-1, 7}, {-1, 7}},
                                     {{INT32_MIN, INT32_MAX}, {INT32_MIN, INT32_MAX}},
                                     {{0, 3000000000LL}, {0, -1294967296}},
                                     {{-3000000000LL, 0x100000005LL}, {1294967296, 5}}}) {
    // Narrowing wraps and does not clamp, so an ordered section such as 0..3000000000 can come out
    // with its end below its begin.
    const TSection32 got = Section64To32(wide);
    EXPECT_EQ(got.nBegin, narrow.nBegin) << wide.nBegin;
    EXPECT_EQ(got.nEnd, narrow.nEnd) << wide.nEnd;
  }
  EXPECT_EQ(IntersectSections({{3, 9}}), MakeSection64(3, 9));
  EXPECT_EQ(IntersectSections({{0, 10}, {2, 8}, {5, 30}}), MakeSection64(5, 8));
  EXPECT_EQ(IntersectSections({{0, 10}, {10, 30}}), MakeSection64(10, 10)) << "touching ranges share one index";
}

TEST(DataFlags, RangeSectionsAreOneSectionOverANonSectionBase) {
  const TKXDataPtr range = SectionData({{3, 9}}, LinearBase());
  TSection64 s;
  EXPECT_TRUE(TryGetRangeSection(range, s));
  EXPECT_EQ(s, MakeSection64(3, 9));
  // The outer set holds one section, but its base is itself a section set, and that alone
  // disqualifies it.
  EXPECT_FALSE(IsRangeSection(SectionData({{1, 2}}, range))) << "over a one-element section set";
  EXPECT_FALSE(IsRangeSection(SectionData({{1, 2}, {4, 5}}, LinearBase())));
  EXPECT_TRUE(IsPlainOrRangeSection(range));
  EXPECT_TRUE(IsPlainOrRangeSection(nullptr));
  EXPECT_FALSE(IsPlainOrRangeSection(SectionData({{1, 2}, {4, 5}}, LinearBase())));
  EXPECT_TRUE(IsPlainOrRangeSection(NewData<TKXCustomData>())) << "no array";
  EXPECT_TRUE(IsPlainOrRangeSection(IndexData({1, 2}, LinearBase())));
  EXPECT_EQ(StripRangeSection(range), range->GetBase());
  const TKXDataPtr created = CreateSectionData(1, 2, nullptr, 6, 99, 4);
  EXPECT_EQ(created->GetTimeStamp(), 99);
  EXPECT_EQ(created->GetArray()->GetLow(), 4);
  EXPECT_EQ(ArrayCount(CreateEmptySectionData(nullptr, 0, 0, 0, false)->GetArray().get()), 0);
}
