/*
 * Keeps one process-wide flag that starts on and does not nest: the last setter wins.
 */
#include "signals/mem_hold_replacement.h"

namespace {
bool& Enabled() {
  static bool enabled = true;
  return enabled;
}
}  // namespace

bool MemHoldReplacerEnabled() { return Enabled(); }
void SetMemHoldReplacerEnabled(bool enabled) { Enabled() = enabled; }
