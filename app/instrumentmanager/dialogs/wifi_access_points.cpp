#include "instrumentmanager/dialogs/wifi_access_points.h"

#include "binding/hidden_requests.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <bit>
#include <cmath>

namespace {
constexpr uint32_t kPrivacyFlag = 0x1;
constexpr uint32_t kKeyManagement8021X = 0x200;
constexpr float kBand5GHzLow = 4.915e9f;
constexpr float kBand5GHzHigh = 5.865e9f;
}  // namespace

int32_t SignalBars(float strength) {
  if (!std::isfinite(strength)) return -1;
  return int32_t(std::clamp(std::floor(strength / 20.0f), 0.0f, 4.0f));
}

QString Band5GHzMark(float frequency) {
  return std::isfinite(frequency) && frequency >= kBand5GHzLow && frequency <= kBand5GHzHigh ? QStringLiteral("\u2714")
                                                                                             : QString();
}

QString SecurityText(uint32_t flags, uint32_t wpaFlags, uint32_t rsnFlags) {
  if (!(flags & kPrivacyFlag) && wpaFlags == 0 && rsnFlags == 0) return UIString(KXID_NONE);
  QString text;
  if ((flags & kPrivacyFlag) && wpaFlags == 0 && rsnFlags == 0) text += QStringLiteral("WEP ");
  if (wpaFlags) text += QStringLiteral("WPA ");
  if (rsnFlags) text += QStringLiteral("WPA2 ");
  if ((wpaFlags | rsnFlags) & kKeyManagement8021X) text += QStringLiteral("Enterprise ");
  return text.trimmed();
}

QString AccessPointSSID(const TLibKorvexSrvWiFiAccessPoint& record) { return AccessPointText(record.SSID); }
uint32_t AccessPointFlags(const TLibKorvexSrvWiFiAccessPoint& record) { return record.Values[0]; }
uint32_t AccessPointWpaFlags(const TLibKorvexSrvWiFiAccessPoint& record) { return record.Values[1]; }
uint32_t AccessPointRsnFlags(const TLibKorvexSrvWiFiAccessPoint& record) { return record.Values[2]; }
float AccessPointFrequency(const TLibKorvexSrvWiFiAccessPoint& record) {
  return std::bit_cast<float>(record.Values[3]);
}
float AccessPointStrength(const TLibKorvexSrvWiFiAccessPoint& record) { return std::bit_cast<float>(record.Values[4]); }
