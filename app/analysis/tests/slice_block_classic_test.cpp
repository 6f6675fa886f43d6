/*
 * Checks the block that cuts a stretch of the horizontal axis, given in seconds or hertz, out of a
 * record. The first tests feed it ramps whose sample values are their own indexes, so the first
 * output value tells where the cut began. Others cover how the range is ordered, refused, stored
 * and loaded. The last group builds a graph view and registers it with SetMainGraphView, the
 * global through which the block finds the selected graph, its cursors and its visible range. That
 * global outlives a test, so it has to be cleared before the view is destroyed.
 */
#include "analysis/shaping/slice_block_classic.h"

#include "analysis/tests/unit_texts_for_tests.h"
#include "graph/coupled_scale.h"
#include "graph/custom_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "objectmodel/items/range_variant.h"
#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "signals/tests/hide_at_end.h"
#include "ui/sourcerows/main_graph_view.h"
#include "workers/bridges/tests/bridge_test_helpers.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <cmath>
#include <numeric>

namespace {

using ioSliceOld::TIOSlice;

// Samples 0, 1, 2, ... at the rate, with pre-samples before the start value.
ComPtr<TBufferSource> SliceInput(int64_t n, double rate, int64_t pre = 0, double start = 0, TDomain domain = dmTime) {
  std::vector<double> x(static_cast<size_t>(n));
  std::iota(x.begin(), x.end(), 0.0);
  auto source = Float64Source(x, -1, 1);
  source->SetDomain(domain);
  // The rate counts samples per second for a time record but bins per hertz for a spectrum, so
  // 1e-3 there means bins 1 kHz apart.
  if (domain == dmTime)
    source->SetSampleFrequency(rate);
  else
    source->SetBinsPerHz(rate);
  source->SetPreSamples(pre);
  source->SetStartVal(start);
  return source;
}

TEST(ClassicSlice, CutsTheRangeOutOfTheRecord) {
  struct Case {
    const char* what;
    int64_t n;
    double rate;
    int64_t pre;
    double low, high;
    int64_t first, count, outputPre;
    double outputStart;
  };
  // A bound becomes an index as bound times rate plus pre-samples, rounded and limited to the
  // record; the upper index is excluded. Around the trigger: -0.2 ms at 1 MHz is -200, plus 500
  // gives 300; 0.1 ms gives 600; so 300 samples are cut, of which 500 - 300 = 200 are still
  // pre-samples. In the last case 2.5 goes to 2 and 5.5 to 6, which makes 4 samples. The 1e300
  // bounds must be limited before they become integers, as no int64_t can hold them.
  const Case cases[] = {
      {"2 .. 3 ms of 10 ms", 10000, 1e6, 0, 2e-3, 3e-3, 2000, 1000, 0, 2e-3},
      {"around the trigger", 1000, 1e6, 500, -0.2e-3, 0.1e-3, 300, 300, 200, 0},
      {"partly before", 1000, 1e3, 0, -0.5, 0.25, 0, 250, 0, 0},
      {"partly after", 1000, 1e3, 0, 0.75, 5, 750, 250, 0, 0.75},
      {"after the record", 1000, 1e3, 0, 2, 3, 0, 0, 0, 0},
      {"far off", 1000, 1e3, 0, -1e300, 1e300, 0, 1000, 0, 0},
      {"half a sample rounds to even", 10, 1, 0, 2.5, 5.5, 2, 4, 0, 2},
  };
  for (const Case& c : cases) {
    const auto source = SliceInput(c.n, c.rate, c.pre);
    const auto block = MakeForThisTest<TIOSlice>(nullptr);
    block->SetRangeBounds(c.low, c.high);
    ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done) << c.what;
    const ComPtr<ISource> output = block->GetOutput(0);
    ASSERT_EQ(output->GetDataSize(), c.count) << c.what;
    // front() on an empty vector is undefined, and the case after the record yields no samples.
    if (c.count > 0) {
      EXPECT_EQ(block->Data().front(), double(c.first)) << c.what;
    }
    EXPECT_EQ(output->GetPreSamples(), c.outputPre) << c.what;
    // The start value moves with the cut, 750 / 1000 = 0.75 s, but stays 0 while the output still
    // has pre-samples before it.
    EXPECT_NEAR(output->GetStartVal(), c.outputStart, 1e-12) << c.what;
  }
}

TEST(ClassicSlice, RangeBoundsAreOrderedAndRefuseWhatIsNotFinite) {
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  EXPECT_EQ(block->RangeBounds(), (TBounds{0, 1e-6}));
  block->SetRangeBounds(5, 1);
  EXPECT_EQ(block->RangeBounds(), (TBounds{1, 5}));
  // Each call has one finite and one non-finite bound, through both setters. The pair is refused
  // as a whole, so the finite bound is not taken either and 1 .. 5 remains.
  block->SetRangeBounds(NAN, 2);
  block->SetRangeBounds(0, INFINITY);
  block->SetRange(VarRangeCreate(-INFINITY, 3));
  EXPECT_EQ(block->RangeBounds(), (TBounds{1, 5}));
  block->SetRange(VarRangeCreate(2, 3));
  EXPECT_EQ(block->RangeBounds(), (TBounds{2, 3}));
}

TEST(ClassicSlice, ANewRangeCutsAgainAtOnce) {
  const auto source = SliceInput(100, 10);
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  block->ConnectSource(source.get());
  // At 10 samples per second 1 s is index 10 and 2 s is index 20, which is excluded.
  block->SetRangeBounds(1, 2);
  EXPECT_EQ(block->Data(), (std::vector<double>{10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  // The range stays at 1 .. 2 s while the record now begins at 1 s, so the cut starts at index 0.
  source->SetStartVal(1);
  EXPECT_EQ(block->Data().front(), 0) << "a new start value cuts again";
}

TEST(ClassicSlice, ASpectrumWidensTheUntouchedRange) {
  // 2000 bins at 1e-3 bins per hertz reach up to 2 MHz. The default range of 0 .. 1e-6 would be
  // far narrower than one bin here, so connecting a spectrum replaces it with 0 .. 1e6, which
  // holds 1e6 * 1e-3 = 1000 bins.
  const auto spectrum = SliceInput(2000, 1e-3, 0, 0, dmFrequency);
  const auto fresh = MakeForThisTest<TIOSlice>(nullptr);
  fresh->ConnectSource(spectrum.get());
  EXPECT_EQ(fresh->RangeBounds(), (TBounds{0, 1e6}));
  EXPECT_EQ(fresh->GetOutput(0)->GetDomain(), dmFrequency);
  EXPECT_EQ(fresh->GetOutput(0)->GetDataSize(), 1000) << "0 .. 1 MHz of 2 MHz";

  const auto changed = MakeForThisTest<TIOSlice>(nullptr);
  // A range set beforehand counts as the user's and survives the connection: 100 kHz of width
  // gives 100 bins.
  changed->SetRangeBounds(100e3, 200e3);
  changed->ConnectSource(spectrum.get());
  EXPECT_EQ(changed->RangeBounds(), (TBounds{100e3, 200e3}));
  EXPECT_EQ(changed->GetOutput(0)->GetDataSize(), 100);
  EXPECT_DOUBLE_EQ(changed->GetOutput(0)->GetStartVal(), 100e3);
}

TEST(ClassicSlice, StepAndUnitOfTheRange) {
  const TUnitTextsForTests units;
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  EXPECT_EQ(block->RangeControlStep(), 1);
  EXPECT_EQ(block->RangeUnit(), "");
  const auto source = SliceInput(1000, 1e3);
  block->ConnectSource(source.get());
  // 1000 samples at 1 kHz last 1 s, and the step for that record is 0.01. Without a source, or
  // with rate 0 as below, the step is 1.
  EXPECT_DOUBLE_EQ(block->RangeControlStep(), 0.01);
  EXPECT_EQ(block->RangeUnit(), "s");
  source->SetSampleFrequency(0);
  EXPECT_EQ(block->RangeControlStep(), 1);
  EXPECT_EQ(block->GetOutput(0)->GetDataSize(), 0) << "a rate that cannot divide gives an empty output";

  const auto spectrum = SliceInput(10, 1, 0, 0, dmFrequency);
  const auto spectral = MakeForThisTest<TIOSlice>(nullptr);
  spectral->ConnectSource(spectrum.get());
  EXPECT_EQ(spectral->RangeUnit(), "Hz");
}

TEST(ClassicSlice, OnceTheOutputHasSinksOnlyItsDomainConnects) {
  const auto source = SliceInput(10, 1);
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  block->ConnectSource(source.get());
  // A second slice block serves as the sink. Accepting the spectrum would switch the output's
  // domain to frequency underneath it. The fresh block at the end accepts the same spectrum, so
  // the signal itself is not what is refused.
  const auto sink = MakeForThisTest<TIOSlice>(nullptr);
  ASSERT_EQ(sink->ConnectSource(block->GetOutput(0).get()), connect_result::Done);
  const auto spectrum = SliceInput(10, 1, 0, 0, dmFrequency);
  EXPECT_FALSE(block->Compatible(spectrum.get()));
  EXPECT_TRUE(MakeForThisTest<TIOSlice>(nullptr)->Compatible(spectrum.get()));
}

TEST(ClassicSlice, RangeRoundTripsThroughItsChunk) {
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  block->SetRangeBounds(-2, 7);
  EXPECT_EQ(RoundTrip(block.get())->RangeBounds(), (TBounds{-2, 7}));
  const auto stored = [](double low, double high) {
    // Captures by value, because the edit runs after stored() has returned and its parameters are
    // gone.
    return [low, high](TIFFHelper& h) {
      const double b[2] = {low, high};
      h.Write("SLCE", b, 16);
    };
  };
  struct Case {
    const char* what;
    TChunkEdit edit;
    TBounds expected;
  };
  // Loading follows the setter's rules: 4, 3 is put in order, and a NaN discards the pair. Eight
  // bytes hold just one of the two bounds and change nothing. A refused record leaves the default
  // range, not the saved -2 .. 7.
  const Case cases[] = {
      {"missing", [](TIFFHelper& h) { h.Remove("SLCE"); }, {0, 1e-6}},
      {"short", [](TIFFHelper& h) { h.Write("SLCE", "\0\0\0\0\0\0\0\0", 8); }, {0, 1e-6}},
      {"swapped", stored(4, 3), {3, 4}},
      {"not finite", stored(NAN, 3), {0, 1e-6}},
  };
  for (const Case& c : cases) EXPECT_EQ(RoundTrip(block.get(), c.edit)->RangeBounds(), c.expected) << c.what;
}

TEST(ClassicSlice, WithoutAGraphViewTheActionsDoNothing) {
  // The view is global state, so the test clears it rather than rely on what ran before.
  SetMainGraphView(nullptr);
  const auto source = SliceInput(100, 1e3);
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  block->ConnectSource(source.get());
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemObjectOf("UseActiveGraphCursorRange")->GetEnabled());
  EXPECT_FALSE(block->InterfaceItems()->InterfaceItemObjectOf("UseActiveGraphVisibleRange")->GetEnabled());
  // Called directly although disabled: the methods have to check for a graph themselves.
  block->UseActiveGraphCursorRange();
  block->UseActiveGraphVisibleRange();
  EXPECT_EQ(block->RangeBounds(), (TBounds{0, 1e-6}));
}

// Gives each test a widget with a graph view, registered as the main one, and its first graph
// selected with a bottom axis of 0 .. 10 ms. TearDown unregisters the view before it deletes the
// widget, so that the global never points to a destroyed view. The view is not deleted on its own;
// it goes with the window it was built on.
class ClassicSliceOnAGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    window = new QWidget;
    view = new TDXView(window);
    SetMainGraphView(view);
    graph = view->GetGraph(0);
    view->SetSelectedGraph(graph);
    graph->NewScale(TAlign::alBottom)->SetMinMaxVal(0, 10e-3);
  }
  void TearDown() override {
    SetMainGraphView(nullptr);
    delete window;
  }
  TCustomScale* Scale() const { return graph->BottomScales().Scales(0); }
  bool Enabled(TIOSlice* block, const char* action) {
    return block->InterfaceItems()->InterfaceItemObjectOf(action)->GetEnabled();
  }

  QWidget* window = nullptr;
  TDXView* view = nullptr;
  TDXGraph* graph = nullptr;
};

TEST_F(ClassicSliceOnAGraph, TheCursorsAndTheVisibleRangeGiveTheRange) {
  ASSERT_NE(Scale(), nullptr);
  const auto source = SliceInput(10000, 1e6);
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  block->ConnectSource(source.get());
  EXPECT_EQ(block->Graph(), graph);
  EXPECT_TRUE(Enabled(block.get(), "UseActiveGraphVisibleRange"));
  EXPECT_FALSE(Enabled(block.get(), "UseActiveGraphCursorRange")) << "cursors hidden";
  // With the cursors hidden the call must leave the default range alone.
  block->UseActiveGraphCursorRange();
  EXPECT_EQ(block->RangeBounds(), (TBounds{0, 1e-6}));

  graph->SetShowVCursors(true);
  EXPECT_TRUE(Enabled(block.get(), "UseActiveGraphCursorRange")) << "follows the graph's event";
  // Cursor positions are fractions of the axis: 0.25 and 0.75 of 10 ms are 2.5 and 7.5 ms, and
  // those 5 ms at 1 MHz make 5000 samples.
  graph->SetVerticalCursorPositions(0.25, 0.75);
  block->UseActiveGraphCursorRange();
  EXPECT_NEAR(block->RangeBounds().rLow, 2.5e-3, 1e-15);
  EXPECT_NEAR(block->RangeBounds().rHigh, 7.5e-3, 1e-15);
  EXPECT_EQ(block->GetOutput(0)->GetDataSize(), 5000);

  Scale()->SetMinMaxVisible(1e-3, 4e-3);
  block->UseActiveGraphVisibleRange();
  // Compared with what the scale reports, not with 1e-3 and 4e-3, so the check also holds if the
  // scale adjusts the limits it is given.
  EXPECT_NEAR(block->RangeBounds().rLow, Scale()->MinVisible(), 1e-15);
  EXPECT_NEAR(block->RangeBounds().rHigh, Scale()->MaxVisible(), 1e-15);

  // A spectrum graph does not match a time source.
  const TBounds before = block->RangeBounds();
  graph->SetGraphType(gtFrequency);
  EXPECT_FALSE(Enabled(block.get(), "UseActiveGraphVisibleRange"));
  block->UseActiveGraphVisibleRange();
  EXPECT_EQ(block->RangeBounds(), before);
}

TEST_F(ClassicSliceOnAGraph, TheBlockFollowsTheSelectedGraphAndOutlivesIt) {
  const auto source = SliceInput(100, 1e3);
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  block->ConnectSource(source.get());
  TDXGraph* second = view->NewGraph(view->GetNewGraphRect(), nullptr);
  ASSERT_NE(second, nullptr);
  second->NewScale(TAlign::alBottom);
  view->SetSelectedGraph(second);
  EXPECT_EQ(block->Graph(), second);
  second->SetShowVCursors(true);
  EXPECT_TRUE(Enabled(block.get(), "UseActiveGraphCursorRange"));
  view->DeleteGraph(second);
  // Compares addresses and does not follow the pointer: the graph is gone, and the block must have
  // let go of it.
  EXPECT_NE(block->Graph(), second);
  // The first graph's events no longer reach the block once another graph is selected.
  view->SetSelectedGraph(graph);
  // Selecting the first graph and then none makes the block attach to it and detach again. Were it
  // still attached, showing the cursors would enable the action.
  view->SetSelectedGraph(nullptr);
  graph->SetShowVCursors(true);
  EXPECT_FALSE(Enabled(block.get(), "UseActiveGraphCursorRange"));
}

TEST_F(ClassicSliceOnAGraph, TheViewMayGoFirst) {
  const auto block = MakeForThisTest<TIOSlice>(nullptr);
  SetMainGraphView(nullptr);
  delete window;
  // TearDown deletes window again; deleting a null pointer does nothing.
  window = nullptr;
  EXPECT_EQ(block->Graph(), nullptr);
  // The block was built while the view existed, so it must have dropped what it held of the view
  // for this call to do nothing.
  block->UseActiveGraphVisibleRange();
}

}  // namespace
