// SPDX-License-Identifier: GPL-3.0-or-later
// The trigger inputs and outputs of an opened device, addressed by index.
#include "api/combined_device_builder.h"
#include "api/export_frame.h"
#include "devicemodel/device.h"
#include "devicemodel/oscilloscope.h"
#include "devicemodel/trigger_io.h"

namespace korvex::hw {
namespace {

constexpr uint16_t kNoIndex = 0xFFFF;
constexpr int32_t kHighestTriggerKind = 14;
constexpr int32_t kHighestOutputEvent = 5;
constexpr int32_t kHighestMeasureMode = 1;

// The device stays alive with the call, so the side and item references do.
template <typename Device>
struct TriggerCall {
  Resolved<Device> resolved;

  template <typename Side>
  Side& side() const {
    auto* found = dynamic_cast<Side*>(resolved.object.get());
    if (found == nullptr) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return *found;
  }
  TriggerInput& input(uint16_t index) const {
    TriggerInput* found = side<TriggerInputs>().getTriggerInput(index);
    if (found == nullptr) fail(KORVEX_HW_STATUS_INVALID_INPUT);
    return *found;
  }
  // A bad output index has no status of its own; it shares the input's.
  TriggerOutput& output(uint16_t index) const {
    TriggerOutput* found = side<TriggerOutputs>().getTriggerOutput(index);
    if (found == nullptr) fail(KORVEX_HW_STATUS_INVALID_INPUT);
    return *found;
  }
};

template <typename Device = AbstractDevice, typename Result, typename Work>
Result withTriggers(uint32_t handle, Result neutral, Work&& work) {
  return guarded(neutral, [&] { return work(TriggerCall<Device>{resolve<Device>(handle)}); });
}

TriggerInput& available(TriggerInput& input) {
  if (!input.isAvailable()) fail(KORVEX_HW_STATUS_NOT_AVAILABLE);
  return input;
}

template <typename Item>
uint16_t indexById(uint16_t count, uint32_t id, Item* (*at)(const TriggerCall<AbstractDevice>&, uint16_t),
                   const TriggerCall<AbstractDevice>& call) {
  if (id == 0) fail(KORVEX_HW_STATUS_INVALID_VALUE);
  for (uint16_t i = 0; i < count; ++i) {
    if (at(call, i)->getId() == id) return i;
  }
  return kNoIndex;
}

uint32_t nameOut(const std::string& name, char* buffer, uint32_t length) {
  if (name.empty()) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return textOut(name, buffer, length);
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;
using Call = TriggerCall<AbstractDevice>;
using ScopeCall = TriggerCall<Oscilloscope>;

extern "C" KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_input_count(korvex_hw_handle handle) {
  return withTriggers(handle, uint16_t{0},
                      [](const Call& c) { return c.side<TriggerInputs>().getTriggerInputCount(); });
}

extern "C" KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_input_index_by_id(korvex_hw_handle handle, uint32_t id) {
  return withTriggers(handle, kNoIndex, [&](const Call& c) {
    return indexById<TriggerInput>(
        c.side<TriggerInputs>().getTriggerInputCount(), id, [](const Call& call, uint16_t i) { return &call.input(i); },
        c);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_trigger_input_get_id(korvex_hw_handle handle, uint16_t input) {
  return withTriggers(handle, 0u, [&](const Call& c) { return c.input(input).getId(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_trigger_input_get_name(korvex_hw_handle handle, uint16_t input,
                                                                          char* buffer, uint32_t length) {
  return withTriggers(handle, 0u, [&](const Call& c) { return nameOut(c.input(input).getName(), buffer, length); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_device_trigger_input_is_available(korvex_hw_handle handle, uint16_t input) {
  return withTriggers(handle, false, [&](const Call& c) { return c.input(input).isAvailable(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_device_trigger_input_get_kinds(korvex_hw_handle handle, uint16_t input) {
  return withTriggers(handle, uint64_t{0}, [&](const Call& c) { return available(c.input(input)).getKinds(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_device_trigger_input_get_enabled(korvex_hw_handle handle, uint16_t input) {
  return withTriggers(handle, false, [&](const Call& c) { return available(c.input(input)).getEnabled(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_device_trigger_input_set_enabled(korvex_hw_handle handle, uint16_t input,
                                                                         bool enable) {
  return withTriggers(handle, false, [&](const Call& c) {
    TriggerInput& in = available(c.input(input));
    in.setEnabled(enable);
    return in.getEnabled();
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_device_trigger_input_get_kind(korvex_hw_handle handle, uint16_t input) {
  return withTriggers(handle, uint64_t{0}, [&](const Call& c) {
    TriggerInput& in = available(c.input(input));
    if (in.getKinds() == 0) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return indexBit(in.getKind(), 32);
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_device_trigger_input_set_kind(korvex_hw_handle handle, uint16_t input,
                                                                          uint64_t kind) {
  return withTriggers(handle, uint64_t{0}, [&](const Call& c) {
    TriggerInput& in = available(c.input(input));
    if (in.getKinds() == 0) {
      setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
      return indexBit(in.getKind(), 32);
    }
    // A bad request still answers with the kind in effect.
    try {
      const int32_t wanted = requireSingleBit(kind, kHighestTriggerKind);
      in.setKind(wanted);
      if (in.getKind() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    } catch (const StatusError& error) {
      setLastStatus(error.status());
    }
    return indexBit(in.getKind(), 32);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_input_is_triggered(korvex_hw_handle handle,
                                                                                uint16_t input) {
  return withTriggers<Oscilloscope>(handle, false,
                                    [&](const ScopeCall& c) { return available(c.input(input)).isTriggered(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_oscilloscope_trigger_input_get_kinds_ex(korvex_hw_handle handle,
                                                                                    uint16_t input,
                                                                                    uint32_t measure_mode) {
  return withTriggers<Oscilloscope>(handle, uint64_t{0}, [&](const ScopeCall& c) {
    TriggerInput& in = c.input(input);
    return in.getKindsEx(requireSingleBit(measure_mode, kHighestMeasureMode));
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_oscilloscope_trigger_input_is_available_ex(korvex_hw_handle handle,
                                                                                   uint16_t input,
                                                                                   uint32_t measure_mode) {
  return withTriggers<Oscilloscope>(handle, false, [&](const ScopeCall& c) {
    TriggerInput& in = c.input(input);
    return in.isAvailableEx(requireSingleBit(measure_mode, kHighestMeasureMode));
  });
}

extern "C" KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_output_count(korvex_hw_handle handle) {
  return withTriggers(handle, uint16_t{0},
                      [](const Call& c) { return c.side<TriggerOutputs>().getTriggerOutputCount(); });
}

extern "C" KORVEX_EXPORT uint16_t korvex_hw_device_trigger_get_output_index_by_id(korvex_hw_handle handle,
                                                                                  uint32_t id) {
  return withTriggers(handle, kNoIndex, [&](const Call& c) {
    return indexById<TriggerOutput>(
        c.side<TriggerOutputs>().getTriggerOutputCount(), id,
        [](const Call& call, uint16_t i) { return &call.output(i); }, c);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_trigger_output_get_id(korvex_hw_handle handle, uint16_t output) {
  return withTriggers(handle, 0u, [&](const Call& c) { return c.output(output).getId(); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_device_trigger_output_get_name(korvex_hw_handle handle, uint16_t output,
                                                                           char* buffer, uint32_t length) {
  return withTriggers(handle, 0u, [&](const Call& c) { return nameOut(c.output(output).getName(), buffer, length); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_device_trigger_output_get_enabled(korvex_hw_handle handle, uint16_t output) {
  return withTriggers(handle, false, [&](const Call& c) { return c.output(output).getEnabled(); });
}

extern "C" KORVEX_EXPORT bool korvex_hw_device_trigger_output_set_enabled(korvex_hw_handle handle, uint16_t output,
                                                                          bool enable) {
  return withTriggers(handle, false, [&](const Call& c) {
    TriggerOutput& out = c.output(output);
    if (out.getEnabled() != enable) out.setEnabled(enable);
    if (out.getEnabled() != enable) setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
    return out.getEnabled();
  });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_device_trigger_output_get_events(korvex_hw_handle handle, uint16_t output) {
  return withTriggers(handle, uint64_t{0}, [&](const Call& c) { return c.output(output).getEvents(); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_device_trigger_output_get_event(korvex_hw_handle handle, uint16_t output) {
  return withTriggers(handle, uint64_t{0}, [&](const Call& c) { return indexBit(c.output(output).getEvent(), 32); });
}

extern "C" KORVEX_EXPORT uint64_t korvex_hw_device_trigger_output_set_event(korvex_hw_handle handle, uint16_t output,
                                                                            uint64_t event) {
  return withTriggers(handle, uint64_t{0}, [&](const Call& c) {
    TriggerOutput& out = c.output(output);
    const int32_t wanted = requireSingleBit(event, kHighestOutputEvent);
    out.setEvent(wanted);
    if (out.getEvent() != wanted) setLastStatus(KORVEX_HW_STATUS_INVALID_VALUE);
    return indexBit(out.getEvent(), 32);
  });
}

extern "C" KORVEX_EXPORT bool korvex_hw_device_trigger_output_trigger(korvex_hw_handle handle, uint16_t output) {
  return withTriggers(handle, false, [&](const Call& c) {
    TriggerOutput& out = c.output(output);
    if (out.trigger()) return true;
    fail(out.getEvent() == kTriggerOutputEventManual ? KORVEX_HW_STATUS_UNSUCCESSFUL : KORVEX_HW_STATUS_NOT_SUPPORTED);
  });
}

// Modules are fitted to oscilloscopes only.
extern "C" KORVEX_EXPORT bool korvex_hw_device_has_wireless_trigger_module(korvex_hw_handle handle) {
  return withTriggers(handle, false, [](const Call& c) {
    const auto& hardware = c.resolved.object->getHardware();
    if (!hardware) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
    const auto oscilloscope = std::dynamic_pointer_cast<AbstractHardwareOscilloscope>(hardware);
    return oscilloscope != nullptr && wirelessTriggerModuleOf(*oscilloscope).present;
  });
}
