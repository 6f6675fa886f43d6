/*
 * Maps a coupling, given as ordinal or as one-bit mask, to its unit; the mask functions go through
 * the ordinal ones, and the UI variants convert the resulting text.
 */
#include "signals/settings/coupling_units.h"

#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

QString CouplingUnitText(int32_t coupling) {
  switch (coupling) {
    case 0:
    case 1: return UnitVolt;
    case 2:
    case 3: return UnitAmpere;
    case 4: return UnitOhm;
    default: return UnitUnknown;
  }
}

// Bit n stands for ordinal n, so 8 gives ampere. Zero and combined masks such as 3 are unknown.
QString CouplingMaskUnitText(int64_t couplingMask) {
  switch (couplingMask) {
    case 1: return CouplingUnitText(0);
    case 2: return CouplingUnitText(1);
    case 4: return CouplingUnitText(2);
    case 8: return CouplingUnitText(3);
    case 16: return CouplingUnitText(4);
    default: return UnitUnknown;
  }
}

QString CouplingUnitUIText(int32_t coupling) { return UnitToUIString(CouplingUnitText(coupling)); }
QString CouplingMaskUnitUIText(int64_t couplingMask) { return UnitToUIString(CouplingMaskUnitText(couplingMask)); }

int32_t CouplingMaskUnitKind(int64_t couplingMask) {
  if (couplingMask == 4 || couplingMask == 8) return 1;
  if (couplingMask == 16) return 2;
  // Unknown and combined masks end here too, not just voltage.
  return 0;
}
