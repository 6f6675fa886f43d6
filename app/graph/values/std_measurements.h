#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabulary of the standard measurements: captions, the codes under which files store them,
// their icons, the domains they make sense in, and which partial results each one needs.

#include "core/objects/shared_records.h"

#include <QString>

#include <array>
#include <cstdint>

inline constexpr TStdMeasurements kAllStdMeasurements = (uint64_t{1} << kStdMeasurementCount) - 1;
// What the vertical cursors give (smLeft, smRight, smRightMinLeft, smSlope) and what the
// horizontal ones give (smTop, smBottom, smTopMinBottom).
inline constexpr TStdMeasurements kCursorStdMeasurements =
    SetOf(smLeft) | SetOf(smRight) | SetOf(smRightMinLeft) | SetOf(smSlope);
inline constexpr TStdMeasurements kLevelStdMeasurements = SetOf(smTop) | SetOf(smBottom) | SetOf(smTopMinBottom);

// Which samples a table measures when it does not measure between cursors.
enum TMeasurementDataRange : uint8_t { mdrAllSamples, mdrPostSamplesOnly, mdrPreSamplesOnly };

QString StdMeasurementCaption(TStdMeasurement value);
// Codes follow the older order of the measurements; ordinals beyond the last give the code of
// smMean, and codes outside 0..32 read back as smMean.
int32_t StdMeasurementToStoredCode(int32_t ordinal);
TStdMeasurement StdMeasurementFromStoredCode(int32_t code);
int32_t StdMeasurementImageIndex(TStdMeasurement value);

extern const std::array<TStdMeasurements, 3> StdMeasurementsOfDomain;
// Per measurement: its own bit and the bits of the partial results it needs. smMax and smMin
// carry each other's bit; either selects the extremes.
extern const std::array<uint64_t, kStdMeasurementCount> StdMeasurementPrerequisites;
