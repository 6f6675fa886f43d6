/*
 * Builds a cable-coupled chain, distributes one clock along it and, for chains of QV6 family only,
 * runs a short measurement that locates a common edge in every member's record. classify fixes the
 * family kind once, and that kind then steers the choice of master, the resolutions and the
 * synchronisation. start decides whether stored edge positions can be reused or synchronise must
 * run first; synchronise starts a block through the base class, sleeps until eventDataReady
 * signals the data, then stores the edges for align. The edge positions and the arrival flag each
 * have their own mutex because the event loop touches them too.
 */
#include "combined/combined_qv56.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "devicemodel/hardware_exceptions.h"
#include "drivers/qv5/hardware_oscilloscope_qv5.h"
#include "drivers/qv6/hardware_oscilloscope_qv6.h"
#include "hardware/verifiers/same_value.h"

namespace korvex::hw {

namespace {

// Used on both sides of the cable: the master looks up its nearest clock output and the slaves
// their nearest clock input for this same frequency, so a change here moves both together.
constexpr double kSharedClock = 16369000;
constexpr int32_t kClockSourceExternal = 0;
constexpr int32_t kClockSourceInternal = 1;
constexpr int32_t kClockOutputOff = 0;
constexpr int32_t kClockOutputFixed = 2;

// The QV5 driver serves these product ids; the family table leaves 33 out.
bool isQV5Driver(const AbstractHardwareOscilloscope& member) {
  static const std::set<uint32_t> kQV5DriverIds{22, 33, 35};
  return dynamic_cast<const HardwareOscilloscopeQV5*>(&member) != nullptr ||
         kQV5DriverIds.contains(member.getDeviceInfo().productId);
}

}  // namespace

// Goes by product id alone, whereas syncCounter and syncFactor go by driver class. A member with
// id 33 is therefore Other here, even if the QV5 driver serves it.
QV56Family qv56FamilyOf(const AbstractHardwareOscilloscope& member) {
  static const std::set<uint32_t> kQV5{22, 35};
  static const std::set<uint32_t> kQV6{24, 25, 31, 32, 34, 36, 37, 38};
  const uint32_t id = member.getDeviceInfo().productId;
  if (kQV5.contains(id)) return QV56Family::QV5;
  if (kQV6.contains(id)) return QV56Family::QV6;
  return QV56Family::Other;
}

// The list must be ascending. An empty list, a NaN and a value at or below the first entry all
// give 0, so a caller cannot tell an empty list from a match on the first entry.
size_t nearestIndex(const std::vector<double>& list, double value) {
  if (list.empty() || !(value > list.front())) return 0;
  if (value >= list.back()) return list.size() - 1;
  size_t i = 1;
  while (list[i] < value) ++i;
  // Compares with the midpoint of the two neighbours, and a tie goes to the upper one: in {10, 20}
  // the value 15 gives index 1 and 14 gives index 0.
  return (list[i] + list[i - 1]) * 0.5 <= value ? i : i - 1;
}

// Works as a small state machine that starts at 3. QV5 clears bit 1 and QV6 moves 3 to 2 but 1 to
// 0, so the order of members does not matter: QV5 then QV6 runs 3, 1, 0 and QV6 then QV5 runs 3,
// 2, 0. Members of family Other leave the value as it is, and once it is 0 it stays 0.
int32_t HardwareOscilloscopeCombinedQV56::classify(const std::vector<Member>& members) {
  int32_t kind = 3;
  for (const Member& member : members) {
    switch (qv56FamilyOf(*member)) {
      case QV56Family::QV5: kind &= ~2; break;
      case QV56Family::QV6: kind = kind >= 2 ? 2 : 0; break;
      case QV56Family::Other: break;
    }
  }
  return kind;
}

std::shared_ptr<AbstractHardwareOscilloscope> HardwareOscilloscopeCombinedQV56::create(
    const std::vector<Member>& members) {
  const int32_t kind = classify(members);
  // Kind 0 implies at least one member of each family, so front and back exist when they are read.
  // The ends matter because getMasterIndex looks for the master of a mixed chain there.
  if (kind == 0 && isQV5Driver(*members.front()) && isQV5Driver(*members.back()))
    throw EInvalidQV56CombinedDevice("Invalid QV56 combi device!");
  auto combined = std::make_shared<HardwareOscilloscopeCombinedQV56>(members, kind);
  combined->afterConstruction();
  return combined;
}

HardwareOscilloscopeCombinedQV56::HardwareOscilloscopeCombinedQV56(std::vector<Member> members, int32_t familyKind)
    : AbstractHardwareOscilloscopeCombined(std::move(members)), familyKind_(familyKind) {
  eventLoop().start();
}

HardwareOscilloscopeCombinedQV56::~HardwareOscilloscopeCombinedQV56() {
  disconnectMembers();
  eventLoop().stop();
  // Detection links that afterConstruction may have enabled are switched off last, once the
  // members are disconnected and the event loop has stopped.
  forEachClaimedMember([](AbstractHardwareOscilloscope& member) {
    if (AbstractCombiDetect* link = member.getCombineLink()) link->setEnabled(false);
  });
}

// A mixed chain needs a QV6-family master at one of its ends, and the front wins when both ends
// qualify. It throws if neither end does. A QV6-only chain always uses its first member, and the
// remaining kinds leave the choice to the base class.
size_t HardwareOscilloscopeCombinedQV56::getMasterIndex() const {
  const auto& members = getMembers();
  switch (familyKind_) {
    case 2: return 0;
    case 0:
      if (qv56FamilyOf(*members.front()) == QV56Family::QV6) return 0;
      if (qv56FamilyOf(*members.back()) == QV56Family::QV6) return members.size() - 1;
      throw std::runtime_error("Should not happen!");
    default: return AbstractHardwareOscilloscopeCombined::getMasterIndex();
  }
}

void HardwareOscilloscopeCombinedQV56::afterConstruction() {
  AbstractHardwareOscilloscopeCombined::afterConstruction();
  const size_t count = getMembers().size();
  claimMembers([this, count](size_t i, const Member& member) {
    const bool master = member == getMaster();
    member->setCombineMode(kCombineModeCable);
    member->setCombineOption1(master);
    member->setCombineOption2(master);
    member->setCombineOption3(!member->getCombineOption2());
    // Detection is enabled just at the ends of the chain that are not the master. With three
    // members and the first as master, the third alone has its link enabled.
    const bool end = i == 0 || i + 1 == count;
    if (AbstractCombiDetect* link = member->getCombineLink()) link->setEnabled(!master && end);
  });
}

// A mixed chain offers 14 and 16 bits, as far as the first member has them. The two lists are
// parallel, so each kept resolution pushes one enhanced flag, false where the source list is too
// short.
void HardwareOscilloscopeCombinedQV56::initResolutions(const AbstractHardwareOscilloscope& first) {
  if (familyKind_ != 0) return AbstractHardwareOscilloscopeCombined::initResolutions(first);
  const OscilloscopeInfo& from = first.getInfo();
  info().resolutions.clear();
  info().resolutionEnhanced.clear();
  for (size_t i = 0; i < from.resolutions.size(); ++i) {
    if (from.resolutions[i] != 14 && from.resolutions[i] != 16) continue;
    info().resolutions.push_back(from.resolutions[i]);
    info().resolutionEnhanced.push_back(i < from.resolutionEnhanced.size() && from.resolutionEnhanced[i]);
  }
}

void HardwareOscilloscopeCombinedQV56::prepareMasterSettings(const OscilloscopeSettings& caller,
                                                             const OscilloscopeInfo& master,
                                                             OscilloscopeSettings& settings) {
  if (caller.clockSource == kClockSourceExternal) {
    settings.clockSource = kClockSourceExternal;
    // The caller's index refers to the combined instrument's frequency list, so it is turned into
    // a frequency first and then into the nearest index of the master's own list. An index beyond
    // the combined list makes at() throw std::out_of_range.
    settings.clockSourceFrequencyIndex = nearestIndex(
        master.clockSourceFrequencies, getInfo().clockSourceFrequencies.at(caller.clockSourceFrequencyIndex));
    settings.clockOutput = kClockOutputOff;
  } else {
    settings.clockSource = kClockSourceInternal;
    settings.clockOutput = kClockOutputFixed;
    settings.clockOutputFrequencyIndex = nearestIndex(master.clockOutputFrequencies, kSharedClock);
  }
}

// Slaves run on an external clock whatever the caller chose. With an internal source that is the
// master's shared clock, otherwise the external frequency the caller selected; the index is looked
// up per slave because the members' lists may differ.
void HardwareOscilloscopeCombinedQV56::prepareSlaveSettings(const OscilloscopeSettings& caller,
                                                            const OscilloscopeInfo& slave,
                                                            OscilloscopeSettings& settings) {
  const double frequency = caller.clockSource == kClockSourceInternal
                               ? kSharedClock
                               : getInfo().clockSourceFrequencies.at(caller.clockSourceFrequencyIndex);
  settings.clockSource = kClockSourceExternal;
  settings.clockSourceFrequencyIndex = nearestIndex(slave.clockSourceFrequencies, frequency);
  settings.clockOutput = kClockOutputOff;
}

uint32_t HardwareOscilloscopeCombinedQV56::syncCounter(AbstractHardwareOscilloscope& member) const {
  // The front record's word carries the channel-triggered flags above its 16-bit counter.
  if (auto* qv5 = dynamic_cast<HardwareOscilloscopeQV5*>(&member)) return qv5->frontSubPosition() & 0xFFFF;
  if (auto* qv6 = dynamic_cast<HardwareOscilloscopeQV6*>(&member)) return qv6->getTriggerSampleOffset();
  return 0;
}

uint32_t HardwareOscilloscopeCombinedQV56::syncFactor(AbstractHardwareOscilloscope& member) const {
  if (auto* qv5 = dynamic_cast<HardwareOscilloscopeQV5*>(&member)) return qv5->samplesPerWord();
  if (auto* qv6 = dynamic_cast<HardwareOscilloscopeQV6*>(&member)) return qv6->getSamplesPerMemoryWord();
  return 0;
}

// Returns a copy made under the lock, so align can work through one consistent set while start or
// synchronise replaces the stored one.
std::vector<int64_t> HardwareOscilloscopeCombinedQV56::getEdgePositions() const {
  std::lock_guard lock(edgeMutex_);
  return edgePositions_;
}

// Chains other than QV6-only go straight to the base class. For block measurements of a QV6-only
// chain, the edge positions are settled before the real start, so a failed synchronisation throws
// and the requested measurement does not begin.
bool HardwareOscilloscopeCombinedQV56::start(const OscilloscopeSettings& settings, bool initOnly) {
  if (familyKind_ != 2) return AbstractHardwareOscilloscopeCombined::start(settings, initOnly);
  if (settings.probelinkTest) {
    // The probelink test makes the stored positions unusable for the next block start, which then
    // has to synchronise again if its rate check allows it.
    resyncRequested_ = true;
    return AbstractHardwareOscilloscopeCombined::start(settings, initOnly);
  }
  std::vector<bool> enables;
  for (const auto& channel : settings.channels) enables.push_back(channel.enabled);
  if (settings.measureMode != kMeasureModeBlock) return AbstractHardwareOscilloscopeCombined::start(settings, initOnly);

  // This is the rate in force before the new settings are applied, not the requested one. It has
  // to be read here because synchronise starts a measurement itself.
  const double previousRate = sampleRate();
  bool synchronised = false;
  if (previousRate >= 100000) {
    // Stored positions are sample counts taken from one enabled channel per member, so they hold
    // just for the same rate, resolution and set of enabled channels. Enabling one more channel is
    // enough to force a new synchronisation.
    const bool reuse = !resyncRequested_ && isSameValue(previousRate, settings.sampleRate) &&
                       settings.resolution == resolution() && enables == syncChannelEnables_;
    if (!reuse) {
      synchronise(settings);
      syncChannelEnables_ = enables;
      synchronised = true;
    }
  }
  if (previousRate <= 100000 && !synchronised) {
    // Without a synchronisation, zero edges add no offset in align, and the cleared syncValid_
    // lets it apply qv56Correction instead. One zero per member keeps the list at the length align
    // requires.
    syncValid_ = false;
    std::lock_guard lock(edgeMutex_);
    edgePositions_.assign(getMembers().size(), 0);
  }
  return AbstractHardwareOscilloscopeCombined::start(settings, initOnly);
}

void HardwareOscilloscopeCombinedQV56::setOption4(bool on) {
  for (const Member& member : getMembers()) member->setCombineOption4(on);
}

// Copies the caller's settings so that rate, resolution and channels match the coming measurement,
// then shortens the record and removes pre-samples, delay and timeout. Success publishes the
// positions and clears the resync request; any exception restores option 4, zeroes the positions
// and is thrown on to the caller of start.
void HardwareOscilloscopeCombinedQV56::synchronise(const OscilloscopeSettings& settings) {
  OscilloscopeSettings sync = settings;
  sync.measureMode = kMeasureModeBlock;
  sync.probelinkTest = false;
  sync.recordLength = kSyncRecordLength;
  sync.preSampleRatio = 0;
  sync.triggerDelay = 0;
  sync.triggerTimeout = 0;
  for (auto& channel : sync.channels) channel.bandwidthIndex = 3;
  try {
    setOption4(true);
    // Has to be set before the start, since the event loop may report data at once: the flag makes
    // eventDataReady wake this thread and keeps the synchronisation's events from going further.
    syncRunning_ = true;
    {
      std::lock_guard lock(syncMutex_);
      // Cleared before the start, so a signal left from an earlier run cannot end the new wait.
      syncDataArrived_ = false;
    }
    if (!AbstractHardwareOscilloscopeCombined::start(sync, false))
      throw ECombiSyncMeasurementFailed("Failed to start sync measurement!!!");
    waitForSyncData();
    setOption4(false);
    measureEdges(sync);
  } catch (...) {
    setOption4(false);
    syncRunning_ = false;
    // Positions left incomplete are never aligned with: zeros until the next
    // block start synchronises again.
    resyncRequested_ = true;
    std::lock_guard lock(edgeMutex_);
    edgePositions_.assign(getMembers().size(), 0);
    throw;
  }
  syncRunning_ = false;
  resyncRequested_ = false;
  syncValid_ = true;
}

void HardwareOscilloscopeCombinedQV56::waitForSyncData() {
  std::unique_lock lock(syncMutex_);
  // The predicate covers data that arrived before the wait began as well as spurious wake-ups. A
  // false result means the flag was still unset after kSyncTimeout.
  if (syncCondition_.wait_for(lock, kSyncTimeout, [this] { return syncDataArrived_; })) return;
  // The stop waits for the members' reports, which take this mutex on the event loop.
  lock.unlock();
  stop();
  throw ECombiSyncMeasurementFailed("Sync measurement timeout!!!");
}

// Finds one edge per member, in its first enabled channel. With two members of two channels and
// only combined channel 3 enabled, the first member gets 0; the second starts at 2, finds j = 1
// and is searched for a falling edge, as its index is odd.
void HardwareOscilloscopeCombinedQV56::measureEdges(const OscilloscopeSettings& sync) {
  std::vector<int64_t> positions;
  size_t first = 0;
  for (const Member& member : getMembers()) {
    const size_t n = member->getInfo().channels.size();
    size_t j = 0;
    while (j < n && !(first + j < sync.channels.size() && sync.channels[first + j].enabled)) ++j;
    // Advanced before the early continue, so members without an enabled channel still shift the
    // channel numbers of those behind them.
    first += n;
    if (j == n) {
      positions.push_back(0);
      continue;
    }
    const auto channel = static_cast<uint16_t>(j);
    const DataRawType type = member->getDataRawType(channel);
    if (type != DataRawType::UInt8 && type != DataRawType::UInt16) throw std::invalid_argument("Unknown vt!");
    std::vector<uint8_t> record(size_t{kSyncRecordLength} * dataRawTypeSize(type), 0);
    std::vector<void*> buffers(n, nullptr);
    buffers[j] = record.data();
    // Capped at the length of the buffer, so the edge search cannot read past it whatever count
    // the member returns.
    const uint32_t count =
        std::min(member->getData(buffers.data(), static_cast<uint16_t>(n), 0, kSyncRecordLength), kSyncRecordLength);
    positions.push_back(findSyncEdge(record.data(), count, type, j % 2 == 0, member->getDataRawValueMin(channel),
                                     member->getDataRawValueMax(channel)));
  }
  // The list is built locally and moved in once every member has succeeded, so the lock is held
  // briefly and align cannot see half a set.
  std::lock_guard lock(edgeMutex_);
  edgePositions_ = std::move(positions);
}

// Trigger events of the internal synchronisation are swallowed, since the caller did not start
// that measurement.
void HardwareOscilloscopeCombinedQV56::eventTriggered() {
  if (!syncRunning_) AbstractHardwareOscilloscope::eventTriggered();
}

}  // namespace korvex::hw
