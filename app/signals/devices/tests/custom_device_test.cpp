/*
 * Checks the change notices and the closing of a minimal device, whose listener and holder are
 * attached through its OwnUnknown.
 */
#include "signals/devices/custom_device.h"
#include "signals/routines/list_outputs.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TTestDevice : public TCustomDevice {
 public:
  TTestDevice() : TCustomDevice(nullptr) {}
  TFourChars GetChunkTypeID() override { return "DEVI"; }
};

TEST(CustomDevice, OnlyRealChangesReachTheListeners) {
  ComPtr<TTestDevice> device(NewObject<TTestDevice>());
  std::vector<uint32_t> changes;
  TSourceEventsSingleSink listener;
  listener.OnChangedEvent = [&](void*, IInterface*, uint32_t c) { changes.push_back(c); };
  listener.Connect(device->OwnUnknown());
  // Writing back the value already held must stay silent.
  device->SetName(device->GetName());
  device->SetAlias(device->GetAlias());
  EXPECT_TRUE(changes.empty());
  // Adding 1 makes this a real change whatever number the device started with.
  device->SetNumber(device->GetNumber() + 1);
  device->SetAlias("Bench scope");
  // Both setters report the same flag, with one notice per change.
  EXPECT_EQ(changes, (std::vector<uint32_t>{0x10000000, 0x10000000}));
  EXPECT_EQ(device->GetCalDate(), 0);
  EXPECT_EQ(device->GetFirmwareVersion(), TVersionNumber{});
  listener.Disconnect();
}

TEST(CustomDevice, CloseTellsEveryHolder) {
  ComPtr<TTestDevice> device(NewObject<TTestDevice>());
  bool dropped = false;
  TObjectRef holder(device->OwnUnknown());
  holder.OnObjectHiding = [&](TObjectRef*) { dropped = true; };
  EXPECT_NE(device->InterfaceItems()->InterfaceItemObjectOf("Close"), nullptr);
  device->Close();
  // `device` still holds its reference here, so the notice came from Close and not from the
  // object's destruction.
  EXPECT_TRUE(dropped);
}

}  // namespace
