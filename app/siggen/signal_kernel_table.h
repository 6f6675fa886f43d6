#pragma once
// The kernel table of the raw signal generator: one row per pair of modulation element type and
// output element type.

#include "arrays/element_types.h"
#include "siggen/signal_generator_types.h"

// The row for modulation values of inputType and output elements of outputType. Raises
// EKXDUnsupportedOutputDataType for an output type outside the table and
// EKXDUnsupportedInputDataType for a modulation type outside it, before anything is generated.
TSignalKernel SignalKernelFor(TKXVarType inputType, TKXVarType outputType);
