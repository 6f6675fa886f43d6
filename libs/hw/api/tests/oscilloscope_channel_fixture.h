// SPDX-License-Identifier: GPL-3.0-or-later
// An opened fake oscilloscope for the channel exports. Its capability record
// can be shaped before it opens, and its verifier records the channel flags
// that the availability questions were asked with.
#pragma once

#include <functional>
#include <memory>

#include "api/tests/api_fixture.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {

class RecordingVerify : public FakeOscilloscopeVerify {
 public:
  using FakeOscilloscopeVerify::FakeOscilloscopeVerify;

  bool isChannelAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                          const ChannelEnables& enables) const override {
    lastEnables = enables;
    lastSampleRate = sampleRate;
    lastResolution = resolution;
    return FakeOscilloscopeVerify::isChannelAvailable(channel, measureMode, sampleRate, resolution, enables);
  }
  bool isChannelTriggerAvailable(uint16_t channel, int32_t measureMode, double sampleRate, uint8_t resolution,
                                 const ChannelEnables& enables, const ChannelEnables& triggerEnables) const override {
    lastTriggerEnables = triggerEnables;
    return FakeOscilloscopeVerify::isChannelTriggerAvailable(channel, measureMode, sampleRate, resolution, enables,
                                                             triggerEnables);
  }

  mutable ChannelEnables lastEnables;
  mutable ChannelEnables lastTriggerEnables;
  mutable double lastSampleRate = 0;
  mutable uint8_t lastResolution = 0;
};

class ChannelApiTest : public ApiTest {
 protected:
  void TearDown() override {
    if (scope != 0) korvex_hw_object_close(scope);
    if (item != 0) korvex_hw_object_close(item);
    ApiTest::TearDown();
  }

  // Opens a two-channel fake oscilloscope; shape edits its capability record
  // first.
  void open(const std::function<void(OscilloscopeInfo&)>& shape = {}) {
    listed = addItem(70, [](ItemSpec& s) { s.generator = true; });
    hardware = listed->oscilloscope;
    auto recording = std::make_shared<RecordingVerify>(hardware->getInfo());
    verify = recording.get();
    hardware->verify = recording.get();
    hardware->setVerifier(recording);
    if (shape) shape(hardware->editInfo());
    item = itemHandle(70);
    scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    ASSERT_NE(scope, 0u);
  }

  std::shared_ptr<ApiItem> listed;
  std::shared_ptr<FakeOscilloscope> hardware;
  RecordingVerify* verify = nullptr;
  korvex_hw_handle item = 0;
  korvex_hw_handle scope = 0;
};

}  // namespace korvex::hw::testing
