// SPDX-License-Identifier: GPL-3.0-or-later
// Toggling sources in a graph, copying another graph's processing objects along with its traces,
// and scale tabs dropped on a graph.
#include "graph/comment.h"
#include "graph/coupled_scale.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/pre_trigger_instrument.h"
#include "graph/tests/shown_graph_fixture.h"
#include "signals/object_drag_mime.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPointer>

namespace {

using graph_test::ShownGraph;

// Keeps order and repeats, so a test can match the entries of a result list to its sources by
// index.
TInterfaceList ListOf(std::initializer_list<ISource*> sources) {
  TInterfaceList list;
  for (ISource* source : sources) list.append(QueryAs<IInterface>(source));
  return list;
}

struct AddRemove : ShownGraph {
  // Creates the second graph on first use and returns the same one afterwards, so tests that do
  // not call it keep a view with a single graph. The view owns the graph.
  TDXGraph& Other() {
    if (!other) other = view.CreateEmptyGraph(-1);
    return *other;
  }
  // A block that other made for itself, fed by the source.
  ComPtr<graph_test::TBlock> OwnBlock(TDXGraph& owner, ISource* input, int outputs = 1) {
    auto block = hide(graph_test::Block(outputs));
    // An ASSERT would not compile here, since it returns without a value and this method returns
    // the block.
    EXPECT_EQ(block->ConnectSource(input), connect_result::Done);
    // This registration makes the block the owner's own. Without it the block would count as
    // foreign, and copying would pass its output on unchanged.
    owner.AddSubObject(block.get());
    return block;
  }
  TDXGraph* other = nullptr;
};

TEST_F(AddRemove, ASourceIsAddedAndTakenAwayAgain) {
  const auto source = Source();
  EXPECT_TRUE(graph.CanAddRemove(source.get()));
  EXPECT_FALSE(graph.CanAddRemove(nullptr));
  EXPECT_TRUE(graph.CanAddRemoveMultiple(ListOf({source.get()})));
  // A list whose one entry is null is refused, and so is an empty list.
  EXPECT_FALSE(graph.CanAddRemoveMultiple(ListOf({nullptr})));
  EXPECT_FALSE(graph.CanAddRemoveMultiple({}));
  graph.AddRemove(source.get());
  ASSERT_EQ(graph.LineCount(), 1);
  // Different interface pointers can lead to the same object, so identity is tested with
  // SameObject rather than by comparing addresses.
  EXPECT_TRUE(SameObject(graph.GetLine(0)->GetSource(0).get(), source.get()));
  EXPECT_EQ(graph.GetLine(0)->GetScale(0)->parentWidget(), &graph.LeftScales());
  // The same call takes the trace away again, because the graph now shows the source.
  graph.AddRemove(source.get());
  EXPECT_EQ(graph.LineCount(), 0);

  // Several at once: both come in, and both go again.
  const auto a = Source(), b = Source();
  graph.AddRemoveMultiple(ListOf({a.get(), b.get()}));
  EXPECT_EQ(graph.LineCount(), 2);
  graph.AddRemoveMultiple(ListOf({a.get(), b.get()}));
  EXPECT_EQ(graph.LineCount(), 0);
}

TEST_F(AddRemove, ASourceShownThroughABlockTakesThatTraceAwayAndAddsNothing) {
  const auto source = Source();
  auto block = hide(graph_test::Block());
  ASSERT_EQ(block->ConnectSource(source.get()), connect_result::Done);
  const ComPtr<ISource> output = block->GetOutput(0);
  static_cast<TCustomSource*>(block->GetOutputObj(0))->SetDataTypeSI(dtInt16);
  ASSERT_TRUE(graph.Add(output.get(), TAlign::alLeft));
  // A second trace that has nothing to do with the source shows that only the trace depending on
  // it is removed.
  const auto unrelated = Source();
  ASSERT_TRUE(graph.Add(unrelated.get(), TAlign::alLeft));
  // The graph shows the block's output, not the source itself. The call follows the block's input
  // back to the source and removes that trace instead of adding one, so 2 - 1 = 1 remains.
  graph.AddRemove(source.get());
  ASSERT_EQ(graph.LineCount(), 1);
  EXPECT_TRUE(SameObject(graph.GetLine(0)->GetSource(0).get(), unrelated.get()));
}

TEST_F(AddRemove, BlocksOfTheOtherGraphAreCopiedOnceWithTheirInputs) {
  const auto plain = Source(), input = Source();
  const auto first = OwnBlock(Other(), input.get());
  // The second block reads the first one's output, which makes a chain: input, first, second.
  // Copying has to rebuild this link between the copies.
  const auto second = OwnBlock(Other(), first->GetOutput(0).get());
  const auto foreign = hide(graph_test::Block());  // made by no graph
  ASSERT_EQ(foreign->ConnectSource(input.get()), connect_result::Done);

  // The first block's output is listed twice, at 1 and 3, to show that a repeated block is not
  // copied again. Entries 0 and 4 have to come back as they are.
  const TInterfaceList result =
      graph.CloneSourceIfIOInLIst(ListOf({plain.get(), first->GetOutput(0).get(), second->GetOutput(0).get(),
                                          first->GetOutput(0).get(), foreign->GetOutput(0).get()}),
                                  Other());
  ASSERT_EQ(result.size(), 5);
  // The copies are new objects, so they are handed to hide just like the blocks that OwnBlock
  // makes.
  for (const ComPtr<IInterface>& entry : result) hide(QueryAs<IMIMO>(entry.get()));
  EXPECT_TRUE(SameObject(result[0].get(), plain.get()));
  EXPECT_TRUE(SameObject(result[4].get(), foreign->GetOutput(0).get())) << "not the other graph's own";

  const ComPtr<IMIMO> firstCopy = QueryAs<IMIMO>(result[1].get()), secondCopy = QueryAs<IMIMO>(result[2].get());
  ASSERT_TRUE(firstCopy && secondCopy);
  EXPECT_FALSE(SameObject(firstCopy.get(), first.get()));
  EXPECT_TRUE(SameObject(result[1].get(), firstCopy->GetOutput(0).get()));
  EXPECT_TRUE(SameObject(result[3].get(), firstCopy->GetOutput(0).get())) << "one copy per block";
  // The input is not a block of the other graph, so the copy reads the very same source as the
  // original.
  EXPECT_TRUE(SameObject(firstCopy->GetSource(0).get(), input.get()));
  EXPECT_TRUE(SameObject(secondCopy->GetSource(0).get(), firstCopy->GetOutput(0).get())) << "inputs are copied alike";
  EXPECT_TRUE(QueryAs<IKXObject>(firstCopy.get())->GetAutoCreated());
  EXPECT_TRUE(firstCopy->GetDisconnectOnNoSink() && firstCopy->GetDisconnectOnNoSources());
  // The copies belong to the graph that receives them, not to the one they were copied from.
  EXPECT_TRUE(graph.IsSubObject(firstCopy.get()) && graph.IsSubObject(secondCopy.get()));
  EXPECT_FALSE(Other().IsSubObject(firstCopy.get()));
}

TEST_F(AddRemove, AScaleOfAnotherGraphIsMovedOrWithCtrlCopied) {
  const auto a = Source(), b = Source();
  TSinkLine* shown = Other().Add(a.get(), TAlign::alLeft);
  // The second trace is placed on the first one's scale, so dragging that single scale has to
  // bring two traces along.
  ASSERT_TRUE(shown && Other().Add(b.get(), TAlign::alLeft, shown->GetScale(0)));
  shown->SetVisible(false);
  shown->SetPeaksThreshold(0.25);
  // The pointer turns null when the scale is deleted, which tells a copy, where it stays, from a
  // move, where it goes.
  QPointer<TCoupledScale> dragged = shown->GetScale(0);
  TScaleContainer& container = Other().LeftScales();
  graph.UpdateDrawRect();
  // The x position chooses the side: one pixel inside the right edge leads to the right scales,
  // one inside the left edge to the left scales.
  const int32_t right = graph.DrawRect().Right - 1, left = graph.DrawRect().Left + 1;
  // A bottom scale of another graph is refused wherever it is held.
  EXPECT_FALSE(graph.DragOverScaleContainer(&Other().BottomScales(), right));
  ASSERT_TRUE(graph.DragOverScaleContainer(&container, right));

  // With Ctrl held the scale and its traces stay where they are.
  graph.KeyShiftState = [] { return TShiftState(ssCtrl); };
  graph.DragDropScaleContainer(&container, right);
  ASSERT_EQ(graph.LineCount(), 2);
  EXPECT_TRUE(dragged);
  EXPECT_EQ(Other().LineCount(), 2);
  TSinkLine* copy = graph.GetLine(0);
  EXPECT_TRUE(SameObject(copy->GetSource(0).get(), a.get()));
  EXPECT_FALSE(copy->Visible()) << "the copy takes the trace's settings";
  EXPECT_DOUBLE_EQ(copy->PeaksThreshold(), 0.25);
  ASSERT_TRUE(copy->GetScale(0));
  EXPECT_EQ(copy->GetScale(0)->parentWidget(), &graph.RightScales());
  EXPECT_EQ(graph.GetLine(1)->GetScale(0), copy->GetScale(0)) << "one scale for the copied traces";

  // Without Ctrl it moves.
  graph.KeyShiftState = [] { return TShiftState(0); };
  graph.DragDropScaleContainer(&container, left);
  // The two traces copied before are still there, and the two moved ones make 2 + 2 = 4.
  EXPECT_EQ(graph.LineCount(), 4);
  // A move between graphs deletes the old scale and the receiving graph has its own, unlike a
  // change of sides within one graph, where the scale object survives.
  EXPECT_FALSE(dragged);
  EXPECT_EQ(Other().LineCount(), 0);
  EXPECT_EQ(graph.LeftScales().ScaleCount(), 1);
  graph.KeyShiftState = GetKeyShiftState;
}

TEST_F(AddRemove, AScaleOfAnotherTypeIsRefusedByAGraphWithTraces) {
  const auto spectrum = Source(1000, 1000, dmFrequency);
  ASSERT_TRUE(Other().Add(spectrum.get(), TAlign::alLeft));
  // An empty graph takes its type from the first source, here a spectrum.
  ASSERT_EQ(Other().GraphType(), gtFrequency);
  graph.UpdateDrawRect();
  const int32_t x = graph.DrawRect().Left + 1;
  // An empty graph takes the type of the scale's graph.
  ASSERT_TRUE(graph.DragOverScaleContainer(&Other().LeftScales(), x));
  // This trace is not put on the first one's scale. The drop below brings one trace, not two,
  // because it carries the traces of a single scale rather than of the whole container.
  ASSERT_TRUE(Other().Add(Source(1000, 1000, dmFrequency).get(), TAlign::alLeft));
  graph.KeyShiftState = [] { return TShiftState(ssCtrl); };
  graph.DragDropScaleContainer(&Other().LeftScales(), x);
  graph.KeyShiftState = GetKeyShiftState;
  EXPECT_EQ(graph.GraphType(), gtFrequency);
  EXPECT_EQ(graph.LineCount(), 1);

  const auto time = Source();
  auto& third = *view.CreateEmptyGraph(-1);
  ASSERT_TRUE(third.Add(time.get(), TAlign::alLeft));
  // The graph now has a trace and is a frequency graph, so a scale from a time graph no longer
  // fits.
  EXPECT_FALSE(graph.DragOverScaleContainer(&third.LeftScales(), x));
}

TEST_F(AddRemove, AnOwnSideScaleChangesSidesOverTheOtherHalfOnly) {
  TSinkLine* line = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(line);
  QPointer<TCoupledScale> scale = line->GetScale(0);
  graph.UpdateDrawRect();
  const int32_t left = graph.DrawRect().Left + 1, right = graph.DrawRect().Right - 1;
  // Over its own half there is nothing to change, so the drag is refused; over the right half it
  // is accepted.
  EXPECT_FALSE(graph.DragOverScaleContainer(&graph.LeftScales(), left));
  EXPECT_FALSE(graph.DragOverScaleContainer(&graph.BottomScales(), right));
  ASSERT_TRUE(graph.DragOverScaleContainer(&graph.LeftScales(), right));
  graph.DragDropScaleContainer(&graph.LeftScales(), right);
  ASSERT_TRUE(scale);
  // The scale itself changes its parent and position, so the trace keeps the same object.
  EXPECT_EQ(line->GetScale(0), scale.data());
  EXPECT_EQ(scale->parentWidget(), &graph.RightScales());
  EXPECT_EQ(scale->Position(), opRight);
  EXPECT_EQ(graph.LeftScales().ScaleCount(), 0);
  // From the right side the way back is open, now over the left half.
  EXPECT_TRUE(graph.DragOverScaleContainer(&graph.RightScales(), left));
}

// Channels of a two-channel instrument in an XY graph.
struct AddRemoveChannels : graph_test::PreTriggerInstrument {
  void SetUp() override {
    PreTriggerInstrument::SetUp();
    pair = MakeTestTriggerHW(2, {0x3, 0, 0, 0});
    window.show();
  }
  void TearDown() override {
    // The view goes first, while the instrument its traces show still exists; only then is the
    // instrument told to hide and the base cleaned up. Deleting the view also takes it out of the
    // window's children, so the window does not delete it a second time.
    delete view;
    pair->HideNotify();
    PreTriggerInstrument::TearDown();
  }
  QWidget window;
  TDXView* view = new TDXView(&window);
  ComPtr<TTestTriggerHW> pair;
};

TEST_F(AddRemoveChannels, AChannelPairsWithItsPartnerInAnXYGraph) {
  TDXGraph& graph = *view->GetGraph(0);
  // The mode is set while the graph is still empty, so the first channel added already forms an XY
  // trace.
  graph.SetGraphType(gtXY);
  const ComPtr<ISource> ch0 = QueryAs<ISource>(pair->GetChannel(0)), ch1 = QueryAs<ISource>(pair->GetChannel(1));
  // One channel is asked for and two arrive: the one named becomes source 0 and its partner source
  // 1, even though the partner has the lower channel number.
  graph.AddRemove(ch1.get());
  ASSERT_EQ(graph.LineCount(), 1);
  TSinkLine* xy = graph.GetLine(0);
  ASSERT_EQ(xy->GetSourceCount(), 2);
  EXPECT_TRUE(SameObject(xy->GetSource(0).get(), ch1.get()));
  EXPECT_TRUE(SameObject(xy->GetSource(1).get(), ch0.get()));
  graph.AddRemove(ch0.get());
  EXPECT_EQ(graph.LineCount(), 0) << "a channel the trace shows takes it away";
}

}  // namespace

namespace {

// Drags as the window system delivers them to the graph.
struct GraphDrops : graph_test::ShownGraph {
  // Sends the enter event and, only if the graph accepts it, the drop. Returns false when the
  // graph refuses at the enter event, so a refused drag never reaches the drop handler. The caller
  // keeps the mime data.
  bool Drop(QMimeData* mime, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&graph, &drop);
    return true;
  }
};

TEST_F(GraphDrops, SignalObjectsAndOwnCommentsAreTaken) {
  graph.UpdateDrawRect();
  const TRect r = graph.DrawRect();
  const auto source = Source();
  auto drag = std::make_shared<TObjectDrag>(nullptr);
  drag->AddObject(source.get());
  TObjectDragMimeData objects(drag);
  // Two pixels inside the right edge is well past the middle, so the new trace gets its scale on
  // the right.
  ASSERT_TRUE(Drop(&objects, QPoint(r.Right - 2, r.Top + 5)));
  ASSERT_EQ(graph.LineCount(), 1);
  EXPECT_EQ(graph.GetLine(0)->GetScale(0)->parentWidget(), &graph.RightScales()) << "dropped right of the middle";

  TCustomComment* comment = graph.AddComment(QStringLiteral("note"));
  ASSERT_TRUE(comment);
  QMimeData commentMime;
  // The comment travels as its address written in decimal digits, so the drag means something only
  // within this process and while the comment exists.
  commentMime.setData("application/x-lumetra-comment", QByteArray::number(quintptr(comment)));
  ASSERT_TRUE(Drop(&commentMime, QPoint(r.Left + 3, r.Top + 3)));
  // Still one comment after the drop: it was moved, not duplicated.
  EXPECT_EQ(graph.CommentLines(0).size(), 1u);

  QMimeData foreignComment;
  // No comment has the address 1, so the graph must refuse the drag at the enter event.
  foreignComment.setData("application/x-lumetra-comment", QByteArray::number(quintptr(1)));
  EXPECT_FALSE(Drop(&foreignComment, QPoint(r.Left + 3, r.Top + 3)));
  QMimeData text;
  text.setText(QStringLiteral("no objects"));
  EXPECT_FALSE(Drop(&text, QPoint(r.Left + 3, r.Top + 3)));
  // The two refused drags added no trace to the one from the first drop.
  EXPECT_EQ(graph.LineCount(), 1);
}

TEST_F(GraphDrops, ADraggedCommentDrawsADottedLineThatGoesWithTheDrag) {
  graph.UpdateDrawRect();
  const TRect r = graph.DrawRect();
  TCustomComment* comment = graph.AddComment(QStringLiteral("note"));
  ASSERT_TRUE(comment);
  QMimeData mime;
  mime.setData("application/x-lumetra-comment", QByteArray::number(quintptr(comment)));
  graph.grab();  // paints the window image
  ASSERT_EQ(graph.WindowImage().size(), graph.size());
  // A deep copy, so later painting in the graph's image cannot alter the picture it is compared
  // with.
  const QImage before = graph.WindowImage().copy();
  QDragEnterEvent enter(QPoint(r.Left + 3, r.Bottom - 3), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&graph, &enter);
  ASSERT_TRUE(enter.isAccepted());
  // The line is there from the enter event on, before any move.
  EXPECT_NE(graph.WindowImage(), before);
  QDragMoveEvent move(QPoint(r.Right - 3, r.Bottom - 3), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&graph, &move);
  // Both pictures are compared with the one without a line, so this shows that a line is still
  // drawn after the move, not where it lies.
  EXPECT_NE(graph.WindowImage(), before);
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(&graph, &leave);
  // The whole image has to match, so one leftover pixel from either position of the line would
  // fail here.
  EXPECT_EQ(graph.WindowImage(), before) << "leaving erases the line";
}

}  // namespace
