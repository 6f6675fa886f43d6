/*
 * Checks views that present a source array as floating-point values scaled by a gain. The tests go
 * from refused sources to the range and element type a view reports, then to slicing, appending
 * and shifting on a view. A view takes its bounds from its source, and slices made on the view
 * show up in the source's tree too. Expected trees are compared as text, so a node left behind by
 * mistake shows up as a difference.
 */
#include "array_test_helpers.h"
#include "arrays/gain_offset_view_templates.h"
#include "arrays/implicit_array_kinds.h"

#include <gtest/gtest.h>

namespace {

using WordToSingle = TArrayGainOffsetToFloat32From<uint16_t>;

// A view class whose admission test refuses every source.
class TRefusingView : public WordToSingle {
 public:
  using WordToSingle::WordToSingle;
  // Hides the inherited static test. The refusal takes effect because Build gets this class as its
  // template argument and looks the function up there.
  static bool CanConvert(IArrayNew*) { return false; }
  static QString StaticClassName() { return QStringLiteral("TRefusingView"); }
  static ComPtr<IArrayNewT<float>> Create(IArrayNew* source) { return Build<TRefusingView>(source, 1.0f, 0.0f); }
};

TEST(ConvertingView, ChecksTheSourceBeforeAnythingIsBuilt) {
  ComPtr<TArrayNew<uint8_t>> bytes(new TArrayNew<uint8_t>(4, 0));
  EXPECT_EQ(MessageOf([&] { WordToSingle::Create(bytes.get(), 1, 0); }),
            QLatin1String("An attempt was made to create a TArrayGainOffsetToFloat32FromUInt16 from input "
                          "with invalid data type Byte (instead of Word)."));
  // The admission test comes first, even where the element type would be refused too.
  EXPECT_EQ(MessageOf([&] { TRefusingView::Create(bytes.get()); }),
            QLatin1String("TRefusingView cannot convert from Byte to Single."));
  // A refused creation leaves nothing behind: the one reference is the one held by bytes, and the
  // tree is still a bare root.
  EXPECT_EQ(Node(bytes)->RefCount(), 1);
  EXPECT_EQ(Describe(bytes), QLatin1String("0..3"));
}

TEST(ConvertingView, TakesTheSourcesRangeAndElementTypeOfItsOutput) {
  ComPtr<TArrayNew<uint8_t>> bytes(new TArrayNew<uint8_t>(10, -5));
  bytes->SetItem(-5, 42);
  auto view = GainOffsetToFloat32(bytes.get(), 1, 0);
  // Ten elements starting at -5 end at -5 + 10 - 1 = 4.
  EXPECT_EQ(view->GetLow(), -5);
  EXPECT_EQ(view->GetHigh(), 4);
  EXPECT_EQ(view->GetLength(), 10);
  EXPECT_EQ(view->GetElementType(), vtFloat32);
  EXPECT_EQ(view->GetElementTypeInfo(), TypeInfoOf<float>());
  EXPECT_EQ(view->GetItem(-5), 42.0f);
  EXPECT_EQ(QueryAs<IArrayNewGainOffset>(view)->GetSource()->GetHigh(), 4);

  ComPtr<TArrayNew<uint8_t>> empty(new TArrayNew<uint8_t>(0, 7));
  auto emptyView = GainOffsetToFloat64(empty.get(), 2, 0);
  // An empty array keeps its low bound and has High = Low - 1, here 6, so the length comes out as
  // 0.
  EXPECT_EQ(emptyView->GetLow(), 7);
  EXPECT_EQ(emptyView->GetHigh(), 6);
  EXPECT_EQ(emptyView->GetLength(), 0);
}

TEST(ConvertingView, ViewsAreRootsOfTheirOwnTrees) {
  ComPtr<TArrayNew<int16_t>> raw(new TArrayNew<int16_t>(10, 0));
  auto view = GainOffsetToFloat32(raw.get(), 2, 0);
  auto a = view->SliceFromToT(0, 4);
  auto b = view->SliceFromToT(5, 9);
  EXPECT_EQ(Describe(view), QLatin1String("0..9{0..4^9{5..9}}"));
  EXPECT_EQ(Describe(raw), QLatin1String("0..9{0..4^9{5..9}}"));  // the source's tree follows
  ComPtr<IArrayNew> joined = a->Append(b.get());
  EXPECT_EQ(joined->GetLow(), 0);
  EXPECT_EQ(joined->GetHigh(), 9);
  // The slices touch at 4 and 5 and together cover 0..9, so the append hands back the view itself
  // instead of a new node.
  EXPECT_TRUE(SameObject(joined.get(), view.get()));
  auto shifted = view->ShiftT(3);
  // A positive shift lowers the bounds: 0 - 3 = -3.
  EXPECT_EQ(shifted->GetLow(), -3);
  EXPECT_EQ(Node(view)->FirstChild()->NextSibling(), nullptr);
}

// A source whose range does not fit a 32-bit length: the view still spans it.
TEST(ConvertingView, ViewsSpanSourcesLongerThanAThirtyTwoBitLength) {
  class WideAxis : public TArrayLinearFloat64 {
   public:
    WideAxis() {
      // This range holds 2^41 + 1 indexes, so bounds worked out from a 32-bit length would come
      // out wrong.
      FLow = -(int64_t(1) << 40);
      FHigh = FHighMax = int64_t(1) << 40;
      FDelta = 1;
    }
  };
  ComPtr<IArrayNew> axis(static_cast<IArrayNew*>(new WideAxis));
  auto view = GainOffsetToFloat32(axis.get(), 2, 0);
  EXPECT_EQ(view->GetLow(), -(int64_t(1) << 40));
  EXPECT_EQ(view->GetHigh(), int64_t(1) << 40);
  // The axis value equals its index here, so the gain gives 2^40 * 2 = 2^41, a power of two that a
  // float holds exactly.
  EXPECT_EQ(view->GetItem(int64_t(1) << 40), float(int64_t(1) << 41));
  auto part = view->SliceFromToT(-2, 1);
  // The pointer starts at the slice's own low bound, so position 3 is index -2 + 3 = 1, and 1 * 2
  // = 2.
  EXPECT_EQ(static_cast<const float*>(part->GetDataPointer())[3], 2.0f);
}

}  // namespace
