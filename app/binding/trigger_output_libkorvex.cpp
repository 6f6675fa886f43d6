/*
 * Joins a trigger output of the model to one of a library device. Setting the index pulls the
 * output's state from the library into the base class; the other setters store in the base class
 * first and then push the stored value to the library.
 */
#include "binding/trigger_output_libkorvex.h"

#include "binding/libkorvex_api.h"
#include "signals/signal_interfaces.h"

#include <algorithm>
#include <bit>

namespace {
// With the last event at 4 this is (1 << 5) - 1 = 31, bits 0 to 4.
constexpr uint64_t kKnownEvents = (1u << (toeOscilloscopeTriggered + 1)) - 1;

// The lowest set bit, clamped to the known events; the first event for an empty mask.
TTriggerOutputEvent EventOfMask(uint64_t mask) {
  if (mask == 0) return toeGeneratorStart;
  return TTriggerOutputEvent(std::min<int>(std::countr_zero(mask), toeOscilloscopeTriggered));
}
}  // namespace

TTriggerOutputLibKorvex::TTriggerOutputLibKorvex(IInterface* controller) : TCustomTriggerOutput(controller) {
  if (const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(controller)) FDeviceHandle = device->Handle();
}

void TTriggerOutputLibKorvex::SetIndex(int32_t index) {
  TCustomTriggerOutput::SetIndex(index);
  TLibKorvexApi& api = LibKorvex();
  const auto output = uint16_t(Index());
  SetID(api.device_trigger_output_get_id(FDeviceHandle, output));
  // The base setters are named explicitly: this class's own would write the value just read back
  // to the device.
  TCustomTriggerOutput::SetEnabled(api.device_trigger_output_get_enabled(FDeviceHandle, output));
  TCustomTriggerOutput::SetEvent(EventOfMask(api.device_trigger_output_get_event(FDeviceHandle, output)));
  SetEvents(TTriggerOutputEvents(api.device_trigger_output_get_events(FDeviceHandle, output) & kKnownEvents));
}

void TTriggerOutputLibKorvex::SetEnabled(bool value) {
  TCustomTriggerOutput::SetEnabled(value);
  LibKorvex().device_trigger_output_set_enabled(FDeviceHandle, uint16_t(Index()), GetEnabled());
}

void TTriggerOutputLibKorvex::SetEvent(TTriggerOutputEvent value) {
  TCustomTriggerOutput::SetEvent(value);
  // Sends what the base class kept, as a mask: event 3 becomes 8.
  LibKorvex().device_trigger_output_set_event(FDeviceHandle, uint16_t(Index()), uint64_t(1) << GetEvent());
}
