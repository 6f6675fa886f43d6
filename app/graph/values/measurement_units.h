#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The unit and the expected value range of a standard measurement of a source.

#include "core/objects/shared_records.h"

#include <QString>

#include <cstdint>

// The facts of a source that units and ranges depend on.
struct TMeasuredSourceFacts {
  QString unit;
  bool logarithmic = false;  // decibel data
  double sampleFrequency = 0, minVal = 0, maxVal = 0;
  int64_t dataSize = 0;
};

// The internal unit text; a negative measurement number (a row without standard measurement)
// has the unknown unit "?".
QString GetMeasurementUnit(int32_t measurement, const TMeasuredSourceFacts& source);
TBounds GetMeasurementBounds(TStdMeasurement m, const TMeasuredSourceFacts& source, double dbmRefResistance);
// The dBm unit text.
QString UnitDBm();
