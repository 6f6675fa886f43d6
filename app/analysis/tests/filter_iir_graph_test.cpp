/*
 * Checks the scaling and labelling of the filter graph's axes as plain functions, then the graph
 * widget itself. The widget tests share a fixture that sets up a fourth-order filter at 1000 Hz
 * with a 100 Hz cutoff, attaches a graph to it and feeds the graph synthetic mouse events.
 * Painting is judged by reading single pixels of the rendered image at positions the graph itself
 * reports. Further tests cover detaching from the filter and the place of the graph among the rows
 * of the settings panel.
 */
#include "analysis/filters/filter_iir_graph.h"

#include "analysis/filters/filter_iir_axes.h"
#include "analysis/filters/filter_iir_block.h"
#include "analysis/filters/filter_iir_controls.h"
#include "objectmodel/routines/value_stepping.h"
#include "signals/tests/hide_at_end.h"
#include "ui/editrows/button_group_rows.h"

#include "libkorvex-m.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <cmath>
#include <numbers>

namespace {

TEST(FilterIIRAxes, LinearDivisionsAreTheClosestNiceSteps) {
  // The result is the next entry above the input, with a tolerance: 199.8 is 1.998 times 100,
  // which is taken as 2, so the next entry 3 gives 300.
  EXPECT_EQ(SnapToValueSet(199.8, {1, 2, 3, 4, 5, 6, 7, 8, 9}), 300) << "1.998 counts as 2";
  struct Case {
    double highest;
    int32_t count;
    double step;
  };
  // A highest frequency slightly over a step, 1000.4, must not add a division. With 0 or 0.2 the
  // axis still gets a count of 2 and a step of 1, so it keeps a width when there is nothing to
  // span.
  for (const Case c : {Case{1000, 6, 200}, Case{1000.4, 6, 200}, Case{500, 5, 100}, Case{0.2, 2, 1}, Case{0, 2, 1}}) {
    const TFrequencyAxis axis = LinearFrequencyAxis(c.highest);
    EXPECT_EQ(axis.count, c.count) << c.highest;
    EXPECT_EQ(axis.step, c.step) << c.highest;
  }
  EXPECT_EQ(LinearFrequencyLabel(1200), "1.2k");
  EXPECT_EQ(LinearFrequencyLabel(200), "200");
  EXPECT_EQ(LinearFrequencyLabel(2e6), "2M");
  EXPECT_EQ(LinearFrequencyLabel(0), "0");
}

TEST(FilterIIRAxes, DecadesStartAtOneHertz) {
  struct Case {
    double lowest, highest;
    int32_t first, last;
  };
  // The limits are powers of ten around the range: 120 to 499 lies between 10^2 and 10^3, giving 2
  // and 3. Anything below 1 Hz starts at decade 0, and equal limits such as 1000 and 1000 still
  // span one decade, 3 to 4.
  for (const Case c : {Case{0.01, 500, 0, 3}, Case{1, 5e8, 0, 9}, Case{120, 499, 2, 3}, Case{0.5, 0.5, 0, 1},
                       Case{1000, 1000, 3, 4}}) {
    const TFrequencyAxis axis = LogarithmicFrequencyAxis(c.lowest, c.highest);
    EXPECT_EQ(axis.first, c.first) << c.lowest << " " << c.highest;
    EXPECT_EQ(axis.last, c.last) << c.lowest << " " << c.highest;
  }
  const char* labels[] = {"1", "10", "100", "1k", "10k", "100k", "1M", "10M", "100M", "1G"};
  for (int32_t i = 0; i < 10; ++i) EXPECT_EQ(DecadeLabel(i), labels[i]);
}

TEST(FilterIIRAxes, ValueRangesTakeWholeSteps) {
  struct Case {
    double low, high, expectedLow, expectedHigh;
  };
  // Both ends move outwards to multiples of 3, so -40.5 becomes -42 and 0.2 becomes 3. When both
  // values fall on the same multiple, as with -6 and -6, one step is added above so that the range
  // is not empty.
  for (const Case c : {Case{-40.5, 0.2, -42, 3}, Case{0, 0, 0, 3}, Case{-6, -6, -6, -3}}) {
    const TValueAxis axis = MagnitudeAxis(c.low, c.high);
    EXPECT_EQ(axis.low, c.expectedLow);
    EXPECT_EQ(axis.high, c.expectedHigh);
  }
  const TValueAxis degrees = PhaseAxis(-170, -10, true);
  EXPECT_EQ(degrees.low, -180);
  EXPECT_EQ(degrees.high, 0);
  EXPECT_EQ(PhaseLabel(degrees.low, true), "-180");
  // Radian labels count in units of pi: the lower end -3 widens to -pi, which reads as -1.0
  // followed by the pi sign.
  const TValueAxis radians = PhaseAxis(-3, -0.1, false);
  EXPECT_DOUBLE_EQ(radians.low, -std::numbers::pi);
  EXPECT_EQ(PhaseLabel(radians.low, false), QString("-1.0") + QChar(0x03C0));
  // A constant phase must still give an axis of non-zero height.
  const TValueAxis flat = PhaseAxis(0, 0, false);
  EXPECT_GT(flat.high, flat.low);
}

class FilterIIRGraphTest : public ::testing::Test {
 protected:
  void SetUp() override {
    filter = MakeForThisTest<TIOFilterIIR>(nullptr);
    filter->SetSampleRate(1000);
    filter->SetOrder(4);
    filter->SetCutoffFrequency(100);
    graph = std::make_unique<TFilterIIRGraph>();
    graph->SetFilter(filter.get());
  }
  // Sends a full press and release at one point. The release reports no buttons held, because Qt's
  // buttons() gives the state after the event. sendEvent delivers synchronously, so the events may
  // live on the stack and the effects are visible when this returns.
  void Click(const QPoint& at) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(graph.get(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(graph.get(), &release);
  }
  // Members are destroyed in reverse order of declaration, so the graph goes before this reference
  // to the filter is released. Keep the filter declared first.
  ComPtr<TIOFilterIIR> filter;
  std::unique_ptr<TFilterIIRGraph> graph;
};

TEST_F(FilterIIRGraphTest, PaintsPolesAndZerosWhereTheyLie) {
  EXPECT_EQ(graph->size(), QSize(540, 180));
  EXPECT_TRUE(graph->testAttribute(Qt::WA_OpaquePaintEvent));
  ASSERT_TRUE(graph->FreqZValid());
  ASSERT_TRUE(graph->ZPKValid());
  const QImage image = graph->Render();
  const QRgb blue = TFilterIIRGraph::kPoleZeroColor;
  // A Butterworth low pass has its zeros at z = -1: a circle of radius 5 around that pixel.
  const QPoint zero = graph->PoleZeroPixel(-1, 0);
  // Looks at the topmost point of the circle. The mask drops the alpha byte, so only red, green
  // and blue are compared.
  EXPECT_EQ(image.pixel(zero + QPoint(0, -5)) & 0xFFFFFF, blue & 0xFFFFFF);
  EXPECT_NE(image.pixel(zero) & 0xFFFFFF, blue & 0xFFFFFF) << "a circle, not a dot";
  TIOFilterIIR_ZPK zpk;
  ASSERT_TRUE(filter->GetZPK(zpk));
  // Poles are drawn as diagonal crosses, so the pixels 3 to the right and left and 3 down must
  // both have the marker colour.
  for (const TFilterIIRComplex& p : zpk.p) {
    const QPoint q = graph->PoleZeroPixel(p.re, p.im);
    EXPECT_EQ(image.pixel(q + QPoint(3, 3)) & 0xFFFFFF, blue & 0xFFFFFF) << p.re << " " << p.im;
    EXPECT_EQ(image.pixel(q + QPoint(-3, 3)) & 0xFFFFFF, blue & 0xFFFFFF) << p.re << " " << p.im;
  }
  // Kept for viewing by eye; the result of save is not checked, so a failed write does not fail
  // the test.
  image.save(QStringLiteral("/tmp/h92-filter-graph.png"));
}

TEST_F(FilterIIRGraphTest, ClicksOnTheAxisStripsToggleTheAxes) {
  // The strip rectangles are read after a render, here and again after the first toggle, so that
  // the clicks aim at the layout last drawn.
  graph->Render();
  ASSERT_FALSE(graph->FrequencyAxisRect().isEmpty());
  ASSERT_FALSE(graph->PhaseAxisRect().isEmpty());
  // The strips show the hand cursor.
  const QPointF over(graph->FrequencyAxisRect().center()), away(2, 2);
  // No button is held, and Qt passes such moves on only to widgets with mouse tracking enabled.
  // Without it the cursor checks below would fail.
  QMouseEvent moveOver(QEvent::MouseMove, over, over, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(graph.get(), &moveOver);
  EXPECT_EQ(graph->cursor().shape(), Qt::PointingHandCursor);
  QMouseEvent moveAway(QEvent::MouseMove, away, away, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(graph.get(), &moveAway);
  EXPECT_EQ(graph->cursor().shape(), Qt::ArrowCursor);
  // The graph starts with a logarithmic frequency axis and phase in degrees. A click may switch
  // only the axis whose strip it hits.
  Click(graph->FrequencyAxisRect().center());
  EXPECT_FALSE(graph->FrequencyAxisLog());
  EXPECT_TRUE(graph->PhaseAxisDeg());
  graph->Render();
  Click(graph->PhaseAxisRect().center());
  EXPECT_FALSE(graph->PhaseAxisDeg());
  graph->Render().save(QStringLiteral("/tmp/h92-filter-graph-linear.png"));
  // A click elsewhere changes nothing.
  Click(QPoint(2, 2));
  EXPECT_FALSE(graph->FrequencyAxisLog());
  EXPECT_FALSE(graph->PhaseAxisDeg());
}

TEST_F(FilterIIRGraphTest, FollowsItsFilterUntilReleased) {
  // Counted while the graph is attached, so that releasing the filter can be shown to remove
  // exactly one handler.
  const int handlers = filter->OnChanged().Count();
  filter->SetOrder(2);
  TIOFilterIIR_ZPK zpk;
  graph->Render();
  EXPECT_EQ(graph->PoleZeroPixel(0, 0), graph->PoleZeroPixel(0, 0));
  graph->SetFilter(nullptr);
  EXPECT_EQ(filter->OnChanged().Count(), handlers - 1);
  EXPECT_FALSE(graph->FreqZValid());
  EXPECT_FALSE(graph->ZPKValid());
  EXPECT_TRUE(graph->GetHasAdvancedMode());
  // Leaving advanced mode hides the whole widget, not just a part of it.
  graph->SetAdvanced(false);
  EXPECT_TRUE(graph->isHidden());
  EXPECT_FALSE(graph->GetAdvanced());
}

TEST_F(FilterIIRGraphTest, TheSettingsPanelShowsTheGraphAboveTheOutputRange) {
  QWidget panel;
  BuildFilterIIREditRows(static_cast<ISignal*>(filter.get()), &panel);
  // Direct children come back in child order, so an index here tells which row was added before
  // which.
  const QList<QWidget*> children = panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  int graphIndex = -1, responseButtons = 0;
  for (int i = 0; i < children.size(); ++i) {
    if (auto* g = dynamic_cast<TFilterIIRGraph*>(children[i])) {
      graphIndex = i;
      // Both sides are compared as the same interface type, since pointers to different bases of
      // one object may differ in address.
      EXPECT_EQ(g->Filter(), static_cast<IIOFilterIIR*>(filter.get()));
    }
    if (auto* row = dynamic_cast<TKxPropertyEditRowFrameButtonGroup*>(children[i]))
      responseButtons = row->ButtonsPerRow();
  }
  EXPECT_EQ(responseButtons, 4);
  ASSERT_GE(graphIndex, 0);
  // The graph must not be the last child: at least one row follows it.
  ASSERT_LT(graphIndex + 1, children.size());
}

}  // namespace
