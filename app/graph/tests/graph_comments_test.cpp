// SPDX-License-Identifier: GPL-3.0-or-later
// Comments on a graph: where they go, how their arrows follow them, their chunks with and without
// arrows, clones, their menu and editor, and numbered event marks.

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "graph/comment.h"
#include "graph/custom_scale.h"
#include "graph/graph_settings.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"
#include "objectmodel/values/text_format.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>

#include <array>
#include <random>
#include <cstring>

namespace {

using graph_test::ShownGraph;

// Adds helpers for placing comments and reading their chunks back. Widget positions are relative
// to the graph, while plot points and arrow ends count from the corner of DrawRect, so the helpers
// convert between the two.
struct Comments : ShownGraph {
  void SetUp() override {
    ShownGraph::SetUp();
    // Delivers the events still pending from showing the graph before a test reads any positions.
    QCoreApplication::processEvents();
  }
  // With a plot starting at x = 40, a comment at x = 170 that is 60 wide has its centre at 170 +
  // 30 - 40 = 160.
  QPoint PlotCentreOf(const TCustomComment* c) const {
    const TRect& r = graph.DrawRect();
    return {c->x() + c->width() / 2 - r.Left, c->y() + c->height() / 2 - r.Top};
  }
  // Moves the comment so that its centre lands on the plot point.
  void MoveCentreTo(TCustomComment* c, QPoint plotPoint) {
    const TRect& r = graph.DrawRect();
    // Halves the size with the same integer division as PlotCentreOf, so odd sizes come back to
    // the same point unless the graph itself corrects the position.
    c->move(r.Left + plotPoint.x() - c->width() / 2, r.Top + plotPoint.y() - c->height() / 2);
  }
  // The stream is given the address of the memory, so memory has to be declared first: it is then
  // built before the stream and destroyed after it.
  struct TSaved {
    TMemoryStream memory;
    ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
    PChunkItem chunk = nullptr;
  };
  void Save(TCustomComment* c, uint32_t options, TSaved& saved) {
    // Goes in as the root. After the call the tests search this chunk for FCOO and FCLI and load
    // the comment from it.
    saved.chunk = saved.iff->Root();
    bool parent = true;
    graph.SaveCommentToIFF(c, saved.iff.get(), saved.chunk, parent, options);
  }
  std::vector<double> Doubles(TSaved& saved, const TFourChars& id) {
    const PChunkItem chunk = saved.iff->FindChunkIn(saved.chunk, {id}, 1);
    if (!chunk) return {};
    // The division drops an incomplete value at the end, and only whole doubles are read. A
    // missing chunk and an empty one both give an empty vector, so tests for absence ask
    // FindChunkIn instead.
    std::vector<double> values(saved.iff->GetChunkSize(chunk) / sizeof(double));
    saved.iff->ReadChunkData(chunk, values.data(), uint32_t(values.size() * sizeof(double)));
    return values;
  }
};

TEST_F(Comments, ADefaultCommentIs100PixelsWideInTheMiddleOfThePlot) {
  const TRect& r = graph.DrawRect();
  TCustomComment* c = graph.AddComment("note");
  EXPECT_EQ(c->width(), 100);
  EXPECT_EQ(c->x(), (r.Left + r.Right - 100) / 2);
  EXPECT_EQ(c->y(), (r.Top + r.Bottom - c->height()) / 2);
  EXPECT_EQ(c->Caption(), "note");
  EXPECT_EQ(graph.CommentCount(), 1);
  // The relative position describes the comment's centre. The tolerance is there because the
  // widget sits on whole pixels.
  EXPECT_NEAR(c->rX, 0.5, 0.01);
  EXPECT_NEAR(c->rY, 0.5, 0.02);
  EXPECT_TRUE(graph.Actions().acRemoveAllComments->isEnabled());
  EXPECT_TRUE(graph.Actions().acClear->isEnabled());

  TCustomComment* placed = graph.AddComment("at", 200, 150, 60, 40);
  // The given point is the centre, not the corner: 200 - 60 / 2 = 170 and 150 - 40 / 2 = 130.
  EXPECT_EQ(placed->geometry(), QRect(170, 130, 60, 40));
  ASSERT_EQ(graph.CommentCount(), 2);
  EXPECT_EQ(graph.Comment(1), placed);
  // Creation order is stacking order, all below the graph's other controls.
  const QObjectList children = graph.children();
  EXPECT_LT(children.indexOf(c), children.indexOf(placed));
  EXPECT_LT(children.indexOf(placed), children.indexOf(static_cast<QObject*>(&graph.ScrollBar())));
}

TEST_F(Comments, TheAddCommandCentresOnWhereItsMenuWasOpened) {
  QMenu& popup = graph.Popup();
  // popup() returns at once, unlike exec(), so the test can go on and close the menu itself.
  popup.popup(graph.mapToGlobal(QPoint(150, 120)));
  // Read back instead of reusing (150, 120), because Qt may shift a menu to keep it on the screen.
  const QPoint opened = graph.mapFromGlobal(popup.pos());
  popup.hide();
  // Triggered before any events are processed, as the remembered menu position must still hold
  // just after the menu closes.
  graph.Actions().acAddComment->trigger();
  ASSERT_EQ(graph.CommentCount(), 1);
  const TCustomComment* c = graph.Comment(0);
  EXPECT_EQ(QPoint(c->x() + c->width() / 2, c->y() + c->height() / 2), opened);
  EXPECT_TRUE(traces.contains("Graph.Comments.Add"));
  // Once the events have run, the menu position no longer counts and the next comment goes to the
  // middle.
  QCoreApplication::processEvents();
  graph.Actions().acAddComment->trigger();  // from the tool bar: in the middle
  const TRect& r = graph.DrawRect();
  EXPECT_EQ(graph.Comment(1)->x(), (r.Left + r.Right - 100) / 2);
}

TEST_F(Comments, TheCentreStaysOnThePlot) {
  const TRect& r = graph.DrawRect();
  TCustomComment* c = graph.AddComment("x");
  MoveCentreTo(c, {RectWidthIncl(r) + 50, RectHeightIncl(r) + 50});
  // The limits differ: the centre may reach the full width, but only the height less one. With a
  // height of 200 the lowest centre is at 199, which makes rY 1 - 199 / 200 = 0.005.
  EXPECT_EQ(PlotCentreOf(c), QPoint(RectWidthIncl(r), RectHeightIncl(r) - 1));
  EXPECT_DOUBLE_EQ(c->rY, 1 - double(RectHeightIncl(r) - 1) / RectHeightIncl(r));
  MoveCentreTo(c, {-30, -30});
  EXPECT_EQ(PlotCentreOf(c), QPoint(0, 0));
  // rY grows upwards, so the top edge of the plot is 1.
  EXPECT_DOUBLE_EQ(c->rY, 1);
}

TEST_F(Comments, ArrowTargetsMoveAlongOnlyWithCtrl) {
  TCustomComment* c = graph.AddComment("x");
  MoveCentreTo(c, {100, 100});
  graph.AddCommentLine(c, 0.5, 0.5);
  ASSERT_EQ(graph.CommentLines(0).size(), 1u);
  const TArrow first = graph.CommentLines(0)[0];
  // Bounds is not an ordered rectangle here: Left and Top hold the start at the comment's centre,
  // Right and Bottom the target. The target may lie to the left of the start or above it.
  EXPECT_EQ(QPoint(first.Bounds.Left, first.Bounds.Top), QPoint(100, 100));
  const TPoint end = graph.RelToScreen(0.5, 0.5, graph.DrawRect());
  EXPECT_EQ(QPoint(first.Bounds.Right, first.Bounds.Bottom), QPoint(end.X, end.Y));

  MoveCentreTo(c, {120, 90});
  TArrow moved = graph.CommentLines(0)[0];
  EXPECT_EQ(QPoint(moved.Bounds.Left, moved.Bounds.Top), QPoint(120, 90));
  EXPECT_EQ(QPoint(moved.Bounds.Right, moved.Bounds.Bottom), QPoint(end.X, end.Y)) << "the target stays";
  EXPECT_DOUBLE_EQ(moved.rX, 0.5);

  // Replaces the keyboard query, so the graph sees Ctrl held down. The next move goes from (120,
  // 90) to (130, 100), and the target has to shift by the same 10 pixels each way.
  graph.KeyShiftState = [] { return TShiftState(ssCtrl); };
  MoveCentreTo(c, {130, 100});
  moved = graph.CommentLines(0)[0];
  EXPECT_EQ(QPoint(moved.Bounds.Right, moved.Bounds.Bottom), QPoint(end.X + 10, end.Y + 10));
  double rX = 0, rY = 0;
  // The expected fractions are computed back from the shifted pixel, as the target must match what
  // ScreenToRel gives for it.
  graph.ScreenToRel(end.X + 10, end.Y + 10, rX, rY);
  EXPECT_DOUBLE_EQ(moved.rX, rX);
  EXPECT_DOUBLE_EQ(moved.rY, rY);

  TComment stranger;
  // A comment that does not belong to the graph gets no arrow, and the existing list stays as it
  // was.
  graph.AddCommentLine(&stranger, 0.1, 0.1);
  EXPECT_EQ(graph.CommentLines(0).size(), 1u);
}

TEST_F(Comments, ChunksHoldThePositionAndTheArrowsUnlessLeftOut) {
  TCustomComment* c = graph.AddComment("saved");
  // Written straight to the fields without moving the widget. The saved position therefore has to
  // come from rX and rY, not from the geometry.
  c->rX = 0.25;
  c->rY = 0.75;
  graph.AddCommentLine(c, 0.125, 0.5);
  graph.AddCommentLine(c, 0.875, 0.0625);
  TSaved all;
  Save(c, 0, all);
  EXPECT_EQ(Doubles(all, "FCOO"), (std::vector<double>{0.25, 0.75}));
  // One flat run of x, y pairs in the order the arrows were added.
  EXPECT_EQ(Doubles(all, "FCLI"), (std::vector<double>{0.125, 0.5, 0.875, 0.0625}));
  TSaved plain;
  Save(c, kCommentOptionNoArrows, plain);
  EXPECT_EQ(Doubles(plain, "FCOO"), (std::vector<double>{0.25, 0.75}));
  EXPECT_FALSE(plain.iff->FindChunkIn(plain.chunk, {"FCLI"}, 1));

  TCustomComment* loaded = graph.AddCommentFromIFF(all.iff.get(), all.chunk, 0);
  EXPECT_EQ(loaded->Caption(), "saved");
  EXPECT_DOUBLE_EQ(loaded->rX, 0.25);
  EXPECT_DOUBLE_EQ(loaded->rY, 0.75);
  const TPoint centre = graph.RelToScreen(0.25, 0.75, graph.DrawRect());
  EXPECT_EQ(PlotCentreOf(loaded), QPoint(centre.X, centre.Y));
  ASSERT_EQ(graph.CommentLines(1).size(), 2u);
  EXPECT_DOUBLE_EQ(graph.CommentLines(1)[1].rY, 0.0625);
  // The option works on loading too: the chunk does contain arrows, but they are skipped while the
  // position is still read.
  TCustomComment* withoutArrows = graph.AddCommentFromIFF(all.iff.get(), all.chunk, kCommentOptionNoArrows);
  EXPECT_TRUE(graph.CommentLines(graph.CommentCount() - 1).empty());
  EXPECT_DOUBLE_EQ(withoutArrows->rX, 0.25);

  TComment stranger;
  TSaved foreign;
  // Saving a comment the graph does not own must work as well; it simply has no arrows to write.
  Save(&stranger, 0, foreign);
  EXPECT_FALSE(foreign.iff->FindChunkIn(foreign.chunk, {"FCLI"}, 1));
}

TEST_F(Comments, DamagedChunksGiveWholePairsAndDefaults) {
  TMemoryStream memory;
  const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem comm = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "COMM");
  const double shortPosition = 0.1;
  // Holds 8 bytes where a position needs 16. The lone 0.1 must not be taken as rX, so both
  // coordinates fall back to the middle.
  iff->WriteChunkIn(comm, "FCOO", &shortPosition, sizeof shortPosition, true);
  const std::array<double, 5> lines{0.2, 0.3, 0.4, 0.5, 0.6};  // two pairs and a half
  // Writes 36 of the array's 40 bytes, four doubles and half of the fifth. The pairs (0.2, 0.3)
  // and (0.4, 0.5) survive.
  iff->WriteChunkIn(comm, "FCLI", lines.data(), 36, true);
  TCustomComment* c = graph.AddCommentFromIFF(iff.get(), comm, 0);
  EXPECT_NEAR(c->rX, 0.5, 0.01) << "a short FCOO counts as missing";
  ASSERT_EQ(graph.CommentLines(0).size(), 2u);
  EXPECT_DOUBLE_EQ(graph.CommentLines(0)[1].rX, 0.4);
  // No text was written to the chunk, so the comment gets the default caption.
  EXPECT_EQ(c->Caption(), UIString(KXID_EDIT_COMMENT));
}

TEST_F(Comments, TruncatedAndScrambledChunksLoadWithoutHarm) {
  TCustomComment* c = graph.AddComment("saved");
  graph.AddCommentLine(c, 0.2, 0.3);
  graph.AddCommentLine(c, 0.4, 0.5);
  TMemoryStream saved;
  {
    const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&saved, false, true);
    PChunkItem chunk = iff->Root();
    bool parent = true;
    graph.SaveCommentToIFF(c, iff.get(), chunk, parent, 0);
  }
  // Taken after the inner scope has released the stream that wrote into the memory.
  const QByteArray bytes = saved.Data();
  int loaded = 0;
  // Damaged data may end in three ways: the reader refuses it, no COMM chunk is found, or loading
  // is tried and either yields a comment or throws EReadError. An exception of another type from
  // loading leaves the lambda and fails the test.
  const auto load = [&](const QByteArray& data) {
    TMemoryStream memory(data);
    ComPtr<TIFFStream> iff;
    try {
      // The last argument is false here because existing bytes are read; the streams that write
      // pass true.
      iff = NewObject<TIFFStream>(&memory, false, false);
    } catch (const std::exception&) {
      return;  // the chunk reader refused the file itself
    }
    const PChunkItem comm = iff->FindStdChunkIn(iff->Root(), {iffid::RIFF, "COMM"}, 1);
    if (!comm) return;
    const int32_t before = graph.CommentCount();
    try {
      TCustomComment* comment = graph.AddCommentFromIFF(iff.get(), comm, 0);
      // Loaded comments pile up in the graph, so the newest is found through the count. A failed
      // ASSERT leaves only this lambda, not the test.
      ASSERT_EQ(graph.Comment(graph.CommentCount() - 1), comment);
      // Two arrows were saved, so a damaged length must not produce more.
      EXPECT_LE(graph.CommentLines(graph.CommentCount() - 1).size(), 2u);
      ++loaded;
    } catch (const EReadError&) {
      EXPECT_EQ(graph.CommentCount(), before) << "a refused comment leaves nothing behind";
    }
  };
  // Runs up to and including the full length. The last pass loads the undamaged bytes, so at least
  // one load should succeed.
  for (qsizetype n = 0; n <= bytes.size(); ++n) load(bytes.left(n));
  // The fixed seed gives the same damage on every run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int i = 0; i < 300; ++i) {
    QByteArray scrambled = bytes;
    for (int k = 0; k < 6; ++k) scrambled[qsizetype(random() % uint32_t(scrambled.size()))] = char(random());
    load(scrambled);
  }
  EXPECT_GT(loaded, 0);
}

TEST_F(Comments, ClonesLieOverTheirOriginalWithOrWithoutArrows) {
  TCustomComment* c = graph.AddComment("first", 150, 120, 80, 30);
  graph.AddCommentLine(c, 0.9, 0.9);
  QMenu* menu = graph.CommentPopup();
  ASSERT_EQ(menu->actions().size(), 4);
  EXPECT_EQ(menu->actions()[0]->text(), UIString(KXID_EDIT_COMMENT) + "...");
  // The menu is never opened here, so the test sets the property that tells its commands which
  // comment they act on.
  menu->setProperty("PopupComponent", QVariant::fromValue<QObject*>(c));
  menu->actions()[1]->trigger();
  ASSERT_EQ(graph.CommentCount(), 2);
  TCustomComment* plain = graph.Comment(1);
  EXPECT_EQ(plain->Caption(), "first");
  EXPECT_EQ(plain->geometry(), c->geometry());
  EXPECT_TRUE(graph.CommentLines(1).empty());
  const QObjectList children = graph.children();
  EXPECT_GT(children.indexOf(plain), children.indexOf(c)) << "the clone lies on top";

  menu->actions()[2]->trigger();
  ASSERT_EQ(graph.CommentCount(), 3);
  ASSERT_EQ(graph.CommentLines(2).size(), 1u);
  EXPECT_DOUBLE_EQ(graph.CommentLines(2)[0].rX, 0.9);
  EXPECT_TRUE(traces.contains("Graph.Comment.PopupMenu.CloneWithArrows"));

  // Deletes the original, because the property still names it. The plain clone then moves from
  // index 1 to 0.
  menu->actions()[3]->trigger();
  EXPECT_EQ(graph.CommentCount(), 2);
  EXPECT_EQ(graph.Comment(0), plain);
  EXPECT_TRUE(graph.CommentLines(0).empty()) << "the arrows went with their comment";
}

// Types into the editor and confirms it.
struct TTypingPresenter : graph_test::TAnswering {
  QString typed;
  bool ExecuteDialog(QDialog& dialog) override {
    // The editor is found by its type. A dialog without one counts as cancelled, which would fail
    // the test that expects confirmation.
    auto* memo = dialog.findChild<QPlainTextEdit*>();
    if (!memo) return false;
    memo->setPlainText(typed);
    return true;
  }
};

TEST_F(Comments, TheEditorSetsTheTextOnlyWhenConfirmed) {
  TCustomComment* c = graph.AddComment("old");
  auto typing = std::make_shared<TTypingPresenter>();
  typing->typed = "new text";
  SetDialogPresenter(typing);
  EXPECT_TRUE(graph.EditComment(c));
  EXPECT_EQ(c->Caption(), "new text");
  SetDialogPresenter(answers);  // answers every dialog with Cancel
  EXPECT_FALSE(graph.EditComment(c));
  EXPECT_EQ(c->Caption(), "new text");
}

TEST_F(Comments, RemovingAllAsksAndDeletingTheLastDisablesTheCommand) {
  graph.AddComment("a");
  graph.AddComment("b");
  // The answer given becomes part of the trace, so a refusal is recorded as well and must leave
  // both comments alone.
  answers->answer = mrNo;
  graph.Actions().acRemoveAllComments->trigger();
  EXPECT_EQ(graph.CommentCount(), 2);
  EXPECT_TRUE(traces.contains("Graph.Comments.RemoveAll = No"));
  answers->answer = mrYes;
  graph.Actions().acRemoveAllComments->trigger();
  EXPECT_EQ(graph.CommentCount(), 0);
  EXPECT_FALSE(graph.Actions().acRemoveAllComments->isEnabled());
  EXPECT_FALSE(graph.Actions().acClear->isEnabled());
  EXPECT_TRUE(traces.contains("Graph.Comments.RemoveAll = Yes"));
}

TEST_F(Comments, ArrowsAreDrawnByExclusiveOrAndTakenAwayAgain) {
  graph.repaint();
  // copy() takes its own pixels, so later drawing into the window image cannot change the picture
  // kept for comparison.
  const QImage before = graph.WindowImage().copy();
  TCustomComment* c = graph.AddComment("x");
  MoveCentreTo(c, {50, 50});
  graph.AddCommentLine(c, 0.9, 0.1);
  EXPECT_NE(graph.WindowImage(), before);
  graph.DeleteCommentLine({0, 0});
  EXPECT_TRUE(graph.CommentLines(0).empty());
  // Drawing the same line twice by exclusive or restores each pixel: 0xFF becomes 0xF0 with 0x0F,
  // and 0xFF again the second time.
  EXPECT_EQ(graph.WindowImage(), before);
}

struct EventMarks : Comments {
  ComPtr<graph_test::TCollector> collector =
      hide(ComPtr<graph_test::TCollector>(NewObject<graph_test::TCollector>(nullptr)));
  // Called by the test rather than from SetUp, so that another test can check a graph without a
  // recording.
  void AddRecording() {
    collector->SetDataTypeSI(dtInt16);
    collector->SetMinMaxVal(-1, 1, true);
    collector->SetSampleFrequency(10);
    collector->SetDataSize(100);  // 10 s
    collector->SetDateTime(45000);
    TSinkLine* line = graph.NewLine();
    line->ConnectSource(collector.get());
    // The clock counts in seconds while the recording's start is given in days, hence the factor
    // 86400. The fixed time lies 2.5 s after the start, inside the 10 s recorded.
    graph.EventClock = [] { return 45000 * 86400.0 + 2.5; };
  }
};

TEST_F(EventMarks, MarksAreNumberedAndStartAgainAfterAllCommentsWent) {
  AddRecording();
  TCustomScale* bottom = graph.BottomScales().Scales(0);
  ASSERT_TRUE(bottom);
  graph.MarkEventExecute();
  graph.MarkEventExecute();
  ASSERT_EQ(graph.CommentCount(), 2);
  EXPECT_EQ(graph.Comment(0)->Caption(), FormatText(UIString(KXID_MANUAL_TRIGGER), {1}));
  EXPECT_EQ(graph.Comment(1)->Caption(), FormatText(UIString(KXID_MANUAL_TRIGGER), {2}));
  TCustomComment* mark = graph.Comment(0);
  // The mark's share of the bottom scale: on a scale from 0 to 10, 2.5 gives 0.25.
  const double expectedX = std::clamp((2.5 - bottom->MinVal()) / (bottom->MaxVal() - bottom->MinVal()), 0.0, 1.0);
  EXPECT_DOUBLE_EQ(mark->rX, expectedX);
  EXPECT_EQ(mark->y(), graph.DrawRect().Top + 2);
  ASSERT_EQ(graph.CommentLines(0).size(), 1u);
  const TArrow arrow = graph.CommentLines(0)[0];
  EXPECT_DOUBLE_EQ(arrow.rX, mark->rX) << "straight down";
  // The arrow ends 10 pixels below the comment, but at least a quarter of the way down the plot.
  // With y + height = 52 and a plot 200 high, l is 62 / 200 = 0.31 and rY 0.69; at a height of
  // 400, l is 0.155, the quarter applies and rY is 0.75.
  const double l = std::min(double(mark->y() + mark->height() + 10) / RectHeightIncl(graph.DrawRect()), 1.0);
  EXPECT_DOUBLE_EQ(arrow.rY, 1 - std::max(l, 0.25));

  graph.Actions().acRemoveAllComments->trigger();
  graph.MarkEventExecute();
  EXPECT_EQ(graph.Comment(0)->Caption(), FormatText(UIString(KXID_MANUAL_TRIGGER), {1}));
}

TEST_F(EventMarks, NothingWithoutARecordingTrace) {
  // A trace alone is not enough. Without a recording no comment appears, and the event number must
  // not advance either.
  graph.Add(Source().get(), TAlign::alLeft);
  graph.MarkEventExecute();
  EXPECT_EQ(graph.CommentCount(), 0);
  EXPECT_EQ(graph.ManualTriggerEventCount(), 0);
}

}  // namespace
