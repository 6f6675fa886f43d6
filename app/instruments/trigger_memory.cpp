/*
 * Sorts coupling and kind masks into groups, builds one memory record per offered pair of groups
 * and fills it with default levels. Records come out of the pairing step with only their group
 * masks set, and the defaults are then chosen by comparing those masks with the group constants.
 * The remaining functions convert levels between fractions and units and keep window levels in
 * order.
 */
#include "instruments/trigger_memory.h"

#include "signals/settings/trigger_enums.h"

namespace {

constexpr int64_t KindBit(TTriggerKind kind) { return int64_t(1) << kind; }
constexpr int64_t kSymmetricalKinds = KindBit(tkRisingEdge) | KindBit(tkFallingEdge) | KindBit(tkAnyEdge) |
                                      KindBit(tkEnterWindow) | KindBit(tkExitWindow) | KindBit(tkRuntPulseEither);

// Returns the first group that shares a bit with the mask, so array order decides for a mask
// spanning several: kind mask 0x14 touches 0x13 and 0x6C and gives 0x13.
template <size_t N>
int64_t GroupOf(const int64_t (&groups)[N], int64_t mask) {
  for (int64_t group : groups)
    if (mask & group) return group;
  return 0;
}

}  // namespace

int64_t CouplingGroupOf(int64_t coupling) { return GroupOf(kCouplingGroups, coupling); }
int64_t KindGroupOf(int64_t kind) { return GroupOf(kKindGroups, kind); }

QList<TChannelTriggerSettingsRec> TriggerMemoryPairs(int64_t couplings, int64_t blockKinds) {
  QList<TChannelTriggerSettingsRec> pairs;
  for (int64_t couplingGroup : kCouplingGroups) {
    if (!(couplings & couplingGroup)) continue;
    for (int64_t kindGroup : kKindGroups) {
      if (!(blockKinds & kindGroup)) continue;
      TChannelTriggerSettingsRec record;
      record.nCouplings = couplingGroup;
      record.nKinds = kindGroup;
      pairs.append(record);
    }
  }
  return pairs;
}

// For volts and amperes a fraction of 0.75 with range 10 gives 0.25 * 2 * 10 = 5, and UnitsToLevel
// turns 5 back into 5 / 20 + 0.5 = 0.75.
double LevelToUnits(double fraction, double range, TCouplingUnit unit) {
  return unit == cuOhm ? (fraction - 0.5) * range : (fraction - 0.5) * 2 * range;
}

double UnitsToLevel(double units, double range, TCouplingUnit unit) {
  return unit == cuOhm ? units / range + 0.5 : units / (2 * range) + 0.5;
}

// The record's coupling and kind masks must already be exact group constants, because they are
// compared for equality; any other kind mask gets the edge defaults.
void InitTriggerMemory(TChannelTriggerSettingsRec& record, double range) {
  struct TDefaults {
    double level1, level2, hysteresis;
  };
  const TDefaults defaults = record.nKinds == kKindGroups[1]   ? TDefaults{0.75, 0.25, 0.01}
                             : record.nKinds == kKindGroups[2] ? TDefaults{0.5, 0.375, 0.05}
                             : record.nKinds == kKindGroups[3] ? TDefaults{0.7, 0.6, 0.01}
                                                               : TDefaults{0.5, 0.5, 0.05};
  const bool ohms = record.nCouplings == kCouplingGroups[2];
  const TCouplingUnit unit = record.nCouplings == kCouplingGroups[1] ? cuA : cuV;
  record.byLevelMode = ohms ? tlmRelative : tlmAbsolute;
  record.dLevel1 = ohms ? defaults.level1 : LevelToUnits(defaults.level1, range, unit);
  record.dLevel2 = ohms ? defaults.level2 : LevelToUnits(defaults.level2, range, unit);
  // Hysteresis stays a fraction even where the levels are converted to units.
  record.dHysteresis1 = record.dHysteresis2 = defaults.hysteresis;
  record.bHysteresisSymmetrical = record.nKinds & kSymmetricalKinds;
  // For the other two kind groups the condition fields keep what the record already held.
  if (record.nKinds == kKindGroups[1] || record.nKinds == kKindGroups[2]) {
    record.byCondition = record.nKinds == kKindGroups[1] ? tcNone : tcShorterThan;
    record.dConditionTime1 = 1e-3;
    record.dConditionTime2 = 2e-3;
  }
  record.bInitialized = true;
}

// With 40 and 50 and the first level changed, both end at 40; with the second changed, both end at
// 50. Equal levels are allowed, the first level wins when both flags are set, and without a flag
// nothing moves.
void DragWindowLevels(int64_t& level1, int64_t& level2, bool level1Changed, bool level2Changed) {
  if (level1Changed && level1 < level2)
    level2 = level1;
  else if (level2Changed && level2 > level1)
    level1 = level2;
}
