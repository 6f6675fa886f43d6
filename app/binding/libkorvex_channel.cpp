/*
 * Answers a channel's name, range reachability and raw value range, with the device handle taken
 * from the owning instrument at each call.
 */
#include "binding/libkorvex_channel.h"

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_hw.h"

TLibKorvexChannel::TLibKorvexChannel(TLibKorvexHW* owner, int32_t nChan) : TValidChannelKXData(owner, nChan) {}

uint32_t TLibKorvexChannel::GetDeviceHandle() const { return static_cast<TLibKorvexHW*>(OwnerHW())->DeviceHandle(); }

QString TLibKorvexChannel::GetName(int32_t nDepth, TNameFlags options) {
  // The base class sees only the low eight option bits; the postfix is added here, and only when
  // one is set.
  QString name = TValidChannelKXData::GetName(nDepth, TNameFlags(options & 0xFF));
  if ((options & nfPostFix) && !FNamePostFix.isEmpty()) name += " [ " + FNamePostFix + " ]";
  return name;
}

bool TLibKorvexChannel::GetIsRangeMaxReachable() {
  return LibKorvex().oscilloscope_channel_is_range_max_reachable(GetDeviceHandle(), uint16_t(GetChannelNr()));
}

void TLibKorvexChannel::GetDataRawValueRange(TSettingsGroupEx, int64_t* AMin, int64_t* AZero, int64_t* AMax) {
  int64_t min = 0;
  uint64_t zero = 0, max = 0;
  LibKorvex().oscilloscope_channel_get_data_raw_value_range(GetDeviceHandle(), uint16_t(GetChannelNr()), &min, &zero,
                                                            &max);
  // Callers may pass null for values they don't need. Zero and maximum arrive unsigned and are
  // handed on as signed.
  if (AMin) *AMin = min;
  if (AZero) *AZero = int64_t(zero);
  if (AMax) *AMax = int64_t(max);
}
