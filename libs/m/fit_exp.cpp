// SPDX-License-Identifier: GPL-3.0-or-later
// Least-squares fit of an exponential through the logarithms of the values.
#include <cmath>

#include "elementwise.h"
#include "libkorvex-m.h"

extern "C" int32_t korvex_m_fit_exp_f64(const double* values, uint64_t count, double* amplitude, double* rate) {
  using namespace korvex::m;
  return guarded([&] {
    require_buffers(count, {values});
    // The sums are taken in index order in one pass; a value that is not
    // positive fails the call before anything is written. A NaN value passes
    // and makes both results NaN.
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (uint64_t i = 0; i < count; ++i) {
      if (values[i] <= 0) fail(kFailed);
      const double x = static_cast<double>(i);
      const double y = std::log(values[i]);
      sx += x;
      sy += y;
      sxy += x * y;
      sxx += x * x;
    }
    const double n = static_cast<double>(count);
    const double d = n * sxx - sx * sx;
    if (amplitude) *amplitude = std::exp((sxx * sy - sxy * sx) / d);
    if (rate) *rate = (sxy * n - sy * sx) / d;
  });
}
