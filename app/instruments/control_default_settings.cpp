#include "instruments/control_default_settings.h"

#include "core/routines/stream_types.h"
#include "core/resources/mem_ini_file.h"
#include "coregui/routines/widget_routines.h"

#include <cmath>
#include <limits>

namespace {

// ApplyControlDefaults divides 1000 ms by the rate: it must be positive and give an interval
// that fits 32 bits.
bool GivesAnInterval(double maxFrameRate) {
  if (!(maxFrameRate > 0) || !std::isfinite(maxFrameRate)) return false;
  return std::nearbyint(1000.0 / maxFrameRate) <= double(std::numeric_limits<uint32_t>::max());
}

}  // namespace

TControlDefaultSettings& ControlDefaults() {
  static TControlDefaultSettings settings;
  return settings;
}

bool LoadControlDefaults(TControlDefaultSettings& Settings, const TMemIniFile& ini) {
  const QString text = ini.ReadString(QStringLiteral("Instrument"), QStringLiteral("Control settings"), QString());
  if (text.isEmpty()) return false;
  TControlDefaultSettings read;
  try {
    HexToComponent(text, &read);
  } catch (const EReadError&) {
    return true;  // written by another program or damaged: the defaults stay
  }
  if (GivesAnInterval(read.MaxFrameRate())) Settings.Assign(read);
  return true;
}
