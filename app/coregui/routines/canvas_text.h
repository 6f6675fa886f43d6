#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Measuring and drawing UTF-16 text on a painter, and sizing check boxes to their captions.

#include <QFont>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>

#include "objectmodel/routines/general_routines.h"

class QCheckBox;
class QPainter;

// N pixels at 96 pixels per inch, scaled to the screen's resolution (rounded).
int32_t ScalePixelsForDpi(int32_t N);
void AutoSizeCheckBox(QCheckBox* CheckBox);
// Sets the state without running the check box's click handlers.
// Interface of this area; no caller in the program yet.
void SetCheckedSilently(QCheckBox* CheckBox, bool Checked);

int32_t TextWidthInFont(const QString& Text, const QFont& Font);
// Measurements in the painter's font; 0 (a zero size) when the painter cannot measure.
int32_t CanvasTextWidthW(const QPainter& Canvas, const QString& Text);
int32_t CanvasTextHeightW(const QPainter& Canvas, const QString& Text);
QSize CanvasTextExtentW(const QPainter& Canvas, const QString& Text);
// Shortens the text one character at a time, ending it in up to three ".", until it fits Width.
// Interface of this area; no caller in the program yet.
QString TruncateToTextWidth(const QPainter& Canvas, const QString& Text, int32_t Width);
// Draws Text with the top left corner of its cell at X, Y.
void CanvasTextOutW(QPainter& Canvas, int32_t X, int32_t Y, const QString& Text);
// Interface of this area; no caller in the program yet.
void CanvasTextWidths(const QPainter& Canvas, const QStringList& Strings, QList<int32_t>& Widths, int32_t Margin);
// One width per column of the longest row: the widest text of the column plus twice Margin.
// Interface of this area; no caller in the program yet.
void CanvasColumnWidths(const QPainter& Canvas, const TWideStringDynArray2D& Table, QList<int32_t>& Widths,
                        int32_t Margin);

// The first installed of "Cascadia Mono", "Consolas", "Courier"; empty when none is.
QString GetMonospaceFontName();
