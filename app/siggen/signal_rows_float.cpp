// The float-output rows of the kernel table.
#include "siggen/signal_rows.h"

namespace {

template <class In>
TSignalKernel RowsOf(TKXVarType outputType) {
  switch (outputType) {
    case vtFloat32: return &DoGenerate_F<In, float>;
    case vtFloat64: return &DoGenerate_F<In, double>;
    default: return nullptr;
  }
}

}  // namespace

TSignalKernel FloatRowFor(TKXVarType inputType, TKXVarType outputType) {
  switch (inputType) {
    case vtInt16: return RowsOf<int16_t>(outputType);
    case vtInt32: return RowsOf<int32_t>(outputType);
    case vtInt64: return RowsOf<int64_t>(outputType);
    case vtFloat32: return RowsOf<float>(outputType);
    case vtFloat64: return RowsOf<double>(outputType);
    default: return nullptr;
  }
}
