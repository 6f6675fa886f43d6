#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The sample-by-sample step of the classic blocks: the output buffer takes f of each source
// sample over the length both have; the rest of the buffer keeps what it held.

#include "processing/selfcomputing/classic_block.h"

#include <algorithm>

template <class F>
void MapSourceSamples(TOutputBuffer& buffer, ISource* source, F f) {
  const int64_t n = std::min(buffer.Size(), source->GetDataSize());
  const auto* x = static_cast<const double*>(SourceDataPointer(source));
  if (n <= 0 || !x) return;
  double* y = buffer.Data().data();
  for (int64_t i = 0; i < n; ++i) y[i] = f(x[i]);
}
