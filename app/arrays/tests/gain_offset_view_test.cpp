/*
 * Checks linear scaling views, whose items are computed on read as raw * gain + offset, over
 * integer, float and index arrays. The tests wrap a raw root through GainOffsetToFloat32,
 * GainOffsetToFloat64 or ApplyGainOffset, then look at items, slices and the explicit copy. Item
 * reads follow later writes to the raw array while the copy is a snapshot, so the order of
 * writing, reading and materialising matters. Object identity tells the possible outcomes of a
 * call apart: the argument itself, a view folded onto the raw array, or a view stacked over
 * another.
 */
#include "array_test_helpers.h"
#include "arrays/gain_offset_view.h"
#include "arrays/kx_array.h"
#include "libkorvex-core.h"
#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using FloatRef = ComPtr<IArrayNewT<float>>;
using DoubleRef = ComPtr<IArrayNewT<double>>;

// Indices run from low upwards, so four items with low -5 occupy -5..-2. The tests name T
// explicitly, since a list such as {10, 200} would otherwise deduce int.
template <class T>
ComPtr<TArrayNew<T>> RootOf(std::initializer_list<T> items, int64_t low = 0) {
  return ComPtr<TArrayNew<T>>(new TArrayNew<T>(TKxValues<T>(items), low));
}
// Gives a null reference when the array is not a gain/offset view; the tests use that to tell such
// views from shifted and plain arrays.
template <class U>
ComPtr<IArrayNewGainOffset> Scaling(const ComPtr<U>& array) {
  return QueryAs<IArrayNewGainOffset>(array.get());
}
// The two references may have different pointer types, such as a FloatRef and a TArrayNew<float>,
// so identity goes through SameObject and not through a pointer comparison.
template <class A, class B>
bool Same(const A& a, const B& b) {
  return SameObject(a.get(), b.get());
}
// The array has to be an implicit one, because the queried interface is used without a null check.
// T is the type the view delivers, not the raw type beneath it.
template <class T>
ComPtr<IArrayNewT<T>> ExplicitOf(IArrayNew* array) {
  return TypedArray<T>(QueryAs<IArrayNewImplicit>(array)->GetExplicit());
}
TEST(GainOffsetView, ItemsAreRawItemsScaledInDoublePrecision) {
  auto bytes = RootOf<uint8_t>({10, 200, 0, 255}, -5);
  FloatRef view = GainOffsetToFloat32(bytes.get(), 0.5f, -1);
  // Index -4 is the second item: 200 * 0.5 - 1 = 99.
  EXPECT_EQ(view->GetItem(-4), 99.0f);
  EXPECT_EQ(view->GetLow(), -5);
  EXPECT_EQ(view->GetHigh(), -2);
  EXPECT_EQ(view->GetLength(), 4);
  EXPECT_EQ(view->GetElementType(), vtFloat32);
  EXPECT_EQ(view->GetElementSize(), 4);
  // High is -2, so -1 is the first index past the end even though it looks like a small valid one.
  EXPECT_THROW(view->GetItem(-1), EKXDIndexOutOfBounds);

  // The largest 64-bit value, 2^64 - 1, rounds to 2^64 as a float. Reading the raw bits as signed
  // would turn it into -1.
  auto widest = RootOf<uint64_t>({std::numeric_limits<uint64_t>::max()});
  EXPECT_EQ(GainOffsetToFloat32(widest.get(), 1, 0)->GetItem(0), 18446744073709551616.0f);  // not -1

  // Index elements are structs around one number, hence the double braces. The scaling applies to
  // that number: -3 * 2 + 1 = -5.
  auto index32 = RootOf<TIndex32>({{-3}});
  EXPECT_EQ(GainOffsetToFloat64(index32.get(), 2, 1)->GetItem(0), -5.0);
  auto indexFloat = RootOf<TIndexFloat64>({{0.25}});
  EXPECT_EQ(GainOffsetToFloat64(indexFloat.get(), 4, 0)->GetItem(0), 1.0);

  // Multiply and add rounded one by one, in double, then narrowed once.
  auto ints = RootOf<int32_t>({16777217});
  // 16777217 is 2^24 + 1, the first integer a 32-bit float cannot hold, so narrowing the raw item
  // before the multiplication would lose the 1. The gain is widened from 0.1f because the view
  // receives a float, which differs from the double 0.1.
  const double product = 16777217.0 * double(0.1f);
  EXPECT_EQ(GainOffsetToFloat32(ints.get(), 0.1f, 0.3f)->GetItem(0), float(product + double(0.3f)));

  auto source = RootOf<int16_t>({1, 2, 3});
  FloatRef scaled = GainOffsetToFloat32(source.get(), 2, 0);
  source->SetItem(1, 50);  // a later change of the raw item is seen
  EXPECT_EQ(scaled->GetItem(1), 100.0f);
}

// Gain 1 with offset 0 leaves values alone, so the argument itself comes back, but only if it
// already has the requested element type. Otherwise a view is still needed to convert.
TEST(GainOffsetView, UnitScalingReturnsTheArrayOnlyForItsOwnPrecision) {
  auto singles = RootOf<float>({1.5f, -2});
  EXPECT_TRUE(Same(GainOffsetToFloat32(singles.get(), 1, 0), singles));
  // Negative zero compares equal to zero and therefore counts as no offset.
  EXPECT_TRUE(Same(GainOffsetToFloat32(singles.get(), 1, -0.0f), singles));
  // NaN compares unequal to 1, so this is no unit scaling: a view is made and its items are NaN.
  FloatRef nanGain = GainOffsetToFloat32(singles.get(), NAN, 0);
  EXPECT_FALSE(Same(nanGain, singles));
  EXPECT_TRUE(std::isnan(nanGain->GetItem(0)));

  // The values do not change here, but the element type does, so the float array cannot stand in
  // for a double one.
  DoubleRef widened = GainOffsetToFloat64(singles.get(), 1, 0);
  EXPECT_FALSE(Same(widened, singles));
  EXPECT_EQ(widened->GetItem(0), 1.5);
  auto doubles = RootOf<double>({1});
  EXPECT_TRUE(Same(GainOffsetToFloat64(doubles.get(), 1, 0), doubles));
}

TEST(GainOffsetView, ElementTypesWithoutAViewAreRefused) {
  // The float32 flag picks the conversion to call, and the message has to name both the element
  // type of the array and the width asked for.
  struct Case {
    TKXVarType type;
    bool float32;
    const char* message;
  };
  const Case cases[] = {
      {vtBool8, true, "Cannot convert ByteBool to Float32."},
      {vtSection32, true, "Cannot convert TSection32 to Float32."},
      {vtIKXData, false, "Cannot convert IKXData to Float64."},
      {vtBool16, false, "Cannot convert WordBool to Float64."},
  };
  for (const Case& c : cases) {
    const ComPtr<IArrayNew> array = TKXArray::Create(c.type, 3, 0);
    const QString message = MessageOf([&] {
      if (c.float32)
        GainOffsetToFloat32(array.get(), 2, 0);
      else
        GainOffsetToFloat64(array.get(), 2, 0);
    });
    EXPECT_EQ(message, QLatin1String(c.message));
    // The raised error must not leave a reference behind: the one held by the local variable is
    // all that remains.
    EXPECT_EQ(Node(array)->RefCount(), 1);
  }
  // A null array raises another exception type than an unsupported element type does.
  EXPECT_THROW(GainOffsetToFloat32(nullptr, 2, 0), EKXDInvalidData);
}

// Integers of up to 16 bits fit a 32-bit float exactly and get a Float32 view, as does Float32
// itself. Wider integers, Float64 and the index types, vtIndexFloat32 included, get Float64.
TEST(GainOffsetView, ApplyGainOffsetChoosesThePrecisionByElementType) {
  const TKXVarType float32Types[] = {vtInt8, vtUInt8, vtInt16, vtUInt16, vtFloat32};
  const TKXVarType float64Types[] = {vtInt32,   vtUInt32,  vtInt64,        vtUInt64,      vtFloat64,
                                     vtIndex32, vtIndex64, vtIndexFloat32, vtIndexFloat64};
  for (TKXVarType t : float32Types) {
    const ComPtr<IArrayNew> array = TKXArray::Create(t, 2, 0);
    const ComPtr<IArrayNew> view = ApplyGainOffset(array.get(), 2, 0, false);
    EXPECT_EQ(view->GetElementType(), vtFloat32) << VarTypeName(t).toStdString();
    EXPECT_TRUE(Same(Scaling(view)->GetSource(), array));
    // With gain 1 and offset 0 the call hands back the array with its own element type, so an
    // integer array stays an integer array.
    EXPECT_TRUE(Same(ApplyGainOffset(array.get(), 1, 0, true), array));
  }
  for (TKXVarType t : float64Types) {
    const ComPtr<IArrayNew> array = TKXArray::Create(t, 2, 0);
    EXPECT_EQ(ApplyGainOffset(array.get(), 2, 0, false)->GetElementType(), vtFloat64) << VarTypeName(t).toStdString();
  }
  // A boolean array is not among the types that select 32 bits, so the refusal names Float64.
  const ComPtr<IArrayNew> flags = TKXArray::Create(vtBool8, 2, 0);
  EXPECT_EQ(MessageOf([&] { ApplyGainOffset(flags.get(), 2, 0, false); }),
            QLatin1String("Cannot convert ByteBool to Float64."));
  // Gain and offset are rounded to 32-bit floats for a 32-bit view.
  const ComPtr<IArrayNew> shorts = TKXArray::Create(vtInt16, 2, 0);
  // The gain is reported as the widened float, about 0.10000000149, so a comparison with the plain
  // double 0.1 would fail.
  EXPECT_EQ(Scaling(ApplyGainOffset(shorts.get(), 0.1, 0, false))->GetGain(), double(0.1f));
}

// The last argument of ApplyGainOffset allows folding. Two scalings combine to gain g1 * g2 and
// offset o1 * g2 + o2, which lets one view over the raw array replace a chain.
TEST(GainOffsetView, FoldingKeepsOneViewOverTheRawArray) {
  auto raw = RootOf<int16_t>({1, 2, 3});
  const ComPtr<IArrayNew> v = ApplyGainOffset(raw.get(), 2, 4, false);
  EXPECT_TRUE(Same(ApplyGainOffset(v.get(), 1, 0, true), v));

  // (x * 2 + 4) * 3 + 1 = 6x + 13, hence gain 6 and offset 13 directly over raw.
  const ComPtr<IArrayNew> folded = ApplyGainOffset(v.get(), 3, 1, true);
  EXPECT_EQ(folded->GetElementType(), vtFloat32);
  EXPECT_TRUE(Same(Scaling(folded)->GetSource(), raw));
  EXPECT_EQ(Scaling(folded)->GetGain(), 6);
  EXPECT_EQ(Scaling(folded)->GetOffset(), 13);
  // The inverse scaling cancels out: gain 2 * 0.5 = 1 and offset 4 * 0.5 - 2 = 0. What comes back
  // is the 16-bit raw array, not a float view of it.
  EXPECT_TRUE(Same(ApplyGainOffset(v.get(), 0.5, -2, true), raw));

  const ComPtr<IArrayNew> stacked = ApplyGainOffset(v.get(), 3, 1, false);
  EXPECT_TRUE(Same(Scaling(stacked)->GetSource(), v));
  EXPECT_EQ(Scaling(stacked)->GetGain(), 3);
  EXPECT_EQ(TypedArray<float>(stacked)->GetItem(2), 31.0f);  // (3 * 2 + 4) * 3 + 1

  // The inner view is held by a temporary reference only; the outer view keeps it alive as its
  // source once the statement ends.
  const ComPtr<IArrayNew> twice = ApplyGainOffset(ApplyGainOffset(raw.get(), 2, 0, false).get(), 3, 0, false);
  // Folding goes down the whole chain, not just one level: gain 2 * 3 * 1 = 6 and offset 5 over
  // raw.
  const ComPtr<IArrayNew> once = ApplyGainOffset(twice.get(), 1, 5, true);
  EXPECT_TRUE(Same(Scaling(once)->GetSource(), raw));
  EXPECT_EQ(Scaling(once)->GetGain(), 6);
  EXPECT_EQ(Scaling(once)->GetOffset(), 5);

  // Views over index arrays and shifts of views are not folded: a view is stacked over them.
  const ComPtr<IArrayNew> indexes = TKXArray::Create(vtIndex64, 2, 0);
  const ComPtr<IArrayNew> indexView = ApplyGainOffset(indexes.get(), 2, 0, false);
  EXPECT_TRUE(Same(Scaling(ApplyGainOffset(indexView.get(), 2, 0, true))->GetSource(), indexView));
  // Shifting by 10 moves indices 0..2 to -10..-8, so item -8 is the former item 2: 3 * 2 + 4 = 10.
  const ComPtr<IArrayNew> shifted = v->Shift(10);
  EXPECT_FALSE(Scaling(shifted));
  EXPECT_EQ(TypedArray<float>(shifted)->GetItem(-8), 10.0f);
  EXPECT_TRUE(Same(Scaling(ApplyGainOffset(shifted.get(), 2, 0, true))->GetSource(), shifted));
}

// Slicing a view slices its raw array over the same range and carries gain and offset over
// unchanged, so a slice never scales twice.
TEST(GainOffsetView, SlicesAreViewsOverTheRawSlice) {
  // The constructor takes the length first and then the low index: 100 items at 100..199. Each
  // item holds its own index, which makes a read from a wrong place visible.
  ComPtr<TArrayNew<int32_t>> raw(new TArrayNew<int32_t>(100, 100));
  for (int64_t i = 100; i < 200; ++i) raw->SetItem(i, int32_t(i));
  DoubleRef view = GainOffsetToFloat64(raw.get(), 2, 1);
  DoubleRef slice = view->SliceFromToT(110, 119);
  EXPECT_EQ(slice->GetItem(115), view->GetItem(115));
  EXPECT_EQ(slice->GetItem(115), 231.0);
  EXPECT_TRUE(Same(Scaling(slice)->GetSource(), raw->SliceFromTo(110, 119)));
  EXPECT_EQ(Scaling(slice)->GetGain(), 2);
  EXPECT_EQ(Scaling(slice)->GetOffset(), 1);
  EXPECT_EQ(view->SliceFromToT(110, 119), slice);  // the same node, no second raw slice
  // Describe prints the range of a node and, in braces, the slices below it. A single 110..119
  // shows that slicing the view twice cut the raw array once.
  EXPECT_EQ(Describe(raw), QLatin1String("100..199{110..119}"));

  // A later slice touching 110..119 becomes its child, with a raw slice of its own range.
  DoubleRef next = view->SliceFromToT(120, 129);
  EXPECT_EQ(Describe(view), QLatin1String("100..199{110..119^129{120..129}}"));
  EXPECT_TRUE(Same(Scaling(next)->GetSource(), raw->SliceFromTo(120, 129)));
  // The node now reaches to 129, but its raw source still ends at its own High.
  EXPECT_EQ(Scaling(slice)->GetSource()->GetHigh(), 119);

  // A view over a slice of a larger root finds its slices from the raw root.
  ComPtr<TArrayNew<int32_t>> big(new TArrayNew<int32_t>(1000, 0));
  DoubleRef partView = GainOffsetToFloat64(big->SliceFromTo(100, 199).get(), 1, 1);
  DoubleRef part = partView->SliceFromToT(150, 159);
  // Identity with a slice taken from big itself shows that the view uses the slice tree of the raw
  // root, not a separate one below 100..199.
  EXPECT_TRUE(Same(Scaling(part)->GetSource(), big->SliceFromTo(150, 159)));

  // Slices outlive the view's root with their own raw slice.
  view.reset();
  // 125 * 2 + 1 = 251, read after the last outside reference to the root view is gone.
  EXPECT_EQ(next->GetItem(125), 251.0);
}

// The node 110..119 reaches to 129 once 120..129 was sliced after it: its copy covers 110..129
// from the raw array, and the copy of 120..129, cut from it, reads the raw values.
TEST(GainOffsetView, CopiesOfWidenedNodesReadTheRawValuesToTheirEnd) {
  ComPtr<TArrayNew<int32_t>> raw(new TArrayNew<int32_t>(100, 100));
  for (int64_t i = 100; i < 200; ++i) raw->SetItem(i, int32_t(i));
  DoubleRef view = GainOffsetToFloat64(raw.get(), 1, 0.5);
  DoubleRef first = view->SliceFromToT(110, 119);
  DoubleRef next = view->SliceFromToT(120, 129);
  // The order matters: the copy of the first node has to exist before the second is requested,
  // otherwise the second would have nothing to be cut from.
  DoubleRef firstCopy = ExplicitOf<double>(first.get());
  DoubleRef nextCopy = ExplicitOf<double>(next.get());
  for (int64_t i = 120; i <= 129; ++i) EXPECT_EQ(nextCopy->GetItem(i), double(i) + 0.5);
  // Both copies share memory, and 120 lies ten elements after 110.
  EXPECT_EQ(static_cast<double*>(nextCopy->GetDataPointer()), static_cast<double*>(firstCopy->GetDataPointer()) + 10);
}

// The math library picks its processor-specific kernels when it starts; a fill that came first
// would run the generic ones.
TEST(GainOffsetView, TheFillRunsOnTheStartedMathLibrary) {
  // The feature query has to sit between init and fini, and the two calls stay paired so that the
  // core library is left as it was found.
  korvex_core_init();  // the processor's features are known once the core library runs
  const bool sse2Available = korvex_core_cpu_has_sse2();
  korvex_core_fini();
  if (!sse2Available) GTEST_SKIP() << "the processor has no SSE2 level";
  auto raw = RootOf<uint8_t>({200, 4});
  FloatRef view = GainOffsetToFloat32(raw.get(), 0.5f, -1.0f);
  // Asking for the explicit copy is what triggers the fill, so this has to come before the option
  // is queried. 200 * 0.5 - 1 = 99.
  EXPECT_EQ(ExplicitOf<float>(view.get())->GetItem(0), 99.0f);
  int32_t sse2 = 0;
  ASSERT_EQ(korvex_m_getopt(KORVEX_M_OPT_SSE2, &sse2), KORVEX_M_SUCCESS);
  EXPECT_EQ(sse2, 1);
}

// Item reads compute from the raw array each time, whereas the copy keeps the values it had when
// it was filled.
TEST(GainOffsetView, TheCopyIsFilledOnceAndNotRefreshed) {
  auto raw = RootOf<uint16_t>({1, 2, 3}, 7);
  FloatRef view = GainOffsetToFloat32(raw.get(), 2, 0);
  // This call fills the copy with 2, 4, 6. The pointer addresses the item at Low, so items[2] is
  // index 9.
  const auto* items = static_cast<const float*>(view->GetDataPointer());
  EXPECT_EQ(items[2], 6.0f);
  raw->SetItem(9, 100);
  EXPECT_EQ(view->GetItem(9), 200.0f);
  EXPECT_EQ(ExplicitOf<float>(view.get())->GetItem(9), 6.0f);
  EXPECT_EQ(ExplicitOf<float>(view.get())->GetLow(), 7);

  // An empty array still gets a copy, of length 0, but there is no storage to point to.
  auto empty = RootOf<uint8_t>({}, 4);
  FloatRef emptyView = GainOffsetToFloat32(empty.get(), 2, 1);
  EXPECT_EQ(ExplicitOf<float>(emptyView.get())->GetLength(), 0);
  EXPECT_EQ(emptyView->GetDataPointer(), nullptr);
}

// Every raw type, both precisions: the copy holds the item reads, up to the last place of a
// 32-bit float where the library computes in single precision.
template <class T, class TOut>
void ExpectCopyMatchesItems(std::initializer_list<T> items) {
  auto raw = RootOf<T>(items, -1);
  // Both branches are converted to the untyped reference because a conditional expression needs
  // one common type.
  const ComPtr<IArrayNew> view = std::is_same_v<TOut, float>
                                     ? ComPtr<IArrayNew>(GainOffsetToFloat32(raw.get(), 0.75f, -3))
                                     : ComPtr<IArrayNew>(GainOffsetToFloat64(raw.get(), 0.75, -3));
  auto typed = TypedArray<TOut>(view);
  auto copy = ExplicitOf<TOut>(view.get());
  ASSERT_EQ(copy->GetLength(), int32_t(items.size()));
  for (int64_t i = view->GetLow(); i <= view->GetHigh(); ++i) {
    const TOut expected = typed->GetItem(i);
    // The tolerance is relative: 1.2e-7 is just above 2^-23, the spacing of 32-bit floats next to
    // 1. An expected value of 0 would have to match exactly.
    EXPECT_NEAR(copy->GetItem(i), expected, std::abs(expected) * 1.2e-7) << TypeInfoOf<T>()->name << " index " << i;
  }
}
// The integer lists include the limits of each type, where a wrong signedness or a narrowing on
// the way shows up at once.
template <class TOut>
void ExpectCopiesMatchItems() {
  ExpectCopyMatchesItems<uint8_t, TOut>({0, 7, 255});
  ExpectCopyMatchesItems<uint16_t, TOut>({0, 1000, 65535});
  ExpectCopyMatchesItems<uint32_t, TOut>({0, 123456, 4294967295u});
  ExpectCopyMatchesItems<uint64_t, TOut>({0, 1, 18446744073709551615u});
  ExpectCopyMatchesItems<int8_t, TOut>({-128, 0, 127});
  ExpectCopyMatchesItems<int16_t, TOut>({-32768, 5, 32767});
  // The lowest value is written as a subtraction because 2147483648 does not fit an int, and its
  // wider type would not be accepted in the braces.
  ExpectCopyMatchesItems<int32_t, TOut>({-2147483647 - 1, 9, 2147483647});
  ExpectCopyMatchesItems<int64_t, TOut>({INT64_MIN, -4, INT64_MAX});
  ExpectCopyMatchesItems<float, TOut>({-1.5f, 0.1f, 3e30f});
  // 1e30 stays within the range of a 32-bit float, so the same list also serves the Float32 views.
  ExpectCopyMatchesItems<double, TOut>({-1.5, 0.1, 1e30});
  ExpectCopyMatchesItems<TIndex32, TOut>({{-3}, {0}, {70000}});
  ExpectCopyMatchesItems<TIndex64, TOut>({{-3}, {1}, {int64_t(1) << 40}});
  ExpectCopyMatchesItems<TIndexFloat32, TOut>({{-3.25f}, {0}, {1e9f}});
  ExpectCopyMatchesItems<TIndexFloat64, TOut>({{-3.25}, {0.25}, {1e9}});
}
TEST(GainOffsetView, CopiesHoldTheItemsForEveryRawType) {
  ExpectCopiesMatchItems<float>();
  ExpectCopiesMatchItems<double>();
}

TEST(GainOffsetView, FactoryRecreatesViewsAroundNewRawArrays) {
  auto raw = RootOf<int16_t>({1, 2, 3, 4}, 10);
  const ComPtr<IArrayNew> view = GainOffsetToFloat64(raw.get(), 2, 0.5);

  // A view is recreated as a view, with the same gain and offset around a new raw array of the
  // same raw type.
  const ComPtr<IArrayNew> again = TKXArray::CreateAs(view.get(), 5, 0, 0);
  EXPECT_EQ(again->GetElementType(), vtFloat32);  // the width follows the 16-bit raw type
  EXPECT_EQ(Scaling(again)->GetGain(), 2);
  EXPECT_EQ(Scaling(again)->GetOffset(), 0.5);
  const ComPtr<IArrayNew> newRaw = Scaling(again)->GetSource();
  EXPECT_FALSE(Same(newRaw, raw));
  EXPECT_EQ(newRaw->GetElementType(), vtInt16);
  EXPECT_EQ(newRaw->GetLength(), 5);
  // The new raw items are zero, so each scaled item equals the offset.
  EXPECT_EQ(TypedArray<float>(again)->GetItem(4), 0.5f);

  // With kCreateAsAll the result is a plain zero-filled array that takes the element type and the
  // range of the view, but not its scaling.
  const ComPtr<IArrayNew> plain = TKXArray::CreateAs(view.get(), kCreateAsAll);
  EXPECT_FALSE(Scaling(plain));
  EXPECT_FALSE(QueryAs<IArrayNewImplicit>(plain));
  EXPECT_EQ(plain->GetElementType(), vtFloat64);
  EXPECT_EQ(plain->GetLow(), 10);
  EXPECT_EQ(TypedArray<double>(plain)->GetItem(13), 0.0);
  // The view holds its materialised copy afterwards.
  EXPECT_EQ(view->GetDataPointer(), view->GetDataPointer());
}

TEST(GainOffsetView, TheViewKeepsItsSourceAlive) {
  auto raw = RootOf<uint8_t>({1, 2});
  ComPtr<IArrayNew> view = ApplyGainOffset(raw.get(), 2, 0, false);
  // One reference belongs to the local variable and one to the view, which gives its own back when
  // it is destroyed.
  EXPECT_EQ(Node(raw)->RefCount(), 2);
  view.reset();
  EXPECT_EQ(Node(raw)->RefCount(), 1);
}

}  // namespace
