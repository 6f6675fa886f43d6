#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Straightforward loops that the array kernels are measured against.

#include <cstdint>

template <class S, class D>
void ScalePlain(const S* src, D* dst, int64_t n, double gain, double offset);
// Round to nearest, ties to even, into the low-order bytes of D.
template <class S, class D>
void ScaleRoundPlain(const S* src, D* dst, int64_t n, double gain, double offset);
