// SPDX-License-Identifier: GPL-3.0-or-later
// Dry runs of the value properties: the value in the property's unit goes to fixed point, the
// device answers what it would make of it, and the answer comes back in the property's unit.
#include "generator/fg_fixed_point.h"
#include "generator/fg_settings.h"

#include <algorithm>
#include <array>

namespace {

struct TDryRunValueProperty {
  const char* name;
  TSettingIndex setting;
  int bits;
  // Clamped like the typed setter first; a period is the reciprocal of the frequency.
  double min, max;
  bool reciprocal;
};

constexpr double kNoLimit = 1e300;
constexpr std::array kDryRunValueProperties{
    TDryRunValueProperty{"Frequency", fgs::Frequency, fg::kFrequencyBits, -kNoLimit, kNoLimit, false},
    TDryRunValueProperty{"Period", fgs::Frequency, fg::kFrequencyBits, -kNoLimit, kNoLimit, true},
    TDryRunValueProperty{"Amplitude", fgs::Amplitude, fg::kVoltageBits, -kNoLimit, kNoLimit, false},
    TDryRunValueProperty{"Offset", fgs::Offset, fg::kVoltageBits, -kNoLimit, kNoLimit, false},
    TDryRunValueProperty{"Symmetry", fgs::Symmetry, fg::kFractionBits, 0, 1, false},
    TDryRunValueProperty{"Phase", fgs::Phase, fg::kVoltageBits, -1, 1, false},
    TDryRunValueProperty{"LeadingEdgeTime", fgs::LeadingEdgeTime, fg::kFractionBits, -kNoLimit, kNoLimit, false},
    TDryRunValueProperty{"TrailingEdgeTime", fgs::TrailingEdgeTime, fg::kFractionBits, -kNoLimit, kNoLimit, false},
    TDryRunValueProperty{"Width", fgs::Width, fg::kFractionBits, -kNoLimit, kNoLimit, false},
};

}  // namespace

bool TFGSettings::DryRunProperty(const QString& name, double value, double& answer) {
  if (!FDryRun) return false;
  const auto entry = std::find_if(kDryRunValueProperties.begin(), kDryRunValueProperties.end(),
                                  [&name](const TDryRunValueProperty& p) { return name == QLatin1String(p.name); });
  if (entry == kDryRunValueProperties.end()) return false;
  double asked = std::clamp(value, entry->min, entry->max);
  if (entry->reciprocal) {
    if (asked == 0) return false;
    asked = 1 / asked;
  }
  int64_t n = ToFixedPoint(asked, entry->bits);
  if (FDryRun(entry->setting, n) < 0) return false;
  const double device = FromFixedPoint(n, entry->bits);
  answer = entry->reciprocal ? (device == 0 ? 0 : 1 / device) : device;
  return true;
}
