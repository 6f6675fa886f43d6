/*
 * Works out new column widths for a border drag so that the sum of all widths stays the same. The
 * columns that take part are split into those after the border and those from the dragged column
 * back to the first. One group shrinks and the other grows by the same amount, which is first cut
 * to the growing group's room. The track point is then moved to match the result.
 */
#include "coregui/uibase/columns_width_tracking.h"

#include <algorithm>

namespace {

bool TakesPart(const TTrackedColumn& c) { return c.bVisible && c.bResizable; }

// The columns that follow nColumn and those that lead up to it, each walked from nColumn outwards.
struct TTrackingGroups {
  std::vector<int> following;
  std::vector<int> leading;
};

TTrackingGroups GroupsAround(std::span<const TTrackedColumn> columns, int nColumn) {
  TTrackingGroups groups;
  for (int i = nColumn + 1; i < int(columns.size()); ++i)
    if (TakesPart(columns[i])) groups.following.push_back(i);
  // Starts at the dragged column itself, so it changes first and its left neighbours only take
  // what it cannot.
  for (int i = nColumn; i >= 0; --i)
    if (TakesPart(columns[i])) groups.leading.push_back(i);
  return groups;
}

int GrowthRoom(const std::vector<int>& group, std::span<const TTrackedColumn> columns, const std::vector<int>& widths) {
  int room = 0;
  for (int i : group) room += std::max(0, columns[i].nMaxWidth - widths[i]);
  return room;
}

// Shrinks (nAmount > 0) or grows (nAmount < 0) the group's columns in order within their limits;
// returns the amount actually moved, with the sign of nAmount.
int ResizeInTurn(const std::vector<int>& group, std::span<const TTrackedColumn> columns, std::vector<int>& widths,
                 int nAmount) {
  int left = nAmount < 0 ? -nAmount : nAmount;
  for (int i : group) {
    if (left <= 0) break;
    // The max with 0 makes a column already outside its limit contribute nothing instead of moving
    // the wrong way.
    const int step = nAmount > 0 ? std::min(left, std::max(0, widths[i] - columns[i].nMinWidth))
                                 : std::min(left, std::max(0, columns[i].nMaxWidth - widths[i]));
    widths[i] += nAmount > 0 ? -step : step;
    left -= step;
  }
  const int moved = (nAmount < 0 ? -nAmount : nAmount) - left;
  return nAmount < 0 ? -moved : moved;
}

}  // namespace

TColumnsWidthTracking KeepColumnsWidthTracking(std::span<const TTrackedColumn> columns, int nColumn, int nTrackPointX,
                                               int nMouseX, bool bAutoResize) {
  TColumnsWidthTracking result;
  result.nTrackPointX = nTrackPointX;
  if (!bAutoResize || nColumn < 0 || nColumn >= int(columns.size())) {
    // Without automatic resizing the header does the work; a position out of range is refused,
    // also with empty widths.
    result.bAllowed = !bAutoResize;
    return result;
  }
  for (const TTrackedColumn& c : columns) result.widths.push_back(c.nWidth);
  const TTrackingGroups groups = GroupsAround(columns, nColumn);
  const int nOldWidth = columns[nColumn].nWidth;
  int delta = nMouseX - nOldWidth - nTrackPointX;
  std::vector<int>& widths = result.widths;
  if (delta <= 0) {
    const int d = -delta;
    // What the following columns cannot absorb is dropped before anything shrinks, otherwise the
    // total would fall.
    const int excess = std::max(0, d - GrowthRoom(groups.following, columns, widths));
    const int shrunk = ResizeInTurn(groups.leading, columns, widths, d - excess);
    delta = -shrunk;
    ResizeInTurn(groups.following, columns, widths, -shrunk);
  } else {
    delta -= std::max(0, delta - GrowthRoom(groups.leading, columns, widths));
    delta = ResizeInTurn(groups.following, columns, widths, delta);
    ResizeInTurn(groups.leading, columns, widths, -delta);
  }
  // Corrects for the left edge moving when earlier columns changed too. Dragged width 100 with
  // minimum 80, moved by -30: it ends at 80, a left neighbour gives the other 10, and the track
  // point moves by 100 - 30 - 80 = -10. The same mouse position then asks for 80 again, so nothing
  // drifts.
  result.nTrackPointX += nOldWidth + delta - widths[nColumn];
  return result;
}
