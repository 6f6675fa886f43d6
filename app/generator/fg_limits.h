#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// What a generator model can do: its capability record (an INI text with the section
// "Generator"), parsed into limits, and the native support masks that follow from them.
// Frequencies are hertz * 2^24, voltages volts * 2^32; per-mode arrays are indexed by
// TGeneratorMode.

#include "signals/signal_enums.h"

#include <QString>

#include <array>
#include <cstdint>

class TMemIniFile;

enum TGeneratorType : uint8_t { gtNone, gtQV3, gtZRM5000, gtPellorin3, gtQV805, gtM8834, gtQV5, gtRZ5 };

// The built-in model named in the path: of the models whose short name occurs in it, the one
// sharing the longest leading part with the path (the first on a tie); gtNone when none shares
// a single leading character.
TGeneratorType GeneratorTypeOfPath(const QString& path);
// The model's row in the product table, and its built-in record (empty for gtNone).
int32_t GeneratorTypeScopeType(TGeneratorType type);
QString GeneratorTypeRecord(TGeneratorType type);

struct TGeneratorLimits {
  uint32_t Modes = 0;
  std::array<uint32_t, 7> arModes{};
  int64_t nBurstCountMax = 0;
  int64_t nBurstSampleCountMax = 0;
  int64_t nBurstModesNative = 0;
  uint32_t dwSignalTypes = 0;
  std::array<int64_t, 2> narFrequencyMin{}, narFrequencyMax{};
  int64_t nSignalFrequencyPulseMax = 0;
  bool bIndependentAmplitudeAndOffset = false;
  int64_t nAmplitudeMin = 0, nAmplitudeMax = 0, nOffsetMin = 0, nOffsetMax = 0;
  double dWidthMin = 0;
  std::array<int64_t, 2> narDataSizeMin{}, narDataSizeMax{};
  std::array<bool, 2> barIsDataSizePowerOfTwo{}, barIsDataSizeMultipleOfFour{};
  std::array<int64_t, 2> narDataSizeLimitsStart{};
  int64_t nResolution = 0;
  bool bHasPhase = false, bHasEdgeTime = false;
  double dEdgeTimeMin = 0;
  bool bHasOutputInvert = false;
};

// Malformed numbers raise the evaluator's error, naming the text; unknown list names are ignored.
TGeneratorLimits ReadGeneratorLimits(const TMemIniFile& ini);

struct TGeneratorNativeMasks {
  uint64_t readable = 0, writable = 0;
};
TGeneratorNativeMasks GeneratorNativeMasks(const TGeneratorLimits& limits);

// Mask to ";"-joined names in bit order, as the record writes them.
QString GeneratorModesText(uint64_t mask);
QString GeneratorBurstModesText(uint64_t mask);
QString GeneratorSignalTypesText(uint64_t mask);

// The data size clipped to the mode's limits and its power-of-two and multiple-of-four rules
// (sizes up to the rules' start are exempt); true when n changed.
bool VerifyGeneratorDataSize(const TGeneratorLimits& limits, int64_t& n, TGeneratorMode mode);
// Samples of one period of a standard signal at the symmetry (0..1), passed through the data
// size rules of the mode.
int64_t StandardGeneratorDataSize(const TGeneratorLimits& limits, TGeneratorSignalType type, TGeneratorMode mode,
                                  int64_t resolution, double symmetry);

// The burst modes offered now: the model's, less those the signal type or the mode rules out.
uint64_t AvailableBurstModes(const TGeneratorLimits& limits, TGeneratorSignalType type, TGeneratorMode mode);
