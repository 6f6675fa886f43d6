// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll bars round the scheme: when they show, and how they and the wheel move its origin.

#include "scheme/scrollbared_object_scheme.h"

#include "scheme/object_scheme.h"
#include "scheme/scheme_objects.h"
#include "signals/tests/graph_test_objects.h"

#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace graph_test;

namespace {

class ScrolledScheme : public GraphTest {
 protected:
  void SetUp() override {
    for (int i = 0; i < 3; ++i) {
      objects.push_back(Unknown(Source()->OwnUnknown()));
      scrolled.Scheme()->Add(objects.back().get());
    }
  }
  QRect Extent() const { return scrolled.Scheme()->SchemeRect(); }
  void Resize(int32_t w, int32_t h) {
    scrolled.resize(w, h);
    scrolled.UpdateScrollBars();
  }
  static void Wheel(QWidget* over, int32_t delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent wheel(QPointF(2, 2), QPointF(over->mapToGlobal(QPoint(2, 2))), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
  }

  TScrollbaredObjectScheme scrolled;
  std::vector<ComPtr<IInterface>> objects;
};

TEST_F(ScrolledScheme, BarsShowOnlyWhereTheSchemeDoesNotFit) {
  const QRect extent = Extent();
  const int32_t bar = scrolled.HorizontalBar()->height();
  struct Case {
    int32_t w, h;
    bool horizontal, vertical;
  };
  const Case cases[] = {
      {extent.width() + 10, extent.height() + 10, false, false},
      {extent.width() - 10, extent.height() + bar + 5, true, false},
      // The horizontal bar hides the bottom: the vertical one follows.
      {extent.width() - 10, extent.height() + bar - 5, true, true},
      {extent.width() + bar - 5, extent.height() - 10, true, true},
      {extent.width() + bar + 5, extent.height() - 10, false, true},
  };
  for (const Case& c : cases) {
    Resize(c.w, c.h);
    EXPECT_EQ(scrolled.HorizontalBar()->isVisibleTo(&scrolled), c.horizontal) << c.w << " x " << c.h;
    EXPECT_EQ(scrolled.VerticalBar()->isVisibleTo(&scrolled), c.vertical) << c.w << " x " << c.h;
    const QSize room(c.w - (c.vertical ? bar : 0), c.h - (c.horizontal ? bar : 0));
    EXPECT_EQ(scrolled.Scheme()->size(), room) << c.w << " x " << c.h;
  }
}

TEST_F(ScrolledScheme, GrowingBackToTheWholeSchemeReturnsTheOrigin) {
  Resize(Extent().width() - 60, Extent().height() + 40);
  scrolled.HorizontalBar()->setValue(50);
  EXPECT_EQ(scrolled.Scheme()->SchemeOrigin(), QPoint(-50, 0));
  Resize(Extent().width() + 40, Extent().height() + 40);
  EXPECT_EQ(scrolled.Scheme()->SchemeOrigin(), QPoint(0, 0));
  EXPECT_FALSE(scrolled.HorizontalBar()->isVisibleTo(&scrolled));
}

TEST_F(ScrolledScheme, TheWheelOverTheBarsScrollsTheirWay) {
  Resize(100, 50);
  TObjectScheme* scheme = scrolled.Scheme();
  const TSchemeMetrics& m = scheme->Shapes().Metrics;
  // Over the horizontal bar a notch is a shape width, clamped to the scheme's right edge.
  Wheel(scrolled.HorizontalBar(), -120);
  EXPECT_EQ(scheme->SchemeOrigin(), QPoint(-m.ShapeWidth, 0));
  Wheel(scrolled.HorizontalBar(), 120);
  Wheel(scrolled.HorizontalBar(), -120, Qt::ControlModifier);
  EXPECT_EQ(scheme->SchemeOrigin(), QPoint(-scheme->width(), 0));
  EXPECT_EQ(scrolled.HorizontalBar()->value(), scheme->width());
  // Over the vertical bar, Shift or not, the system's lines of caption heights.
  Wheel(scrolled.VerticalBar(), -40, Qt::ShiftModifier);
  const int32_t lines = QApplication::wheelScrollLines();
  EXPECT_EQ(scheme->SchemeOrigin().y(),
            std::max(int32_t(-lines * m.ShapeCaptionHeight / 3), scheme->height() - Extent().height()));
  EXPECT_EQ(scrolled.VerticalBar()->value(), -scheme->SchemeOrigin().y());
}

}  // namespace
