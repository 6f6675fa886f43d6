/*
 * Checks the value scale that traces of a graph share: how traces join and leave, how range, unit
 * and hint follow their sources, and how dragging and the wheel move the window. A trace normally
 * gets its source first and is then connected to the scale, which reads range and unit from it.
 * When its last trace leaves, the scale posts its own deletion. Windows are fractions of the
 * range, with 0..1 showing the whole of it. The last tests cover the order in which views, graphs,
 * scales and traces are destroyed.
 */
#include "graph/coupled_scale.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "core/resources/kx_strings.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "objectmodel/routines/desktop_routines.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/tests/graph_test_objects.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

struct ScaleFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;

  ComPtr<graph_test::TSource> Source(double lo, double hi, const QString& unit = "V", double fs = 1000,
                                     int64_t size = 100) {
    auto source = hide(graph_test::Source());
    source->SetDataTypeSI(dtInt16);
    source->SetUnit(unit);
    source->SetMinMaxVal(lo, hi, true);
    source->SetSampleFrequency(fs);
    source->SetDataSize(size);
    return source;
  }
  TCoupledScale* Scale(TObjectOrientation orientation = ooVertical) {
    // Horizontal scales are put among the left scales too; the tests depend on the orientation,
    // not on the container.
    return new TCoupledScale(orientation, orientation == ooVertical ? opLeft : opBottom, &graph.LeftScales(), &graph);
  }
  TSinkLine* LineOn(TCoupledScale* scale, ISource* source) {
    TSinkLine* line = graph.NewLine();
    // Connected before the scale, so that the scale finds the source when the trace joins. A null
    // source leaves the trace empty.
    if (source) line->ConnectSource(source);
    scale->Connect(line);
    return line;
  }
};

TEST_F(ScaleFixture, ALineConnectsOnceAndTheLastOneToLeaveFreesTheScale) {
  QPointer<TCoupledScale> scale = Scale();
  TSinkLine* line = LineOn(scale, Source(-1, 1).get());
  // The same trace is refused a second time, and the counts stay at 1.
  EXPECT_FALSE(scale->Connect(line));
  EXPECT_EQ(scale->LineCount(), 1);
  EXPECT_EQ(line->GetScale(0), scale.data());
  EXPECT_EQ(scale->SourceCount(), 1);
  scale->Disconnect(line);
  EXPECT_EQ(line->GetScale(0), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(scale.isNull());
}

TEST_F(ScaleFixture, AnXScaleWaitsForASourceOfTheSameRateAndSize) {
  graph.SetGraphType(gtXY);
  TCoupledScale* scale = Scale(ooHorizontal);
  // In an XY graph the first source of the trace is its y signal, so the horizontal scale still
  // lacks one. A partner must match its 1000 Hz and 100 samples and must not be the y source
  // itself.
  auto y = Source(-1, 1);
  TSinkLine* line = LineOn(scale, y.get());
  EXPECT_TRUE(scale->IsWaitingForSource());
  EXPECT_TRUE(scale->Blinking());
  EXPECT_EQ(scale->GetWaitingLine(), line);
  EXPECT_FALSE(scale->Compatible(Source(0, 1, "V", 2000).get()));
  EXPECT_FALSE(scale->Compatible(Source(0, 1, "V", 1000, 50).get()));
  EXPECT_FALSE(scale->Compatible(y.get()));
  auto x = Source(0, 1);
  EXPECT_TRUE(scale->Compatible(x.get()));
  line->ConnectSource(x.get());
  EXPECT_FALSE(scale->IsWaitingForSource());
  EXPECT_FALSE(scale->Blinking());
  EXPECT_EQ(scale->SourceCount(), 1);
}

TEST_F(ScaleFixture, DifferentUnitsShowAQuestionMark) {
  TCoupledScale* scale = Scale();
  LineOn(scale, Source(-1, 1, "V").get());
  EXPECT_EQ(scale->GetUnit(), "V");
  LineOn(scale, Source(-1, 1, "A").get());
  EXPECT_EQ(scale->GetUnit(), "?");
}

TEST_F(ScaleFixture, NiceRangesRoundOutward) {
  struct Case {
    double lo, hi, niceLo, niceHi;
  };
  // Each end moves away from the data or stays: -0.3..0.7 becomes -1..1, and 0.2..3.7 becomes
  // 0..5. The last case shows that 0 can also be the upper end.
  for (const Case c : {Case{-0.3, 0.7, -1, 1}, Case{0.2, 3.7, 0, 5}, Case{-4, -0.1, -5, 0}}) {
    TCoupledScale* scale = Scale();
    scale->SetNiceRange(true);
    LineOn(scale, Source(c.lo, c.hi).get());
    EXPECT_DOUBLE_EQ(scale->MinVal(), c.niceLo) << c.lo;
    EXPECT_DOUBLE_EQ(scale->MaxVal(), c.niceHi) << c.lo;
  }
}

TEST_F(ScaleFixture, AFixedRangeIgnoresTheSources) {
  TCoupledScale* scale = Scale();
  auto source = Source(-1, 1);
  LineOn(scale, source.get());
  EXPECT_DOUBLE_EQ(scale->MaxVal(), 1);
  scale->SetRangeFixed(true);
  source->SetMinMaxVal(-3, 3, true);
  EXPECT_DOUBLE_EQ(scale->MaxVal(), 1);
  scale->SetRangeFixed(false);
  // After the release a new range from the source is taken over again, 2 in place of the held 1.
  source->SetMinMaxVal(-2, 2, true);
  EXPECT_DOUBLE_EQ(scale->MaxVal(), 2);
}

TEST_F(ScaleFixture, ASourceWithoutAFiniteRangeLeavesTheRange) {
  TCoupledScale* scale = Scale();
  auto source = Source(-1, 1);
  LineOn(scale, source.get());
  // Neither an infinite nor a NaN limit can be drawn, so the last finite range -1..1 stays.
  source->SetMinMaxVal(-std::numeric_limits<double>::infinity(), std::nan(""), true);
  EXPECT_DOUBLE_EQ(scale->MinVal(), -1);
  EXPECT_DOUBLE_EQ(scale->MaxVal(), 1);
}

TEST_F(ScaleFixture, LineNumbersAreSavedAsFourBytesEach) {
  TCoupledScale* scale = Scale();
  for (int i = 0; i < 3; ++i) LineOn(scale, Source(-1, 1).get());
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  scale->SaveToIFFStream(iff.get(), chunk, parent, 0);
  EXPECT_EQ(TIFFHelper(iff.get(), chunk).GetSize("DWAR"), 12u);
  TCoupledScale* loaded = Scale();
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(loaded->LineNumbers(), (std::vector<int32_t>{1, 2, 3}));
  // Six bytes are no whole number of 4-byte entries. The chunk is then dropped entirely instead of
  // giving one number from its first four bytes.
  const uint8_t six[6] = {};
  TIFFHelper(iff.get(), chunk).Write("DWAR", six, 6);
  TCoupledScale* damaged = Scale();
  damaged->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_TRUE(damaged->LineNumbers().empty());
}

}  // namespace

namespace {

// A scale with a source of range 0 .. 10 and an axis of 401 pixels.
struct MouseFixture : ScaleFixture {
  TCoupledScale* scale = nullptr;
  void SetUp() override {
    ScaleFixture::SetUp();
    scale = Scale();
    LineOn(scale, Source(0, 10).get());
    // Without spaces at the ends the axis uses the full height, 401 pixels or 400 steps.
    scale->SetSpaces(0, 0);
    scale->resize(60, 401);
    scale->SetMinMax(0, 1);
  }
  // Ends the override of the control key, which would otherwise last into the next test.
  void TearDown() override { SetCtrlDownOverride(-1); }
  TBounds Window() const { return scale->Bounds(); }
};

// Runs a drag of the given kind starting on the window `from` and asks for `to`.
struct TDrag : TCoupledScale {
  // Sets the state a mouse press would leave behind, then asks for the window through SetMinMax,
  // where the snapping takes place. No mouse events are needed, so the requested window is exact.
  static void Request(TCoupledScale* scale, TScaleDragState state, TBounds from, TBounds to) {
    // Reached through member pointers: the scale is no TDrag.
    scale->*(&TDrag::FDragState) = state;
    scale->*(&TDrag::FMouseDownBounds) = from;
    scale->SetMinMax(to.rLow, to.rHigh);
    // Without this, a later SetMinMax would still be treated as part of the drag.
    scale->*(&TDrag::FDragState) = dsNone;
  }
};

TEST_F(MouseFixture, ATinyWindowIsWidenedAboutItsCentre) {
  // The request is 0.00001 wide, below the smallest width of 2^-16, about 0.0000153. The window
  // gets that width, half of it on each side of the centre 0.300005.
  scale->SetMinMax(0.3, 0.30001);
  EXPECT_DOUBLE_EQ(Window().rLow, 0.300005 - 7.62939453125e-06);
  EXPECT_DOUBLE_EQ(Window().rHigh, 0.300005 + 7.62939453125e-06);
}

TEST_F(MouseFixture, DragsSnapTheTopAndTheTicks) {
  // The top of the range, 1, would lie at 0.751 of the window's height. That is close enough to
  // 0.75 to be pulled there.
  TDrag::Request(scale, dsEnd, {0, 1}, {0, 1 / 0.751});
  EXPECT_NEAR((1 - Window().rLow) / (Window().rHigh - Window().rLow), 0.75, 1e-12);
  // The lower edge stands for the value 1.23 and snaps to 1.25. The upper edge moves along, so the
  // width stays 0.5.
  TDrag::Request(scale, dsMid, {0.1, 0.6}, {0.123, 0.623});
  EXPECT_NEAR(Window().rLow, 0.125, 1e-12);
  EXPECT_NEAR(Window().rHigh, 0.625, 1e-12);
}

TEST_F(MouseFixture, ControlAndNarrowWindowsAwayFromZeroAreNotSnapped) {
  SetCtrlDownOverride(1);
  TDrag::Request(scale, dsMid, {0.1, 0.6}, {0.123, 0.623});
  EXPECT_DOUBLE_EQ(Window().rLow, 0.123);
  // The key counts as up again, so what prevents snapping here is the window, only 0.05 wide and
  // away from zero.
  SetCtrlDownOverride(0);
  TDrag::Request(scale, dsMid, {0.3, 0.35}, {0.323, 0.373});
  EXPECT_DOUBLE_EQ(Window().rLow, 0.323);
}

TEST_F(MouseFixture, TheWheelMovesOrWithShiftZooms) {
  // One notch of 120 shifts the window by 0.02 of its width. With shift each edge moves inward by
  // 0.02 instead, which leaves 0.96.
  scale->MouseWheel(120, false);
  EXPECT_NEAR(Window().rLow, -0.02, 1e-12);
  EXPECT_NEAR(Window().rHigh, 0.98, 1e-12);
  scale->SetMinMax(0, 1);
  scale->MouseWheel(120, true);
  EXPECT_NEAR(Window().rLow, 0.02, 1e-12);
  EXPECT_NEAR(Window().rHigh, 0.98, 1e-12);
  scale->resize(60, 1);  // an axis of one pixel does not scroll
  scale->MouseWheel(120, false);
  EXPECT_NEAR(Window().rLow, 0.02, 1e-12);
}

TEST_F(MouseFixture, AnEmptyScaleIgnoresTheWheel) {
  TCoupledScale* empty = Scale();
  empty->MouseWheel(120, false);
  EXPECT_EQ(empty->Bounds(), (TBounds{0, 1}));
}

}  // namespace

namespace {

TEST(GraphLifetime, AViewOfThreeGraphsWithTracesAndAxesGoesInOrder) {
  // Declared first and so destroyed last: the sources are still held when the window takes the
  // graphs down.
  THideAtEnd hide;
  auto window = std::make_unique<QWidget>();
  auto* view = new TDXView(window.get());
  view->resize(900, 300);
  window->show();
  view->CreateEmptyGraph(-1);
  view->CreateEmptyGraph(-1);
  ASSERT_EQ(view->GraphCount(), 3);
  std::vector<QPointer<TCoupledScale>> scales;
  for (int g = 0; g < 3; ++g) {
    TDXGraph* graph = view->GetGraph(g);
    auto* scale = new TCoupledScale(ooVertical, opLeft, &graph->LeftScales(), graph);
    scales.emplace_back(scale);
    for (int i = 0; i < 2; ++i) {
      auto source = hide(graph_test::Source());
      source->SetDataTypeSI(0x800);
      TSinkLine* line = graph->NewLine();
      line->ConnectSource(source.get());
      ASSERT_TRUE(scale->Connect(line));
    }
    EXPECT_EQ(graph->LineCount(), 2);
  }
  // The middle graph takes its scale and traces with it, while its neighbours stay in the view.
  delete view->GetGraph(1);
  EXPECT_TRUE(scales[1].isNull());
  EXPECT_EQ(view->GraphCount(), 2);
  // The window owns the view, so the view pointer must not be used after this.
  window.reset();
  for (const auto& scale : scales) EXPECT_TRUE(scale.isNull());
}

}  // namespace

namespace {

// The long hint follows the short one behind "|" when the text table has it.
QString ScaleHint(const QString& shortHint) { return JoinHint(shortHint, UIString(KXID_DOUBLE_CLICK_TO_EDIT_IT)); }

TEST_F(ScaleFixture, TheHintNamesTheAxisSourcesAndTheUnit) {
  TCoupledScale* scale = Scale();
  auto first = Source(-1, 1), second = Source(-1, 1);
  first->SetAlias("Ch1");
  second->SetAlias("Ch2");
  TSinkLine* one = LineOn(scale, first.get());
  // Source names come in the order of the traces, then the unit in brackets. The tool tip holds
  // just this short part.
  EXPECT_EQ(scale->Hint(), ScaleHint("Ch1\r\n[V]"));
  EXPECT_EQ(scale->toolTip(), "Ch1\r\n[V]");
  LineOn(scale, second.get());
  EXPECT_EQ(scale->Hint(), ScaleHint("Ch1\r\nCh2\r\n[V]"));
  second->SetAlias("Probe");  // the trace tells its scale of the new name
  EXPECT_EQ(scale->Hint(), ScaleHint("Ch1\r\nProbe\r\n[V]"));
  // The second trace keeps the scale alive, so the hint can still be read.
  scale->Disconnect(one);
  EXPECT_EQ(scale->Hint(), ScaleHint("Probe\r\n[V]"));
  second->SetUnit("A");
  EXPECT_EQ(scale->Hint(), ScaleHint("Probe\r\n[A]"));
}

}  // namespace
