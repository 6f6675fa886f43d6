/*
 * Checks the trigger output binding against a simulated demo instrument and against a replaced
 * library function, then the spur compensation hook against faked requests. The controller class
 * stands for an instrument: the output asks it for its device interface and takes the handle from
 * there. Since the output reads the library when its index is set, the tests call SetIndex before
 * they look at its values.
 */
#include "binding/trigger_output_libkorvex.h"

#include "binding/adc_spur_compensation_hook.h"
#include "binding/tests/libkorvex_fixture.h"
#include "signals/signal_interfaces.h"

namespace {
// An instrument that shows its library device.
class TDeviceController : public TOwnInterfacedObject, public virtual ILibKorvexDevice {
 public:
  explicit TDeviceController(uint32_t handle) : TOwnInterfacedObject(nullptr), handle_(handle) {}
  uint32_t Handle() override { return handle_; }
  TCustomLibKorvexBattery* Battery() override { return nullptr; }

 protected:
  // Both the device interface and the object interface are answered with this object; the rest
  // goes to the base class.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
    if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
    return TOwnInterfacedObject::GetOwnInterface(iid, obj);
  }

 private:
  uint32_t handle_;
};

using TriggerOutputTest = LibKorvexTest;

class TriggerOutputLibraryTest : public LibKorvexTest {
 protected:
  // The oscilloscope of the first demo model that has trigger outputs.
  korvex_hw_handle OpenScopeWithOutputs() {
    // The table of demo models ends with an entry whose product_id is 0.
    for (const korvex_hw_demo_info* info = korvex_hw_devicelist_get_demo_device_info(); info->product_id; ++info) {
      const korvex_hw_handle device = OpenDemoScope(info->product_id);
      if (korvex_hw_device_trigger_get_output_count(device) > 0) return device;
    }
    // 0 tells the caller that no model fits; the test then stops with a message.
    return 0;
  }
};

TEST_F(TriggerOutputLibraryTest, ReadsTheOutputOfADemoInstrumentAndSetsIt) {
  const korvex_hw_handle device = OpenScopeWithOutputs();
  ASSERT_NE(device, 0u) << "no demo model has trigger outputs";
  // The controller is held by a counted pointer, while the output is a plain pointer that the test
  // ends with Free.
  const ComPtr<TDeviceController> controller = NewObject<TDeviceController>(device);
  TTriggerOutputLibKorvex* output = NewObject<TTriggerOutputLibKorvex>(controller.get());
  EXPECT_EQ(output->DeviceHandle(), device);
  output->SetIndex(0);
  EXPECT_EQ(output->GetID(), korvex_hw_device_trigger_output_get_id(device, 0));
  // 0x1F keeps bits 0 to 4, the five events the model knows; the library may report more.
  EXPECT_EQ(output->GetEvents(), korvex_hw_device_trigger_output_get_events(device, 0) & 0x1F);
  // Writing the opposite of the current state makes sure that a call without effect would be
  // noticed.
  output->SetEnabled(!output->GetEnabled());
  EXPECT_EQ(korvex_hw_device_trigger_output_get_enabled(device, 0), output->GetEnabled());
  const TTriggerOutputEvents events = output->GetEvents();
  for (int event = toeGeneratorStart; event <= toeOscilloscopeTriggered; ++event) {
    // Only events this output supports are set, because the device need not accept the others.
    if (!(events & (1u << event))) continue;
    output->SetEvent(TTriggerOutputEvent(event));
    EXPECT_EQ(korvex_hw_device_trigger_output_get_event(device, 0), 1u << event);
  }
  output->Free();
}

// The replacement is a plain function and cannot capture, so the mask reaches it through this
// variable.
uint64_t gEventMask = 0;
uint64_t FakeEvent(korvex_hw_handle, uint16_t) { return gEventMask; }

TEST(TriggerOutputEvents, TheLowestBitOfTheMaskIsTheEvent) {
  TLibKorvexHwUse use;
  TLibKorvexApiOverride o(LibKorvex().device_trigger_output_get_event, &FakeEvent);
  struct Case {
    uint64_t mask;
    TTriggerOutputEvent event;
  };
  // Worked cases: 6 has bits 1 and 2 set, so the lowest gives event 1. 8 | 16 gives event 3. 32 is
  // bit 5, beyond the last known event, and is clamped to event 4, as is bit 63. An empty mask
  // gives the first event.
  for (const Case& c : {Case{0, toeGeneratorStart}, Case{16, toeOscilloscopeTriggered}, Case{1, toeGeneratorStart},
                        Case{6, toeGeneratorStop}, Case{8 | 16, toeOscilloscopeRunning},
                        Case{32, toeOscilloscopeTriggered}, Case{1ull << 63, toeOscilloscopeTriggered}}) {
    gEventMask = c.mask;
    // Without a controller the device handle stays 0, which does no harm here since the
    // replacement ignores its handle.
    TTriggerOutputLibKorvex* output = NewObject<TTriggerOutputLibKorvex>(nullptr);
    output->SetIndex(0);
    EXPECT_EQ(output->GetEvent(), c.event) << c.mask;
    output->Free();
  }
}

TEST(TriggerOutputEvents, AControllerWithoutADeviceLeavesHandle0) {
  TLibKorvexHwUse use;
  const ComPtr<TOwnInterfacedObject> plain = NewObject<TOwnInterfacedObject>(nullptr);
  TTriggerOutputLibKorvex* output = NewObject<TTriggerOutputLibKorvex>(plain.get());
  EXPECT_EQ(output->DeviceHandle(), 0u);
  // Reading through handle 0 must leave the neutral values, an ID of 0 and disabled, and not fail.
  output->SetIndex(2);
  EXPECT_EQ(output->GetID(), 0u);
  EXPECT_FALSE(output->GetEnabled());
  output->Free();
}

TEST_F(TriggerOutputTest, TheSpurHookReadsBothCounts) {
  const korvex_hw_handle device = OpenDemoScope(korvex_hw_devicelist_get_demo_device_info()[0].product_id);
  EXPECT_FALSE(TLibKorvexADCSpurCompensationHook::IsAvailable(device));
  // From here on the two requests are answered by the test, the first with one byte and the second
  // with a 16-bit 4. The same device that was refused a line earlier now counts as available.
  TFakeRequests fake({
      {0x50002, [](auto, const void*, uint32_t, void* out,
                   uint32_t* size) { return TFakeRequests::Deliver(uint8_t(1), out, size); }},
      {0x50003, [](auto, const void*, uint32_t, void* out,
                   uint32_t* size) { return TFakeRequests::Deliver(uint16_t(4), out, size); }},
  });
  EXPECT_TRUE(TLibKorvexADCSpurCompensationHook::IsAvailable(device));
  const ComPtr<TLibKorvexADCSpurCompensationHook> hook = NewObject<TLibKorvexADCSpurCompensationHook>(device);
  // Creating the hook reads nothing yet; the counts stay 0 until Update.
  EXPECT_EQ(hook->ADCOffsetBranchCount(), 0);
  hook->Update();
  const ComPtr<ILibKorvexADCSpurCompensationHook> intf = QueryAs<ILibKorvexADCSpurCompensationHook>(hook.get());
  ASSERT_TRUE(intf);
  EXPECT_EQ(intf->ADCOffsetBranchCount(), 4);
  // No answer was faked for this count, so a failed request leaves 0 and does not disturb the
  // other count.
  EXPECT_EQ(intf->ADCGainBranchCount(), 0);  // refused by the library
}
}  // namespace
