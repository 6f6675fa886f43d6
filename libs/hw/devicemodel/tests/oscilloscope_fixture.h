// SPDX-License-Identifier: GPL-3.0-or-later
// An oscilloscope over the scripted fake driver, with its events recorded.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "devicemodel/oscilloscope.h"
#include "devicemodel/oscilloscope_channel.h"
#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {

// Counts the events an object fires and lets a test wait for them.
class EventRecorder {
 public:
  void attach(EventObject& object) {
    object.setEventCallback([this](Event event, uint32_t value) {
      std::lock_guard lock(mutex_);
      ++counts_[event];
      lastValue_[event] = value;
      changed_.notify_all();
    });
  }
  int count(Event event) {
    std::lock_guard lock(mutex_);
    return counts_[event];
  }
  uint32_t lastValue(Event event) {
    std::lock_guard lock(mutex_);
    return lastValue_[event];
  }
  bool waitFor(Event event, int atLeast, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return counts_[event] >= atLeast; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<Event, int> counts_;
  std::map<Event, uint32_t> lastValue_;
};

class OscilloscopeTest : public ::testing::Test {
 protected:
  void SetUp() override { hardware = std::make_shared<FakeOscilloscope>(); }

  Oscilloscope& open(bool ignoreHardwareEvents = false) {
    scope = std::make_shared<Oscilloscope>(hardware, ignoreHardwareEvents);
    events.attach(*scope);
    return *scope;
  }
  OscilloscopeChannel& channel(uint16_t n) { return *scope->getChannel(n); }

  // Starts a block measurement and lets the fake complete it.
  void measureBlock() {
    scope->start();
    hardware->completeMeasurement();
    ASSERT_TRUE(events.waitFor(Event::DataReady, ++blocks));
  }

  std::shared_ptr<FakeOscilloscope> hardware;
  std::shared_ptr<Oscilloscope> scope;
  EventRecorder events;
  int blocks = 0;
};

}  // namespace korvex::hw::testing
