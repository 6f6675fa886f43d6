// SPDX-License-Identifier: GPL-3.0-or-later
// The accepted changes of a hardware generator, written to the instrument in an order that keeps
// it safe: stop, output off, then the waveform and the signal settings, output on and start last.
#include "generator/libkorvex_fg.h"

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_objects.h"
#include "generator/fg_fixed_point.h"

#include <cmath>

namespace {

bool ChangedIn(TSettingMask mask, TSettingIndex bit) { return (mask & SettingBit(bit)) != 0; }

// The instrument's answer replaces the held value unless the call failed or gave no number;
// the held value changes silently.
void StoreBack(int64_t& held, int64_t answer, bool boolean = false) {
  if (IsLibKorvexError(LibKorvex().get_last_status())) return;
  if (boolean ? (held != 0) != (answer != 0) : held != answer) held = answer;
}

void StoreBackFixed(int64_t& held, double answer, int bits) {
  if (std::isfinite(answer)) StoreBack(held, ToFixedPoint(answer, bits));
}

}  // namespace

void TLibKorvexFG::ApplySettings(int32_t group, int32_t index, TSettingMask changes) {
  if (FDeviceGone) return;
  if (group == 0)
    ApplyGeneratorSettings(changes);
  else if (group == 1 && index >= FChannelCount)
    ApplyTriggerInputSettings(index, changes);
}

void TLibKorvexFG::ApplyGeneratorSettings(TSettingMask c) {
  TLibKorvexApi& api = LibKorvex();
  const uint32_t h = FDeviceHandle;
  TSettingMask reported = 0;
  const auto setFixed = [&](TSettingIndex bit, double (*set)(korvex_hw_handle, double), int bits) {
    StoreBackFixed(GeneratorValue(bit), set(h, FromFixedPoint(GeneratorValue(bit), bits)), bits);
  };

  if (ChangedIn(c, fgs::Stop)) api.generator_stop(h);
  if (ChangedIn(c, fgs::OutputOn) && GeneratorValue(fgs::OutputOn) == 0)
    StoreBack(GeneratorValue(fgs::OutputOn), api.generator_set_output_enable(h, false), true);
  if (c & fgs::kWaveformDataBit) {
    const TKXDataPtr& data = Data();
    const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
    if (array && array->GetLength() > 0) {
      const auto* samples = static_cast<const float*>(array->GetDataPointer());
      try {
        api.generator_set_data_ex(h, samples, uint64_t(array->GetLength()), KORVEX_HW_SIGNALTYPE_ARBITRARY);
      } catch (...) {
        array->ReleaseDataPointer();
        throw;
      }
      array->ReleaseDataPointer();
    } else {
      api.generator_set_data_ex(h, nullptr, 0, KORVEX_HW_SIGNALTYPE_ARBITRARY);
    }
  }
  if (ChangedIn(c, fgs::OutputInvert))
    StoreBack(GeneratorValue(fgs::OutputInvert),
              api.generator_set_output_invert(h, GeneratorValue(fgs::OutputInvert) != 0), true);
  if (ChangedIn(c, fgs::SignalType))
    StoreBack(GeneratorValue(fgs::SignalType),
              api.generator_set_signal_type(h, uint32_t(GeneratorValue(fgs::SignalType))));
  if (ChangedIn(c, fgs::Mode))
    StoreBack(GeneratorValue(fgs::Mode), api.generator_set_frequency_mode(h, uint32_t(GeneratorValue(fgs::Mode))));
  if (ChangedIn(c, fgs::Frequency)) setFixed(fgs::Frequency, api.generator_set_frequency, fg::kFrequencyBits);

  const bool amplitude = ChangedIn(c, fgs::Amplitude), offset = ChangedIn(c, fgs::Offset);
  if (amplitude && offset) {
    // A smaller amplitude goes first, so that the new offset never adds to the old swing.
    const double present = api.generator_get_amplitude(h);
    if (present > FromFixedPoint(GeneratorValue(fgs::Amplitude), fg::kVoltageBits)) {
      setFixed(fgs::Amplitude, api.generator_set_amplitude, fg::kVoltageBits);
      setFixed(fgs::Offset, api.generator_set_offset, fg::kVoltageBits);
    } else {
      setFixed(fgs::Offset, api.generator_set_offset, fg::kVoltageBits);
      setFixed(fgs::Amplitude, api.generator_set_amplitude, fg::kVoltageBits);
    }
  } else if (amplitude) {
    setFixed(fgs::Amplitude, api.generator_set_amplitude, fg::kVoltageBits);
  } else if (offset) {
    setFixed(fgs::Offset, api.generator_set_offset, fg::kVoltageBits);
  }
  if (ChangedIn(c, fgs::Symmetry)) setFixed(fgs::Symmetry, api.generator_set_symmetry, fg::kFractionBits);
  if (ChangedIn(c, fgs::Phase)) {
    const double phase = FromFixedPoint(GeneratorValue(fgs::Phase), fg::kVoltageBits);
    const bool negative = phase < 0;
    const double answer = api.generator_set_phase(h, negative ? phase + 1 : phase);
    StoreBackFixed(GeneratorValue(fgs::Phase), negative ? answer - 1 : answer, fg::kVoltageBits);
  }
  if (ChangedIn(c, fgs::Width)) setFixed(fgs::Width, api.generator_set_width, fg::kFractionBits);
  if (ChangedIn(c, fgs::LeadingEdgeTime))
    setFixed(fgs::LeadingEdgeTime, api.generator_set_leading_edge_time, fg::kFractionBits);
  if (ChangedIn(c, fgs::TrailingEdgeTime))
    setFixed(fgs::TrailingEdgeTime, api.generator_set_trailing_edge_time, fg::kFractionBits);
  if (ChangedIn(c, fgs::BurstMode))
    StoreBack(GeneratorValue(fgs::BurstMode),
              int64_t(api.generator_set_mode(h, uint64_t(GeneratorValue(fgs::BurstMode)))));
  if (ChangedIn(c, fgs::BurstCount))
    StoreBack(GeneratorValue(fgs::BurstCount),
              int64_t(api.generator_set_burst_count(h, uint64_t(GeneratorValue(fgs::BurstCount)))));
  if (ChangedIn(c, fgs::BurstSampleCount))
    StoreBack(GeneratorValue(fgs::BurstSampleCount),
              int64_t(api.generator_set_burst_sample_count(h, uint64_t(GeneratorValue(fgs::BurstSampleCount)))));
  if (ChangedIn(c, fgs::OutputOn) && GeneratorValue(fgs::OutputOn) != 0)
    StoreBack(GeneratorValue(fgs::OutputOn), api.generator_set_output_enable(h, true), true);
  if (ChangedIn(c, fgs::Start)) api.generator_start(h);

  const bool arbitrary = GeneratorValue(fgs::SignalType) == int64_t(1) << gstArbitrary;
  if ((c & (TSettingMask(1) << 63) && arbitrary) || ChangedIn(c, fgs::SignalType)) {
    const int64_t length = arbitrary ? int64_t(api.generator_get_data_length(h)) : 0;
    if (length != GeneratorValue(fgs::DataSizeCurrent)) {
      GeneratorValue(fgs::DataSizeCurrent) = length;
      reported |= SettingBit(fgs::DataSizeCurrent);
    }
  }
  if (ChangedIn(c, fgs::Frequency) && !amplitude) {
    const double present = api.generator_get_amplitude(h);
    const int64_t n = std::isfinite(present) ? ToFixedPoint(present, fg::kVoltageBits) : GeneratorValue(fgs::Amplitude);
    if (n != GeneratorValue(fgs::Amplitude)) {
      GeneratorValue(fgs::Amplitude) = n;
      reported |= SettingBit(fgs::Amplitude);
    }
  }
  if (reported) CurrentSettings()->Changed(reported);
}

void TLibKorvexFG::ApplyTriggerInputSettings(int32_t index, TSettingMask c) {
  constexpr TSettingIndex kUsed = 2, kKind = 9;
  if (!ChangedIn(c, kUsed) && !ChangedIn(c, kKind)) return;
  TLibKorvexApi& api = LibKorvex();
  const uint16_t input = uint16_t(index - FChannelCount);
  const bool running = GeneratorValue(fgs::Start) != 0;
  if (running) api.generator_stop(FDeviceHandle);
  if (ChangedIn(c, kUsed)) {
    int64_t& used = TriggerInputValue(index, kUsed);
    StoreBack(used, api.device_trigger_input_set_enabled(FDeviceHandle, input, used != 0), true);
  }
  if (ChangedIn(c, kKind)) {
    int64_t& kind = TriggerInputValue(index, kKind);
    StoreBack(kind, int64_t(api.device_trigger_input_set_kind(FDeviceHandle, input, uint64_t(kind))));
  }
  if (running) api.generator_start(FDeviceHandle);
}
