#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The generator's burst mode pictures, drawn by the strip tool into their own image set: each
// shows the output in one colour above the gate or trigger line that starts and stops it.

class QPainter;
class QRectF;

inline constexpr int kBurstModeImageCount = 10;

// Draws picture Index into Cell, three times as wide as high.
void DrawBurstModePicture(QPainter& p, int Index, const QRectF& Cell);
