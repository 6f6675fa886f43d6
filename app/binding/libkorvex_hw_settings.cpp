// SPDX-License-Identifier: GPL-3.0-or-later
// Settings of the library oscilloscope: the translation of changed settings into the library's
// set calls in a fixed order, the applied values written back, the verifications asked of the
// library, and the defaults per product.
#include "binding/libkorvex_hw.h"

#include "binding/libkorvex_api.h"
#include "core/resources/app_config.h"
#include "instruments/trigger_settings.h"
#include "instruments/valid_hw_internal.h"

#include <algorithm>
#include <cmath>

using namespace valid_hw;
namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

// Factors between the store's fixed-point integers and the library's doubles: divided by on the
// way out, multiplied by on the way back. A value and its answer have to use the same one.
constexpr double kFrequency = kFrequencyScale, kRange = kRangeScale, kTimeOut = kTimeOutScale, kTime = kTimeScale,
                 kFraction = kFractionScale;
// Codes of the verifications.
constexpr HRESULT kAccepted = 0, kChanged = 1;
// The stored time that means no end.
constexpr int64_t kEndless = INT64_MAX;

// Switches that StoreAppliedValue compares as on or off, not as numbers: a sent 1 and an answered
// -1, which is what Flag makes of true, count as equal and nothing is stored.
bool IsBooleanSetting(THWTR kind, TSettingIndex setting) {
  return kind == htHW ? (setting == ss::Enabled || setting == ss::AutoRanging || setting == ss::EarthlockEnabled)
                      : setting == ts::Used;
}

// Settings whose applied value holds for the instrument and every channel alike.
bool IsInstrumentWide(THWTR kind, TSettingIndex setting) {
  return kind == htHW ? (setting == ss::SampleFrequency || setting == ss::DataSize || setting == ss::Resolution)
                      : (setting == ts::PreSamples || setting == ts::Resolution || setting == ts::HoldOff);
}

// The library's answer in the store's fixed point; answers that are no number or beyond the
// range are held at the store's limits.
int64_t Scaled(double value, double scale) { return SaturatingRound(value * scale); }
int64_t Flag(bool value) { return value ? -1 : 0; }

// Start values for a group of products. An id in no row gets the base class's defaults. Keep each
// id in one row only, as ApplyDefaults lets a later match replace an earlier one.
struct TDefaults {
  std::initializer_list<uint32_t> products;
  int64_t recordLength;
  double sampleFrequency;
};
const TDefaults kDefaults[] = {
    {{2}, 50000, 1e8},       {{13, 15, 18, 20}, 50000, 1e7},
    {{19}, 10000, 1e5},      {{22, 24, 25, 31, 32, 34, 35, 36, 37, 38}, 500000, 1e8},
    {{39, 40}, 100000, 5e7},
};
constexpr double kAutoAllSampleFrequencyMax = 5e6;
constexpr int64_t kNetworkRecordLengthMax = 50000;

}  // namespace

// Unpacks a channel mask, bit 0 for channel 0, into one byte per channel for the library's bool
// arrays. Bytes are used because std::vector<bool> packs its elements and has no bool array to
// point to. With 4 channels, mask 5 gives 1, 0, 1, 0.
std::vector<uint8_t> TLibKorvexHW::ChannelFlags(uint64_t mask) const {
  std::vector<uint8_t> flags(size_t(std::max(Table().ChannelCount(), 1)), 0);
  // Shifting a 64-bit mask by 64 or more is undefined, so channels from 64 on keep the flag 0.
  for (int32_t c = 0; c < Table().ChannelCount() && c < 64; ++c) flags[size_t(c)] = (mask >> c) & 1;
  return flags;
}

// Settles what the store holds after the library has answered a set call. An equal answer changes
// nothing. A different one counts as a failure only if the last status is an error; the status is
// then returned and the stored value stays as sent. Otherwise the answer replaces the sent value.
HRESULT TLibKorvexHW::StoreAppliedValue(THWTR kind, int32_t index, TSettingIndex setting, int64_t returned) {
  const int64_t sent = Value(kind, sgDevice, setting, index);
  if (returned == sent || (IsBooleanSetting(kind, setting) && (returned != 0) == (sent != 0))) return S_OK;
  // The status has to be that of the set call just made, so no other library call may come between
  // the two.
  const int32_t status = LibKorvex().get_last_status();
  if (IsLibKorvexError(status)) return HRESULT(int16_t(status));
  // An instrument-wide answer is copied to the channels: with two channels, index -1 gives the
  // targets -1, 0 and 1.
  std::vector<int32_t> targets{index};
  if (index == -1 && IsInstrumentWide(kind, setting))
    for (int32_t c = 0; c < Table().ChannelCount(); ++c) targets.push_back(c);
  for (int32_t target : targets) {
    // The device holds the value already: it must not travel again.
    Table().StoreValue(kind, sgDevice, setting, target, returned);
    SetStackValue(kind, sgNext, setting, target, returned);
  }
  // Announced once, after all targets hold the new value, so that a listener does not meet a
  // half-updated set.
  NotifyChanges(kind, sgNext, setting, index);
  return S_OK;
}

// Sends trigger level k of a channel and returns the answer as a stored fraction. In absolute mode
// the fraction is turned into a level by means of the range, and the answer is turned back. Level
// mode, range and coupling come from the device group and have to be up to date before the call.
int64_t TLibKorvexHW::SetTriggerLevel(int32_t channel, int32_t k, int64_t value) {
  const double relative = double(value) / kFraction;
  const uint16_t c = uint16_t(channel);
  double result;
  if (Value(htTR, sgDevice, ts::LevelMode, channel) == kLevelAbsolute) {
    const double range = double(Value(htHW, sgDevice, ss::Range, channel)) / kRange;
    // With one of the low four coupling bits set, the fraction spans -range to +range, otherwise 0
    // to range. For a range of 10, the fraction 0.75 is sent as 5, and an answer of 5 gives 5 / 20
    // + 0.5 = 0.75 again; without such a bit it is sent as 7.5.
    if (Value(htHW, sgDevice, ss::Coupling, channel) & 0xF) {
      const double answer = LibKorvex().oscilloscope_channel_trigger_set_level(FDeviceHandle, c, uint32_t(k),
                                                                               (relative - 0.5) * 2 * range);
      result = answer / (2 * range) + 0.5;
    } else {
      result =
          LibKorvex().oscilloscope_channel_trigger_set_level(FDeviceHandle, c, uint32_t(k), relative * range) / range;
    }
    // A level sent as 0 whose answer lies below 1e-12, negative ones included, counts as exactly
    // 0, so rounding in the conversion does not show up as a changed level.
    if (value == 0 && result < 1e-12) result = 0;
  } else {
    result = LibKorvex().oscilloscope_channel_trigger_set_level(FDeviceHandle, c, uint32_t(k), relative);
  }
  return Scaled(result, kFraction);
}

// Sends the settings in mask for one object: index -1 is the instrument, then come the channels,
// then the trigger inputs, for which only trigger settings are sent. The order of the lines is the
// order of the library calls. While setting is denied or no device is connected, it returns S_OK
// without calling the library.
HRESULT TLibKorvexHW::ApplySettings(THWTR kind, TSettingMask mask, int32_t index) {
  if (FDenySetting || !GetIsConnected()) return S_OK;
  const uint32_t h = FDeviceHandle;
  TLibKorvexApi& api = LibKorvex();
  HRESULT result = S_OK;
  const auto has = [mask](TSettingIndex s) { return (mask >> s) & 1; };
  // Read at the moment of each send, so a step sees what earlier steps of the same run have
  // written back.
  const auto dev = [&](TSettingIndex s) { return Value(kind, sgDevice, s, index); };
  const auto apply = [&](TSettingIndex s, int64_t returned) { result = StoreAppliedValue(kind, index, s, returned); };
  // A changed setting goes to the library with its device value; the library's answer is stored.
  const auto send = [&](TSettingIndex s, const auto& call) {
    if (has(s)) apply(s, call(dev(s)));
  };
  // Fixed-point settings travel as the library's doubles, switches as its booleans.
  const auto sendScaled = [&](TSettingIndex s, double scale, const auto& call) {
    // The answer is rounded back to the store's fixed point before it is compared, so tiny
    // differences between doubles do not count as a change.
    send(s, [&](int64_t value) { return Scaled(call(double(value) / scale), scale); });
  };
  const auto sendFlag = [&](TSettingIndex s, const auto& call) {
    send(s, [&](int64_t value) { return Flag(call(value != 0)); });
  };
  const int32_t channels = Table().ChannelCount();
  if (index == -1 && kind == htHW) {
    // Mode and resolution go before rate and record length, because the library judges both by
    // them, as the parameters of its verify calls show.
    send(ss::Mode, [&](int64_t v) { return api.oscilloscope_set_measure_mode(h, uint32_t(v)); });
    send(ss::Resolution, [&](int64_t v) { return api.oscilloscope_set_resolution(h, uint8_t(v)); });
    sendScaled(ss::SampleFrequency, kFrequency, [&](double v) { return api.oscilloscope_set_sample_rate(h, v); });
    send(ss::DataSize, [&](int64_t v) {
      // The library counts in unsigned 64 bits, the store in signed ones: a negative length goes
      // out as 0, and an answer above INT64_MAX is held there instead of turning negative.
      const uint64_t length = api.oscilloscope_set_record_length(h, uint64_t(std::max<int64_t>(v, 0)));
      return int64_t(std::min<uint64_t>(length, uint64_t(INT64_MAX)));
    });
    send(ss::ClockSource, [&](int64_t v) { return api.oscilloscope_set_clock_source(h, uint32_t(v)); });
    sendScaled(ss::ClockSourceFrequency, kFrequency,
               [&](double v) { return api.oscilloscope_set_clock_source_frequency(h, v); });
    send(ss::ClockOutput, [&](int64_t v) { return api.oscilloscope_set_clock_output(h, uint32_t(v)); });
    sendScaled(ss::ClockOutputFrequency, kFrequency,
               [&](double v) { return api.oscilloscope_set_clock_output_frequency(h, v); });
  } else if (index == -1) {
    sendScaled(ts::PreSamples, kFraction, [&](double v) { return api.oscilloscope_set_pre_sample_ratio(h, v); });
    sendScaled(ts::TimeOut, kTimeOut, [&](double v) { return api.oscilloscope_trigger_set_timeout(h, v); });
    // Hold-off reaches the library as a switch only: any nonzero value turns it on, and the answer
    // counts as -1 or 0.
    sendFlag(ts::HoldOff, [&](bool on) { return SetLibKorvexPresamplesValid(h, on); });
    sendScaled(ts::Delay, kTime, [&](double v) { return api.oscilloscope_trigger_set_delay(h, v); });
  } else if (index < channels && kind == htHW) {
    const uint16_t c = uint16_t(index);
    sendFlag(ss::Enabled, [&](bool on) { return api.oscilloscope_channel_set_enabled(h, c, on); });
    send(ss::Coupling, [&](int64_t v) { return int64_t(api.oscilloscope_channel_set_coupling(h, c, uint64_t(v))); });
    sendScaled(ss::Range, kRange, [&](double v) { return api.oscilloscope_channel_set_range(h, c, v); });
    // A new range ends auto ranging in the library: a channel that ranges automatically asks again.
    if (has(ss::AutoRanging) || (has(ss::Range) && dev(ss::AutoRanging) != 0))
      apply(ss::AutoRanging, Flag(api.oscilloscope_channel_set_auto_ranging(h, c, dev(ss::AutoRanging) != 0)));
    sendScaled(ss::Bandwidth, kFrequency, [&](double v) { return api.oscilloscope_channel_set_bandwidth(h, c, v); });
    sendFlag(ss::EarthlockEnabled, [&](bool on) { return api.oscilloscope_channel_set_earthlock_enabled(h, c, on); });
    sendScaled(ss::EarthlockThreshold, kFraction,
               [&](double v) { return api.oscilloscope_channel_set_earthlock_threshold(h, c, v); });
  } else if (index < channels) {
    const uint16_t c = uint16_t(index);
    sendFlag(ts::Used, [&](bool on) { return api.oscilloscope_channel_trigger_set_enabled(h, c, on); });
    send(ts::Kind, [&](int64_t v) { return int64_t(api.oscilloscope_channel_trigger_set_kind(h, c, uint64_t(v))); });
    // Goes ahead of both levels, since SetTriggerLevel picks the unit by the level mode in the
    // device group, which this step may correct.
    send(ts::LevelMode, [&](int64_t v) { return api.oscilloscope_channel_trigger_set_level_mode(h, c, uint32_t(v)); });
    send(ts::Level, [&](int64_t v) { return SetTriggerLevel(index, 0, v); });
    sendScaled(ts::Hysteresis, kFraction,
               [&](double v) { return api.oscilloscope_channel_trigger_set_hysteresis(h, c, 0, v); });
    send(ts::Condition, [&](int64_t v) { return api.oscilloscope_channel_trigger_set_condition(h, c, uint32_t(v)); });
    sendScaled(ts::ConditionTime, kTime,
               [&](double v) { return api.oscilloscope_channel_trigger_set_time(h, c, 0, v); });
    send(ts::Level2, [&](int64_t v) { return SetTriggerLevel(index, 1, v); });
    sendScaled(ts::Hysteresis2, kFraction,
               [&](double v) { return api.oscilloscope_channel_trigger_set_hysteresis(h, c, 1, v); });
    sendScaled(ts::ConditionTime2, kTime,
               [&](double v) { return api.oscilloscope_channel_trigger_set_time(h, c, 1, v); });
  } else if (kind == htTR) {
    // Trigger inputs are numbered after the channels: with 4 channels, index 5 is the library's
    // input 1.
    const uint16_t input = uint16_t(index - channels);
    sendFlag(ts::Used, [&](bool on) { return api.device_trigger_input_set_enabled(h, input, on); });
    send(ts::Kind, [&](int64_t v) { return int64_t(api.device_trigger_input_set_kind(h, input, uint64_t(v))); });
  }
  return result;
}

// Prepares the changes before the base class applies them. Both steps here concern several objects
// at once, whereas ApplySettings sees a single one.
HRESULT TLibKorvexHW::ApplyChangedSettings() {
  TSettingsTable& t = Table();
  const int32_t channels = t.ChannelCount();
  // The rate and record length the library allows depend on which channels are enabled, so a
  // change of Enabled on any channel marks both as changed for the instrument too.
  for (int32_t c = 0; c < channels; ++c)
    if (t.Changed(c, htHW, sgDevice) & SettingBit(ss::Enabled))
      t.Changed(-1, htHW, sgDevice) |= SettingBit(ss::SampleFrequency) | SettingBit(ss::DataSize);
  // Each trigger source whose Used changed goes off first. When the trigger moves from channel 0
  // to channel 1, the two are then not on together, whichever is sent first.
  if (GetIsConnected() && !FDenySetting)
    for (int32_t i = 0; i < channels + t.TriggerInputCount(); ++i) {
      if (!(t.Changed(i, htTR, sgDevice) & SettingBit(ts::Used))) continue;
      if (i < channels)
        LibKorvex().oscilloscope_channel_trigger_set_enabled(FDeviceHandle, uint16_t(i), false);
      else
        LibKorvex().device_trigger_input_set_enabled(FDeviceHandle, uint16_t(i - channels), false);
    }
  return TValidHWKXData::ApplyChangedSettings();
}

// Sends the whole device group, changed or not. Enabled goes first for all channels, because rate
// and record length depend on it. Then all trigger sources go off, and ts::Used turns the wanted
// ones on again in the last loop, where an object's mask contains it.
void TLibKorvexHW::ApplyAllSettings() {
  const int32_t channels = Table().ChannelCount(), inputs = Table().TriggerInputCount();
  for (int32_t c = 0; c < channels; ++c) ApplySettings(htHW, SettingBit(ss::Enabled), c);
  for (int32_t c = 0; c < channels; ++c)
    LibKorvex().oscilloscope_channel_trigger_set_enabled(FDeviceHandle, uint16_t(c), false);
  for (int32_t i = 0; i < inputs; ++i) LibKorvex().device_trigger_input_set_enabled(FDeviceHandle, uint16_t(i), false);
  for (int32_t o = -1; o < channels + inputs; ++o) {
    // Enabled is taken out of the mask because the first loop has sent it already.
    ApplySettings(htHW, TSettingMask(Value(htHW, sgDevice, ss::SupportsSet, o)) & ~SettingBit(ss::Enabled), o);
    // Follows the hardware settings of the same object, since SetTriggerLevel reads the channel's
    // range and coupling.
    ApplySettings(htTR, TSettingMask(Value(htTR, sgDevice, ss::SupportsSet, o)), o);
  }
}

// Sets start values, then narrows them for auto-all resolution and for network devices. Product 22
// starts with 500000 samples at 1e8. Auto-all lowers the rate to 5e6, whose half, 2500000, leaves
// the record as it is; an IP address then cuts the record to 50000.
void TLibKorvexHW::ApplyDefaults(IInstrumentSettings* settings) {
  const uint32_t product = LibKorvex().device_get_product_id(FDeviceHandle);
  const TDefaults* defaults = nullptr;
  for (const TDefaults& d : kDefaults)
    if (std::find(d.products.begin(), d.products.end(), product) != d.products.end()) defaults = &d;
  if (defaults) {
    settings->SetDataSize(defaults->recordLength);
    settings->SetSampleFrequency(defaults->sampleFrequency);
  } else {
    TValidHWKXData::ApplyDefaults(settings);
  }
  if (AppConfigInstrumentsOscilloscopesResolutionModeAutoAll() &&
      (settings->GetResolutionModes() & (1u << rmAutoAll))) {
    settings->SetResolutionMode(rmAutoAll);
    // The rate is lowered before the record length is checked, because the limit of the record is
    // half the final rate.
    if (settings->GetSampleFrequency() > kAutoAllSampleFrequencyMax)
      settings->SetSampleFrequency(kAutoAllSampleFrequencyMax);
    if (double(settings->GetDataSize()) > settings->GetSampleFrequency() / 2)
      settings->SetDataSize(TDataSize(std::floor(settings->GetSampleFrequency() / 2)));
  }
  // Called without a buffer, just for the return value: anything but 0 is taken to mean that the
  // device has an IP address.
  if (LibKorvex().device_get_ip_address(FDeviceHandle, nullptr, 0) != 0 &&
      settings->GetDataSize() > kNetworkRecordLengthMax)
    settings->SetDataSize(kNetworkRecordLengthMax);
}

// ---- verifications ----

void TLibKorvexHW::VerifySampleFrequencies(QList<int64_t>& list, TMeasuringMode mode, int64_t resolutionMode,
                                           int64_t resolution, uint64_t enabled) {
  // Without a device the list stays as it was given.
  if (!GetIsConnected() || list.isEmpty()) return;
  std::vector<double> rates(size_t(list.size()));
  // Rates of 0 or less go out as the store's smallest step, 1 / kFrequency, and answers are held
  // at 1 or more, so the list ends up without zero or negative entries.
  for (qsizetype i = 0; i < list.size(); ++i)
    rates[size_t(i)] = list[i] > 0 ? double(list[i]) / kFrequency : 1 / kFrequency;
  const std::vector<uint8_t> flags = ChannelFlags(enabled);
  // Replaces the rates in place. The resolution mode travels as a bit, its number held to 0 to 31
  // so that the shift stays defined.
  LibKorvex().oscilloscope_verify_sample_rates_ex(FDeviceHandle, rates.data(), uint32_t(rates.size()), ModeBitOf(mode),
                                                  1u << std::clamp<int64_t>(resolutionMode, 0, 31), uint8_t(resolution),
                                                  reinterpret_cast<const bool*>(flags.data()),
                                                  uint16_t(Table().ChannelCount()));
  for (qsizetype i = 0; i < list.size(); ++i) list[i] = std::max<int64_t>(Scaled(rates[size_t(i)], kFrequency), 1);
}

HRESULT TLibKorvexHW::VerifyRecordLengthEx(int64_t& value, TMeasuringMode mode, int64_t resolution, uint64_t enabled) {
  if (!GetIsConnected()) return TValidHWKXData::VerifyRecordLengthEx(value, mode, resolution, enabled);
  HRESULT code = kAccepted;
  // A length of -5 becomes 1 with S_LIMITED; if the library then answers with another length,
  // kChanged takes the place of that code.
  if (value <= 0) {
    value = 1;
    code = S_LIMITED;
  }
  const std::vector<uint8_t> flags = ChannelFlags(enabled);
  const uint64_t verified = LibKorvex().oscilloscope_verify_record_length_ex(
      FDeviceHandle, uint64_t(value), ModeBitOf(mode), uint8_t(resolution), reinterpret_cast<const bool*>(flags.data()),
      uint16_t(Table().ChannelCount()));
  const int64_t length = int64_t(std::min<uint64_t>(verified, uint64_t(INT64_MAX)));
  if (length != value) code = kChanged;
  value = length;
  return code;
}

HRESULT TLibKorvexHW::VerifyEarthlockThreshold(int32_t channel, int64_t& value) {
  if (!GetIsConnected()) return TValidHWKXData::VerifyEarthlockThreshold(channel, value);
  value = Scaled(LibKorvex().oscilloscope_channel_verify_earthlock_threshold(FDeviceHandle, uint16_t(channel),
                                                                             double(value) / kFraction),
                 kFraction);
  // The status still belongs to the verify call above. By now value holds the answer, even when
  // E_INVALIDARG is returned.
  switch (LibKorvex().get_last_status()) {
    case 0: return kAccepted;
    case 1: return S_LIMITED;
    case 2: return kChanged;
    default: return E_INVALIDARG;
  }
}

// Judges a channel under settings the caller proposes, which need not be the ones in the store;
// nothing is applied.
bool TLibKorvexHW::IsChannelAvailable(int32_t channel, TMeasuringMode mode, int64_t sampleFrequency, int64_t resolution,
                                      uint64_t enabled) {
  if (!GetIsConnected()) return TValidHWKXData::IsChannelAvailable(channel, mode, sampleFrequency, resolution, enabled);
  const std::vector<uint8_t> flags = ChannelFlags(enabled);
  return LibKorvex().oscilloscope_channel_is_available_ex(
      FDeviceHandle, uint16_t(channel), ModeBitOf(mode), double(sampleFrequency) / kFrequency, uint8_t(resolution),
      reinterpret_cast<const bool*>(flags.data()), uint16_t(Table().ChannelCount()));
}

bool TLibKorvexHW::IsChannelTriggerAvailable(int32_t index, TMeasuringMode mode, int64_t sampleFrequency,
                                             int64_t resolution, uint64_t enabled, int64_t triggerEnabled) {
  if (!GetIsConnected())
    return TValidHWKXData::IsChannelTriggerAvailable(index, mode, sampleFrequency, resolution, enabled, triggerEnabled);
  const int32_t channels = Table().ChannelCount();
  // For trigger inputs only the measuring mode counts; rate, resolution and both masks are not
  // passed on.
  if (index >= channels)
    return LibKorvex().oscilloscope_trigger_input_is_available_ex(FDeviceHandle, uint16_t(index - channels),
                                                                  ModeBitOf(mode));
  const std::vector<uint8_t> flags = ChannelFlags(enabled), triggers = ChannelFlags(uint64_t(triggerEnabled));
  return LibKorvex().oscilloscope_channel_trigger_is_available_ex(
      FDeviceHandle, uint16_t(index), ModeBitOf(mode), double(sampleFrequency) / kFrequency, uint8_t(resolution),
      reinterpret_cast<const bool*>(flags.data()), reinterpret_cast<const bool*>(triggers.data()), uint16_t(channels));
}

namespace {
// An answer of 2^63 or more after scaling is an endless time.
HRESULT StoreTime(int64_t& value, double answer, double scale) {
  // INT64_MAX has no exact double; the literal is 2^63, its nearest neighbour. Checking before the
  // conversion makes an infinite answer kEndless as well.
  const double scaled = answer * scale;
  const int64_t stored = scaled >= 9.2233720368547758e18 ? kEndless : SaturatingRound(scaled);
  const HRESULT code = stored != value ? kChanged : kAccepted;
  value = stored;
  return code;
}
}  // namespace

HRESULT TLibKorvexHW::VerifyTriggerTimeoutEx(int64_t& value, TMeasuringMode mode, int64_t sampleFrequency) {
  if (!GetIsConnected()) return TValidHWKXData::VerifyTriggerTimeoutEx(value, mode, sampleFrequency);
  return StoreTime(value,
                   LibKorvex().oscilloscope_trigger_verify_timeout_ex(
                       FDeviceHandle, double(value) / kTimeOut, ModeBitOf(mode), double(sampleFrequency) / kFrequency),
                   kTimeOut);
}

HRESULT TLibKorvexHW::VerifyTriggerDelayEx(int64_t& value, TMeasuringMode mode, int64_t sampleFrequency) {
  if (!GetIsConnected()) return TValidHWKXData::VerifyTriggerDelayEx(value, mode, sampleFrequency);
  return StoreTime(value,
                   LibKorvex().oscilloscope_trigger_verify_delay_ex(
                       FDeviceHandle, double(value) / kTime, ModeBitOf(mode), double(sampleFrequency) / kFrequency),
                   kTime);
}

// As in ApplySettings, which is 0 for the first condition time and 1 for the second. Kind and
// condition come from the caller, so a combination can be checked before it is applied.
HRESULT TLibKorvexHW::VerifyTriggerTimeEx(int32_t channel, int32_t which, int64_t& value, TMeasuringMode mode,
                                          int64_t sampleFrequency, int64_t kind, int64_t condition) {
  if (!GetIsConnected())
    return TValidHWKXData::VerifyTriggerTimeEx(channel, which, value, mode, sampleFrequency, kind, condition);
  return StoreTime(value,
                   LibKorvex().oscilloscope_channel_trigger_verify_time_ex(
                       FDeviceHandle, uint16_t(channel), uint32_t(which), double(value) / kTime, ModeBitOf(mode),
                       double(sampleFrequency) / kFrequency, uint64_t(kind), uint32_t(condition)),
                   kTime);
}
