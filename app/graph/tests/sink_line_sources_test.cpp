/*
 * Checks what a TSinkLine does when its sources come, go or are swapped: which processing blocks
 * disappear with a source, what a swap must leave untouched, and where loaded traces put their
 * scales. The tests connect plain sources or the output of a TInt16Block to lines of a graph, then
 * look at the line count, the scale lists and, through THideWatch, at whether a block was told to
 * hide. A block belongs to the graph once GraphBlock() has passed it to AddSubObject, and that
 * decides whether it is removed.
 */
#include "graph/sink_line.h"

#include "core/iff/iff_stream.h"
#include "core/objects/object_references.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/tests/chunk_line.h"
#include "signals/tests/graph_test_objects.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// A processing block whose output a trace can show, as the graph makes them for itself.
class TInt16Block : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3E0B7A51-62C4-4D8F-9A17-5B2E8C4D6F01}");
  static constexpr const char* kClassName = "TInt16Block";
  explicit TInt16Block(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(0);
    AddOutput(dtInt16);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TInt16Block>(); }
};

using graph_test::TChunkLine;

struct SourcesFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;

  // 100 Int16 samples at a rate of 1000, a tenth of a second of signal with values from -1 to 1.
  ComPtr<graph_test::TSource> Source() {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(dtInt16);
    source->SetMinMaxVal(-1, 1, true);
    source->SetSampleFrequency(1000);
    source->SetDataSize(100);
    return source;
  }
  ComPtr<TInt16Block> GraphBlock() {
    auto block = hide(ComPtr<TInt16Block>(NewObject<TInt16Block>(nullptr)));
    // This call is the difference between these blocks and the foreign one, which is created the
    // same way but never added.
    graph.AddSubObject(block.get());
    return block;
  }
};

// Tells whether an object was told to hide: its holders drop it then.
struct THideWatch {
  explicit THideWatch(IInterface* object) : ref(new TObjectRef(object)) {}
  // The reference object is given up with Free() and not deleted directly.
  ~THideWatch() { ref->Free(); }
  bool Hidden() const { return !ref->HasRef(); }
  TObjectRef* ref;
};

TEST_F(SourcesFixture, LosingItsSourceRemovesTheBlocksTheGraphMadeForIt) {
  auto block = GraphBlock();
  auto upstream = GraphBlock();
  block->ConnectSource(upstream->GetOutput(0).get());
  auto foreign = hide(ComPtr<TInt16Block>(NewObject<TInt16Block>(nullptr)));
  // The chain now runs from foreign through upstream and block, and the line is attached to its
  // end.
  upstream->ConnectSource(foreign->GetOutput(0).get());
  // The watches must hold their references before the line loses its source, as Hidden() only
  // notices a reference that was dropped afterwards.
  THideWatch blockWatch(block.get()), upstreamWatch(upstream.get()), foreignWatch(foreign.get());
  TSinkLine* line = graph.AddSource(block->GetOutput(0).get());
  ASSERT_NE(line, nullptr);
  line->DisconnectSourceByIndex(0);
  EXPECT_TRUE(blockWatch.Hidden());
  EXPECT_TRUE(upstreamWatch.Hidden());  // the walk goes on through the graph's own blocks
  EXPECT_FALSE(foreignWatch.Hidden());  // and stops at anything else
  EXPECT_EQ(graph.LineCount(), 0);
}

TEST_F(SourcesFixture, TheColourSourceLeavingKeepsTheBlocksOfTheOtherSources) {
  // An XY trace takes up to three sources: index 0 is the value, 1 is X and 2 is the colour.
  graph.SetGraphType(gtXY);
  auto block = GraphBlock();
  THideWatch watch(block.get());
  TSinkLine* line = graph.NewLine();
  line->ConnectSource(block->GetOutput(0).get());
  line->ConnectSource(Source().get());
  line->ConnectSource(Source().get());
  ASSERT_EQ(line->GetSourceCount(), 3);
  // The trace can do without its colour source, so the line stays, and with it the block that
  // feeds index 0.
  line->DisconnectSourceByIndex(2);
  EXPECT_FALSE(watch.Hidden());
  EXPECT_EQ(graph.LineCount(), 1);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), block->GetOutput(0).get()));
}

TEST_F(SourcesFixture, ReconnectingSwapsOneSourceAndKeepsTheOthersAndTheirBlocks) {
  graph.SetGraphType(gtXY);
  auto block = GraphBlock();
  // Both flags concern a block that loses its sink. Swapping index 1 must not let the block at
  // index 0 be treated that way, and both must still read true afterwards.
  block->SetDisconnectOnNoSink(true);
  block->SetDeleteOnNoSink(true);
  THideWatch watch(block.get());
  auto x = Source(), x2 = Source(), c = Source();
  TSinkLine* line = graph.NewLine();
  // The casts give all elements one type, which a loop over a braced list needs.
  for (ISource* s : {block->GetOutput(0).get(), static_cast<ISource*>(x.get()), static_cast<ISource*>(c.get())})
    line->ConnectSource(s);
  EXPECT_EQ(line->ReconnectSource(1, x2.get()), connect_result::Done);
  EXPECT_EQ(graph.LineCount(), 1);
  ASSERT_EQ(line->GetSourceCount(), 3);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), block->GetOutput(0).get()));
  EXPECT_TRUE(SameObject(line->GetSource(1).get(), x2.get()));
  EXPECT_TRUE(SameObject(line->GetSource(2).get(), c.get()));
  EXPECT_FALSE(watch.Hidden());
  EXPECT_TRUE(block->GetDisconnectOnNoSink());
  EXPECT_TRUE(block->GetDeleteOnNoSink());
  // Only indexes 0 to 2 are in use; an index beyond them is refused and changes nothing.
  EXPECT_EQ(line->ReconnectSource(4, x.get()), connect_result::NoObject);
  EXPECT_EQ(line->GetSourceCount(), 3);
}

TEST_F(SourcesFixture, ReconnectingLeavesTheBaseScaleItsSelfFreeing) {
  TCoupledScale* base = graph.NewScale(TAlign::alBottom);
  // With this flag set, a swap that treated the scale as abandoned would remove it. So the test
  // checks the flag as well as the identity of the scale.
  base->DestroyIfNoSources = true;
  TSinkLine* line = graph.AddSource(Source().get());
  line->ReconnectSource(0, Source().get());
  EXPECT_TRUE(base->DestroyIfNoSources);
  EXPECT_EQ(graph.BottomScales().Scales(0), base);
}

TEST_F(SourcesFixture, LoadedTracesMakeTheirScalesOnTheSideOfTheirHalf) {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "LINE");
  {
    // No graph is needed to write the chunk; this line is gone again before the three others load
    // from it.
    const ComPtr<TChunkLine> saved(NewObject<TChunkLine>(nullptr));
    saved->SaveToIFFStreamInt(iff.get(), chunk, 0);
  }
  // The total decides the sides: of three lines, numbers 0 and 1 go left and number 2 goes right.
  graph.SetLinesLoaded(3);
  std::vector<TChunkLine*> lines;
  for (int i = 0; i < 3; ++i) {
    lines.push_back(NewObject<TChunkLine>(&graph));
    lines.back()->LoadFromIFFStreamInt(iff.get(), chunk, 0);
  }
  // Loading alone does not finish the job; the scales appear as the sources are connected.
  for (TChunkLine* line : lines) line->ConnectSource(Source().get());
  EXPECT_EQ(graph.LeftScales().ScaleCount(), 2);
  EXPECT_EQ(graph.RightScales().ScaleCount(), 1);
  EXPECT_EQ(lines[2]->GetScale(0), graph.RightScales().Scales(0));
  // Made once: a further source finds the scale there.
  const TCoupledScale* scale = lines[0]->GetScale(0);
  lines[0]->ReconnectSource(0, Source().get());
  EXPECT_EQ(lines[0]->GetScale(0), scale);
  EXPECT_EQ(graph.LeftScales().ScaleCount(), 2);
}

TEST_F(SourcesFixture, ALoadedXYTraceMakesItsBottomScaleWithItsSecondSource) {
  graph.SetGraphType(gtXY);
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "LINE");
  auto* line = NewObject<TChunkLine>(&graph);
  // Saving and loading its own chunk turns the new line into a loaded one with unchanged settings.
  line->SaveToIFFStreamInt(iff.get(), chunk, 0);
  line->LoadFromIFFStreamInt(iff.get(), chunk, 0);
  line->ConnectSource(Source().get());
  // The first source is the value and brings the left scale only; the bottom one belongs to X and
  // has to wait for the second source.
  EXPECT_EQ(graph.BottomScales().ScaleCount(), 0);
  line->ConnectSource(Source().get());
  ASSERT_EQ(graph.BottomScales().ScaleCount(), 1);
  EXPECT_EQ(line->GetScale(1), graph.BottomScales().Scales(0));
  EXPECT_EQ(graph.LeftScales().ScaleCount(), 1);
}

}  // namespace
