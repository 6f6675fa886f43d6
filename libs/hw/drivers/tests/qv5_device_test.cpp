// SPDX-License-Identifier: GPL-3.0-or-later
// A QV5 measurement through the Oscilloscope device object: the record is
// read from the trigger point less the pre-samples.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"
#include "drivers/tests/qv5_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

// Runs one block measurement through the Oscilloscope object and compares the samples it returns
// with a known pattern in the simulated ring memory. The pattern and the trigger status are queued
// before the start, and the expected positions follow from the trigger sample, the pre-sample
// ratio and the ring length.
TEST_F(Qv5Test, ABlockThroughTheDeviceObjectStartsAtThePreSamples) {
  create();
  // Ownership leaves the fixture, whose scope is now null; the local pointer and the device keep
  // the hardware alive.
  std::shared_ptr<HardwareOscilloscopeQV5> hardware(std::move(scope));
  // Two channels of 10000 samples: 11024 per channel in the ring, samples left-aligned.
  for (uint8_t lane : {1, 2}) {
    Bytes ring;
    // Lane 1 holds i + 100 and lane 2 holds i + 200, so swapped channels would show.
    for (size_t i = 0; i < 11024; ++i) putLe(ring, 2 * i, ((i + lane * 100) & 0xFFF) << 4, 2);
    setSpace(KORVEX_USB_SIM_SPACE_RING(lane), 0, ring);
  }
  setSpace(KORVEX_USB_SIM_SPACE_START_EVENTS, 0, {6, 4});
  queueSegment(22048 - 7 - 5000, 0, 0x01, 0, 0, 0);  // the trigger at sample 5000

  auto device = std::make_shared<Oscilloscope>(hardware, false);
  device->setMeasureMode(kMeasureModeBlock);
  device->setResolution(12);
  for (uint16_t ch = 0; ch < 2; ++ch) device->getChannel(ch)->setEnabled(true);
  device->setSampleRate(1e6);
  device->setRecordLength(10000);
  device->setPreSampleRatio(0.25);
  device->setTriggerTimeout(-1);
  OscilloscopeChannel& first = *device->getChannel(0);
  first.setTriggerEnabled(true);
  first.setTriggerKind(0);
  first.setTriggerLevel(0, 0.5);
  ASSERT_EQ(device->getRecordLength(), 10000u);
  ASSERT_DOUBLE_EQ(device->getSampleRate(), 1e6);
  device->start();
  for (int i = 0; i < 2000 && !device->isDataReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The wait gives up after 2000 naps of 1 ms without a message; this reports it.
  ASSERT_TRUE(device->isDataReady());
  EXPECT_EQ(device->getValidPreSampleCount(), 2500u);
  std::vector<uint16_t> a(10000), b(10000);
  void* buffers[2] = {a.data(), b.data()};
  ASSERT_EQ(device->getDataRaw(buffers, 2, 0, 10000), 10000u);
  for (size_t k = 0; k < 10000; k += 997) {
    // The record starts at 5000 - 2500 = 2500, so a[0] is 2600. From k = 8524 it wraps to the
    // ring's start: k = 9970 reads position 1446.
    const size_t at = (5000 - 2500 + k) % 11024;
    EXPECT_EQ(a[k], (at + 100) & 0xFFF) << k;
    EXPECT_EQ(b[k], (at + 200) & 0xFFF) << k;
  }
  const Bytes block = lastStart();
  EXPECT_EQ(readLe32(block.data() + 2), 99u);
  device.reset();
}

}  // namespace
}  // namespace korvex::hw::usb_testing
