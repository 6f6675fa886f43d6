#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Column-width tracking that keeps the total width of a header's columns constant while the user
// drags a border: the dragged column takes or gives width to its neighbours within their limits.

#include <span>
#include <vector>

class QHeaderView;

struct TTrackedColumn {
  int nWidth = 0;
  int nMinWidth = 0;
  int nMaxWidth = 0;
  bool bVisible = true;
  bool bResizable = true;
};

struct TColumnsWidthTracking {
  std::vector<int> widths;  // per column, in the order given
  int nTrackPointX = 0;
  bool bAllowed = false;  // true: the header resizes the column itself, widths is left empty
};

// columns in display order, nColumn the dragged one's position in it; the track point and the
// mouse X are in one coordinate system, the wanted width of the column being nMouseX - nTrackPointX.
TColumnsWidthTracking KeepColumnsWidthTracking(std::span<const TTrackedColumn> columns, int nColumn, int nTrackPointX,
                                               int nMouseX, bool bAutoResize);

// Routes a border drag of an interactive header through KeepColumnsWidthTracking while the header
// stretches its last section (its automatic resizing); otherwise the header resizes as usual.
// Owned by the header.
void InstallKeepColumnsWidthTracking(QHeaderView* AHeader);
