#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The shared vocabulary of the signal graph: the software generator's signal shapes, the data
// collector's options, and the function generator's modes, signal types and burst modes with
// their conversions to and from the hardware library's bit masks. The type descriptions carry
// the display texts and display order, registered on first use of any of them.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TSignalTypeSoft : uint8_t { ssSine, ssTriangle, ssBlock, ssNoise };
enum TDataCollectorFillMode : uint8_t { fmLeftToRight, fmRightToLeft };
enum TDataCollectorFullOption : uint8_t { foContinue, foStop, foFlush, foSaveAndFlush, foOverwrite, foGrow };
using TDataCollectorFullOptions = uint8_t;  // bit n: option n is offered
enum TGeneratorMode : uint8_t { gmSignalFrequency, gmSampleFrequency };
enum TGeneratorSignalType : uint8_t { gstSine, gstTriangle, gstSquare, gstDC, gstNoise, gstArbitrary, gstPulse };
enum TBurstMode : uint8_t {
  bmDisabled,
  bmCount,
  bmGatedPeriods,
  bmGated,
  bmGatedPeriodStart,
  bmGatedPeriodFinish,
  bmGatedRun,
  bmGatedRunOutput,
  bmSampleCount,
  bmSampleCountOutput,
};
// Window functions of the spectrum blocks; blocks store them as 32-bit values.
enum TWindowType : uint8_t {
  wtRectangle,
  wtHanning,
  wtHamming,
  wtBartlett,
  wtParzen,
  wtWelch,
  wtBlackman,
  wtBlackmanHarris,
  wtFlatTop,
  wtNuttall,
  wtBlackmanNuttall,
  wtGaussian,
};
// Presets of the logarithm block: base, gain, offset and unit of the usual decibel scales.
enum TIOLogPreset : uint8_t {
  IOLogPreset_None,
  IOLogPreset_dB_from_Vrms,
  IOLogPreset_dBV_from_Vpeak,
  IOLogPreset_dBu_from_Vpeak,
  IOLogPreset_dBmV_from_Vpeak,
  IOLogPreset_dBuV_from_Vpeak,
  IOLogPreset_dBuVdivmAt10m_from_Vpeak,
  IOLogPreset_dBm_from_Vpeak,
  IOLogPreset_dB_from_Power,
};

PTypeInfo TypeInfoSignalTypeSoft();
PTypeInfo TypeInfoDataCollectorFillMode();
PTypeInfo TypeInfoDataCollectorFullOption();
PTypeInfo TypeInfoGeneratorMode();
PTypeInfo TypeInfoGeneratorSignalType();
PTypeInfo TypeInfoBurstMode();

// The hardware library's masks hold bit n for ordinal n. The index of the lowest set bit, -1 for
// an empty mask.
// Interface of this area; no caller in the program yet.
int32_t GeneratorSignalTypeIndex(uint64_t mask);
// Interface of this area; no caller in the program yet.
int32_t GeneratorModeIndex(uint64_t mask);
int32_t GeneratorBurstModeIndex(uint64_t mask);
// 1 shl (n and 63).
uint64_t GeneratorSetBit(uint32_t n);
