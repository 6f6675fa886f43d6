#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// How a correlation is computed and normalised.

#include "objectmodel/items/type_info.h"

#include <cstdint>

enum TCorrelationAlgorithm : uint8_t { caAuto = 0, caDirect = 1, caFFT = 2 };
enum TCorrelationNormalization : uint8_t { cnNone = 0, cnBiased = 1, cnUnbiased = 2 };

PTypeInfo TypeInfoCorrelationAlgorithm();
PTypeInfo TypeInfoCorrelationNormalization();
