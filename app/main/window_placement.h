#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's placement given with "MWS": "FULL" for the screen's work area, "width,height"
// centred in the work area, or "left,top,width,height". A value is a number of pixels or a
// number directly followed by "%" of the work area's width (left, width) or height (top,
// height). The result is kept on the desktop with at least 300 x 200 pixels.

#include <QRect>
#include <QString>

class QWidget;

// The bounds the specification gives for a window now at current; false (and bounds unchanged)
// when a value does not parse.
bool PlacementBounds(const QString& spec, const QRect& workArea, const QRect& desktop, QRect& bounds);

// Applies the specification to the window's screen; a specification that does not parse
// changes nothing.
void SetWindowPlacement(QWidget& window, const QString& spec);
