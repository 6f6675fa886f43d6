#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Gain/offset views: raw instrument samples read as physical values, item i = raw item i *
// gain + offset as a 32-bit or 64-bit float, without copying the raw array. Their explicit copy
// is filled in one pass by the math library's kernels. Code that works on raw samples reaches
// the raw array, gain and offset through IArrayNewGainOffset.

#include "arrays/view_interfaces.h"

// A 32-bit float view over an array of a number or index element type, or the array itself
// when it holds 32-bit floats and the gain is 1 and the offset 0. Raises Exception "Cannot
// convert %s to Float32." for every other element type.
ComPtr<IArrayNewT<float>> GainOffsetToFloat32(IArrayNew* AArray, float AGain, float AOffset);
// The same with 64-bit floats; the shortcut serves arrays of 64-bit floats.
ComPtr<IArrayNewT<double>> GainOffsetToFloat64(IArrayNew* AArray, double AGain, double AOffset);

// Scales AArray: AArray itself for gain 1 and offset 0, else a view whose precision follows the
// element type (32-bit floats for 32-bit floats and integers of up to 16 bits). With AFold a
// gain/offset view over a plain number array is replaced by one view over its raw array with
// the scalings combined (or by the raw array itself when they cancel out).
ComPtr<IArrayNew> ApplyGainOffset(IArrayNew* AArray, double AGain, double AOffset, bool AFold);
