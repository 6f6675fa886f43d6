// SPDX-License-Identifier: GPL-3.0-or-later
// Pins, leads and bus bars of the diagram's shapes in step with the signal graph.

#include "scheme/scheme_objects.h"

#include "graph/system_colours.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/source_sink.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

using namespace graph_test;

namespace {

// Fixture that puts shapes over the sources, sinks and blocks of the graph tests. The metrics are
// set before a test adds a shape, and tests compute expected sizes from shapes.Metrics instead of
// repeating pixel values.
class SchemeShapes : public GraphTest {
 protected:
  SchemeShapes() { shapes.Metrics = ScaledSchemeMetrics(kTextHeight, 96); }
  // Recalculates first, then lists the levels in the order the shapes were added, not from left to
  // right.
  std::vector<int32_t> Levels() {
    shapes.CalcLevels();
    std::vector<int32_t> levels;
    for (int32_t i = 0; i < shapes.Count(); ++i) levels.push_back(shapes.Get(i)->Level());
    return levels;
  }
  static constexpr int32_t kTextHeight = 16;
  TSchemeShapes shapes;
};

// The count is the connected sources plus one open pin, at least 2 and at most the sink's limit,
// where 0 means no limit. With a limit of 8, 3 sources give 4 pins and 8 sources give 8.
// PinsInMore holds while the limit leaves room for another pin.
TEST_F(SchemeShapes, InputPinsFollowTheSinksLimit) {
  struct Case {
    int32_t maxSources, sources, pins;
    bool more;
  };
  const Case cases[] = {{0, 0, 2, true},  {0, 3, 4, true}, {2, 0, 2, false},
                        {2, 2, 2, false}, {8, 3, 4, true}, {8, 8, 8, false}};
  for (const Case& c : cases) {
    const ComPtr<TSink> sink = Sink(c.maxSources);
    // These sources get no shape: the pins follow the sink's connections, not what is in the
    // scheme.
    for (int i = 0; i < c.sources; ++i) sink->ConnectSource(Source().get());
    const TObjectShape* shape = shapes.Add(sink.get());
    EXPECT_EQ(shape->PinsInCount(), c.pins) << c.maxSources << " / " << c.sources;
    EXPECT_EQ(shape->PinsInMore(), c.more) << c.maxSources << " / " << c.sources;
    EXPECT_EQ(shape->PinsOutCount(), 0);
    EXPECT_FALSE(shape->SimpleInput());
  }
}

// The connection removed is the second, yet the selection is on the first pin. A change in the
// number of pins drops the selection of pins and leads that remain as well.
TEST_F(SchemeShapes, FewerInputPinsDeselectEveryPinAndInvalidateTheLevels) {
  const ComPtr<TSource> a = Source(), b = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(a.get());
  sink->ConnectSource(b.get());
  TObjectShape* shape = shapes.Add(sink.get());
  // Two connected inputs and the open one.
  ASSERT_EQ(shape->PinsInCount(), 3);
  shape->GetPinIn(0)->SetSelected(true);
  shape->GetPinIn(0)->Lead()->SetSelected(true);
  sink->DisconnectSourceByIndex(1);
  // Set by hand, so that the false found below can only come from Sync.
  shapes.LevelsValid = true;
  shape->Sync();
  EXPECT_EQ(shape->PinsInCount(), 2);
  EXPECT_FALSE(shape->GetPinIn(0)->Selected());
  EXPECT_FALSE(shape->GetPinIn(0)->Lead()->Selected());
  EXPECT_FALSE(shapes.LevelsValid);
}

// Adds the sinks before the source. Their leads exist at once but have no bar until the source's
// shape arrives, which must then collect the leads already there.
TEST_F(SchemeShapes, BusBarPicksUpTheLeadsOfShapesSyncedBefore) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> first = Sink(), second = Sink();
  first->ConnectSource(source.get());
  second->ConnectSource(source.get());
  const TObjectShape* firstShape = shapes.Add(first.get());
  const TObjectShape* secondShape = shapes.Add(second.get());
  ASSERT_TRUE(firstShape->GetPinIn(0)->Lead());
  EXPECT_FALSE(firstShape->GetPinIn(0)->Lead()->BusBar());
  const TObjectShape* sourceShape = shapes.Add(source.get());
  ASSERT_EQ(sourceShape->PinsOutCount(), 1);
  // Both leads hang on this one bar, because a bar belongs to the output and not to a single
  // connection.
  const TBusBar* bar = sourceShape->GetPinOut(0)->BusBar();
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->LeadsCount(), 2);
  EXPECT_EQ(firstShape->GetPinIn(0)->Lead()->BusBar(), bar);
  EXPECT_EQ(secondShape->GetPinIn(0)->Lead()->BusBar(), bar);
  // Pin 1 is the open pin; with nothing connected it has no lead.
  EXPECT_FALSE(secondShape->GetPinIn(1)->Lead());
}

// When an output loses its last sink, the bar goes together with the lead, even though the lead is
// selected at that moment. Pointers to either are stale after SyncAll, so the checks fetch them
// again from the pins.
TEST_F(SchemeShapes, LastSinkGoneFreesTheBusBarAndItsLeads) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(source.get());
  const TObjectShape* sourceShape = shapes.Add(source.get());
  const TObjectShape* sinkShape = shapes.Add(sink.get());
  ASSERT_TRUE(sinkShape->GetPinIn(0)->Lead());
  EXPECT_EQ(sinkShape->GetPinIn(0)->Lead()->BusBar(), sourceShape->GetPinOut(0)->BusBar());
  sinkShape->GetPinIn(0)->Lead()->SetSelected(true);
  sink->DisconnectSources();
  // Set by hand, so the check at the end shows that SyncAll cleared it.
  shapes.LayoutValid = true;
  shapes.SyncAll();
  EXPECT_FALSE(sourceShape->GetPinOut(0)->BusBar());
  EXPECT_FALSE(sinkShape->GetPinIn(0)->Lead());
  EXPECT_FALSE(shapes.LayoutValid);
}

// Removes the shape while the connection in the graph stays. The sink therefore keeps its lead,
// but the lead must let go of the bar that went with the source's shape, and the pin loses its
// selection.
TEST_F(SchemeShapes, FreeingTheSourceShapeReleasesTheLeadsOfItsBar) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(source.get());
  shapes.Add(source.get());
  const TObjectShape* sinkShape = shapes.Add(sink.get());
  ASSERT_TRUE(sinkShape->GetPinIn(0)->Lead()->BusBar());
  sinkShape->GetPinIn(0)->SetSelected(true);
  // Index 0 is the source's shape, which was added first.
  shapes.Delete(0);
  ASSERT_TRUE(sinkShape->GetPinIn(0)->Lead());
  EXPECT_FALSE(sinkShape->GetPinIn(0)->Lead()->BusBar());
  EXPECT_FALSE(sinkShape->GetPinIn(0)->Selected());
}

// Chains a source, a block with one output and a block with two. A block has input pins like a
// sink and output pins like a source.
TEST_F(SchemeShapes, ProcessingBlockHasPinsOnBothSides) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TBlock> single = Block(1), pair = Block(2);
  single->ConnectSource(source.get());
  pair->ConnectSource(QueryAs<ISourceContainer>(single.get())->GetOutput(0).get());
  shapes.Add(source.get());
  const TObjectShape* singleShape = shapes.Add(single.get());
  const TObjectShape* pairShape = shapes.Add(pair.get());
  EXPECT_EQ(singleShape->PinsOutCount(), 1);
  EXPECT_EQ(pairShape->PinsOutCount(), 2);
  EXPECT_FALSE(pairShape->SimpleOutput());
  EXPECT_TRUE(singleShape->GetPinOut(0)->BusBar());
  // A bar exists only where an output feeds something: the first block's output feeds the second
  // block, while the second block's outputs feed nothing.
  EXPECT_FALSE(pairShape->GetPinOut(0)->BusBar());
  EXPECT_EQ(pairShape->GetPinIn(0)->Lead()->BusBar(), singleShape->GetPinOut(0)->BusBar());
  const TObjectShape* sourceShape = shapes.Get(0);
  EXPECT_EQ(sourceShape->PinsInCount(), 0);
  EXPECT_TRUE(sourceShape->SimpleInput());
}

// Inputs come first, by falling index across both sinks, then the selected shape's object and its
// output. A caller that disconnects by index along this list does not shift the inputs still to
// come.
TEST_F(SchemeShapes, SelectionListPutsHighestInputsFirstAcrossSinks) {
  const ComPtr<TSource> a = Source(), b = Source(), c = Source();
  const ComPtr<TSink> first = Sink(), second = Sink();
  first->ConnectSource(a.get());
  first->ConnectSource(b.get());
  second->ConnectSource(a.get());
  second->ConnectSource(b.get());
  second->ConnectSource(c.get());
  const TObjectShape* sourceShape = shapes.Add(a.get());
  shapes.Add(b.get());
  shapes.Add(c.get());
  const TObjectShape* firstShape = shapes.Add(first.get());
  const TObjectShape* secondShape = shapes.Add(second.get());
  shapes.Get(0)->SetSelected(true);
  // A selected bus bar stands for its output, and a selected lead for its input just as the pin
  // does. The selection mixes these on purpose and is made in another order than the list
  // expected.
  sourceShape->GetPinOut(0)->BusBar()->SetSelected(true);
  firstShape->GetPinIn(0)->Lead()->SetSelected(true);
  firstShape->GetPinIn(1)->Lead()->SetSelected(true);
  secondShape->GetPinIn(2)->SetSelected(true);
  // The source appears twice: once as the object of its selected shape and once as the output
  // behind the selected bar.
  const QList<ComPtr<IInterface>> want = {ComPtr<IInterface>(second->GetInput(2).get()),
                                          ComPtr<IInterface>(first->GetInput(1).get()),
                                          ComPtr<IInterface>(first->GetInput(0).get()), Unknown(a.get()),
                                          ComPtr<IInterface>(static_cast<ISource*>(a.get()))};
  const QList<ComPtr<IInterface>> got = shapes.GetSelectionList();
  ASSERT_EQ(got.size(), want.size());
  // SameInterface is used because one object can be reached through different interface pointers,
  // so comparing addresses could fail for the same object.
  for (qsizetype i = 0; i < got.size(); ++i) EXPECT_TRUE(SameInterface(got[i].get(), want[i].get())) << i;
  EXPECT_EQ(shapes.GetSelection().front(), shapes.Get(0));
}

// A level is the column of a shape. The source is at 0, the block it feeds at 1, and the sink in
// the column after the last block.
TEST_F(SchemeShapes, LevelsFollowTheConnections) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TBlock> first = Block(), second = Block();
  const ComPtr<TSink> sink = Sink();
  first->ConnectSource(source.get());
  sink->ConnectSource(QueryAs<ISourceContainer>(first.get())->GetOutput(0).get());
  // Sinks first in scheme order: levels do not depend on it.
  shapes.Add(sink.get());
  shapes.Add(first.get());
  shapes.Add(source.get());
  EXPECT_EQ(Levels(), (std::vector<int32_t>{2, 1, 0}));
  EXPECT_EQ(shapes.LevelSinks(), 2);
  second->ConnectSource(QueryAs<ISourceContainer>(first.get())->GetOutput(0).get());
  shapes.Add(second.get());
  shapes.SyncAll();
  // The sink moves from 2 to 3 although its own connection has not changed: the second block now
  // takes column 2, and sinks stand to the right of all blocks. The list is in order of adding:
  // sink, first, source, second.
  EXPECT_EQ(Levels(), (std::vector<int32_t>{3, 1, 0, 2}));
  EXPECT_TRUE(shapes.LevelsValid);
  // Calculating the levels makes those valid but does not place the shapes, so the layout still
  // has to be calculated.
  EXPECT_FALSE(shapes.LayoutValid);
}

// A block with no connected input has no column that follows from the graph, so its level can be
// set. The sink's column is then derived from it: 4 + 1 = 5, although the two are not connected.
TEST_F(SchemeShapes, AnOpenProcessingObjectKeepsItsLevelAndPushesTheSinks) {
  const ComPtr<TBlock> open = Block();
  const ComPtr<TSink> sink = Sink();
  TObjectShape* openShape = shapes.Add(open.get());
  shapes.Add(sink.get());
  EXPECT_FALSE(openShape->LevelIsReadonly());
  openShape->SetLevel(4);
  EXPECT_FALSE(shapes.LevelsValid);
  EXPECT_EQ(Levels(), (std::vector<int32_t>{4, 5}));
}

// Covers both forms of a shape: the simple one, which is just the caption band with a pin at half
// its height, and the one with a row for each pin below the caption.
TEST_F(SchemeShapes, SizesAndPinOffsetsFollowTheRows) {
  const TSchemeMetrics& m = shapes.Metrics;
  // The height of one pin row: its margin and one line of text.
  const int32_t row = m.ShapeTextVerticalMargin + kTextHeight;
  const ComPtr<TSource> a = Source(), b = Source();
  const ComPtr<TSink> simple = Sink(1), open = Sink();
  open->ConnectSource(a.get());
  open->ConnectSource(b.get());
  const TObjectShape* simpleShape = shapes.Add(simple.get());
  EXPECT_TRUE(simpleShape->Simple());
  EXPECT_EQ(simpleShape->Height(), m.ShapeCaptionHeight);
  EXPECT_EQ(simpleShape->Width(), 120);
  EXPECT_EQ(simpleShape->GetPinIn(0)->YOffset(), m.ShapeCaptionHeight / 2);
  // Input pins stick out to the left of the shape, so the offset is negative; output pins start
  // from the width instead, at 120 plus the pin length.
  EXPECT_EQ(simpleShape->GetPinIn(0)->XOffset(), -m.PinLength);
  const TObjectShape* openShape = shapes.Add(open.get());
  ASSERT_EQ(openShape->PinsInCount(), 3);
  // Two rows: the extra pin shares the second one, half a text height lower.
  EXPECT_EQ(openShape->Height(), 2 * row + m.ShapeCaptionHeight + m.ShapeTextVerticalMargin);
  // The first pin sits at the middle of the first row's text: below the caption, then the margin,
  // then half a line.
  const int32_t first = m.ShapeCaptionHeight + m.ShapeTextVerticalMargin + kTextHeight / 2;
  EXPECT_EQ(openShape->GetPinIn(0)->YOffset(), first);
  EXPECT_EQ(openShape->GetPinIn(1)->YOffset(), first + row);
  EXPECT_EQ(openShape->GetPinIn(2)->YOffset(), first + row + kTextHeight / 2);
  // The test keeps no reference of its own to this block; it works through the shape from here on.
  const TObjectShape* pairShape = shapes.Add(Block(2).get());
  EXPECT_EQ(pairShape->GetPinOut(1)->XOffset(), 120 + m.PinLength);
  EXPECT_EQ(pairShape->GetPinOut(1)->YOffset(), first + row);
  // A generator-like object with no pins is simple and as high as the caption band.
  const TObjectShape* bare = shapes.Add(Unknown(Source()->OwnUnknown()).get());
  EXPECT_TRUE(bare->Simple());
}

// An output pin shows its source's own colour, or clBtnShadow when none was set. An input pin
// takes the colour of what feeds it, so pins 1 and 2 look alike for different reasons: one has a
// source without a colour, the other has no source.
TEST_F(SchemeShapes, PinColoursComeFromTheInputOrWhatFeedsIt) {
  const ComPtr<TSource> coloured = Source(), plain = Source();
  coloured->SetColor(RGBColor(0, 0, 200));
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(coloured.get());
  sink->ConnectSource(plain.get());
  const TObjectShape* colouredShape = shapes.Add(coloured.get());
  const TObjectShape* plainShape = shapes.Add(plain.get());
  const TObjectShape* sinkShape = shapes.Add(sink.get());
  EXPECT_EQ(colouredShape->GetPinOut(0)->Color(), RGBColor(0, 0, 200));
  EXPECT_EQ(plainShape->GetPinOut(0)->Color(), clBtnShadow);
  // The inputs show the colour of what is connected there.
  EXPECT_EQ(sinkShape->GetPinIn(0)->Color(), RGBColor(0, 0, 200));
  EXPECT_EQ(sinkShape->GetPinIn(1)->Color(), clBtnShadow);
  // Nothing feeds the extra pin.
  EXPECT_EQ(sinkShape->GetPinIn(2)->Color(), clBtnShadow);
  EXPECT_EQ(sinkShape->GetPinIn(0)->Name(), sink->GetInput(0)->GetName(0, nfAliasIfAvailable | nfShort));
}

// Pins, leads and bars are sorted by the side of a connection they belong to. A bar counts with
// the output and a lead with the input, while a shape is on neither side.
TEST_F(SchemeShapes, KindTestsSortTheSchemeObjects) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(source.get());
  TObjectShape* sourceShape = shapes.Add(source.get());
  TObjectShape* sinkShape = shapes.Add(sink.get());
  TPinOut* out = sourceShape->GetPinOut(0);
  TPinIn* in = sinkShape->GetPinIn(0);
  TPinIn* extra = sinkShape->GetPinIn(1);
  struct Case {
    TSchemeObject* object;
    bool outputSide, inputSide, connected;
  };
  // The open pin is the case that separates the tests: it is on the input side but not connected,
  // since nothing feeds it.
  const Case cases[] = {{sourceShape, false, false, false}, {out, true, false, true},
                        {out->BusBar(), true, false, true}, {in, false, true, true},
                        {in->Lead(), false, true, true},    {extra, false, true, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsOutputSide(c.object), c.outputSide) << typeid(*c.object).name();
    EXPECT_EQ(IsInputSide(c.object), c.inputSide) << typeid(*c.object).name();
    EXPECT_EQ(IsConnected(c.object), c.connected) << typeid(*c.object).name();
    EXPECT_TRUE(IsDraggable(c.object));
  }
  // Homogeneous means the same side, not the same class: a pin goes with a bar or a lead of its
  // side, shapes go with shapes, and a mix of sides fails. An empty selection is not homogeneous.
  EXPECT_TRUE(IsHomogeneousSelection({out, out->BusBar()}));
  EXPECT_TRUE(IsHomogeneousSelection({in->Lead(), extra}));
  EXPECT_TRUE(IsHomogeneousSelection({sourceShape, sinkShape}));
  EXPECT_FALSE(IsHomogeneousSelection({sourceShape, out}));
  EXPECT_FALSE(IsHomogeneousSelection({out, in}));
  EXPECT_FALSE(IsHomogeneousSelection({}));
}

// The scheme keeps pointers to the hot and the last selected object. Both must be cleared when the
// object is freed, whether by a sync after a disconnect or by deleting its shape, or they would
// dangle.
TEST_F(SchemeShapes, AnObjectGoingAwayIsNoLongerHotOrLastSelected) {
  const ComPtr<TSource> source = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(source.get());
  int repaints = 0, selectionChanges = 0;
  shapes.OnRepaint = [&repaints] { ++repaints; };
  shapes.OnSelectionChanged = [&selectionChanges] { ++selectionChanges; };
  shapes.Add(source.get());
  TObjectShape* sinkShape = shapes.Add(sink.get());
  shapes.SetHotObject(sinkShape->GetPinIn(0)->Lead());
  EXPECT_TRUE(sinkShape->GetPinIn(0)->Lead()->Hot());
  // There is one hot object at a time, so a new one takes the mark from the lead without a
  // separate call.
  shapes.SetHotObject(sinkShape);
  EXPECT_FALSE(sinkShape->GetPinIn(0)->Lead()->Hot());
  EXPECT_TRUE(sinkShape->Hot());
  sinkShape->SetSelected(true);
  // Selecting again what is already selected changes nothing and must not notify a second time.
  sinkShape->SetSelected(true);
  EXPECT_EQ(selectionChanges, 1);
  EXPECT_GT(repaints, 0);
  shapes.SetLastSelected(sinkShape->GetPinIn(0)->Lead());
  shapes.SetHotObject(sinkShape->GetPinIn(0)->Lead());
  // The lead is both hot and last selected here, so its removal in SyncAll has to clear both
  // pointers.
  sink->DisconnectSources();
  shapes.SyncAll();
  EXPECT_FALSE(shapes.HotObject());
  EXPECT_FALSE(shapes.LastSelected());
  shapes.SetHotObject(sinkShape);
  // Index 1 is the sink's shape, added second and hot since the line above.
  shapes.Delete(1);
  EXPECT_FALSE(shapes.HotObject());
}

}  // namespace

namespace {

class SchemeLayout : public SchemeShapes {
 protected:
  // The order matters: the sync brings pins, leads and bars up to date with the graph, the levels
  // follow from those connections, and the layout places the shapes by their levels.
  void Lay() {
    shapes.SyncAll();
    shapes.CalcLevels();
    shapes.CalcLayout();
  }
};

// With nothing to place, the rectangle is a null one without even the margins, and the layout
// still counts as valid.
TEST_F(SchemeLayout, AnEmptySchemeHasNoExtent) {
  Lay();
  EXPECT_EQ(shapes.SchemeRect(), QRect());
  EXPECT_TRUE(shapes.LayoutValid);
}

// Laid out twice: first with one source connected, then with both. The second bar needs a lane of
// its own, which moves the sink's column right by one lane width.
TEST_F(SchemeLayout, OverlappingBarsTakeTwoLanesAndWidenTheirColumn) {
  const TSchemeMetrics& m = shapes.Metrics;
  const ComPtr<TSource> a = Source(), b = Source();
  const ComPtr<TSink> sink = Sink();
  sink->ConnectSource(a.get());
  TObjectShape* aShape = shapes.Add(a.get());
  TObjectShape* bShape = shapes.Add(b.get());
  TObjectShape* sinkShape = shapes.Add(sink.get());
  Lay();
  // One bar: one lane.
  EXPECT_EQ(shapes.LevelLeft(), (std::vector<int32_t>{m.SchemeMargin, m.SchemeMargin + m.MinLevelWidth + m.LaneWidth}));
  EXPECT_EQ(sinkShape->Left(), shapes.LevelLeft()[1]);
  // The extent runs from the origin to the far edge of the last column and the bottom of the
  // lowest shape, with one margin added on both sides.
  EXPECT_EQ(shapes.SchemeRect(), QRect(0, 0, shapes.LevelLeft()[1] + m.SinkLevelWidth + m.SchemeMargin,
                                       sinkShape->Bottom() + m.SchemeMargin));
  sink->ConnectSource(b.get());
  Lay();
  const TBusBar* aBar = aShape->GetPinOut(0)->BusBar();
  const TBusBar* bBar = bShape->GetPinOut(0)->BusBar();
  ASSERT_TRUE(aBar && bBar);
  EXPECT_EQ(aBar->LevelLane(), 0);
  EXPECT_EQ(bBar->LevelLane(), 1);
  // The column before now has room for two lanes instead of one.
  const int32_t left1 = m.SchemeMargin + m.MinLevelWidth + 2 * m.LaneWidth;
  EXPECT_EQ(shapes.LevelLeft()[1], left1);
  // Lanes are counted from the right, back from the next column's edge: lane 0 is nearest to the
  // sink and lane 1 one lane width further left.
  EXPECT_EQ(aBar->X(), left1 - m.PinLength - m.LaneCenter);
  EXPECT_EQ(bBar->X(), aBar->X() - m.LaneWidth);
  // The sink stands level with the last shape that feeds it; the bars reach its pins.
  EXPECT_EQ(sinkShape->Top(), bShape->Top());
  EXPECT_EQ(bShape->Top(), aShape->Bottom() + m.ShapeMargin);
  // A bar spans from its output pin down to the input pin it reaches. The two spans overlap in
  // height, which is why they cannot share a lane.
  EXPECT_EQ(aBar->YTop(), aShape->GetPinOut(0)->Y());
  EXPECT_EQ(aBar->YBottom(), sinkShape->GetPinIn(0)->Y());
  EXPECT_EQ(bBar->YBottom(), sinkShape->GetPinIn(1)->Y());
}

// The source feeds both the first block and the sink. A straight lead to the sink would run
// through the block's shape, so the sink is placed low enough for the lead to pass underneath.
TEST_F(SchemeLayout, ALeadPassesBelowTheShapesOfTheColumnsItCrosses) {
  const TSchemeMetrics& m = shapes.Metrics;
  const ComPtr<TSource> source = Source();
  const ComPtr<TBlock> block = Block();
  const ComPtr<TSink> sink = Sink(1);
  block->ConnectSource(source.get());
  sink->ConnectSource(source.get());
  shapes.Add(source.get());
  const TObjectShape* blockShape = shapes.Add(block.get());
  // The sink sits in column 2; its lead from column 0 crosses the block's column.
  const ComPtr<TBlock> second = Block();
  second->ConnectSource(QueryAs<ISourceContainer>(block.get())->GetOutput(0).get());
  shapes.Add(second.get());
  const TObjectShape* sinkShape = shapes.Add(sink.get());
  Lay();
  // The source is at 0, the first block at 1 and the second at 2, which puts the sink at 3. The
  // second block is there just to push it that far.
  EXPECT_EQ(sinkShape->Level(), 3);
  // The height of the pin is compared, not the top of the shape, because the lead runs at the
  // pin's height.
  EXPECT_GE(sinkShape->Top() + sinkShape->GetPinIn(0)->YOffset(), blockShape->Bottom() + m.ShapeMargin);
}

}  // namespace

namespace {

// Each side is sure of half the shared width, 50 pixels or 10 characters. A caption within its
// half stays whole and the other gets the rest: for 16 and 6 characters the output keeps 30
// pixels, which leaves 70, or 14 characters, for the input.
TEST(PinRowCaptions, TheWiderSideGivesWayFirstAndBothStopAtTheNarrowestWidth) {
  const TSchemeMetrics m = ScaledSchemeMetrics(16, 96);
  // Five pixels a character: the shape leaves 120 - 2 * 5 - 10 = 100 for both captions together.
  const auto width = [](const QString& text) { return int32_t(5 * text.size()); };
  const auto text = [](int chars) { return QString(chars, u'x'); };
  struct Case {
    int input, output;
    int drawnInput, drawnOutput;
  };
  const Case cases[] = {
      {8, 12, 8, 12},    // together they fit
      {16, 16, 10, 10},  // both wider than 50: both cut to 50
      {16, 6, 14, 6},    // the wide input takes what the output leaves
      {6, 16, 6, 14},    // the wide output likewise
      {60, 10, 10, 10},  // an output of exactly 50 is not wide: the input gives way
      {30, 0, 20, 0},    // alone, a caption is cut to 100
      {0, 30, 0, 20},
  };
  for (const Case& c : cases) {
    // The expected text is a plain run of x, so a mark added at the cut, such as an ellipsis,
    // would fail the comparison.
    const auto [input, output] = CutPinRowCaptions(m, width, text(c.input), text(c.output));
    EXPECT_EQ(input, text(c.drawnInput)) << c.input << " " << c.output;
    EXPECT_EQ(output, text(c.drawnOutput)) << c.input << " " << c.output;
  }
}

TEST_F(SchemeLayout, AnOutputLeadRunningAlongAnotherBarsLeadBendsDownAQuarterRow) {
  const TSchemeMetrics& m = shapes.Metrics;
  const ComPtr<TBlock> block = Block(2);
  const ComPtr<TSink> sink = Sink();
  const ComPtr<ISourceContainer> outputs = QueryAs<ISourceContainer>(block.get());
  // Crossed: input 0 at the height of output 0, fed by output 1, and input 1 at the height of output 1.
  sink->ConnectSource(outputs->GetOutput(1).get());
  sink->ConnectSource(outputs->GetOutput(0).get());
  const TObjectShape* blockShape = shapes.Add(block.get());
  const TObjectShape* sinkShape = shapes.Add(sink.get());
  Lay();
  const TPinOut* out0 = blockShape->GetPinOut(0);
  const TPinOut* out1 = blockShape->GetPinOut(1);
  const TBusBar* bar0 = out0->BusBar();
  const TBusBar* bar1 = out1->BusBar();
  ASSERT_TRUE(bar0 && bar1);
  // These two checks and the one on the bars' positions are the preconditions of the case; without
  // them there would be no shared height for the leads to collide on.
  ASSERT_EQ(sinkShape->GetPinIn(0)->Y(), out0->Y());
  ASSERT_EQ(sinkShape->GetPinIn(1)->Y(), out1->Y());
  // Output 1's bar lies left of output 0's, and its lead runs at output 0's height.
  ASSERT_LT(bar1->X(), bar0->X());
  // Output 0's lead runs right to its bar, past the bar of output 1. From that bar on, output 1's
  // lead to input 0 would lie on the same line, so output 0's lead drops by a quarter of a row to
  // stay visible.
  EXPECT_TRUE(bar0->OffsetPinOutLead());
  EXPECT_EQ(bar0->PinOutLeadY(), out0->Y() + m.RowHeight() / 4);
  // The bar starts at the lowered lead, not at the pin's height, so the two still meet.
  EXPECT_EQ(bar0->YTop(), out0->Y() + m.RowHeight() / 4);
  EXPECT_FALSE(bar1->OffsetPinOutLead());
  EXPECT_EQ(bar1->PinOutLeadY(), out1->Y());
}

// Fixture for the lines drawn while outputs are dragged to a new input. It asks the scheme for the
// lines that belong to a mouse position.
class DragLines : public SchemeLayout {
 protected:
  // An output without a bar gets a temporary one, owned by the member and not by the scheme.
  // Clearing it here frees the bars of the call before, so leads from an earlier call must not be
  // used after a new one.
  std::vector<TDragLead> Leads(const QPoint& end) {
    temporary.clear();
    return shapes.OutputDragLeads(end, temporary);
  }
  static std::vector<const TPinOut*> PinsOf(const std::vector<TDragLead>& leads) {
    std::vector<const TPinOut*> pins;
    // Goes through the bar, which works for an output's own bar and for a temporary one alike.
    for (const TDragLead& lead : leads) pins.push_back(lead.BusBar->PinOut());
    return pins;
  }
  std::vector<std::unique_ptr<TBusBar>> temporary;
};

// The lines end below one another at the mouse, and the order depends on where the outputs lie
// relative to it. The selection stays the same in all cases, so the differing orders can come only
// from the positions.
TEST_F(DragLines, LinesEndInTheOrderThatKeepsThemApart) {
  const ComPtr<TSource> s0 = Source(), s1 = Source();
  const ComPtr<TBlock> block = Block();
  block->ConnectSource(s0.get());
  TObjectShape* shape0 = shapes.Add(s0.get());
  TObjectShape* shape1 = shapes.Add(s1.get());
  TObjectShape* blockShape = shapes.Add(block.get());
  Lay();
  const TPinOut* p0 = shape0->GetPinOut(0);
  const TPinOut* p1 = shape1->GetPinOut(0);
  const TPinOut* pb = blockShape->GetPinOut(0);
  ASSERT_TRUE(p0->BusBar());
  shapes.DragSelection = {shape0->GetPinOut(0), shape1->GetPinOut(0), blockShape->GetPinOut(0)};
  // Both points lie outside the extent, beyond all shapes and bars.
  const int32_t right = shapes.SchemeRect().width() + 50, below = shapes.SchemeRect().height() + 50;
  struct Case {
    const char* where;
    QPoint end;
    std::vector<const TPinOut*> order;
  };
  const Case cases[] = {
      // Everything left of the mouse: the right-most column first, then from the top.
      {"right", QPoint(right, below), {pb, p0, p1}},
      // Nothing left of it: the left-most column first, then from the bottom.
      {"left", QPoint(0, below), {p1, p0, pb}},
      // The first column's bars left of it, the block's output right of it and above the ends.
      {"between", QPoint(blockShape->Left(), p0->Y() + 10), {p0, p1, pb}},
  };
  for (const Case& c : cases) {
    const std::vector<TDragLead> leads = Leads(c.end);
    EXPECT_EQ(PinsOf(leads), c.order) << c.where;
    for (size_t i = 0; i < leads.size(); ++i)
      EXPECT_EQ(leads[i].PinInPos, c.end + QPoint(0, int32_t(i) * shapes.Metrics.DragPinInVerticalMargin)) << c.where;
  }
  // An output that feeds nothing has its line start beside its pin.
  const std::vector<TDragLead> leads = Leads(QPoint(right, below));
  EXPECT_EQ(leads[0].BusBar->X(), pb->X() + shapes.Metrics.DragLaneOffset);
  // An output that already feeds something starts its line from its existing bar, so no temporary
  // one is made.
  EXPECT_EQ(leads[1].BusBar, p0->BusBar());
}

// Both outputs are in one column and feed nothing, so without an offset their lines would turn at
// the same x and lie on top of each other.
TEST_F(DragLines, LinesOfOutputsFeedingNothingTakeLanesSoTheyDoNotCross) {
  const ComPtr<TSource> s0 = Source(), s1 = Source();
  TObjectShape* shape0 = shapes.Add(s0.get());
  TObjectShape* shape1 = shapes.Add(s1.get());
  Lay();
  shapes.DragSelection = {shape0->GetPinOut(0), shape1->GetPinOut(0)};
  const int32_t right = shapes.SchemeRect().width() + 50, lane = shapes.Metrics.LaneWidth;
  struct Case {
    const char* where;
    QPoint end;
    int32_t offset0, offset1;
  };
  const Case cases[] = {
      // Down to the ends: the upper output's line turns farther right.
      {"below", QPoint(right, shape1->Bottom() + 50), lane, 0},
      // Up to the ends: the lower one's does.
      {"above", QPoint(right, 0), 0, lane},
  };
  for (const Case& c : cases) {
    const std::vector<TDragLead> leads = Leads(c.end);
    ASSERT_EQ(PinsOf(leads), (std::vector<const TPinOut*>{shape0->GetPinOut(0), shape1->GetPinOut(0)})) << c.where;
    EXPECT_EQ(leads[0].BusBarXOffset, c.offset0) << c.where;
    EXPECT_EQ(leads[1].BusBarXOffset, c.offset1) << c.where;
  }
}

// Two separate pairs of source and sink. Their bars do not overlap in height, so the layout gives
// both the same lane, and lines dragged from them would run over each other without an offset.
TEST_F(DragLines, LinesLeavingBarsAtOneXStepApart) {
  const ComPtr<TSource> s0 = Source(), s1 = Source();
  const ComPtr<TSink> k0 = Sink(1), k1 = Sink(1);
  k0->ConnectSource(s0.get());
  k1->ConnectSource(s1.get());
  TObjectShape* shape0 = shapes.Add(s0.get());
  shapes.Add(k0.get());
  TObjectShape* shape1 = shapes.Add(s1.get());
  shapes.Add(k1.get());
  Lay();
  TBusBar* bar0 = shape0->GetPinOut(0)->BusBar();
  TBusBar* bar1 = shape1->GetPinOut(0)->BusBar();
  ASSERT_TRUE(bar0 && bar1);
  // The precondition of the test: with different x positions there would be nothing to separate.
  ASSERT_EQ(bar0->X(), bar1->X());
  // Bars can be dragged as well as pins; each leads to its own output.
  shapes.DragSelection = {bar0, bar1};
  const std::vector<TDragLead> leads = Leads(QPoint(shapes.SchemeRect().width() + 50, shapes.SchemeRect().height()));
  ASSERT_EQ(leads.size(), 2u);
  EXPECT_EQ(leads[0].BusBar, bar0);
  // The upper bar's line moves aside by a small fixed offset, not by a lane width as for outputs
  // without a bar.
  EXPECT_EQ(leads[0].BusBarXOffset, shapes.Metrics.BusBarOverlapOffset);
  EXPECT_EQ(leads[1].BusBarXOffset, 0);
}

}  // namespace
