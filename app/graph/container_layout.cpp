/*
 * Turns a container's size, orientation and tab setting into rectangles and scale indices, keeping
 * no state of its own. Tabbed layouts divide the length equally in one or two strips, while
 * side-by-side layouts follow the children's spans. The hit tests do their own division instead of
 * searching the rectangles, so a change to a layout has to be carried over to its hit test.
 */
#include "graph/container_layout.h"

#include "graph/round_even.h"

#include <algorithm>
#include <cmath>

namespace {

bool Has(TTabPosSet set, TTabPos pos) { return set & SetOf(pos); }

// Tabs a..b dividing the length into equal parts, in one row.
void AddRow(QList<TScaleTab>& tabs, const TContainerGeometry& g, TTabKind kind, int a, int b, int selected, int c2) {
  const int k = b - a + 1;
  if (k <= 0) return;
  const bool alongWidth = kind == tkTop || kind == tkBottom;
  const double part = double(alongWidth ? g.Width : g.Height) / k;
  const int TS = g.TabSize;
  for (int i = a; i <= b; ++i) {
    const int d = i - a;
    // Edges are rounded from the exact product, not summed, so neighbours share an edge and no
    // error builds up: 100 pixels for 3 tabs give 0, 33, 67 and 100.
    const int from = RoundEven(part * d), to = RoundEven(part * (d + 1));
    const bool sel = i == selected;
    int outer, inner;  // across the strip: the container edge side and the scale side
    TScaleTab tab{i, {}, kind};
    switch (kind) {
      case tkTop:
      case tkLeft:
        // The selected tab reaches the container's edge and goes 2 pixels further towards the
        // scale. With TabSize 15 and c2 2 it spans 0 to 16, the others 2 to 14.
        outer = sel ? 0 : c2;
        inner = TS - 1 + (sel ? 2 : 0);
        tab.R = kind == tkTop ? TRect{from, outer, to, inner} : TRect{outer, from, inner, to};
        break;
      case tkBottom:
        outer = g.Height - (sel ? 0 : c2);
        inner = g.Height - TS + 1 - (sel ? 2 : 0);
        tab.R = {from, inner, to, outer};
        break;
      case tkRight:
        outer = g.Width - (sel ? 0 : c2);
        inner = g.Width - TS + 1 - (sel ? 2 : 0);
        tab.R = {inner, from, outer, to};
        break;
    }
    tabs.append(tab);
  }
}

}  // namespace

void ScaleSpaces(const TContainerGeometry& g, int beginSpace, int endSpace, int& b, int& e) {
  const bool vertical = g.Orientation == ooVertical;
  const int TS = g.TabSize;
  const bool tabBegin = Has(g.TabPosition, tpBegin), tabEnd = Has(g.TabPosition, tpEnd);
  // Takes off what the container itself uses at each end, a tab strip or just the frame. For a
  // vertical one with TabSize 15 and tabs only at the end, spaces of 40 and 40 become 38 and 25.
  b = beginSpace - (tabBegin ? TS : vertical ? 2 : 1);
  e = endSpace - (tabEnd ? TS : vertical ? 1 : 2);
}

// In a vertical container the begin is the bottom and the end the top; in a horizontal one they
// are left and right.
TRect ContainerClientArea(const TContainerGeometry& g) {
  const int TS = g.TabSize;
  const bool tabBegin = Has(g.TabPosition, tpBegin), tabEnd = Has(g.TabPosition, tpEnd);
  if (g.Orientation == ooVertical) return {1, tabEnd ? TS : 1, g.Width - 2, g.Height - (tabBegin ? TS : 2)};
  return {tabBegin ? TS : 1, 1, g.Width - (tabEnd ? TS : 1), g.Height - 2};
}

QList<TScaleTab> TabbedTabs(const TContainerGeometry& g, int n, int selected, int c2) {
  QList<TScaleTab> tabs;
  if (n <= 0 || Has(g.TabPosition, tpNone)) return tabs;
  const bool vertical = g.Orientation == ooVertical;
  const TTabKind endKind = vertical ? tkTop : tkRight, beginKind = vertical ? tkBottom : tkLeft;
  const bool tabBegin = Has(g.TabPosition, tpBegin), tabEnd = Has(g.TabPosition, tpEnd);
  if (tabBegin && tabEnd) {
    // The end strip takes the odd scale: of 5, scales 0 to 2 go there and 3 to 4 to the begin
    // strip. A single scale leaves the begin row empty, and AddRow then adds nothing.
    const int h = n / 2 + n % 2;
    AddRow(tabs, g, endKind, 0, h - 1, selected, c2);
    AddRow(tabs, g, beginKind, h, n - 1, selected, c2);
  } else {
    AddRow(tabs, g, tabBegin ? beginKind : endKind, 0, n - 1, selected, c2);
  }
  return tabs;
}

QList<TScaleTab> UntabbedTabs(const TContainerGeometry& g, const QList<TChildSpan>& children) {
  QList<TScaleTab> tabs;
  if (Has(g.TabPosition, tpNone)) return tabs;
  const bool vertical = g.Orientation == ooVertical;
  const int length = vertical ? g.Width : g.Height;
  if (length <= 0) return tabs;
  // Stretches the spans by 3 pixels in all, and the shift by 1 below spreads this over both ends:
  // a child filling a length of 100 gets a tab from -1 to 102.
  const double f = double(length + 3) / length;
  for (int i = 0; i < children.size(); ++i) {
    const int from = RoundEven(f * children[i].Start) - 1;
    const int to = RoundEven(f * (children[i].Start + children[i].Extent)) - 1;
    if (vertical)
      tabs.append({i, {from, 0, to, g.TabSize + 1}, tkTop});
    else
      tabs.append({i, {g.Width - g.TabSize - 1, from, g.Width, to}, tkRight});
  }
  return tabs;
}

int TabbedHit(const TContainerGeometry& g, int n, int x, int y, int current) {
  const bool vertical = g.Orientation == ooVertical;
  const int length = vertical ? g.Width : g.Height;
  const int pos = vertical ? x : y;
  const bool endHalf = vertical ? y < g.Height / 2 : x > g.Width / 2;
  if (n <= 0 || length <= 0) return current;
  auto part = [&](int first, int count) {
    // Positions beyond the ends count for the first or last tab. With 3 tabs on 90 pixels,
    // position 45 gives index 1. The count must be at least 1 for the clamp, hence the test of n -
    // h below.
    return first + std::clamp(int(std::floor(double(pos) * count / length)), 0, count - 1);
  };
  if (g.TabPosition == (kTabBegin | kTabEnd)) {
    const int h = n / 2 + n % 2;
    return endHalf ? part(0, h) : n - h > 0 ? part(h, n - h) : current;
  }
  if ((endHalf && g.TabPosition == kTabEnd) || (!endHalf && g.TabPosition == kTabBegin)) return part(0, n);
  return current;
}

int UntabbedHit(const TContainerGeometry& g, const QList<TChildSpan>& children, int x, int y, int current) {
  if (Has(g.TabPosition, tpBegin)) return current;
  const bool vertical = g.Orientation == ooVertical;
  const int length = vertical ? g.Width : g.Height;
  if (length <= 0) return current;
  const int pos = vertical ? x : y;
  // The same stretch as in UntabbedTabs. A span includes its start but not its end, so a press on
  // an edge two children share selects the later one.
  const double f = double(length + 3) / length;
  for (int i = 0; i < children.size(); ++i)
    if (RoundEven(f * children[i].Start) <= pos && pos < RoundEven(f * (children[i].Start + children[i].Extent)))
      return i;
  return current;
}
