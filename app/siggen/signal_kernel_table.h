#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel table of the raw signal generator: one row per pair of modulation element type and
// output element type.

#include "arrays/element_types.h"
#include "siggen/signal_generator_types.h"

// The row for modulation values of inputType and output elements of outputType; vtUndefined stands
// for blocks without modulation values. Raises EKXDUnsupportedOutputDataType for an output type
// outside the table and EKXDUnsupportedInputDataType for a modulation type outside it, before
// anything is generated.
TSignalKernel SignalKernelFor(TKXVarType inputType, TKXVarType outputType);

// Whether the table has rows for modulation values of this element type.
bool IsSignalModulationType(TKXVarType inputType);
