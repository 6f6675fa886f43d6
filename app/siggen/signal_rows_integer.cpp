// SPDX-License-Identifier: GPL-3.0-or-later
// The integer-output rows of the kernel table.
#include "siggen/signal_rows.h"

namespace {

template <class In>
TSignalKernel IntegerRowsOf(TKXVarType outputType) {
  switch (outputType) {
    case vtUInt8: return &DoGenerate_I<In, uint8_t>;
    case vtUInt16: return &DoGenerate_I<In, uint16_t>;
    case vtUInt32: return &DoGenerate_I<In, uint32_t>;
    case vtInt8: return &DoGenerate_I<In, int8_t>;
    case vtInt16: return &DoGenerate_I<In, int16_t>;
    case vtInt32: return &DoGenerate_I<In, int32_t>;
    case vtInt64: return &DoGenerate_I<In, int64_t>;
    // vtUInt64 ends here although it is accepted as a modulation type: the largest uint64_t does
    // not fit the int64_t limits of an output column. SignalKernelFor turns this null into
    // EKXDUnsupportedOutputDataType.
    default: return nullptr;
  }
}

}  // namespace

// Null can mean a bad input type or a bad output type. SignalKernelFor tells them apart by asking
// first with vtFloat64, which has rows.
TSignalKernel IntegerRowFor(TKXVarType inputType, TKXVarType outputType) {
  return RowForModulationType(inputType, [outputType](auto in) { return IntegerRowsOf<decltype(in)>(outputType); });
}
