/*
 * Checks the free functions that compare, convert, copy, trim, append and print arrays. Most tests
 * build small inputs with ArrayOf, which writes doubles into an array of the wanted element type,
 * and read results back through ItemsOf, which converts to doubles again; both therefore lean on
 * the conversion code that is itself under test. Ownership is checked by storing a TCountedObject
 * in an array and watching its refs as arrays are copied and released.
 */
#include "array_test_helpers.h"
#include "arrays/array_fill.h"
#include "arrays/array_routines.h"
#include "arrays/gain_offset_view.h"
#include "arrays/implicit_array_kinds.h"
#include "arrays/kx_array.h"
#include "counted_object.h"
#include "objectmodel/values/math_errors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// The number type that one value inside an item of type is written as.
TKXVarType ValueFillType(TKXVarType type) {
  // Index types and vtBool8 are written as plain numbers of the same width; vtBool16 has no case
  // here and passes through as VarTypeValueType gives it.
  switch (VarTypeValueType(type)) {
    case vtBool8: return vtUInt8;
    case vtIndex32: return vtInt32;
    case vtIndex64: return vtInt64;
    case vtIndexFloat32: return vtFloat32;
    case vtIndexFloat64: return vtFloat64;
    default: return VarTypeValueType(type);
  }
}

// A new array of type holding the values (two per item for sections).
ComPtr<IArrayNew> ArrayOf(TKXVarType type, const std::vector<double>& values, int64_t low = 0) {
  const TKXVarType valueType = ValueFillType(type);
  // The item count is the number of values divided by this: {1, 2} as vtSection32 has 2 values per
  // item and makes one item. The number of values must be a multiple of it, since the loop below
  // writes every value, including any left over by the division.
  const int valuesPerItem = VarTypeSize(type) / VarTypeSize(valueType);
  ComPtr<IArrayNew> array = TKXArray::Create(type, int32_t(values.size()) / valuesPerItem, low);
  auto* data = static_cast<char*>(array->GetDataPointer());
  for (size_t i = 0; i < values.size(); ++i) FillRawSamples(data + i * VarTypeSize(valueType), valueType, 1, values[i]);
  return array;
}

// Gives the typed array behind the interface, or null if T is not its element type. The result is
// borrowed, so the ComPtr passed in must outlive its use.
template <class T>
TArrayNew<T>* Explicit(const ComPtr<IArrayNew>& array) {
  return dynamic_cast<TArrayNew<T>*>(array.get());
}

// Copies the items out as doubles, so the result does not depend on the array's life. The array
// must be of a type that ConvertArray can turn into vtFloat64, because an empty answer is not
// handled.
std::vector<double> ItemsOf(IArrayNew* array) {
  ComPtr<IArrayNew> doubles = ConvertArray(array, vtFloat64, 1, 0, 0);
  const auto* data = static_cast<const double*>(doubles->GetDataPointer());
  return std::vector<double>(data, data + doubles->GetLength());
}

TEST(CompareArrays, OrdersByItemsThenLength) {
  const ComPtr<IArrayNew> a = ArrayOf(vtUInt8, {1, 2, 3});
  // A missing array sorts before a present one, and two missing arrays are equal.
  EXPECT_EQ(CompareArrays(nullptr, a.get()), -1);
  EXPECT_EQ(CompareArrays(a.get(), nullptr), 1);
  EXPECT_EQ(CompareArrays(nullptr, nullptr), 0);
  EXPECT_EQ(CompareArrays(a.get(), ArrayOf(vtUInt8, {1, 2}).get()), 1);
  // The first differing item decides before the length does: {1, 2, 3} is longer than {1, 3} but
  // smaller, because 2 < 3.
  EXPECT_LT(CompareArrays(a.get(), ArrayOf(vtUInt8, {1, 3}).get()), 0);
  // Arrays of different element types are not compared item by item: only the lengths count.
  EXPECT_EQ(CompareArrays(ArrayOf(vtInt16, {1, 2}).get(), ArrayOf(vtFloat64, {5, 6}).get()), 0);
}

TEST(CompareArrays, EveryValueTypeComparesByValue) {
  // Caches compare arrays to see changes: no tolerance, and no type answers "equal" blindly.
  struct Case {
    TKXVarType type;
    std::vector<double> smaller, greater;
  };
  // The pairs are close on purpose: 1.0 and 1.3 would be equal if cut to integers, and the two
  // section cases differ in only one of their ends, once the second and once the first.
  const Case cases[] = {
      {vtFloat64, {1.0}, {1.3}},
      {vtFloat32, {0.25, 7}, {0.25, 7.5}},
      {vtUInt64, {1}, {2}},
      {vtBool8, {0}, {1}},
      {vtIndex32, {-4}, {4}},
      {vtIndex64, {4, 5}, {4, 6}},
      {vtIndexFloat64, {0.5}, {0.75}},
      {vtSection32, {1, 2}, {1, 3}},
      {vtSectionFloat32, {1, 2}, {1.5, 2}},
  };
  for (const Case& c : cases) {
    const ComPtr<IArrayNew> x = ArrayOf(c.type, c.smaller), y = ArrayOf(c.type, c.greater);
    // Both directions are asked, so a comparison with a fixed answer cannot pass.
    EXPECT_LT(CompareArrays(x.get(), y.get()), 0) << int(c.type);
    EXPECT_GT(CompareArrays(y.get(), x.get()), 0) << int(c.type);
    EXPECT_FALSE(SameArrays(x.get(), y.get())) << int(c.type);
    EXPECT_TRUE(SameArrays(x.get(), ArrayOf(c.type, c.smaller).get())) << int(c.type);
  }
}

TEST(SameArrays, ComparesComputedArraysByTheirParameters) {
  // Start 1.0, step 0.5, 4 items from index 0: 1.0, 1.5, 2.0, 2.5.
  const ComPtr<IArrayNew> a(static_cast<IArrayNew*>(new TArrayLinearFloat64(1.0, 0.5, 4, 0)));
  const ComPtr<IArrayNew> b(static_cast<IArrayNew*>(new TArrayLinearFloat64(1.0, 0.25, 4, 0)));
  EXPECT_TRUE(
      SameArrays(a.get(), ComPtr<IArrayNew>(static_cast<IArrayNew*>(new TArrayLinearFloat64(1.0, 0.5, 4, 0))).get()));
  EXPECT_FALSE(SameArrays(a.get(), b.get()));
  // A linear array and an explicit array with the same items: decided by their items.
  EXPECT_TRUE(SameArrays(a.get(), ArrayOf(vtFloat64, {1.0, 1.5, 2.0, 2.5}).get()));
  EXPECT_FALSE(SameArrays(a.get(), ArrayOf(vtFloat64, {1.0, 1.5, 2.0, 2.6}).get()));
  EXPECT_FALSE(SameArrays(a.get(), ArrayOf(vtFloat64, {1.0, 1.5, 2.0, 2.5}, 1).get()));  // other range

  const ComPtr<IArrayNew> raw = ArrayOf(vtInt16, {1, 2, 3});
  // The views are separate objects over one raw array. Gain 2 with offset 1 reads 3, 5, 7, while
  // offset 3 reads 5, 7, 9.
  const ComPtr<IArrayNew> v1 = ApplyGainOffset(raw.get(), 2, 1, false);
  EXPECT_TRUE(SameArrays(v1.get(), ApplyGainOffset(raw.get(), 2, 1, false).get()));
  EXPECT_FALSE(SameArrays(v1.get(), ApplyGainOffset(raw.get(), 2, 3, false).get()));

  const TWordBool on{1}, off{0};
  const ComPtr<IArrayNew> c1(static_cast<IArrayNew*>(new TArrayConstant<TWordBool>(on, 3, 0)));
  const ComPtr<IArrayNew> c2(static_cast<IArrayNew*>(new TArrayConstant<TWordBool>(TWordBool{7}, 3, 0)));
  EXPECT_TRUE(SameArrays(c1.get(), c2.get()));  // both items read as the variant True
  const ComPtr<IArrayNew> alt1(static_cast<IArrayNew*>(new TArrayAlternating<TWordBool>(on, off, 3, 0)));
  const ComPtr<IArrayNew> alt2(static_cast<IArrayNew*>(new TArrayAlternating<TWordBool>(on, on, 3, 0)));
  EXPECT_FALSE(SameArrays(alt1.get(), alt2.get()));
  EXPECT_TRUE(SameArrays(alt2.get(), c1.get()));  // the same items, found by content
  EXPECT_TRUE(SameArrays(nullptr, nullptr));
  EXPECT_FALSE(SameArrays(a.get(), nullptr));
}

TEST(ConvertArray, FoldsAGainOffsetViewAsApplyGainOffsetDoes) {
  const ComPtr<IArrayNew> raw = ArrayOf(vtUInt8, {0, 10, 255});
  const ComPtr<IArrayNew> view = ApplyGainOffset(raw.get(), 0.5, -1, false);
  // 0 * 0.5 - 1 = -1, 10 * 0.5 - 1 = 4 and 255 * 0.5 - 1 = 126.5.
  EXPECT_EQ(ItemsOf(ConvertArray(view.get(), vtFloat64, 1, 0, 0).get()), (std::vector<double>{-1, 4, 126.5}));
  // The caller's scaling applies to the view's items: (x * 0.5 - 1) * 2 + 3.
  const ComPtr<IArrayNew> scaled = ConvertArray(view.get(), vtFloat64, 2, 3, 0);
  // Both scalings together come to x * 1 + 1, so 0, 10 and 255 give 1, 11 and 256.
  EXPECT_EQ(ItemsOf(scaled.get()), (std::vector<double>{1, 11, 256}));
  EXPECT_EQ(ItemsOf(ApplyGainOffset(view.get(), 2, 3, true).get()), ItemsOf(scaled.get()));
  // A view that scales back to the raw items hands the raw array itself back.
  EXPECT_EQ(ConvertArray(ApplyGainOffset(raw.get(), 2, 0, false).get(), vtUInt8, 0.5, 0, 0), raw);
  // A view over float indexes is not unwrapped (they have no converter): its items convert.
  const ComPtr<IArrayNew> indexes = ArrayOf(vtIndexFloat64, {0.25, 1.5});
  const ComPtr<IArrayNew> indexView = ApplyGainOffset(indexes.get(), 2, 0, false);
  // Here the view's own items 0.5 and 3 get the offset 1.
  EXPECT_EQ(ItemsOf(ConvertArray(indexView.get(), vtFloat64, 1, 1, 0).get()), (std::vector<double>{1.5, 4}));
}

TEST(ConvertArray, ReturnsTheSameArrayNewArraysOrNone) {
  const ComPtr<IArrayNew> a = ArrayOf(vtFloat64, {1.5, -2.5}, 10);
  // With the same type, gain 1 and offset 0 the array itself comes back, and the 3 extra items
  // asked for are not added; ArrayAsType below makes a new array that has them, as zeros at the
  // end.
  EXPECT_EQ(ConvertArray(a.get(), vtFloat64, 1, 0, 3), a);
  const ComPtr<IArrayNew> copy = ArrayAsType(a.get(), vtFloat64, 1, 0, 3);
  EXPECT_NE(copy, a);
  EXPECT_EQ(copy->GetLow(), 10);
  EXPECT_EQ(ItemsOf(copy.get()), (std::vector<double>{1.5, -2.5, 0, 0, 0}));
  const ComPtr<IArrayNew> ints = ConvertArray(a.get(), vtInt16, 2, 0.5, 1);
  EXPECT_EQ(ints->GetElementType(), vtInt16);
  // 1.5 * 2 + 0.5 = 3.5 goes to 4 and -2.5 * 2 + 0.5 = -4.5 goes to -4, so halves round to the
  // even neighbour; the last 0 is the extra item.
  EXPECT_EQ(ItemsOf(ints.get()), (std::vector<double>{4, -4, 0}));  // Round(3.5), Round(-4.5)
  // A float array has no conversion to vtUInt64, which is answered with no array, whereas
  // vtUndefined as the target throws.
  EXPECT_FALSE(ConvertArray(a.get(), vtUInt64, 1, 0, 0));
  EXPECT_FALSE(ConvertArray(a.get(), vtUInt64, 2, 0, 0));
  EXPECT_THROW(ConvertArray(a.get(), vtUndefined, 2, 0, 0), EKXAUnsupportedData);
  EXPECT_THROW(ConvertArray(ArrayOf(vtFloat64, {NAN}).get(), vtInt32, 1, 0, 0), EInvalidOp);
  // Too large a value wraps instead of being clipped: 300 - 256 = 44.
  EXPECT_EQ(ItemsOf(ConvertArray(ArrayOf(vtFloat64, {300}).get(), vtUInt8, 1, 0, 0).get()), (std::vector<double>{44}));
}

TEST(CopyArray, CopiesTakeTheirOwnReferences) {
  // Declared before the array that refers to it, so it is still there when the array releases its
  // items.
  TCountedObject data;
  ComPtr<IArrayNew> source = TKXArray::Create(vtIUnknown, 3, 0);
  Explicit<ComPtr<IInterface>>(source)->SetItem(1, &data);
  {
    const ComPtr<IArrayNew> copy = CopyArray(source.get(), 2);
    EXPECT_EQ(copy->GetLength(), 5);
    EXPECT_EQ(data.refs, 2);
    const ComPtr<IArrayNew> viaRaw = TKXArray::CreateOfRaw(vtIUnknown, source->GetDataPointer(), 3, 0);
    EXPECT_EQ(data.refs, 3);
    const ComPtr<IArrayNew> target = TKXArray::Create(vtIUnknown, 4, 0);
    // Source items 1 and 2 go to target positions 2 and 3. Only item 1 holds the object, so the
    // count rises by one.
    CopyArrayElements(source.get(), 1, target.get(), 2, 2);
    EXPECT_EQ(data.refs, 4);
    CopyArrayElements(source.get(), 1, target.get(), 3, 2);  // does not fit: nothing happens
    CopyArrayElements(source.get(), -1, target.get(), 0, 2);
    CopyArrayElements(source.get(), 0, ArrayOf(vtInt32, {0, 0, 0}).get(), 0, 2);  // other size
    EXPECT_EQ(data.refs, 4);
  }
  // The three arrays of the block have each given back their reference, leaving the source's.
  EXPECT_EQ(data.refs, 1);
  source.reset();
  EXPECT_EQ(data.refs, 0);
}

TEST(CopyArray, CopiesOfRecordsCountTheirInterfaceFields) {
  TCountedObject payload;
  ComPtr<IArrayNew> source = TKXArray::CreateEx(vtRecord, TypeInfoOf<TI2CMessage>()->record, 2, 0);
  auto* messages = Explicit<TI2CMessage>(source);
  TI2CMessage m{};
  m.wAddress = 0x50;
  m.Data = &payload;
  messages->SetItem(1, m);
  // The count is 1 although m is still alive and also points to the payload: only the stored
  // record holds a reference.
  EXPECT_EQ(payload.refs, 1);
  {
    const ComPtr<IArrayNew> copy = CopyArray(source.get(), 0);
    EXPECT_EQ(payload.refs, 2);
    EXPECT_EQ(copy->GetRecordInfo(), source->GetRecordInfo());
    EXPECT_EQ(CompareArrays(copy.get(), source.get()), 0);
  }
  EXPECT_EQ(payload.refs, 1);
  source.reset();
  EXPECT_EQ(payload.refs, 0);
}

TEST(AddRefArrayElements, ClipsTheRangeAndIgnoresPositionsOutside) {
  TCountedObject item;
  ComPtr<IArrayNew> array = TKXArray::Create(vtIUnknown, 3, 0);
  auto* typed = Explicit<ComPtr<IInterface>>(array);
  for (int64_t i = 0; i < 3; ++i) typed->SetItem(i, &item);
  AddRefArrayElements(array.get(), 1, 10);  // clipped to items 1 and 2
  // Three references from SetItem plus one each for items 1 and 2.
  EXPECT_EQ(item.refs, 5);
  AddRefArrayElements(array.get(), 3, 1);
  AddRefArrayElements(array.get(), -1, 1);
  EXPECT_EQ(item.refs, 5);
  // The two added references have no owner that would release them; without this step the count
  // would end at 2.
  item.refs -= 2;  // give back what the test took
  array.reset();
  EXPECT_EQ(item.refs, 0);
}

TEST(ArrayRoutines, FillAndMinimumMaximum) {
  const ComPtr<IArrayNew> a = ArrayOf(vtInt16, {5, -7, 3});
  int64_t lo = 0, hi = 0;
  ArrayMinMaxInt64(a.get(), lo, hi);
  EXPECT_EQ(lo, -7);
  EXPECT_EQ(hi, 5);
  EXPECT_EQ(ArrayMaxInt64(a.get()), 5);
  FillArray(a.get(), 2.5);
  double flo = 0, fhi = 0;
  ArrayMinMaxFloat(a.get(), flo, fhi);
  // The vtInt16 items cannot hold 2.5 and store 2.
  EXPECT_EQ(flo, 2);
  EXPECT_EQ(fhi, 2);
  // An empty array sets both results to 0; the variables still hold -7 and 5 from the first call,
  // so the checks would notice if they were not written.
  ArrayMinMaxInt64(TKXArray::Create(vtInt16, 0, 0).get(), lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);
}

TEST(ArrayRoutines, TextForms) {
  EXPECT_EQ(ArrayToHexText(ArrayOf(vtUInt8, {10, 255}).get()), QStringLiteral("0A FF"));
  // Boolean items print as 0 or 1 whatever non-zero value is stored, here 65535 and in the decimal
  // form 2.
  EXPECT_EQ(ArrayToHexText(ArrayOf(vtBool16, {0, 65535}).get()), QStringLiteral("0 1"));
  EXPECT_EQ(ArrayToDecimalText(ArrayOf(vtUInt8, {10, 255}).get()), QStringLiteral("10 255"));
  EXPECT_EQ(ArrayToDecimalText(ArrayOf(vtBool16, {2, 0}).get()), QStringLiteral("1 0"));
  EXPECT_EQ(ArrayToAsciiText(ArrayOf(vtUInt8, {72, 10}).get()), QStringLiteral("H LF"));
  // Signed bytes are not accepted by the hexadecimal form, which answers with an empty text and
  // does not throw.
  EXPECT_EQ(ArrayToHexText(ArrayOf(vtInt8, {1}).get()), QString());
  EXPECT_EQ(ArrayToAsciiText(nullptr), QString());
  // The length 3 is given because the bytes contain a zero, at which a plain C string would end;
  // 200 is 0xC8.
  EXPECT_EQ(ArrayToAnsiString(ArrayOf(vtUInt8, {72, 0, 200}).get()), QByteArray("H\0\xC8", 3));
  EXPECT_EQ(ArrayToAnsiString(ArrayOf(vtUInt8, {}).get()), QByteArray());
  EXPECT_EQ(ArrayToAnsiString(ArrayOf(vtInt8, {72}).get()), QByteArray());
}

TEST(ArrayRoutines, IntTypeForScaledRanges) {
  const ComPtr<IArrayNew> a = ArrayOf(vtUInt8, {0, 200}), b = ArrayOf(vtUInt8, {0, 100});
  EXPECT_EQ(IntTypeForScaledRanges(a.get(), 1, 0, b.get(), 1, 0), vtUInt8);
  EXPECT_EQ(IntTypeForScaledRanges(a.get(), 1, 0, b.get(), 0.5, 0), vtFloat64);
  EXPECT_EQ(IntTypeForScaledRanges(a.get(), 1, 0, b.get(), 1, NAN), vtFloat64);
  EXPECT_EQ(IntTypeForScaledRanges(a.get(), 1, 0, ArrayOf(vtFloat32, {1}).get(), 1, 0), vtFloat64);
  // The first range becomes 0 * 2 - 300 = -300 to 200 * 2 - 300 = 100, which with 0 to 100 needs a
  // signed 16-bit type.
  EXPECT_EQ(IntTypeForScaledRanges(a.get(), 2, -300, b.get(), 1, 0), vtInt16);
  // A negative gain turns the range round; both ends still count.
  EXPECT_EQ(IntTypeForScaledRanges(a.get(), -1, 0, b.get(), 1, 0), vtInt16);
}

TEST(ArrayRoutines, ItemsAsVariants) {
  TCountedObject object;
  const ComPtr<IArrayNew> refs = TKXArray::Create(vtIUnknown, 2, 0);
  Explicit<ComPtr<IInterface>>(refs)->SetItem(0, &object);
  struct Case {
    ComPtr<IArrayNew> array;
    int64_t index;
    QVariant expected;
  };
  // An index on either side of the range gives an invalid variant, as do the element types
  // vtUInt64 and vtSection32. The vtFloat32 item is expected as 0.1f widened to double, which is
  // not the double 0.1.
  const Case cases[] = {
      {ArrayOf(vtUInt32, {4000000000.0}, 5), 5, QVariant::fromValue(uint(4000000000u))},
      {ArrayOf(vtUInt32, {1}, 5), 6, QVariant()},
      {ArrayOf(vtUInt32, {1}, 5), 4, QVariant()},
      {ArrayOf(vtFloat32, {0.1}), 0, QVariant(double(0.1f))},
      {ArrayOf(vtInt8, {-5}), 0, QVariant::fromValue<signed char>(-5)},
      {ArrayOf(vtInt16, {-5}), 0, QVariant::fromValue<short>(-5)},
      {ArrayOf(vtIndex64, {1e12}), 0, QVariant::fromValue<qlonglong>(1000000000000)},
      {ArrayOf(vtUInt16, {65535}), 0, QVariant::fromValue<ushort>(65535)},
      {ArrayOf(vtBool8, {2}), 0, QVariant(true)},
      {ArrayOf(vtBool16, {0}), 0, QVariant(false)},
      {ArrayOf(vtUInt64, {1}), 0, QVariant()},
      {ArrayOf(vtSection32, {1, 2}), 0, QVariant()},
  };
  for (const Case& c : cases) {
    const QVariant v = GetArrayItemAsVariant(c.array.get(), c.index);
    // The type is checked on its own because QVariant can call numbers of different types equal.
    EXPECT_EQ(v.metaType(), c.expected.metaType()) << int(c.array->GetElementType());
    EXPECT_EQ(v, c.expected) << int(c.array->GetElementType());
  }
  EXPECT_EQ(VarToInterface(GetArrayItemAsVariant(refs.get(), 0)).get(), &object);
  // A null interface item is still a variant of the interface kind, unlike the invalid one for an
  // index outside.
  EXPECT_TRUE(VarIsUnknown(GetArrayItemAsVariant(refs.get(), 1)));
  EXPECT_FALSE(VarToInterface(GetArrayItemAsVariant(refs.get(), 1)));
}

TEST(ArrayRoutines, TrimRepeatedItems) {
  struct Case {
    TKXVarType type;
    std::vector<double> items;
    std::vector<double> leading, trailing;
  };
  // The whole run of equal items at one end goes, not all but one: {5, 5, 5, 7, 8} loses its three
  // fives in front but only the 8 at the back. NaN equals nothing, so a run of them loses one
  // item, and a lone item is kept.
  const Case cases[] = {
      {vtInt32, {5, 5, 5, 7, 8}, {7, 8}, {5, 5, 5, 7}},
      {vtUInt8, {1, 2, 7, 7, 7}, {2, 7, 7, 7}, {1, 2}},
      {vtFloat64, {5, 5, 5}, {}, {}},
      {vtFloat64, {NAN, NAN, 1}, {NAN, 1}, {NAN, NAN}},
      {vtInt16, {4}, {4}, {4}},
      {vtUInt64, {5, 5, 6}, {5, 6}, {5, 5}},  // no value comparison for this type: one item off
  };
  for (const Case& c : cases) {
    const ComPtr<IArrayNew> a = ArrayOf(c.type, c.items, 100);
    const ComPtr<IArrayNew> lead = TrimLeadingRepeats(a.get());
    const ComPtr<IArrayNew> trail = TrimTrailingRepeats(a.get());
    // A plain vector comparison would fail on the NaN case, as NaN == NaN is false.
    auto same = [](const std::vector<double>& x, const std::vector<double>& y) {
      if (x.size() != y.size()) return false;
      for (size_t i = 0; i < x.size(); ++i)
        if (!(x[i] == y[i] || (std::isnan(x[i]) && std::isnan(y[i])))) return false;
      return true;
    };
    EXPECT_TRUE(same(ItemsOf(lead.get()), c.leading)) << int(c.type) << " " << c.items.size();
    EXPECT_TRUE(same(ItemsOf(trail.get()), c.trailing)) << int(c.type) << " " << c.items.size();
    // Trimming keeps the indexes of the remaining items: with the low index 100, {5, 5, 5, 7, 8}
    // trimmed in front spans 103 to 104.
    EXPECT_EQ(trail->GetLow(), 100);
    EXPECT_EQ(lead->GetHigh(), a->GetHigh());
  }
  const ComPtr<IArrayNew> one = ArrayOf(vtInt32, {3});
  EXPECT_EQ(TrimLeadingRepeats(one.get()), one);
}

TEST(ArrayRoutines, ElementTypeTests) {
  bool is32 = false;
  TKXVarType type = vtUndefined;
  EXPECT_TRUE(IsIndexArray(ArrayOf(vtIndexFloat32, {1}).get()));
  EXPECT_FALSE(IsIndexArray(ArrayOf(vtSection32, {1, 2}).get()));
  EXPECT_FALSE(IsIndexArray(nullptr));
  EXPECT_TRUE(IsIndexIntArray(ArrayOf(vtIndex32, {1}).get(), is32));
  EXPECT_TRUE(is32);
  EXPECT_FALSE(IsIndexIntArray(ArrayOf(vtIndexFloat64, {1}).get(), is32));
  EXPECT_TRUE(IsSectionArray(ArrayOf(vtSectionFloat64, {1, 2}).get(), type));
  EXPECT_EQ(type, vtSectionFloat64);
  EXPECT_TRUE(IsSectionIntArray(ArrayOf(vtSection64, {1, 2}).get(), is32));
  EXPECT_FALSE(is32);
  // Set to true first, so that a write of false by the failing call would show.
  is32 = true;
  EXPECT_FALSE(IsSectionIntArray(nullptr, is32));
  EXPECT_TRUE(is32);  // untouched
  EXPECT_FALSE(IsSectionArray(ArrayOf(vtInt32, {1}).get(), type));
}

TEST(ArrayRoutines, AppendArraysPassesNoneThrough) {
  const ComPtr<IntArray> root = CountingRoot(0, 20);
  // Slices 0..9 and 10..19 of one root touch, so they can be joined in this order; the other way
  // round, 19 is not followed by 0.
  const ComPtr<IArrayNew> a = root->SliceFromTo(0, 9), b = root->SliceFromTo(10, 19);
  EXPECT_EQ(AppendArrays(a.get(), nullptr), a);
  EXPECT_EQ(AppendArrays(nullptr, b.get()), b);
  const ComPtr<IArrayNew> both = AppendArrays(a.get(), b.get());
  EXPECT_EQ(both->GetLow(), 0);
  EXPECT_EQ(both->GetHigh(), 19);
  EXPECT_THROW(AppendArrays(b.get(), a.get()), EKXACannotAppendNonTouching);
}

}  // namespace
