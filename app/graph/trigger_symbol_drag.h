#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Dragging the lines of a trigger symbol, apart from the widget: which values a press takes
// along, and what they become when the pointer has moved by d (a fraction of the channel range).
// A hysteresis never shrinks below 0.001 or changes its sign: pushed further it pushes its
// level along.

#include "graph/trigger_symbol_shape.h"

#include <functional>
#include <vector>

// Position of along-coordinate c of a symbol whose own origin is o, with the channel range at
// parent pixels p..q; tolerance is 2.5 pixels in that measure. A range without pixels gives 1
// with tolerance 0.
double SymbolRelativePosition(int c, int o, double p, double q, double& tolerance);

// Per value (Level, Hysteresis, Level2, Hysteresis2), how much it moves per unit of pointer
// movement, for a press at relative position P; missing entries are 0.
std::vector<double> TriggerDragDirections(const TTriggerValues& values, double P, double tolerance);
// Whether a line the user can grab lies at P.
bool TriggerHandleAt(const TTriggerValues& values, double P, double tolerance);

class TTriggerValueDrag {
 public:
  using TPut = std::function<void(int index, double value)>;

  static constexpr double kMinHysteresis = 0.001;

  void Begin(const std::vector<double>& directions, const TTriggerValues& values);
  void End() { FDirection.clear(); }
  bool Active() const { return !FDirection.empty(); }
  // Writes the dragged values for the movement d through put.
  void Update(double d, const TPut& put);
  // Writes every value the drag took part in (dragged or pushed) back to its value at the press.
  void Restore(const TPut& put) const;
  TTriggerKind DownKind() const { return FKind; }

 private:
  TTriggerKind FKind = tkRisingEdge;
  std::vector<double> FDirection, FDown, FReference;
};
