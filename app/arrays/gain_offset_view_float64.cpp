// SPDX-License-Identifier: GPL-3.0-or-later
// The 64-bit float gain/offset views.
#include "arrays/gain_offset_view_templates.h"

ComPtr<IArrayNewT<double>> GainOffsetToFloat64(IArrayNew* AArray, double AGain, double AOffset) {
  // Only an array of doubles is returned as it is; a Float32 array with gain 1 still gets a
  // widening view.
  if (AArray && AGain == 1 && AOffset == 0 && AArray->GetElementTypeInfo() == TypeInfoOf<double>())
    return TypedArray<double>(AArray);
  return BuildGainOffsetView<double>(AArray, AGain, AOffset, "Float64");
}
