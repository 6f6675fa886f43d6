// SPDX-License-Identifier: GPL-3.0-or-later
// How a scale container paints its frame and its tabs coloured by the scales' sources.

#include <QPainter>
#include <QPolygon>
#include <qdrawutil.h>

#include <cmath>

#include "coregui/uibase/dpi_scaling.h"
#include "graph/custom_scale.h"
#include "graph/scale_container.h"

// Paints from back to front: background, frame, then the tabs. The frame is shrunk to leave the
// tab strips free.
void TScaleContainer::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Window));
  if (FScales.isEmpty()) return;
  const int TS = FTabSize;
  QRect frame = rect();
  if (Orientation() == ooVertical) {
    if (FTabPos & kTabBegin) frame.setBottom(frame.bottom() + 1 - TS);
    // With TS 15 the frame's top line lies in row 14. In the tabbed layout an unselected tab ends
    // at row 13, while the selected one covers rows 14 and 15 and so opens the line; this needs
    // the tabs drawn after the frame.
    if (FTabPos & kTabEnd) frame.setTop(frame.top() + TS - 1);
  } else {
    if (FTabPos & kTabBegin) frame.setLeft(frame.left() + TS - 1);
    if (FTabPos & kTabEnd) frame.setRight(frame.right() + 1 - TS);
  }
  qDrawShadePanel(&p, frame, palette(), false, 1);
  for (const TScaleTab& tab : Tabs()) {
    const TCustomScale* scale = FScales[tab.Index];
    // A scale without colours falls back to its background colour, which also keeps DrawTab from
    // dividing by an empty list's size.
    DrawTab(p, tab, scale->Colors().isEmpty() ? QList<TColor>{scale->Settings()->BackGndColor()} : scale->Colors());
  }
}

void TScaleContainer::DrawTab(QPainter& p, const TScaleTab& tab, const QList<TColor>& colors) const {
  const TRect& R = tab.R;
  const bool alongX = tab.Kind == tkTop || tab.Kind == tkBottom;
  const int start = alongX ? R.Left : R.Top;
  const int length = alongX ? R.Right - R.Left : R.Bottom - R.Top;
  // The colours share the length less 3 pixels, which keeps the bands off the edge lines. A tab 33
  // long with 2 colours gets bands from 1 to 16 and from 16 to 31, counted from its start.
  const double h = double(length - 3) / colors.size();
  for (int k = 0; k < colors.size(); ++k) {
    const int from = start + int(std::nearbyint(k * h)) + 1, to = start + int(std::nearbyint((k + 1) * h)) + 1;
    const QRect band =
        alongX ? QRect(from, R.Top, to - from, R.Bottom - R.Top) : QRect(R.Left, from, R.Right - R.Left, to - from);
    p.fillRect(band, ToQColor(colors[k]));
  }
  // The outer corners are cut at 45 degrees; the side towards the scale stays open.
  const int c3 = ScaleForDpi(3);
  const QColor face = palette().color(QPalette::Window);
  // The tab's right and bottom lie one pixel outside it, so the last pixels drawn are one less.
  const int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
  QList<QPolygon> corners;
  switch (tab.Kind) {
    case tkTop:
      corners = {QPolygon({{l, t}, {l + c3, t}, {l, t + c3}}), QPolygon({{r, t}, {r - c3, t}, {r, t + c3}})};
      break;
    case tkBottom:
      corners = {QPolygon({{l, b}, {l + c3, b}, {l, b - c3}}), QPolygon({{r, b}, {r - c3, b}, {r, b - c3}})};
      break;
    case tkLeft:
      corners = {QPolygon({{l, t}, {l + c3, t}, {l, t + c3}}), QPolygon({{l, b}, {l + c3, b}, {l, b - c3}})};
      break;
    case tkRight:
      corners = {QPolygon({{r, t}, {r - c3, t}, {r, t + c3}}), QPolygon({{r, b}, {r - c3, b}, {r, b - c3}})};
      break;
  }
  p.save();
  p.setPen(face);
  p.setBrush(face);
  // The corners cover the ends of the colour bands with the window colour, so they come after the
  // bands and before the edge lines.
  for (const QPolygon& corner : corners) p.drawPolygon(corner);
  const QColor light = palette().color(QPalette::Light), dark = palette().color(QPalette::Dark);
  auto line = [&](const QColor& c, int x1, int y1, int x2, int y2) {
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
  };
  // Light lines at the left and top and dark ones at the right and bottom make the tab look
  // raised. Each case leaves out the line on the side of the scale and follows the two cut corners
  // with slanted lines.
  switch (tab.Kind) {
    case tkTop:
      line(light, l, t + c3, l, b), line(dark, r, t + c3, r, b), line(light, l + c3, t, r - c3, t);
      line(light, l, t + c3, l + c3, t), line(dark, r - c3, t, r, t + c3);
      break;
    case tkBottom:
      line(light, l, t, l, b - c3), line(dark, r, t, r, b - c3), line(dark, l + c3, b, r - c3, b);
      line(light, l, b - c3, l + c3, b), line(dark, r - c3, b, r, b - c3);
      break;
    case tkLeft:
      line(light, l + c3, t, r, t), line(dark, l + c3, b, r, b), line(light, l, t + c3, l, b - c3);
      line(light, l, t + c3, l + c3, t), line(light, l, b - c3, l + c3, b);
      break;
    case tkRight:
      line(light, l, t, r - c3, t), line(dark, l, b, r - c3, b), line(dark, r, t + c3, r, b - c3);
      line(dark, r - c3, t, r, t + c3), line(dark, r - c3, b, r, b - c3);
      break;
  }
  // Gives back the pen and brush as they were, so one tab's colours do not carry over to the next.
  p.restore();
}
