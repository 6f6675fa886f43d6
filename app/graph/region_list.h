#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Screen regions with a tag each (a hint text or an object under the region), found again by a
// point: the graph fills the list while it draws and searches it on mouse moves.

#include <QRegion>
#include <QVariant>
#include <vector>

class TRegionList {
 public:
  void Clear() { FRegions.clear(); }
  void AddRegion(const QRegion& ARegion, const QVariant& ATag) { FRegions.push_back({ARegion, ATag}); }
  // The tag of the first region added that contains the point; false and an empty tag when none.
  bool SearchRegion(int X, int Y, QVariant& ATag) const;
  int Count() const { return int(FRegions.size()); }

 private:
  struct TRegionListItem {
    QRegion Region;
    QVariant Tag;
  };
  std::vector<TRegionListItem> FRegions;
};
