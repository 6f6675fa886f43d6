#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Explicit arrays and shifted views of texts; instantiated apart from the other element types.

#include "arrays/array_shift.h"
#include "arrays/explicit_array.h"
#include "arrays/text_element.h"

extern template class TCustomArrayNewT<TKxText>;
extern template class TArrayNew<TKxText>;
extern template class TArrayNewAccessor<TKxText>;
extern template class TArrayShift<TKxText>;
