/*
 * Checks the square root, absolute value and clipper blocks, which compute when a source is
 * connected or reports new data. A test builds a Float64 source with a declared range, connects a
 * block and reads its samples, output range or unit. The range is derived from the source's
 * declared range and not from the samples, so the two are checked apart. The later tests save and
 * reload blocks through RoundTrip, whose optional edit alters the stored chunks before loading.
 */
#include "analysis/pointwise/abs_block.h"
#include "analysis/pointwise/clipper_block.h"
#include "analysis/pointwise/sqrt_block.h"

#include "objectmodel/items/range_variant.h"
#include "analysis/tests/unit_texts_for_tests.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace {

const double kNaN = std::nan("");

// A block of the class with its output's range taken as handed, not snapped.
template <class T>
ComPtr<T> UnsnappedBlock() {
  // Snapping has to be off before a source is connected; otherwise a computed limit such as the
  // root of 5 could be replaced by a standard one and the exact comparison would fail.
  auto block = MakeForThisTest<T>(nullptr);
  block->GetOutputObj(0)->SetOutputRangeSnapToStd(false);
  return block;
}

void ExpectRange(ISignal* block, double low, double high, const char* what) {
  auto* mimo = dynamic_cast<TCustomMIMO*>(block);
  EXPECT_DOUBLE_EQ(mimo->GetOutput(0)->GetMinVal(), low) << what;
  EXPECT_DOUBLE_EQ(mimo->GetOutput(0)->GetMaxVal(), high) << what;
}

TEST(ClassicBlocks, RangesFollowTheSourceRange) {
  struct Case {
    const char* what;
    double sourceLow, sourceHigh, sqrtLow, sqrtHigh, absLow, absHigh;
  };
  // The output refuses an empty range and keeps its own: 0 .. 0 for the absolute value of
  // -5 .. 0 leaves the range the block started with.
  const double kept = MakeForThisTest<TIOABS>(nullptr)->GetOutput(0)->GetMaxVal();
  // Both outputs start at 0 even when the source does not: 4 .. 9 gives 0 .. 3 for the root and 0
  // .. 9 for the absolute value. Negative limits count as 0 for the root and by their magnitude
  // for the absolute value, so -5 .. 5 gives 0 .. 5 there.
  const Case cases[] = {
      {"-5 .. 5", -5, 5, 0, std::sqrt(5.0), 0, 5},
      {"-5 .. 0", -5, 0, 0, 1, 0, kept},
      {"4 .. 9", 4, 9, 0, 3, 0, 9},
  };
  for (const Case& c : cases) {
    const auto source = Float64Source({1, 2}, c.sourceLow, c.sourceHigh);
    const auto sqrtBlock = UnsnappedBlock<TIOSqrt>();
    const auto absBlock = UnsnappedBlock<TIOABS>();
    ASSERT_EQ(sqrtBlock->ConnectSource(source.get()), connect_result::Done);
    ASSERT_EQ(absBlock->ConnectSource(source.get()), connect_result::Done);
    ExpectRange(sqrtBlock.get(), c.sqrtLow, c.sqrtHigh, c.what);
    ExpectRange(absBlock.get(), c.absLow, c.absHigh, c.what);
  }
}

TEST(ClassicBlocks, ARangeTheUserFixedStays) {
  const auto block = UnsnappedBlock<TIOABS>();
  // The range is fixed before the source is connected. The source's -5 .. 5 would otherwise turn
  // it into 0 .. 5.
  block->GetOutputObj(0)->SetOutputRangeFixed(true);
  block->GetOutputObj(0)->SetMinMaxVal(-2, 2, true);
  const auto source = Float64Source({1, 2}, -5, 5);
  block->ConnectSource(source.get());
  ExpectRange(block.get(), -2, 2, "fixed");
}

TEST(ClassicBlocks, SamplesPerClass) {
  const std::vector<double> x{4, -1, 0, kNaN, 2.25, -0.0, 1, -1, 0.5};
  const auto source = Float64Source(x, -5, 5);
  const auto sqrtBlock = MakeForThisTest<TIOSqrt>(nullptr);
  const auto absBlock = MakeForThisTest<TIOABS>(nullptr);
  const auto clipper = MakeForThisTest<TIOClipper>(nullptr);
  for (TBufferedMIMO* block : std::initializer_list<TBufferedMIMO*>{sqrtBlock.get(), absBlock.get(), clipper.get()})
    ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);

  // The root gives 0 for negative samples and for NaN, while the absolute value and the clipper
  // pass NaN on.
  const std::vector<double> roots{2, 0, 0, 0, 1.5, 0, 1, 0, std::sqrt(0.5)};
  const std::vector<double> magnitudes{4, 1, 0, kNaN, 2.25, 0, 1, 1, 0.5};
  const std::vector<double> clipped{1, -1, 0, kNaN, 1, -0.0, 1, -1, 0.5};
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_EQ(sqrtBlock->Data()[i], roots[i]) << i;
    // NaN is unequal to itself, so the two sides are first compared for being NaN and their values
    // only when they are numbers.
    EXPECT_EQ(std::isnan(absBlock->Data()[i]), std::isnan(magnitudes[i])) << i;
    if (!std::isnan(magnitudes[i])) {
      EXPECT_EQ(absBlock->Data()[i], magnitudes[i]) << i;
    }
    EXPECT_EQ(std::isnan(clipper->Data()[i]), std::isnan(clipped[i])) << i;
    if (!std::isnan(clipped[i])) {
      EXPECT_EQ(clipper->Data()[i], clipped[i]) << i;
    }
  }
  // -0 comes out of the absolute value as +0, bit for bit.
  EXPECT_EQ(std::bit_cast<uint64_t>(absBlock->Data()[5]), 0u);
  // An equality check takes -0 and +0 for the same, so the sign needs checks of its own.
  EXPECT_FALSE(std::signbit(absBlock->Data()[5]));
  EXPECT_TRUE(std::signbit(clipper->Data()[5])) << "a sample within the bounds passes as it is";
}

TEST(ClassicBlocks, TheSquareRootsUnitIsTheRootOfTheSources) {
  const auto source = Float64Source({1}, 0, 1);
  source->SetUnit("V^2");
  // The root block turns V^2 into V; the absolute value below keeps the unit as it is.
  const auto block = MakeForThisTest<TIOSqrt>(nullptr);
  block->ConnectSource(source.get());
  EXPECT_EQ(block->GetOutput(0)->GetUnit(), "V");
  const auto absBlock = MakeForThisTest<TIOABS>(nullptr);
  absBlock->ConnectSource(source.get());
  EXPECT_EQ(absBlock->GetOutput(0)->GetUnit(), "V^2");
}

TEST(ClassicBlocks, OutputItemsAreShownAndSnapped) {
  const auto sqrtBlock = MakeForThisTest<TIOSqrt>(nullptr);
  const auto clipper = MakeForThisTest<TIOClipper>(nullptr);
  for (TBufferedMIMO* block : std::initializer_list<TBufferedMIMO*>{sqrtBlock.get(), clipper.get()}) {
    TKxInterfaceItemListObjectForward* items = block->GetOutputObj(0)->InterfaceItems();
    for (const char* name : {"OutputRange", "OutputRangeFixed", "OutputRangeSnapToStd"})
      EXPECT_TRUE(items->InterfaceItemObjectOf(name)->GetVisible()) << name;
    EXPECT_TRUE(block->GetOutputObj(0)->GetOutputRangeSnapToStd());
  }
  EXPECT_TRUE(sqrtBlock->GetOutputObj(0)->InterfaceItems()->InterfaceItemObjectOf("UnitUI")->GetVisible());
  EXPECT_NE(clipper->InterfaceItems()->InterfaceItemObjectOf("Limits"), nullptr);
}

TEST(ClassicBlocks, ClipRangeIsTheOverlapOrTheSourcesOwn) {
  struct Case {
    double sourceLow, sourceHigh, expectedLow, expectedHigh;
  };
  // The clipper starts with the bounds -1 and 1. A source range of -3 .. 0.5 overlaps them in -1
  // .. 0.5; 2 .. 3 does not overlap them, so the source's own range is kept.
  const Case cases[] = {{-0.5, 0.5, -0.5, 0.5}, {-3, 0.5, -1, 0.5}, {2, 3, 2, 3}};
  for (const Case& c : cases) {
    // The samples lie outside the declared ranges on purpose: 2.5 and -7 are clipped to 1 and -1
    // in all three cases, whatever range the output shows.
    const auto source = Float64Source({2.5, -7}, c.sourceLow, c.sourceHigh);
    const auto clipper = UnsnappedBlock<TIOClipper>();
    clipper->ConnectSource(source.get());
    ExpectRange(clipper.get(), c.expectedLow, c.expectedHigh, "clip range");
    EXPECT_EQ(clipper->Data(), (std::vector<double>{1, -1})) << "samples keep to the bounds";
  }
}

TEST(ClassicBlocks, RefusedClipBoundsChangeNothing) {
  const auto clipper = MakeForThisTest<TIOClipper>(nullptr);
  EXPECT_EQ(clipper->GetMinLimit(), -1);
  EXPECT_EQ(clipper->GetMaxLimit(), 1);
  // Four refusals: a minimum above the current maximum, equal bounds, a NaN bound and a range in
  // reverse order. Both bounds must stay, so a refused pair is not taken in half.
  clipper->SetMinLimit(2);
  clipper->SetClipBounds(0, 0);
  clipper->SetClipBounds(kNaN, 3);
  clipper->SetLimits(VarRangeCreate(5, 4));
  EXPECT_EQ(clipper->GetMinLimit(), -1);
  EXPECT_EQ(clipper->GetMaxLimit(), 1);

  // New bounds recompute at once.
  const auto source = Float64Source({-3, 0.25, 3}, -5, 5);
  clipper->ConnectSource(source.get());
  // The source sends nothing after connecting, so the samples checked below can only come from the
  // calls that set the bounds.
  clipper->SetMaxLimit(0.5);
  clipper->SetLimits(VarRangeCreate(-0.25, 0.5));
  EXPECT_EQ(clipper->Data(), (std::vector<double>{-0.25, 0.25, 0.5}));
  EXPECT_EQ(VarRangeLow(clipper->GetLimits()), -0.25);
  EXPECT_EQ(VarRangeHigh(clipper->GetLimits()), 0.5);
}

TEST(ClassicBlocks, ASourceShorterThanTheBufferComputesTheCommonLength) {
  const auto source = Float64Source({-3, 3, -3, 3}, -5, 5);
  const auto clipper = MakeForThisTest<TIOClipper>(nullptr);
  clipper->ConnectSource(source.get());
  // The buffer grows past the source; the new samples hold 0 until the source covers them.
  clipper->SetOutputDataSize(static_cast<TCustomOutput*>(clipper->GetOutputObj(0)), 6);
  source->Samples<double>()[0] = 0.5;
  // The block is told of the altered sample by this call. It then computes the four samples both
  // sides have and leaves the last two at 0.
  source->Changed(change::NewData);
  EXPECT_EQ(clipper->Data(), (std::vector<double>{0.5, 1, -1, 1, 0, 0}));

  const auto empty = Float64Source({}, -1, 1);
  const auto sqrtBlock = MakeForThisTest<TIOSqrt>(nullptr);
  // A source without samples still connects, and the block's data becomes empty.
  EXPECT_EQ(sqrtBlock->ConnectSource(empty.get()), connect_result::Done);
  EXPECT_TRUE(sqrtBlock->Data().empty());
}

TEST(ClassicBlocks, ClipBoundsRoundTrip) {
  const auto clipper = MakeForThisTest<TIOClipper>(nullptr);
  clipper->SetClipBounds(-0.25, 4);
  auto loaded = RoundTrip(clipper.get());
  EXPECT_EQ(loaded->GetMinLimit(), -0.25);
  EXPECT_EQ(loaded->GetMaxLimit(), 4);

  struct Case {
    const char* what;
    TChunkEdit edit;
  };
  // Each edit makes the stored bounds unusable: the chunk is gone, holds 3 before 2, or has 8 of
  // the 16 bytes that two doubles take. The loaded block then has the defaults -1 and 1 and
  // neither the saved -0.25 and 4 nor the one double that was present.
  const Case keepDefaults[] = {
      {"no BNDS", [](TIFFHelper& h) { h.Remove("BNDS"); }},
      {"min above max",
       [](TIFFHelper& h) {
         const double b[2] = {3, 2};
         h.Write("BNDS", b, 16);
       }},
      {"short",
       [](TIFFHelper& h) {
         const double b = -0.5;
         h.Write("BNDS", &b, 8);
       }},
  };
  for (const Case& c : keepDefaults) {
    loaded = RoundTrip(clipper.get(), c.edit);
    EXPECT_EQ(loaded->GetMinLimit(), -1) << c.what;
    EXPECT_EQ(loaded->GetMaxLimit(), 1) << c.what;
  }
}

TEST(ClassicBlocks, RecomputableOutputIsSavedWithoutSamples) {
  constexpr uint32_t kRecomputable = 0x2000;
  const auto source = Float64Source({4, 9, 16}, 0, 20);
  const auto connected = MakeForThisTest<TIOSqrt>(nullptr);
  connected->ConnectSource(source.get());
  // With the option set and a source connected, the samples are left out of the saved block, so
  // the loaded copy does not hold the roots.
  EXPECT_NE(RoundTrip(connected.get(), TChunkEdit{}, kRecomputable)->Data(), (std::vector<double>{2, 3, 4}));
  EXPECT_EQ(RoundTrip(connected.get())->Data(), (std::vector<double>{2, 3, 4})) << "without the option";
  connected->DisconnectSource(source.get());
  // Once the source is disconnected the samples could not be computed again, so they are saved in
  // spite of the option. The block itself keeps its data through the disconnection.
  EXPECT_EQ(RoundTrip(connected.get(), TChunkEdit{}, kRecomputable)->Data(), (std::vector<double>{2, 3, 4}));
}

}  // namespace
