#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The geometry of a scale container: the spaces its scales keep, where their tabs lie, and which
// scale a press selects. Rectangles name the first pixel beyond their right and bottom edges.

#include <QList>

#include "core/objects/shared_records.h"
#include "objectmodel/routines/rect_routines.h"

enum TTabKind : uint8_t { tkTop, tkBottom, tkLeft, tkRight };

struct TScaleTab {
  int Index = 0;
  TRect R;
  TTabKind Kind = tkTop;
  friend bool operator==(const TScaleTab&, const TScaleTab&) = default;
};

// A child's start and extent along the container (Left and Width, or Top and Height).
struct TChildSpan {
  int Start = 0;
  int Extent = 0;
};

inline constexpr TTabPosSet kTabNone = SetOf(tpNone), kTabBegin = SetOf(tpBegin), kTabEnd = SetOf(tpEnd);

struct TContainerGeometry {
  TObjectOrientation Orientation = ooVertical;
  TTabPosSet TabPosition = kTabEnd;
  int Width = 30;
  int Height = 15;
  int TabSize = 15;
};

// The begin and end spaces a scale keeps so that it lines up with the plot area.
void ScaleSpaces(const TContainerGeometry& g, int beginSpace, int endSpace, int& b, int& e);
// The area inside the tab strips and the frame in which the scales stack.
TRect ContainerClientArea(const TContainerGeometry& g);
// Tabbed: the rows of tabs for n scales; the selected tab is drawn enlarged.
QList<TScaleTab> TabbedTabs(const TContainerGeometry& g, int n, int selected, int c2);
// Side by side: one tab per child over its span, stretched to the container's length.
QList<TScaleTab> UntabbedTabs(const TContainerGeometry& g, const QList<TChildSpan>& children);
// The scale a left press at (x, y) selects, or current when it hits no tab.
int TabbedHit(const TContainerGeometry& g, int n, int x, int y, int current);
int UntabbedHit(const TContainerGeometry& g, const QList<TChildSpan>& children, int x, int y, int current);
