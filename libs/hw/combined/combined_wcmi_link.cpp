// SPDX-License-Identifier: GPL-3.0-or-later
// The radio-link timing of a wireless combination: link synchronisation,
// clock-rate correction, the trigger watchdog, trigger validation and the
// alignment of block data by the radio delay.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "combined/combined_wcmi.h"
#include "combined/wireless_trigger_module.h"
#include "hardware/hardware_sleep.h"

namespace korvex::hw {
namespace {

constexpr uint32_t kIoClockCorrection = 0x50018;
constexpr uint32_t kIoExtraOffset = 0x5001B;
constexpr double kReferenceCount = 16369000.0;
constexpr double kPartsPerMillion = 1000000.0;

// Seconds times rate, truncated toward zero, 0 where it does not fit.
int64_t samplesOf(double seconds, double rate) {
  const double samples = std::trunc(seconds * rate);
  // 9.2e18 lies just under 2^63 (about 9.223e18), so the cast below cannot overflow, which would
  // be undefined. A delay of 25 ns at 100 MHz is 2.5 samples and gives 2.
  if (!std::isfinite(samples) || std::fabs(samples) >= 9.2e18) return 0;
  return static_cast<int64_t>(samples);
}

}  // namespace

// Works in two passes with the command between them: every member has its role before the first
// member sends, and the links are checked only after the settle time. The link role goes to the
// first member, whichever one is the trigger master. lastLinkSync_ is stamped beforehand, so a
// failed attempt counts too.
bool HardwareOscilloscopeCombinedWCMI::synchronizeLink() {
  try {
    lastLinkSync_ = monotonicNanoseconds();
    const AbstractHardwareOscilloscope* first = getMembers().front().get();
    const bool rolesSet = forEachMemberParallel([this, first](size_t, AbstractHardwareOscilloscope& member) {
      WirelessTriggerModule& module = moduleOf(member);
      module.setLinkRole(&member == first);
      module.strobeLatch(false);
    });
    if (!rolesSet) return false;
    moduleOf(*getMembers().front()).sendLinkSyncCommand();
    hardwareSleep(kSettleTime);
    return forEachMemberParallel([this](size_t, AbstractHardwareOscilloscope& member) {
      if (!moduleOf(member).isLinkEstablished()) throw std::runtime_error("Link not established");
    });
  } catch (const std::exception&) {
    return false;
  }
}

// Strobes the latch through the first member alone, then corrects every other member against the
// first one's count.
bool HardwareOscilloscopeCombinedWCMI::correctClockRates() {
  try {
    const auto& members = getMembers();
    moduleOf(*members.front()).strobeLatch(true);
    hardwareSleep(kSettleTime);
    std::vector<int64_t> counts(members.size(), 0);
    const bool latched = forEachMemberParallel([this, &counts](size_t position, AbstractHardwareOscilloscope& member) {
      WirelessTriggerModule& module = moduleOf(member);
      const bool isLatched = module.isClockCountLatched();
      counts[position] = module.readClockCount();
      if (!isLatched) throw std::runtime_error("Clock count not latched");
    });
    if (!latched) return false;
    bool anyClose = false;
    // One count near the first is enough to go on, and members outside the tolerance are then
    // corrected too. Differences of 100 and 31000 pass together; 31000 alone does not.
    for (size_t i = 1; i < counts.size(); ++i) anyClose |= std::llabs(counts[i] - counts[0]) <= kClockCountTolerance;
    if (!anyClose) return false;
    return forEachMemberParallel([&counts](size_t position, AbstractHardwareOscilloscope& member) {
      if (position == 0) return;
      // A count of 0 would make the correction infinite.
      if (counts[position] == 0) throw std::runtime_error("No clock count");
      const double ratio = static_cast<double>(counts[0]) / static_cast<double>(counts[position]);
      // The reference count cancels out, leaving (ratio - 1) * 1000000. With 16000000 counts on
      // the first member and 15999840 here, the correction is about +10 ppm.
      const double ppm = -((kReferenceCount - ratio * kReferenceCount) / kReferenceCount * kPartsPerMillion);
      if (member.objectIo(kIoClockCorrection, &ppm, sizeof ppm, nullptr, nullptr) != kIoDone) {
        throw std::runtime_error("Clock correction refused");
      }
    });
  } catch (const std::exception&) {
    return false;
  }
}

// The atomic increment gives each call its own count, so one call starts the watchdog and one ends
// it. This needs the counter at 0 when a run begins.
void HardwareOscilloscopeCombinedWCMI::eventTriggeredHW(AbstractHardwareOscilloscope&) {
  const uint32_t count = triggeredCount().fetch_add(1) + 1;
  if (count == 1) {
    rfFailureReported_.exchange(false);
    std::lock_guard lock(watchdogMutex_);
    auto watchdog = std::make_unique<std::jthread>([this](std::stop_token token) { runTriggerWatchdog(token); });
    std::swap(watchdog, triggerWatchdog_);
    if (watchdog) {
      watchdog->request_stop();
      watchdog->join();
    }
  }
  if (count == getMembers().size()) {
    endWatchdog();
    // The watchdog has already posted a failure for this run; validating would add a second
    // outcome.
    if (rfFailureReported_.load()) return;
    eventLoop().post([this] { validateTrigger(); });
  }
}

// Gives the remaining members about 2 s after the first trigger, 200 rounds of 10 ms, and looks
// for a stop request in each round.
void HardwareOscilloscopeCombinedWCMI::runTriggerWatchdog(std::stop_token stopToken) {
  for (uint32_t round = 0; round < kWatchdogRounds; ++round) {
    if (triggeredCount().load() == getMembers().size() || stopToken.stop_requested()) return;
    hardwareSleep(kWatchdogInterval);
  }
  // Set before the post, so that a last trigger arriving late finds the flag and skips
  // validateTrigger.
  rfFailureReported_.exchange(true);
  eventLoop().post([this] { eventRfFailure(); });
}

// The parallel steps can only lower the flag, so their order does not matter. The result stays in
// triggerValid_, where eventDataReady reads it later to pass or drop the event.
void HardwareOscilloscopeCombinedWCMI::validateTrigger() {
  triggerValid_.exchange(true);
  forEachMemberParallel([this](size_t, AbstractHardwareOscilloscope& member) {
    if (member.getCombineOption1()) return;
    bool valid = false;
    try {
      valid = moduleOf(member).isTriggerTimingValid();
    } catch (const std::exception&) {
      // An unreadable timing is no valid trigger.
    }
    if (!valid) triggerValid_.exchange(false);
  });
  if (triggerValid_.load()) {
    eventTriggered();
  } else {
    eventRfFailure();
  }
}

// Moves each slave relative to its current memory position, so a second call for the same block
// would shift it twice.
void HardwareOscilloscopeCombinedWCMI::alignSlaves() {
  const Member& master = getMaster();
  int64_t shift = 0;
  try {
    const double delay = moduleOf(*master).getTriggerDelay();
    shift = delay == std::numeric_limits<double>::infinity() ? 0 : samplesOf(delay, sampleRate());
  } catch (const std::exception&) {
    // An unknown radio delay shifts by the extra offset alone.
  }
  int32_t extra = 0;
  uint32_t extraSize = sizeof extra;
  try {
    if (master->objectIo(kIoExtraOffset, nullptr, 0, &extra, &extraSize) == kIoDone) shift += extra;
  } catch (const std::exception&) {
    // As above.
  }
  forEachMemberParallel([&master, shift](size_t, AbstractHardwareOscilloscope& member) {
    if (&member == master.get()) return;
    const uint64_t modulus = member.getMemorySize();
    if (modulus == 0) return;
    // Unsigned on purpose: the sum wraps before the modulo.
    member.setMemoryPosition((member.getMemoryPosition() + modulus - static_cast<uint64_t>(shift)) % modulus);
  });
}

void HardwareOscilloscopeCombinedWCMI::eventDataReady() {
  if (!triggerValid_.load()) return;
  if (measureMode() == kMeasureModeBlock) alignSlaves();
  AbstractHardwareOscilloscope::eventDataReady();
}

}  // namespace korvex::hw
