#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The array templates are instantiated once per host type, one group of host types per file so
// that the groups compile in parallel.
#include "arrays/array_templates.h"

#define KX_INSTANTIATE_ARRAY(T, ...)   \
  template class TCustomArrayNewT<T>;  \
  template class TArrayNew<T>;         \
  template class TArrayNewAccessor<T>; \
  template class TArrayShift<T>;
