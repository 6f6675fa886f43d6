/*
 * Checks what a value scale passes on when its window, its lines or its sources change. A
 * recording table catches the visible ranges sent for each source, and the scale's own flags and
 * the graph's invalidate count show the other effects. The scales come from the graph's NewScale,
 * and traces are joined to them with Connect.
 */
#include "graph/coupled_scale.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/values/value_collection.h"
#include "signals/tests/graph_test_objects.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// Records the visible value ranges the scales hand to the table.
class TRecordingCollection : public TValueCollection {
 public:
  using TValueCollection::TValueCollection;
  // Only records: the base class is not called, so the table itself does not act on the range.
  void SetVisisbleAxisBounds(ISource* ASource, double dMin, double dMax, bool bOnlyWhenCurrentRangeValid) override {
    calls.push_back({ASource, dMin, dMax, bOnlyWhenCurrentRangeValid});
  }
  struct Call {
    ISource* source;
    double min, max;
    bool onlyWhenValid;
  };
  std::vector<Call> calls;
};

struct ChangesFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  // Declared after the window, so it is destroyed first, while the view and its traces still
  // exist.
  THideAtEnd hide;
  void SetUp() override {
    view.resize(500, 300);
    window.show();
  }
  ComPtr<graph_test::TSource> Source(double lo, double hi) {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(dtInt16);
    source->SetMinMaxVal(lo, hi, true);
    source->SetSampleFrequency(1000);
    source->SetDataSize(100);
    return source;
  }
};

TEST_F(ChangesFixture, TheVisibleValuesReachTheValueTableWhileHorizontalCursorsShow) {
  const ComPtr<TRecordingCollection> table(NewObject<TRecordingCollection>(nullptr));
  graph.SetValueCollection(table.get());
  TCoupledScale* scale = graph.NewScale(TAlign::alLeft);
  auto source = Source(0, 10);
  TSinkLine* line = graph.AddSource(source.get());
  ASSERT_TRUE(line->Connect(scale));
  scale->SetMinMaxVal(0, 10);
  table->calls.clear();
  scale->SetMinMax(0.2, 0.7);
  EXPECT_TRUE(table->calls.empty());  // no horizontal cursors
  graph.SetShowHCursors(true);        // hands every source's visible range over once
  table->calls.clear();
  // The window is given in fractions of the range 0..10, the table gets values: 0.1 and 0.6 become
  // 1 and 6.
  scale->SetMinMax(0.1, 0.6);
  ASSERT_EQ(table->calls.size(), 1u);
  EXPECT_TRUE(SameObject(table->calls[0].source, source.get()));
  EXPECT_DOUBLE_EQ(table->calls[0].min, 1);
  EXPECT_DOUBLE_EQ(table->calls[0].max, 6);
  EXPECT_TRUE(table->calls[0].onlyWhenValid);
  // The graph lets go of the table before the table is told to hide and its last reference here
  // ends.
  graph.SetValueCollection(nullptr);
  table->HideNotify();
}

TEST_F(ChangesFixture, LoadedLineNumbersLastUntilTheMessageLoopRuns) {
  TCoupledScale* saved = graph.NewScale(TAlign::alLeft);
  for (int i = 0; i < 2; ++i) graph.AddSource(Source(-1, 1).get())->Connect(saved);
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  saved->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TCoupledScale* loaded = graph.NewScale(TAlign::alRight);
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  // Numbers count from 1 and name the traces the saved scale had. They are kept for the rest of a
  // load and dropped by a posted event, so they must be read before the events are delivered.
  EXPECT_EQ(loaded->LineNumbers(), (std::vector<int32_t>{1, 2}));
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(loaded->LineNumbers().empty());
  delete loaded;
}

TEST_F(ChangesFixture, SourcesAndChangedLinesMarkThePopupItemsOutdated) {
  TCoupledScale* scale = graph.NewScale(TAlign::alLeft);
  EXPECT_FALSE(scale->PopupSourcesChanged());
  TSinkLine* line = graph.AddSource(Source(0, 1).get());
  line->Connect(scale);
  EXPECT_TRUE(scale->PopupSourcesChanged());
  scale->PopupSourcesRebuilt();
  // A change in a trace that stays connected is enough to set the flag again after
  // PopupSourcesRebuilt has cleared it.
  scale->LineChanged(line);
  EXPECT_TRUE(scale->PopupSourcesChanged());
  scale->PopupSourcesRebuilt();
  const int32_t invalidated = graph.InvalidateCount();
  scale->Remove(line->GetSource(0).get());
  EXPECT_TRUE(scale->PopupSourcesChanged());
  EXPECT_GT(graph.InvalidateCount(), invalidated);
}

}  // namespace
