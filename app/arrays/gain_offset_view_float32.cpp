// SPDX-License-Identifier: GPL-3.0-or-later
// The 32-bit float gain/offset views.
#include "arrays/gain_offset_view_templates.h"

ComPtr<IArrayNewT<float>> GainOffsetToFloat32(IArrayNew* AArray, float AGain, float AOffset) {
  // Type descriptors are compared by address. A null array skips the shortcut and makes the
  // builder raise EKXDInvalidData.
  if (AArray && AGain == 1 && AOffset == 0 && AArray->GetElementTypeInfo() == TypeInfoOf<float>())
    return TypedArray<float>(AArray);
  return BuildGainOffsetView<float>(AArray, AGain, AOffset, "Float32");
}
