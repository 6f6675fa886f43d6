/*
 * Converts a frame rate into a timer interval and restores the shared defaults from a hexadecimal
 * text, accepting them after the same conversion has succeeded.
 */
#include "instruments/control_default_settings.h"

#include "core/routines/stream_types.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/routines/widget_routines.h"

#include <cmath>
#include <limits>

bool TryFrameRateInterval(double maxFrameRate, uint32_t& interval) {
  if (!(maxFrameRate > 0) || !std::isfinite(maxFrameRate)) return false;
  // 30 frames per second give 33 ms; 400 give 2.5, which becomes 2.
  const double milliseconds = std::nearbyint(1000.0 / maxFrameRate);
  if (!(milliseconds <= double(std::numeric_limits<uint32_t>::max()))) return false;
  interval = uint32_t(milliseconds);
  return true;
}

TControlDefaultSettings& ControlDefaults() {
  static TControlDefaultSettings settings;
  return settings;
}

bool LoadControlDefaults(TControlDefaultSettings& Settings, const TMemIniFile& ini) {
  const QString text = ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("Control settings"), QString());
  if (text.isEmpty()) return false;
  // The stream is read into a separate object, so one that breaks off halfway cannot leave
  // Settings partly changed.
  TControlDefaultSettings read;
  try {
    HexToComponent(text, &read);
  } catch (const EReadError&) {
    return true;  // written by another program or damaged: the defaults stay
  }
  if (uint32_t interval = 0; TryFrameRateInterval(read.MaxFrameRate(), interval)) Settings.Assign(read);
  return true;
}
