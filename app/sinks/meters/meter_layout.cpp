/*
 * Computes natural heights first and falls back to scaled minimum heights only when the natural
 * ones do not stay below the available height.
 */
#include "sinks/meters/meter_layout.h"

std::vector<int32_t> LayoutColumnHeights(int32_t columnWidth, int32_t available, const std::vector<QSize>& minSizes) {
  std::vector<int32_t> natural;
  int64_t sumMin = 0, sumNatural = 0;
  for (const QSize& s : minSizes) {
    const int32_t n = s.width() > 0 ? FloorToInt(double(columnWidth) / s.width() * s.height()) : 0;
    natural.push_back(n);
    sumMin += s.height();
    sumNatural += n;
  }
  if (sumNatural <= 0) return {};
  if (sumNatural < available) return natural;
  const float f = sumMin > 0 ? float(double(available) / double(sumMin)) : 0.0f;
  std::vector<int32_t> heights(minSizes.size());
  std::vector<bool> growable(minSizes.size(), false);
  int64_t spare = 0;
  int32_t growableCount = 0;
  for (size_t i = 0; i < minSizes.size(); ++i) {
    const int32_t s = FloorToInt(double(minSizes[i].height()) * double(f));
    // Width 200, available 240, minimum sizes 100x50 and 50x50: natural heights are 100 and 200, f
    // is 2.4 and both shares are 120. The first is capped at 100, and its spare 20 raises the
    // second to 140.
    if (s > natural[i]) {
      heights[i] = natural[i];
      spare += s - natural[i];
    } else {
      heights[i] = s;
      growable[i] = true;
      ++growableCount;
    }
  }
  if (spare != 0 && growableCount > 0) {
    const int32_t extra = int32_t(spare / growableCount);
    for (size_t i = 0; i < heights.size(); ++i)
      if (growable[i]) heights[i] += extra;
  }
  return heights;
}
