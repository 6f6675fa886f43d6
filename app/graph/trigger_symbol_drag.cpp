/*
 * Turns a press and the pointer's travel into new trigger values, all as fractions of the channel
 * range. SymbolRelativePosition gives the position, TriggerDragDirections makes one factor per
 * value from it, and TTriggerValueDrag applies those factors between Begin and End. New values
 * leave only through the put callback, so the settings are not touched here.
 */
#include "graph/trigger_symbol_drag.h"

#include "core/objects/numeric_helpers.h"

#include <cmath>

namespace {

double SignOf(double x) { return x < 0 ? -1 : 1; }

// The handles of a kind in the order they are tried, as values.
std::vector<double> DragHandles(const TTriggerValues& v) {
  // The hysteresis edge comes before its level, so where both lie within the tolerance the press
  // takes the edge. TriggerDragDirections switches on these indices; the two must change together.
  switch (v.Kind) {
    case tkInWindow:
    case tkOutWindow: return {v.Level, v.Level2};
    case tkAnyEdge: return {v.Level + v.H1(), v.Level - v.Hysteresis2};
    case tkEnterWindow:
    case tkExitWindow: return {v.Level + v.H1(), v.Level, v.Level2 + v.H2(), v.Level2};
    default: return {v.Level + v.H1(), v.Level};
  }
}

int HandleIndex(const std::vector<double>& handles, double P, double tolerance) {
  for (size_t i = 0; i < handles.size(); ++i)
    if (std::abs(handles[i] - P) <= tolerance) return int(i);
  return -1;
}

}  // namespace

double SymbolRelativePosition(int c, int o, double p, double q, double& tolerance) {
  const double d = q - p;
  if (d == 0) {
    tolerance = 0;
    return 1;
  }
  tolerance = std::abs(2.5 / d);
  // With p = 100, q = 300, o = 150 and c = 50 this is 100 / 200 = 0.5.
  return (c - (p - o)) / d;
}

std::vector<double> TriggerDragDirections(const TTriggerValues& v, double P, double tolerance) {
  const int hit = HandleIndex(DragHandles(v), P, tolerance);
  const double s1 = v.S1(), s2 = v.S2();
  switch (v.Kind) {
    case tkInWindow:
    case tkOutWindow:
      return hit == 0 ? std::vector<double>{1} : hit == 1 ? std::vector<double>{0, 0, 1} : std::vector<double>{1, 0, 1};
    case tkAnyEdge:
      return hit == 0   ? std::vector<double>{0, 1}
             : hit == 1 ? std::vector<double>{0, 0, 0, -1}
                        : std::vector<double>{1};
    case tkEnterWindow:
    case tkExitWindow:
      switch (hit) {
        case 0: return {0, s1};
        // The level follows the pointer and the hysteresis makes up for it, so the band's other
        // edge stays put: with s1 = 1, 0.5 + 0.1 becomes 0.52 + 0.08.
        case 1: return {1, -s1};
        case 2: return {0, 0, 0, s2};
        case 3: return {0, 0, 1, -s2};
        default:
          if (InRange(P, v.Level, v.Level + v.H1())) return {1};
          if (InRange(P, v.Level2, v.Level2 + v.H2())) return {0, 0, 1};
          return {1, 0, 1};
      }
    default:
      return hit == 0 ? std::vector<double>{0, s1} : hit == 1 ? std::vector<double>{1, -s1} : std::vector<double>{1};
  }
}

bool TriggerHandleAt(const TTriggerValues& v, double P, double tolerance) {
  std::vector<double> handles;
  switch (v.Kind) {
    case tkInWindow:
    case tkOutWindow: handles = {v.Level, v.Level2}; break;
    case tkEnterWindow:
    case tkExitWindow:
    case tkRuntPulseEither: handles = {v.Level, v.Level + v.H1(), v.Level2, v.Level2 + v.H2()}; break;
    case tkAnyEdge: handles = {v.Level + v.H1(), v.Level - v.Hysteresis2}; break;
    default: handles = {v.Level, v.Level + v.H1()}; break;
  }
  return HandleIndex(handles, P, tolerance) >= 0;
}

void TTriggerValueDrag::Begin(const std::vector<double>& directions, const TTriggerValues& values) {
  FKind = values.Kind;
  FDirection = directions;
  FDown.assign(directions.size(), 0);
  for (size_t i = 0; i < directions.size() && i < 4; ++i) FDown[i] = values.Value(int(i));
  FReference = FDown;
}

void TTriggerValueDrag::Update(double d, const TPut& put) {
  for (size_t i = 0; i < FDirection.size() && i < 4; ++i) {
    if (FDirection[i] == 0) continue;
    const double v = FReference[i] + FDirection[i] * d;
    const bool hysteresis = i % 2 == 1;
    const double sign = SignOf(FDown[i]);
    if (hysteresis && sign * v < kMinHysteresis) {
      // e is the movement left over once the hysteresis has shrunk to its minimum. With Level 0.5,
      // Hysteresis 0.1, direction 1 and d = -0.15, e is -0.051 and the level goes to 0.449.
      const double e = d + FDirection[i] * sign * (std::abs(FDown[i]) - kMinHysteresis);
      if (FDirection[i - 1] == 0) {
        // For tkAnyEdge Hysteresis2 lies below Level, so it pushes that one.
        const size_t level = i == 1 || FKind == tkAnyEdge ? 0 : 2;
        const double down = level < FDown.size() ? FDown[level] : 0;
        put(int(level), down + e);
      }
      // Moves the reference so that a pointer turning back widens the band at once from the pushed
      // level: here it becomes 0.151, and d = -0.1 then gives 0.051, with the edge back at 0.5.
      FReference[i] = FDown[i] - FDirection[i] * e;
      put(int(i), sign * kMinHysteresis);
    } else {
      put(int(i), v);
    }
  }
}

// Works after End too, which clears only the directions; CancelDrag relies on that.
void TTriggerValueDrag::Restore(const TPut& put) const {
  // Also the levels that a hysteresis pushed along, which are not dragged themselves.
  for (size_t i = 0; i < FDown.size() && i < 4; ++i) put(int(i), FDown[i]);
}
