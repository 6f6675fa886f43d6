// SPDX-License-Identifier: GPL-3.0-or-later
// The wireless combination's life cycle, start, stop, member settings and
// service requests; its radio-link timing is in combined_wcmi_link.cpp.
#include "combined/combined_wcmi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "combined/member_chunks.h"
#include "combined/wireless_trigger_module.h"
#include "hardware/hardware_sleep.h"
#include "hardware/object_io.h"
#include "hardware/verifiers/combined_verifier.h"
#include "libkorvex-tp.h"

namespace korvex::hw {
namespace {

constexpr uint32_t kIoClockSyncHardware = 0x4000F;
constexpr double kClockOutputReference = 16369000.0;
constexpr double kWirelessSampleRateMin = 1000.0;
constexpr uint32_t kRadioChannel = 3;
constexpr int32_t kClockOutputFrequencyList = 2;
constexpr uint32_t kTriggerInputRadio = 0x300100;
constexpr uint32_t kTriggerInputUnused1 = 0x300200;
constexpr uint32_t kTriggerInputUnused2 = 0x300300;
constexpr int32_t kTriggerOutputEvent = 4;
constexpr int64_t kLinkSyncValidNs = 239999999999;
constexpr int64_t kCorrectionAfterNs = 10000000000;

}  // namespace

// Expects ascending frequencies and returns the index nearest to kClockOutputReference, with ties
// going to the upper entry. In {10e6, 20e6} the midpoint 15e6 lies below the reference, so the
// result is 1. An empty list gives 0.
uint64_t clockOutputIndexNearReference(const std::vector<double>& frequencies) {
  if (frequencies.empty() || frequencies.front() >= kClockOutputReference) return 0;
  if (frequencies.back() <= kClockOutputReference) return frequencies.size() - 1;
  const auto above = std::lower_bound(frequencies.begin(), frequencies.end(), kClockOutputReference);
  const auto i = static_cast<uint64_t>(above - frequencies.begin());
  return (frequencies[i - 1] + frequencies[i]) / 2 <= kClockOutputReference ? i : i - 1;
}

std::shared_ptr<AbstractHardwareOscilloscope> HardwareOscilloscopeCombinedWCMI::create(
    const std::vector<Member>& members) {
  auto combined = std::make_shared<HardwareOscilloscopeCombinedWCMI>(members);
  combined->afterConstruction();
  return combined;
}

HardwareOscilloscopeCombinedWCMI::HardwareOscilloscopeCombinedWCMI(std::vector<Member> members)
    : AbstractHardwareOscilloscopeCombined(std::move(members)) {
  korvex_tp_init();
  poolContext_ = korvex_tp_context_create(getMembers().size());
  // A constructor that throws gets no destructor call, so the pool context and the library
  // initialisation have to be undone here by hand.
  try {
    eventLoop().start();
  } catch (...) {
    korvex_tp_context_destroy(poolContext_);
    korvex_tp_fini();
    throw;
  }
}

// Takes things down in dependency order: no more member events, then no event loop, then the
// trigger modules and the watchdog thread, and the thread pool last.
HardwareOscilloscopeCombinedWCMI::~HardwareOscilloscopeCombinedWCMI() {
  disconnectMembers();
  eventLoop().stop();
  modules_.clear();
  endWatchdog();
  if (poolContext_ != nullptr) korvex_tp_context_destroy(poolContext_);
  korvex_tp_fini();
}

void HardwareOscilloscopeCombinedWCMI::afterConstruction() {
  AbstractHardwareOscilloscopeCombined::afterConstruction();
  OscilloscopeInfo& combined = info();
  // Raises the minimum sample rates to the wireless limit, never lowering one. It has to precede
  // the verifier, which is built from this information.
  for (auto& rates : combined.sampleRateMin) {
    for (size_t i = 0; i < combined.resolutions.size() && i < rates.size(); ++i) {
      rates[i] = std::max(rates[i], kWirelessSampleRateMin);
    }
  }

  auto verifier = std::make_shared<HardwareOscilloscopeVerifyCombinedWCMI>(getInfo());
  // The replacement verifier takes over the member list and channel map that the base class
  // prepared, as long as the previous verifier was of the combined kind.
  if (const auto base = std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerifyCombined>(getVerifier())) {
    verifier->members() = base->members();
    verifier->channelMap() = base->channelMap();
  }
  setVerifier(std::move(verifier));

  claimMembers([this](size_t, const Member& member) {
    // moduleOf relies on this entry for every member; start and the signal strength request both
    // go through it.
    modules_[member] = std::make_unique<WirelessTriggerModule>(member);
    member->setCombineMode(kCombineModeWireless);
  });
  for (const Member& member : getMembers()) {
    uint8_t flag = 0;
    uint32_t size = 1;
    // Starts as not available, so a member whose query throws counts as lacking hardware
    // synchronisation. One such member is enough to require the software method for the whole
    // combination.
    uint32_t result = kIoNotAvailable;
    try {
      result = member->objectIo(kIoClockSyncHardware, nullptr, 0, &flag, &size);
    } catch (const std::exception&) {
      // A member that cannot tell is synchronised in software.
    }
    if (result != kIoDone || flag != 1) softwareClockSyncRequired_ = true;
  }
}

// Compares addresses, because callers hold a reference while the map is keyed by shared pointers.
// The returned reference stays valid until the modules are cleared in the destructor.
WirelessTriggerModule& HardwareOscilloscopeCombinedWCMI::moduleOf(const AbstractHardwareOscilloscope& member) {
  for (const auto& [hardware, module] : modules_) {
    if (hardware.get() == static_cast<const AbstractHardware*>(&member)) return *module;
  }
  throw std::runtime_error("Not a member");
}

void HardwareOscilloscopeCombinedWCMI::initResolutions(const AbstractHardwareOscilloscope& first) {
  const OscilloscopeInfo& from = first.getInfo();
  OscilloscopeInfo& to = info();
  to.resolutions.clear();
  to.resolutionEnhanced.clear();
  for (size_t i = 0; i < from.resolutions.size(); ++i) {
    if (from.resolutions[i] != 14 && from.resolutions[i] != 16) continue;
    to.resolutions.push_back(from.resolutions[i]);
    to.resolutionEnhanced.push_back(i < from.resolutionEnhanced.size() && from.resolutionEnhanced[i]);
  }
}

void HardwareOscilloscopeCombinedWCMI::prepareMemberClockOutput(const OscilloscopeSettings&,
                                                                const OscilloscopeInfo& info,
                                                                OscilloscopeSettings& member) {
  member.clockOutput = kClockOutputFrequencyList;
  member.clockOutputFrequencyIndex = clockOutputIndexNearReference(info.clockOutputFrequencies);
}

// The radio input is enabled on every slave, and in stream mode on the master too, since a stream
// is started by a command from the master's module. An index out of range is treated as id 0 and
// ends in the disabled default.
TriggerInputSettings HardwareOscilloscopeCombinedWCMI::getInternalTriggerInput(
    const AbstractHardwareOscilloscope& member, const OscilloscopeSettings& settings, size_t index) const {
  const auto& inputs = member.getInfo().triggerInputs;
  const uint32_t id = index < inputs.size() ? inputs[index].id : 0;
  if (id == kTriggerInputUnused1 || id == kTriggerInputUnused2) return {false, 1};
  if (id == kTriggerInputRadio) {
    return {!member.getCombineOption1() || settings.measureMode == kMeasureModeStream, 1};
  }
  return {false, 0};
}

TriggerOutputSettings HardwareOscilloscopeCombinedWCMI::getInternalTriggerOutput(
    const AbstractHardwareOscilloscope& member, const OscilloscopeSettings& settings, size_t index) const {
  const auto& outputs = member.getInfo().triggerOutputs;
  const bool radio = index < outputs.size() && outputs[index].id == kTriggerInputRadio;
  // Counterpart of the radio input: in block mode the master alone drives the radio line with its
  // trigger event. In stream mode no output is enabled, as start sends a command instead.
  return {radio && member.getCombineOption1() && settings.measureMode == kMeasureModeBlock, kTriggerOutputEvent};
}

namespace {

// Argument of one pool task. It holds borrowed pointers to locals of forEachMemberParallel, which
// therefore must not return before its tasks are done.
struct ChunkRun {
  const HardwareOscilloscopeCombinedWCMI::MemberStep* step;
  const std::vector<AbstractHardwareOscilloscopeCombined::Member>* members;
  MemberChunk chunk;
  std::atomic<bool>* failed;
};

void runChunk(void* argument) {
  const auto& run = *static_cast<const ChunkRun*>(argument);
  for (size_t i = run.chunk.first; i < run.chunk.first + run.chunk.count; ++i) {
    try {
      (*run.step)(i, *(*run.members)[i]);
    } catch (...) {
      // Caught per member, so one failure does not keep the rest of the chunk from running and no
      // exception leaves a pool thread. The exception itself is lost; the caller learns just that
      // something failed.
      run.failed->exchange(true);
    }
  }
}

}  // namespace

// Splits the members into chunks, hands all but the last to the pool and runs the last on the
// calling thread. Steps may run at the same time, so they must not change shared state without
// protection. Returns false if any step threw, though the other members have been processed.
bool HardwareOscilloscopeCombinedWCMI::forEachMemberParallel(const MemberStep& step) {
  const auto& members = getMembers();
  const std::vector<MemberChunk> chunks = memberChunks(members.size(), std::thread::hardware_concurrency());
  std::atomic<bool> failed{false};
  std::vector<ChunkRun> runs;
  runs.reserve(chunks.size());
  // All runs are in place before the first task receives a pointer into the vector, so no later
  // growth can move them.
  for (const MemberChunk& chunk : chunks) runs.push_back({&step, &members, chunk, &failed});
  std::vector<korvex_tp_task> tasks;
  for (size_t i = 0; i + 1 < runs.size(); ++i) {
    korvex_tp_task task = korvex_tp_context_new_task(poolContext_, &runChunk, &runs[i]);
    if (task != nullptr) {
      tasks.push_back(task);
    } else {
      // If the pool gives no task, the chunk runs right here, so its members are not skipped.
      runChunk(&runs[i]);
    }
  }
  if (!runs.empty()) runChunk(&runs.back());
  // Waiting is essential: the tasks still point to runs, failed and step, which end with this
  // call.
  korvex_tp_wait(tasks.data(), tasks.size());
  for (korvex_tp_task task : tasks) korvex_tp_task_delete(task);
  return !failed.load();
}

// Joins while holding the mutex, so the watchdog thread must not wait for this mutex or call this
// method itself. Does nothing when no watchdog exists.
void HardwareOscilloscopeCombinedWCMI::endWatchdog() {
  std::unique_ptr<std::jthread> watchdog;
  std::lock_guard lock(watchdogMutex_);
  watchdog = std::move(triggerWatchdog_);
  if (watchdog) {
    watchdog->request_stop();
    watchdog->join();
  }
}

// Decides by the age of the last link synchronisation. Below 10 s nothing happens, from 10 s to
// just under 240 s the clock rates are corrected, and beyond that, or with lastLinkSync_ at 0, the
// link is synchronised anew. A skip request is used up by one call, even if another condition
// would have returned anyway.
void HardwareOscilloscopeCombinedWCMI::decideClockSynchronisation() {
  if (!softwareClockSyncRequired_ || skipClockSyncOnce_ || clockSynchronized_) {
    skipClockSyncOnce_ = false;
    return;
  }
  const int64_t elapsed = monotonicNanoseconds() - lastLinkSync_;
  if (lastLinkSync_ == 0 || elapsed > kLinkSyncValidNs) {
    if (!synchronizeLink()) lastLinkSync_ = 0;
  } else if (elapsed >= kCorrectionAfterNs) {
    if (correctClockRates()) {
      clockSynchronized_ = true;
    } else {
      // Zero marks the link as not synchronised, so a failed correction makes the next start begin
      // with a full link synchronisation.
      lastLinkSync_ = 0;
    }
  }
}

// Streams use the first member. For blocks the master is the member that owns a channel with an
// enabled trigger, and with no such channel the previous master stays.
void HardwareOscilloscopeCombinedWCMI::chooseMaster(const OscilloscopeSettings& settings) {
  const auto& members = getMembers();
  if (settings.measureMode != kMeasureModeBlock) {
    setMaster(members.front());
    masterIndex_ = 0;
    return;
  }
  size_t offset = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    const size_t count = members[i]->getInfo().channels.size();
    for (size_t c = offset; c < offset + count && c < settings.channels.size(); ++c) {
      if (settings.channels[c].triggerEnabled) {
        setMaster(members[i]);
        masterIndex_ = static_cast<int32_t>(i);
        // Leaves the channel loop but not the member loop, so the last member with an enabled
        // trigger wins: with two channels each and triggers on channels 1 and 2, member 1 becomes
        // master.
        break;
      }
    }
    offset += count;
  }
}

// The order matters: the old watchdog ends, the modules get a common channel and network, clocks
// are handled, the master is chosen, roles are set and then the measurement starts. Initialising
// without starting is refused.
bool HardwareOscilloscopeCombinedWCMI::start(const OscilloscopeSettings& settings, bool flag) {
  if (flag) throw std::runtime_error("Not supported");
  endWatchdog();
  // The combination's serial number serves as network id and address in every module, so all its
  // members share one network.
  const uint32_t serial = getDeviceInfo().serialNumber;
  for (const Member& member : getMembers()) {
    WirelessTriggerModule& module = moduleOf(*member);
    module.setFrequencyChannel(kRadioChannel);
    module.setNetworkId(serial);
    module.setAddress(serial);
  }
  decideClockSynchronisation();
  const OscilloscopeSettings copy = settings;
  chooseMaster(copy);
  const bool rolesSet = forEachMemberParallel([this](size_t, AbstractHardwareOscilloscope& member) {
    // Option 1 comes first, because both module roles below are read back from it, as are the
    // internal trigger settings.
    member.setCombineOption1(&member == getMaster().get());
    WirelessTriggerModule& module = moduleOf(member);
    module.setLinkRole(member.getCombineOption1());
    module.setRole(member.getCombineOption1());
  });
  // A member without its role would break the link, so nothing is started if any of them failed.
  if (!rolesSet) return false;

  const bool started = AbstractHardwareOscilloscopeCombined::start(copy, false);
  if (copy.measureMode == kMeasureModeStream) {
    // Stream measurements are never validated: a failed block validation
    // before must not hold back their data.
    triggerValid_.exchange(true);
    try {
      // Sent after the base start, when the members' radio inputs have been configured. If sending
      // fails, the measurement is stopped again before the exception goes on, so the members are
      // not left waiting.
      moduleOf(*getMaster()).sendStartCommand();
    } catch (...) {
      AbstractHardwareOscilloscopeCombined::stop();
      throw;
    }
  }
  return started;
}

uint32_t HardwareOscilloscopeCombinedWCMI::stop() {
  endWatchdog();
  return AbstractHardwareOscilloscopeCombined::stop();
}

// Takes a 4-byte serial number and returns an 8-byte double. The master answers NaN with a done
// result, since it is the other end of the link; an unknown serial number and a failed reading
// both give not available.
uint32_t HardwareOscilloscopeCombinedWCMI::answerSignalStrength(const void* input, uint32_t inputSize, void* output,
                                                                uint32_t* outputSize) {
  if (!io::inputExactly(input, inputSize, 4) || !io::outputExactly(output, outputSize, 8)) return kIoBadArguments;
  uint32_t serial = 0;
  std::memcpy(&serial, input, 4);
  for (const Member& member : getMembers()) {
    if (member->getDeviceInfo().serialNumber != serial) continue;
    if (member == getMaster()) {
      io::write(output, outputSize, std::numeric_limits<double>::quiet_NaN());
      return kIoDone;
    }
    try {
      io::write(output, outputSize, static_cast<double>(moduleOf(*member).readSignalStrength()));
      return kIoDone;
    } catch (const std::exception&) {
      return kIoNotAvailable;
    }
  }
  return kIoNotAvailable;
}

uint32_t HardwareOscilloscopeCombinedWCMI::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                                    uint32_t* outputSize) {
  switch (code) {
    case kIoSignalStrength: return answerSignalStrength(input, inputSize, output, outputSize);
    case kIoClockSynchronized:
      if (!io::inputAbsent(input, inputSize) || !io::outputExactly(output, outputSize, 1)) return kIoBadArguments;
      // A combination that needs no software synchronisation reports 1 at all times; otherwise the
      // answer is the state left by decideClockSynchronisation.
      io::write(output, outputSize, static_cast<uint8_t>(softwareClockSyncRequired_ ? clockSynchronized_ : true));
      return kIoDone;
    default: return AbstractHardwareOscilloscopeCombined::objectIo(code, input, inputSize, output, outputSize);
  }
}

}  // namespace korvex::hw
