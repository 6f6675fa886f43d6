// SPDX-License-Identifier: GPL-3.0-or-later
// The side panel: folded and restored sizes, the bar's edge and arrow, presses on the arrow only,
// and the bar's picture read back pixel by pixel.

#include "services/hide_panel.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include "coregui/uibase/dpi_scaling.h"

namespace {

void PressBarAt(TButtonPanel* bar, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), bar->mapToGlobal(QPointF(at)), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &press);
}

// The bar painted alone, white with a blue grip and a black arrow.
QImage PaintedBar(Qt::Edge align, QSize size, TArrowDirection direction, bool showBar = true) {
  TButtonPanel bar;
  bar.resize(size);
  bar.SetAlign(align);
  bar.SetArrowDirection(direction);
  bar.SetColor(Qt::white);
  bar.SetBarColor(Qt::blue);
  bar.SetShowBar(showBar);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  bar.Draw(painter);
  return image;
}

TEST(HidePanel, AVerticalPanelFoldsToItsBarAndRestoresItsWidth) {
  THidePanel panel;
  int minimized = 0, maximized = 0;
  panel.OnMinimize = [&](THidePanel*) { ++minimized; };
  panel.OnMaximize = [&](THidePanel*) { ++maximized; };
  panel.resize(250, 300);
  panel.show();
  EXPECT_EQ(panel.MaximizedSize(), 250);

  panel.SetMinimized(true);
  const int folded = 2 * panel.BevelWidth() + 10;
  EXPECT_EQ(panel.width(), folded);
  EXPECT_EQ(panel.minimumWidth(), folded);  // the user cannot resize it while folded
  EXPECT_EQ(panel.maximumWidth(), folded);
  EXPECT_EQ(panel.MaximizedSize(), 250);
  panel.SetMinimized(true);  // no change, no event
  EXPECT_EQ(minimized, 1);

  // A new size while folded is only the one restored later.
  panel.SetMaximizedSize(280);
  EXPECT_EQ(panel.width(), folded);
  panel.SetMinimized(false);
  EXPECT_EQ(panel.width(), 280);
  EXPECT_EQ(panel.minimumWidth(), 0);
  EXPECT_EQ(panel.maximumWidth(), QWIDGETSIZE_MAX);
  EXPECT_EQ(maximized, 1);

  // A thicker bar widens the folded panel at once.
  panel.SetMinimized(true);
  panel.SetMinimizedSize(16);
  EXPECT_EQ(panel.width(), 2 * panel.BevelWidth() + 16);
  EXPECT_EQ(panel.TopPanel()->width(), 16);

  // Horizontal panels fold their height.
  THidePanel across;
  across.SetOrientation(ooHorizontal);
  across.resize(300, 150);
  across.show();
  across.SetMinimized(true);
  EXPECT_EQ(across.height(), folded);
  EXPECT_EQ(across.maximumHeight(), folded);
  EXPECT_EQ(across.width(), 300);
  across.SetMinimized(false);
  EXPECT_EQ(across.height(), 150);
}

TEST(HidePanel, TheBarLiesAlongItsEdgeWithTheArrowPointingWhereThePanelGoes) {
  struct Case {
    TObjectOrientation orientation;
    TBarPosition position;
    Qt::Edge edge;
    TArrowDirection open, folded;
  };
  const Case kCases[] = {
      {ooVertical, bpLeftOrTop, Qt::LeftEdge, adRight, adLeft},
      {ooVertical, bpRightOrBottom, Qt::RightEdge, adLeft, adRight},
      {ooHorizontal, bpLeftOrTop, Qt::TopEdge, adDown, adUp},
      {ooHorizontal, bpRightOrBottom, Qt::BottomEdge, adUp, adDown},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.orientation << " " << c.position);
    THidePanel panel;
    panel.SetOrientation(c.orientation);
    panel.SetBarPosition(c.position);
    panel.resize(200, 200);
    panel.show();
    TButtonPanel* bar = panel.TopPanel();
    EXPECT_EQ(bar->Align(), c.edge);
    EXPECT_EQ(bar->ArrowDirection(), c.open);
    // The bar sits inside the frame on its edge; the contents keep clear of it.
    const int b = panel.BevelWidth();
    const QRect expected = c.edge == Qt::LeftEdge    ? QRect(b, b, 10, 200 - 2 * b)
                           : c.edge == Qt::RightEdge ? QRect(200 - b - 10, b, 10, 200 - 2 * b)
                           : c.edge == Qt::TopEdge   ? QRect(b, b, 200 - 2 * b, 10)
                                                     : QRect(b, 200 - b - 10, 200 - 2 * b, 10);
    EXPECT_EQ(bar->geometry(), expected);
    EXPECT_FALSE(panel.contentsRect().intersects(bar->geometry()));
    panel.SetMinimized(true);
    EXPECT_EQ(bar->ArrowDirection(), c.folded);
  }
}

TEST(HidePanel, OnlyAPressOnTheArrowSquareFoldsAndOnlyWhileSizingIsAllowed) {
  THidePanel panel;
  panel.resize(200, 300);
  panel.show();
  TButtonPanel* bar = panel.TopPanel();
  EXPECT_EQ(bar->ArrowColor(), QColor(Qt::black));
  PressBarAt(bar, QPoint(5, 150));  // on the grip
  EXPECT_FALSE(panel.Minimized());
  PressBarAt(bar, QPoint(5, 5));
  EXPECT_TRUE(panel.Minimized());
  PressBarAt(bar, QPoint(5, 10));  // the square's last row counts
  EXPECT_FALSE(panel.Minimized());

  panel.SetAllowSizing(false);
  EXPECT_FALSE(bar->isEnabled());
  EXPECT_NE(bar->ArrowColor(), QColor(Qt::black));
  PressBarAt(bar, QPoint(5, 5));
  EXPECT_FALSE(panel.Minimized());

  // A horizontal bar answers at its right end.
  TButtonPanel across;
  across.SetAlign(Qt::TopEdge);
  across.resize(200, 10);
  int clicks = 0;
  across.OnBtnClick = [&](TButtonPanel*) { ++clicks; };
  PressBarAt(&across, QPoint(100, 5));
  EXPECT_EQ(clicks, 0);
  PressBarAt(&across, QPoint(190, 5));
  EXPECT_EQ(clicks, 1);
}

TEST(HidePanel, TheArrowIsATriangleInItsSquarePointingItsWay) {
  // Per direction: a pixel inside the triangle and one beside it in the square (30 × 30).
  struct Case {
    TArrowDirection direction;
    QPoint inside, beside;
  };
  const Case kCases[] = {
      {adUp, {14, 16}, {10, 11}},
      {adDown, {14, 13}, {10, 18}},
      {adLeft, {16, 14}, {11, 10}},
      {adRight, {13, 14}, {18, 10}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.direction);
    const QImage side = PaintedBar(Qt::LeftEdge, QSize(30, 200), c.direction);
    EXPECT_EQ(side.pixelColor(c.inside), QColor(Qt::black));
    EXPECT_EQ(side.pixelColor(c.beside), QColor(Qt::white));
    // Along the top the square is at the right end.
    const QImage top = PaintedBar(Qt::TopEdge, QSize(200, 30), c.direction);
    EXPECT_EQ(top.pixelColor(c.inside + QPoint(170, 0)), QColor(Qt::black));
    EXPECT_EQ(top.pixelColor(c.beside + QPoint(170, 0)), QColor(Qt::white));
    EXPECT_EQ(top.pixelColor(c.inside), QColor(Qt::blue));
  }
}

TEST(HidePanel, TheGripFillsTheRestOfTheBarShrunkOnEverySide) {
  const int v = ScaleForDpi(3);
  const QImage side = PaintedBar(Qt::LeftEdge, QSize(30, 200), adRight);
  EXPECT_EQ(side.pixelColor(v, 29), QColor(Qt::blue));  // from just below the square
  EXPECT_EQ(side.pixelColor(v, 28), QColor(Qt::white));
  EXPECT_EQ(side.pixelColor(v - 1, 100), QColor(Qt::white));
  EXPECT_EQ(side.pixelColor(30 - v - 1, 200 - v - 1), QColor(Qt::blue));
  EXPECT_EQ(side.pixelColor(30 - v, 100), QColor(Qt::white));
  EXPECT_EQ(side.pixelColor(15, 200 - v), QColor(Qt::white));

  const QImage top = PaintedBar(Qt::TopEdge, QSize(200, 30), adDown);
  EXPECT_EQ(top.pixelColor(v, v), QColor(Qt::blue));
  EXPECT_EQ(top.pixelColor(168, 15), QColor(Qt::blue));  // up to before the square
  EXPECT_EQ(top.pixelColor(169, 15), QColor(Qt::white));
  EXPECT_EQ(top.pixelColor(100, 30 - v), QColor(Qt::white));

  // Without the grip the bar shows only its colour and the arrow.
  const QImage plain = PaintedBar(Qt::LeftEdge, QSize(30, 200), adRight, false);
  EXPECT_EQ(plain.pixelColor(15, 100), QColor(Qt::white));
  EXPECT_EQ(plain.pixelColor(13, 14), QColor(Qt::black));
}

}  // namespace
