/*
 * Walks the 64 settings in ascending order and copies or clears the ones whose bit is set, through
 * the settings object of one plane. When either side has no object or no such plane, a copy
 * reports its whole mask as failed, while clearing does nothing.
 */
#include "signals/settings/settings_by_mask.h"

#include "core/objects/common_interfaces.h"

TSettingMask CopySettingsByMask(int32_t plane, ICurNext* source, ICurNext* destination, TSettingMask mask) {
  if (!source || !destination) return mask;
  const ComPtr<ISettings> from = source->GetCurNext(plane);
  const ComPtr<ISettings> to = destination->GetCurNext(plane);
  if (!from || !to) return mask;
  TSettingMask failed = 0;
  for (TSettingIndex setting = 0; setting < 64; ++setting) {
    if ((mask & SettingBit(setting)) == 0) continue;
    int64_t value = 0;
    if (Failed(from->Get(setting, value))) {
      // Nothing to copy unless the destination has the setting and so keeps another value.
      int64_t unused = 0;
      if (Succeeded(to->Get(setting, unused))) failed |= SettingBit(setting);
      continue;
    }
    // Starts at 0 because the read takes its request from this variable, and 0 asks for the
    // current value. A destination that accepts 107 but keeps 108 therefore counts as failed.
    int64_t readBack = 0;
    if (Failed(to->Put(setting, value)) || Failed(to->Get(setting, readBack)) || readBack != value)
      failed |= SettingBit(setting);
  }
  return failed;
}

void ZeroSettingsByMask(int32_t plane, ICurNext* destination, TSettingMask mask) {
  const ComPtr<ISettings> to = destination ? destination->GetCurNext(plane) : ComPtr<ISettings>();
  if (!to) return;
  for (TSettingIndex setting = 0; setting < 64; ++setting)
    if (mask & SettingBit(setting)) to->Put(setting, 0);
}
