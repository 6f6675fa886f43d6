#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The enumerations of oscilloscope instruments and channels, their sets (bit n = ordinal n) and
// their type descriptions, which carry the display texts and orders (registered on first use).

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TMeasuringMode : uint8_t { mmStream, mmBlock };
enum TResolutionMode : uint8_t { rmFixed, rmAutoNative, rmAutoAll };
enum TCoupling : uint8_t { clDCV, clACV, clDCA, clACA, clOhm };
enum TClockSource : uint8_t { csExternal, csInternal, csExternalDifferential };
enum TClockOutput : uint8_t { coDisabled, coSample, coFixed };
enum TFixedBaseSetting : uint8_t { fbSampleFrequency, fbDataSize };
enum TInputType : uint8_t { itDifferential, itSingleEndedEarthlock };

using TResolutionModes = uint32_t;
using TCouplings = uint32_t;
using TClockSources = uint32_t;
using TClockOutputs = uint32_t;
using TFixedBaseSettings = uint32_t;
using TDataSize = int64_t;  // a sample count, 0 .. 2^63 - 1

PTypeInfo TypeInfoMeasuringMode();
PTypeInfo TypeInfoResolutionMode();
PTypeInfo TypeInfoCoupling();
PTypeInfo TypeInfoClockSource();
PTypeInfo TypeInfoClockOutput();
PTypeInfo TypeInfoInputType();
PTypeInfo TypeInfoResolutionModes();
PTypeInfo TypeInfoCouplings();
PTypeInfo TypeInfoClockSources();
PTypeInfo TypeInfoClockOutputs();
PTypeInfo TypeInfoFixedBaseSettings();
