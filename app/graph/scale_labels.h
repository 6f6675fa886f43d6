#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the grid's division positions get a label, and the number format a range needs.
// Positions are fractions of the visible window; b and c are where the full range starts and
// ends inside it, s the least distance between two labels.

#include <QList>

#include <cstdint>
#include <functional>

#include "graph/scale_types.h"

// Linear axis: the window ends (unless the grid follows angle steps) and the grid positions
// between them that lie more than s from the previous label.
QList<double> LinearLabelPositions(const QList<double>& grid, double b, double c, double s, bool scaleGrid);
// Logarithmic axis: decades first, then 2 and 5 and then every division as far as a decade is
// long enough for them; valueAt gives the value at a position.
QList<double> LogLabelPositions(const QList<double>& grid, double b, double c, double s,
                                const std::function<double(double)>& valueAt);

// The fixed/engineering switch of a new full range: a fixed format turns engineering when
// sigFigures digits cannot show the range, and back when they can; beforeDot follows.
void AdaptNumberFormat(double minVal, double maxVal, uint8_t sigFigures, TTextFormat& format, uint8_t& beforeDot);

// Decimals of an angle step: a step of 22.5 needs 1, one of 45 none.
int32_t AngleStepDecimals(double step);
