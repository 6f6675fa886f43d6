/*
 * Walks the regions in insertion order and stops at the first hit, so the cost grows with their
 * count.
 */
#include "graph/region_list.h"

bool TRegionList::SearchRegion(int X, int Y, QVariant& ATag) const {
  for (const TRegionListItem& item : FRegions) {
    if (item.Region.contains(QPoint(X, Y))) {
      ATag = item.Tag;
      return true;
    }
  }
  ATag = QVariant();
  return false;
}
