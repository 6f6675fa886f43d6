#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Stepping values along "nice" series (1-2-5 and callers' mantissa tables), powers of two and
// multiples, and widening ranges to nice limits. The decade of a value is kept in single
// precision, so 0.3 stepped down gives 2 · 0.1f, not exactly 0.2.

#include <QList>

#include <cfloat>
#include <cstdint>
#include <vector>

// A caller's mantissa table: ascending, the first entry below 1, the last the first real entry
// times 10 (or more).
using TSeriesTable = QList<double>;

// Zero and non-finite values have no decade: the stepping routines give them back unchanged.
double Step125(double x, bool up, double min = -DBL_MAX, double max = DBL_MAX);
double StepSeries(double x, bool up, const TSeriesTable& table, double min = -DBL_MAX, double max = DBL_MAX);
double RoundTo125(double x, double min = -DBL_MAX, double max = DBL_MAX);
double RoundToSeries(double x, const TSeriesTable& table, double min = -DBL_MAX, double max = DBL_MAX);
double Ceil125(double x);
void Range125(double min, double max, double& newMin, double& newMax);
// Interface of this area; no caller in the program yet.
QList<double> Series125Between(double a, double b);
// The 1-2-5 values from low, rounded up onto the sequence, to high inclusive, each the Step125
// successor of the one before; none for a low that is not positive and finite.
std::vector<double> Values125(double low, double high);
// Widens [min, max] to a span from the nice-span table and an upper limit on an eighth of it.
void NiceRange(double& min, double& max);

int64_t StepInteger(int64_t value, bool up);
uint64_t StepPowerOfTwo(uint64_t value, bool up);
// The next multiple of step strictly above or below value; a value within tolerance of a
// multiple counts as that multiple. A zero step raises EDivByZero (integers) or EZeroDivide.
int64_t StepToMultiple(int64_t value, int64_t step, bool up, int64_t tolerance);
double StepToMultiple(double value, double step, bool up, double tolerance);

// The first value of the ascending table above x's mantissa, times x's decade: the mantissa
// 10^frac(log10 x) is rounded to two decimals first (0.999 stays below 1, 1.998 counts as 2).
// A mantissa at or beyond the table's last value takes the first value of the next decade.
// Zero and non-finite values come back unchanged.
double SnapToValueSet(double x, const TSeriesTable& table);
