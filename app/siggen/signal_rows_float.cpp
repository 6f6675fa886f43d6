// SPDX-License-Identifier: GPL-3.0-or-later
// The float-output rows of the kernel table.
#include "siggen/signal_rows.h"

namespace {

// Holds the two float rows of one input type; the input type is fixed when compiled, the output
// type is chosen at run time.
template <class In>
TSignalKernel FloatRowsOf(TKXVarType outputType) {
  switch (outputType) {
    case vtFloat32: return &DoGenerate_F<In, float>;
    case vtFloat64: return &DoGenerate_F<In, double>;
    default: return nullptr;
  }
}

}  // namespace

TSignalKernel FloatRowFor(TKXVarType inputType, TKXVarType outputType) {
  // The value passed in serves only to carry its type: decltype(in) selects the instance, and the
  // captured outputType then selects the row within it.
  return RowForModulationType(inputType, [outputType](auto in) { return FloatRowsOf<decltype(in)>(outputType); });
}
