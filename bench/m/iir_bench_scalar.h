// SPDX-License-Identifier: GPL-3.0-or-later
// The scalar peer of the IIR filtering benchmark, built without auto-vectorisation.
#pragma once

#include <cstdint>

// sections: six coefficients each (b0 b1 b2 a0 a1 a2); delay: two values each.
template <class T>
void scalar_sos_cascade(const T* input, T* output, uint64_t count, const T* sections, uint64_t section_count, T* delay);
