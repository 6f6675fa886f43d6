// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated signal that each channel of a demo oscilloscope measures.
#include <cmath>

#include "api/oscilloscope_channel_frame.h"
#include "drivers/demo/hardware_oscilloscope_demo.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {
namespace {

HardwareOscilloscopeDemo* demoHardwareOf(const Oscilloscope& scope) {
  return dynamic_cast<HardwareOscilloscopeDemo*>(&scope.hardware());
}

// The channel's signal generator; NOT_SUPPORTED on an oscilloscope that
// measures real inputs.
DemoSignalGenerator& signalOf(const ChannelCall& c) {
  HardwareOscilloscopeDemo* demo = demoHardwareOf(c.scope());
  if (demo == nullptr || c.channel.getIndex() >= demo->channelCount()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return demo->signalGenerator(c.channel.getIndex());
}

template <typename Result, typename Read>
Result readSignal(uint32_t handle, uint16_t channel, Result neutral, Read read) {
  return withChannel(handle, channel, neutral, [&](const ChannelCall& c) { return (signalOf(c).*read)(); });
}

// What every setter does: a value outside its domain changes nothing and
// answers the setting in effect; a setting the current signal lacks changes
// nothing and answers 0; a value stored other than asked leaves the status
// `differs`.
template <typename Value>
struct SignalSetter {
  bool (DemoSignalGenerator::*has)() const;
  void (DemoSignalGenerator::*set)(Value);
  Value (DemoSignalGenerator::*get)() const;
  int32_t differs;
};

bool isSameSetting(double a, double b) { return isSameValue(a, b); }
bool isSameSetting(bool a, bool b) { return a == b; }

template <typename Value, typename Domain>
Value setSignal(uint32_t handle, uint16_t channel, Value value, Domain inDomain, const SignalSetter<Value>& setter) {
  return withChannel(handle, channel, Value{}, [&](const ChannelCall& c) {
    DemoSignalGenerator& signal = signalOf(c);
    if (!inDomain(value)) {
      setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
      return (signal.*setter.get)();
    }
    if (!(signal.*setter.has)()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    (signal.*setter.set)(value);
    const Value stored = (signal.*setter.get)();
    if (!isSameSetting(stored, value)) setLastStatus(setter.differs);
    return stored;
  });
}

// Infinite or undefined values would give the synthesis nothing to draw.
bool isFinite(double value) { return std::isfinite(value); }
bool fraction(double value) { return value >= 0 && value <= 1; }
bool anyFlag(bool) { return true; }

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;
using Demo = DemoSignalGenerator;

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_is_demo(korvex_hw_handle handle) {
  return guarded(false, [&] { return demoHardwareOf(*resolve<Oscilloscope>(handle).object) != nullptr; });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_demo_get_signal(korvex_hw_handle handle,
                                                                                 uint16_t channel) {
  return withChannel(handle, channel, 0u,
                     [](const ChannelCall& c) { return static_cast<uint32_t>(signalOf(c).getSignalType()); });
}

// Any code is kept, also one the synthesis does not know.
extern "C" KORVEX_EXPORT uint32_t korvex_hw_oscilloscope_channel_demo_set_signal(korvex_hw_handle handle,
                                                                                 uint16_t channel, uint32_t signal) {
  return withChannel(handle, channel, 0u, [&](const ChannelCall& c) {
    DemoSignalGenerator& generator = signalOf(c);
    generator.setSignalType(static_cast<int32_t>(signal));
    const auto stored = static_cast<uint32_t>(generator.getSignalType());
    if (stored != signal) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return stored;
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_amplitude(korvex_hw_handle handle,
                                                                                uint16_t channel) {
  return readSignal(handle, channel, false, &Demo::hasAmplitude);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_amplitude(korvex_hw_handle handle,
                                                                                  uint16_t channel) {
  return readSignal(handle, channel, 0.0, &Demo::getAmplitude);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_amplitude(korvex_hw_handle handle,
                                                                                  uint16_t channel, double amplitude) {
  return setSignal(
      handle, channel, amplitude, [](double v) { return v >= 0 && isFinite(v); },
      SignalSetter<double>{&Demo::hasAmplitude, &Demo::setAmplitude, &Demo::getAmplitude,
                           KORVEX_HW_STATUS_INVALID_VALUE});
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_frequency(korvex_hw_handle handle,
                                                                                uint16_t channel) {
  return readSignal(handle, channel, false, &Demo::hasFrequency);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_frequency(korvex_hw_handle handle,
                                                                                  uint16_t channel) {
  return readSignal(handle, channel, 0.0, &Demo::getFrequency);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_frequency(korvex_hw_handle handle,
                                                                                  uint16_t channel, double frequency) {
  return setSignal(
      handle, channel, frequency, [](double v) { return v > 0 && isFinite(v); },
      SignalSetter<double>{&Demo::hasFrequency, &Demo::setFrequency, &Demo::getFrequency,
                           KORVEX_HW_STATUS_INVALID_VALUE});
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_offset(korvex_hw_handle handle,
                                                                             uint16_t channel) {
  return readSignal(handle, channel, false, &Demo::hasOffset);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_offset(korvex_hw_handle handle,
                                                                               uint16_t channel) {
  return readSignal(handle, channel, 0.0, &Demo::getOffset);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_offset(korvex_hw_handle handle,
                                                                               uint16_t channel, double offset) {
  return setSignal(
      handle, channel, offset, isFinite,
      SignalSetter<double>{&Demo::hasOffset, &Demo::setOffset, &Demo::getOffset, KORVEX_HW_STATUS_INVALID_VALUE});
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_symmetry(korvex_hw_handle handle,
                                                                               uint16_t channel) {
  return readSignal(handle, channel, false, &Demo::hasSymmetry);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_symmetry(korvex_hw_handle handle,
                                                                                 uint16_t channel) {
  return readSignal(handle, channel, 0.0, &Demo::getSymmetry);
}

// A square keeps its symmetry to 5 decimals: VALUE_MODIFIED tells.
extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_symmetry(korvex_hw_handle handle,
                                                                                 uint16_t channel, double symmetry) {
  return setSignal(handle, channel, symmetry, fraction,
                   SignalSetter<double>{&Demo::hasSymmetry, &Demo::setSymmetry, &Demo::getSymmetry,
                                        KORVEX_HW_STATUS_VALUE_MODIFIED});
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_phase(korvex_hw_handle handle, uint16_t channel) {
  return readSignal(handle, channel, false, &Demo::hasPhase);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_get_phase(korvex_hw_handle handle,
                                                                              uint16_t channel) {
  return readSignal(handle, channel, 0.0, &Demo::getPhase);
}

extern "C" KORVEX_EXPORT double korvex_hw_oscilloscope_channel_demo_set_phase(korvex_hw_handle handle, uint16_t channel,
                                                                              double phase) {
  return setSignal(
      handle, channel, phase, fraction,
      SignalSetter<double>{&Demo::hasPhase, &Demo::setPhase, &Demo::getPhase, KORVEX_HW_STATUS_VALUE_MODIFIED});
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_has_noise_enabled(korvex_hw_handle handle,
                                                                                    uint16_t channel) {
  return readSignal(handle, channel, false, &Demo::hasNoiseEnabled);
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_get_noise_enabled(korvex_hw_handle handle,
                                                                                    uint16_t channel) {
  return readSignal(handle, channel, false, &Demo::getNoiseEnabled);
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_channel_demo_set_noise_enabled(korvex_hw_handle handle,
                                                                                    uint16_t channel, bool enable) {
  return setSignal(handle, channel, enable, anyFlag,
                   SignalSetter<bool>{&Demo::hasNoiseEnabled, &Demo::setNoiseEnabled, &Demo::getNoiseEnabled,
                                      KORVEX_HW_STATUS_VALUE_MODIFIED});
}
