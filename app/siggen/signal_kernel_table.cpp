#include "siggen/signal_kernel_table.h"

#include "arrays/data_exceptions.h"
#include "siggen/signal_rows.h"

TSignalKernel SignalKernelFor(TKXVarType inputType, TKXVarType outputType) {
  const bool isFloat = outputType == vtFloat32 || outputType == vtFloat64;
  // Every input type has the same columns, so any one of them tells whether the output has one.
  if (!isFloat && IntegerRowFor(vtFloat64, outputType) == nullptr)
    throw EKXDUnsupportedOutputDataType(outputType, nullptr);
  TSignalKernel row = isFloat ? FloatRowFor(inputType, outputType) : IntegerRowFor(inputType, outputType);
  if (!row) throw EKXDUnsupportedInputDataType(inputType, nullptr);
  return row;
}

bool IsSignalModulationType(TKXVarType inputType) { return FloatRowFor(inputType, vtFloat64) != nullptr; }
