// SPDX-License-Identifier: GPL-3.0-or-later
// The combined base over fake members, with its own event thread running and
// the combined events it raises recorded in order.
#pragma once

#include <future>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "combined/combined_oscilloscope.h"
#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {

class TestCombined : public AbstractHardwareOscilloscopeCombined {
 public:
  using AbstractHardwareOscilloscopeCombined::AbstractHardwareOscilloscopeCombined;
  ~TestCombined() override {
    disconnectMembers();
    eventLoop().stop();
  }

  static std::shared_ptr<TestCombined> create(std::vector<std::shared_ptr<FakeOscilloscope>> fakes) {
    return over(std::vector<Member>(fakes.begin(), fakes.end()));
  }
  static std::shared_ptr<TestCombined> over(std::vector<Member> members) {
    auto combined = std::make_shared<TestCombined>(std::move(members));
    combined->eventLoop().start();
    combined->afterConstruction();
    combined->eventSignal().connect([raw = combined.get()](Event event, uint32_t value) {
      std::lock_guard lock(raw->mutex_);
      raw->raised_.emplace_back(event, value);
    });
    return combined;
  }

  // The combined events raised once every member report so far has been folded.
  std::vector<std::pair<Event, uint32_t>> raised(const std::vector<std::shared_ptr<FakeOscilloscope>>& fakes) {
    for (const auto& fake : fakes) fake->flush();
    std::promise<void> done;
    eventLoop().post([&done] { done.set_value(); });
    done.get_future().wait();
    std::lock_guard lock(mutex_);
    return raised_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::pair<Event, uint32_t>> raised_;
};

inline std::vector<std::shared_ptr<FakeOscilloscope>> makeFakes(size_t count, uint16_t channels = 2) {
  std::vector<std::shared_ptr<FakeOscilloscope>> fakes;
  for (size_t i = 0; i < count; ++i) {
    fakes.push_back(std::make_shared<FakeOscilloscope>(channels));
    fakes.back()->getDeviceInfo().serialNumber = static_cast<uint32_t>(20000 + i);
  }
  return fakes;
}

// Caller settings with every channel and trigger port of the combination.
inline OscilloscopeSettings settingsFor(const AbstractHardwareOscilloscope& combined, int32_t measureMode) {
  OscilloscopeSettings settings;
  settings.measureMode = measureMode;
  settings.triggerTimeout = 1;
  settings.channels.resize(combined.getInfo().channels.size());
  settings.triggerInputs.resize(combined.getInfo().triggerInputs.size());
  settings.triggerOutputs.resize(combined.getInfo().triggerOutputs.size());
  return settings;
}

}  // namespace korvex::hw::testing
