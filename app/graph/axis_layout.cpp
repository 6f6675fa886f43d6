/*
 * Splits the plot height into bands, from the top down, for a layout and a number of scales, and
 * names the layouts for traces. Results depend on the arguments alone.
 */
#include "graph/axis_layout.h"

#include <algorithm>
#include <cmath>

TBoundsArray AxisLayoutBounds(TAxisLayout layout, int32_t n) {
  TBoundsArray bounds;
  if (layout == alOff || n <= 0) return bounds;
  if (layout == alOneToOne) return TBoundsArray(n, TBounds{0, 1});
  const bool overlap = layout == alAutomaticOverlap || layout == alOneToNOverlap || layout == alOneToMOverlap;
  // s is the plot height counted in bands. Overlapping neighbours share half a band, so 3 scales
  // need (3 + 1) / 2 = 2.
  double s = overlap ? (n + 1) / 2.0 : n;
  // log2 is exact on powers of two, where a quotient of logarithms may round up a whole band.
  if (layout != alOneToN && layout != alOneToNOverlap) s = std::exp2(std::ceil(std::log2(s)));
  int32_t d = 0, e = 0;
  // Bands left over by the rounding double the height of the first d scales: n = 3 gives s = 4, d
  // = 1 and the bounds (-1, 1), (-1, 3), (0, 4).
  if (layout == alAutomatic) d = int32_t(std::nearbyint(s)) - n;
  if (layout == alAutomaticOverlap) {
    d = std::max(0, int32_t(std::nearbyint(2 * s)) - n - 2);
    if (d == 0) e = n % 4 == 2 ? 2 : 0;
  }
  const double step = overlap ? 0.5 : 1;
  bounds.reserve(n);
  for (int32_t k = 0; k < e && k < n; ++k) bounds.append({k + 1 - s, double(k + 1)});
  for (int32_t k = 0; k < d && k < n; ++k) {
    const double c = step * k + 1;
    bounds.append({c - s / 2, c});
  }
  const int32_t b = e / 2 + d + (overlap && d > 0 ? 1 : 0);
  for (int32_t k = std::max(d, e); k < n; ++k) {
    const double c = step * (b + k) + 1;
    bounds.append({c - s, c});
  }
  return bounds;
}

const char* AxisLayoutTraceName(TAxisLayout layout) {
  static constexpr const char* kNames[kAxisLayoutCount] = {"Off",    "OneToOne",      "Automatic", "AutomaticOverlap",
                                                           "OneToN", "OneToNOverlap", "OneToM",    "OneToMOverlap"};
  return layout < kAxisLayoutCount ? kNames[layout] : "";
}
