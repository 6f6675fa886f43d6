/*
 * Stores cursor positions and announces only real changes; a vertical cursor's value is first
 * limited to 0 to 1.
 */
#include "graph/graph_cursors.h"

#include <QApplication>
#include <QClipboard>
#include <QWidget>

#include <algorithm>
#include <cmath>

void TCustomGraphCursor::SetPosition(double value) {
  // NaN never equals itself, so without the second test setting NaN repeatedly would notify each
  // time.
  const bool same = value == FPosition || (std::isnan(value) && std::isnan(FPosition));
  if (same) return;
  FPosition = value;
  if (OnPositionChanged) OnPositionChanged(this);
}

// Moving on from 1.2 to 1.5 notifies nobody, as both become 1.
void TGraphCursor::SetPosition(double value) { TCustomGraphCursor::SetPosition(std::clamp(value, 0.0, 1.0)); }
