#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The EMI block's toolbar pictures, drawn by the strip tool into their own image set.

class QPainter;
class QRectF;

// Images of the set; indices without a picture stay transparent.
inline constexpr int kEMIToolbarImageCount = 133;

// Draws picture Index into the square Cell.
void DrawEMIToolbarPicture(QPainter& p, int Index, const QRectF& Cell);
