// SPDX-License-Identifier: GPL-3.0-or-later
// The array templates for text elements.
#include "arrays/array_templates.h"
#include "arrays/text_array.h"

template class TCustomArrayNewT<TKxText>;
template class TArrayNew<TKxText>;
template class TArrayNewAccessor<TKxText>;
template class TArrayShift<TKxText>;
