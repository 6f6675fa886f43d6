/*
 * Keeps one process-wide flag in an optional: empty means the INI must be read, filled means it is
 * not consulted.
 */
#include "core/resources/detect_clipping.h"

#include "core/resources/app_ini.h"

#include <optional>

namespace {

std::optional<bool>& Cached() {
  static std::optional<bool> value;
  return value;
}

}  // namespace

bool DetectClippingEnabled() {
  if (!Cached()) {
    TAppIniAccess ini;
    Cached() = ini->ReadBool(QStringLiteral("Instrument"), QStringLiteral("DetectClipping"), true);
  }
  return *Cached();
}

// Only the cache changes; the INI is not written here.
void SetDetectClippingEnabled(bool enabled) { Cached() = enabled; }

void FinalizeDetectClipping() { Cached().reset(); }
