#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The phase of one periodic signal against another from their rising crossings of a level: the
// crossing times interpolated between samples, the mean period of each signal, and the mean
// delay of B after A as a fraction of A's period.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The times at which the signal, after having been below ALevel - AHysteresis, reaches ALevel,
// each interpolated linearly between the samples around it. AFirstTime is the time of sample 0.
// Raises Exception with the math library's status text.
std::vector<double> RisingCrossingTimes(const double* ASamples, uint64_t ACount, double ALevel, double AHysteresis,
                                        double AFirstTime, double ASampleFrequency);
// The mean distance of consecutive crossings; 0 without a positive one.
double CrossingPeriod(const std::vector<double>& ACrossings);
// The mean of B - A over pairs of crossings, from the pair within half of APeriodA of each other
// on, over APeriodA; none when either list runs out before a pair.
std::optional<double> MeanDelayFraction(const std::vector<double>& A, const std::vector<double>& B, double APeriodA);
// The fraction of a period in the phase unit: degree, "rad", "π rad" or, for the empty unit,
// its cosine; another unit keeps the fraction.
double PhaseInUnit(double AFraction, const QString& AUnit);
