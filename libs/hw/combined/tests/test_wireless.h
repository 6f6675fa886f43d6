// SPDX-License-Identifier: GPL-3.0-or-later
// A wireless combination over fake members with in-memory modules, its
// protected steps reachable and the events it raises recorded.
#pragma once

#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "combined/combined_wcmi.h"
#include "combined/tests/fake_wireless_member.h"

namespace korvex::hw::testing {

// Makes the protected steps of a wireless combination callable and keeps the events it raises in a
// vector. The factory function finishes the construction and then connects a recorder that appends
// under a mutex, because events can arrive on another thread. Tests read the record under the same
// mutex, either as a copy once pending work has run or by polling for one event.
class TestWireless : public HardwareOscilloscopeCombinedWCMI {
 public:
  using HardwareOscilloscopeCombinedWCMI::correctClockRates;
  using HardwareOscilloscopeCombinedWCMI::forEachMemberParallel;
  using HardwareOscilloscopeCombinedWCMI::getInternalTriggerInput;
  using HardwareOscilloscopeCombinedWCMI::getInternalTriggerOutput;
  using HardwareOscilloscopeCombinedWCMI::HardwareOscilloscopeCombinedWCMI;
  using HardwareOscilloscopeCombinedWCMI::synchronizeLink;

  static std::shared_ptr<TestWireless> over(const std::vector<std::shared_ptr<FakeWirelessMember>>& fakes) {
    auto combined = std::make_shared<TestWireless>(std::vector<Member>(fakes.begin(), fakes.end()));
    combined->afterConstruction();
    // Captures a raw pointer, since a shared one held by the object's own signal would keep the
    // object alive for good.
    combined->eventSignal().connect([raw = combined.get()](Event event, uint32_t) {
      std::lock_guard lock(raw->mutex_);
      raw->raised_.push_back(event);
    });
    return combined;
  }

  // The events raised once the members' reports so far and the jobs they
  // posted have run.
  std::vector<Event> raised(const std::vector<std::shared_ptr<FakeWirelessMember>>& fakes) {
    // The members are flushed first, so that what they report is queued on the loop ahead of the
    // marker posted below.
    for (const auto& fake : fakes) fake->flush();
    std::promise<void> done;
    eventLoop().post([&done] { done.set_value(); });
    done.get_future().wait();
    std::lock_guard lock(mutex_);
    return raised_;
  }
  // Waits up to five seconds for an event.
  bool waitFor(Event event) {
    // 500 rounds of 10 ms make the five seconds. An event recorded before the call counts too, and
    // the lock is released before each sleep so that the recorder can append.
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex_);
        for (Event e : raised_) {
          if (e == event) return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

 private:
  std::mutex mutex_;
  std::vector<Event> raised_;
};

inline std::vector<std::shared_ptr<FakeWirelessMember>> makeWirelessMembers(size_t count) {
  std::vector<std::shared_ptr<FakeWirelessMember>> fakes;
  for (size_t i = 0; i < count; ++i) {
    auto fake = std::make_shared<FakeWirelessMember>(2);
    // Serial numbers count up from 30000, so the members of one call are distinct and in ascending
    // order.
    fake->getDeviceInfo().serialNumber = static_cast<uint32_t>(30000 + i);
    fake->getDeviceInfo().productId = 24;
    fake->editInfo().triggerInputs = {{0x300100, "RADIO", 0b11}, {0x300200, "EXT 2", 0b11}, {7, "EXT 3", 0b11}};
    fake->editInfo().triggerOutputs = {{0x300100, "RADIO", 0b10000}, {9, "EXT 3", 0b10000}};
    fake->edit([](FakeModuleRegisters& m) { m.typeCode = 1; });
    fakes.push_back(std::move(fake));
  }
  return fakes;
}

}  // namespace korvex::hw::testing
