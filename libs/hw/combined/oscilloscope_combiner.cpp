/*
 * Works out the cabling by driving one instrument's combination line and looking for another
 * instrument that senses it. Detection collects the listed hardware with a link, takes one start
 * at a time and walks its neighbours in both directions; the chain becomes a list entry unless a
 * listed combination already holds one of its members. The check of existing entries passes a
 * signal along each chain and removes the entry at the first gap. Both hold runMutex_ for their
 * whole run, because the lines are shared state, and take the list's lock only to scan it.
 */
#include "combined/oscilloscope_combiner.h"

#include <algorithm>

#include "devicemodel/device_list.h"
#include "hardware/combi_detect.h"
#include "hardware/oscilloscope_hardware.h"

namespace korvex::hw {

namespace {

using Member = CombinedMembers::value_type;

AbstractCombiDetect& linkOf(const Member& member) { return *member->getCombineLink(); }

// Called for the side effect, with the results dropped: reading a line is what stops the
// instrument from driving it.
void releaseLines(const Member& member) {
  linkOf(member).getLine(0);
  linkOf(member).getLine(1);
}

uint32_t serialOf(const Member& member) { return member->getDeviceInfo().serialNumber; }

// Pairs beginUpdate with endUpdate on every way out of a scope, early returns and exceptions
// included. A copy would end the same update twice, hence no copying.
class UpdateBracket {
 public:
  explicit UpdateBracket(DeviceList& list) : list_(list) { list_.beginUpdate(); }
  ~UpdateBracket() { list_.endUpdate(); }
  UpdateBracket(const UpdateBracket&) = delete;
  UpdateBracket& operator=(const UpdateBracket&) = delete;

 private:
  DeviceList& list_;
};

// Drives line d of the driver high and takes out the first candidate that
// senses it, with the line it sensed on; null when none answers.
Member takeAnswering(const Member& driver, uint8_t line, CombinedMembers& candidates, uint8_t& sensedOn) {
  linkOf(driver).setLine(line, true);
  auto found = candidates.end();
  for (auto it = candidates.begin(); it != candidates.end() && found == candidates.end(); ++it) {
    for (const uint8_t candidateLine : {uint8_t{0}, uint8_t{1}}) {
      if (linkOf(*it).getLine(candidateLine)) {
        found = it;
        sensedOn = candidateLine;
        break;
      }
    }
  }
  linkOf(driver).setLine(line, false);
  if (found == candidates.end()) return nullptr;
  // Copied first, because erase invalidates the iterator.
  Member answering = *found;
  candidates.erase(found);
  return answering;
}

// Returns a snapshot taken under the list's lock. The shared pointers keep the entries alive, so
// callers can add to or remove from the list while they go through the result.
template <typename Match>
std::vector<std::shared_ptr<DeviceListItemCombinedOscilloscope>> combinedEntries(DeviceList& list, Match match) {
  std::vector<std::shared_ptr<DeviceListItemCombinedOscilloscope>> entries;
  std::lock_guard lock(list.getLock());
  for (const auto& item : list.getItemsLocked()) {
    auto combined = std::dynamic_pointer_cast<DeviceListItemCombinedOscilloscope>(item);
    if (combined && match(*combined)) entries.push_back(std::move(combined));
  }
  return entries;
}

}  // namespace

size_t collectLinkedOscilloscopes(DeviceList& list, CombinedMembers& linked) {
  linked.clear();
  std::lock_guard lock(list.getLock());
  for (const auto& item : list.getItemsLocked()) {
    const auto& hardware = item->getOscilloscopeHardware();
    if (item->hasOscilloscope() && hardware && hardware->hasCombineLink()) linked.push_back(hardware);
  }
  return linked.size();
}

OscilloscopeCombiner::OscilloscopeCombiner(DeviceList& list, CombinedFactory factory)
    : list_(list), factory_(std::move(factory)) {
  changedConnection_ = list_.changedSignal().connect([this] { detectNewCombinations(); });
}

OscilloscopeCombiner::~OscilloscopeCombiner() { changedConnection_.disconnect(); }

// Takes no lock itself: both steps lock runMutex_, which one thread cannot lock twice. The check
// goes first, so that members given back by a broken chain are there for the detection.
void OscilloscopeCombiner::updateCombinations() {
  UpdateBracket bracket(list_);
  checkExistingCombinations();
  detectNewCombinations();
}

void OscilloscopeCombiner::detectNewCombinations() {
  std::lock_guard run(runMutex_);
  UpdateBracket bracket(list_);
  CombinedMembers candidates;
  collectLinkedOscilloscopes(list_, candidates);
  // Each round takes at least the start out of the candidates, so the loop ends; a single one left
  // over has no partner.
  while (candidates.size() > 1) {
    const Member start = candidates.front();
    candidates.erase(candidates.begin());
    buildChain(start, candidates);
  }
}

void OscilloscopeCombiner::buildChain(const Member& start, CombinedMembers& candidates) {
  CombinedMembers chain{start};
  releaseLines(start);
  for (const Member& candidate : candidates) releaseLines(candidate);

  // Towards the front from line 0 of the start, then towards the back from its line 1.
  for (const bool front : {true, false}) {
    Member driver = start;
    uint8_t line = front ? 0 : 1;
    uint8_t sensedOn = 0;
    while (Member answering = takeAnswering(driver, line, candidates, sensedOn)) {
      if (front) {
        chain.insert(chain.begin(), answering);
      } else {
        chain.push_back(answering);
      }
      driver = answering;
      // The line that sensed the driver faces back, so the other one leads onward: sensed on 0,
      // drive 1 next.
      line = sensedOn == 0 ? 1 : 0;
    }
  }
  // Every line is released between runs, so that a neighbour's drive can be sensed.
  for (const Member& member : chain) releaseLines(member);
  if (chain.size() == 1) return;
  // Makes the order independent of the start, which the comparison with listed entries needs, as
  // it is order-sensitive. A walk giving 30000, 10000, 20000 is turned into 20000, 10000, 30000.
  if (serialOf(chain.back()) < serialOf(chain.front())) std::reverse(chain.begin(), chain.end());

  const auto sameChain = combinedEntries(
      list_, [&](const DeviceListItemCombinedOscilloscope& entry) { return entry.getMembers() == chain; });
  if (!sameChain.empty()) return;

  std::vector<DeviceList::Item> collected;
  {
    std::lock_guard lock(list_.getLock());
    for (const auto& item : list_.getItemsLocked()) {
      const auto& hardware = item->getOscilloscopeHardware();
      if (hardware && std::find(chain.begin(), chain.end(), hardware) != chain.end()) collected.push_back(item);
    }
  }
  for (const auto& item : collected) item->openOscilloscope(true);
  for (const Member& member : chain) member->emitRemoved();

  // Catches combinations that share only some members: if A, B, C is found while A, B is still
  // listed, the items opened above are released again and nothing is added.
  const auto holding = combinedEntries(list_, [&](const DeviceListItemCombinedOscilloscope& entry) {
    return std::any_of(collected.begin(), collected.end(), [&](const DeviceList::Item& item) {
      return entry.findMember(item->getSerialNumber()) != nullptr;
    });
  });
  if (!holding.empty()) {
    for (const auto& item : collected) item->releaseOscilloscope();
    return;
  }

  auto entry = std::make_shared<DeviceListItemCombinedOscilloscope>(chain, factory_, false);
  for (const auto& item : collected) {
    // A weak pointer, so that the connection does not keep the member's item alive. The release
    // undoes the opening above once the combined entry is removed.
    const std::weak_ptr<AbstractDeviceListItem> weakItem = item;
    entry->removedSignal().connect([weakItem] {
      if (const auto member = weakItem.lock()) member->releaseOscilloscope();
    });
  }
  list_.add(entry);
}

void OscilloscopeCombiner::checkExistingCombinations() {
  std::lock_guard run(runMutex_);
  UpdateBracket bracket(list_);
  // Combinations made on request can be removed by the user; detected ones
  // cannot, and only theirs are cabled chains.
  const auto entries = combinedEntries(list_, [](const DeviceListItemCombinedOscilloscope& entry) {
    return !entry.isRemovable() && !entry.getMembers().empty() && entry.getMembers().front()->hasCombineLink();
  });
  for (const auto& entry : entries) {
    const CombinedMembers& members = entry->getMembers();
    if (std::any_of(members.begin(), members.end(), [](const Member& m) { return !m->hasCombineLink(); })) continue;
    // Both lines are driven because the entry does not say which one leads to the next member.
    linkOf(members[0]).setLine(0, true);
    linkOf(members[0]).setLine(1, true);
    for (size_t i = 1; i < members.size(); ++i) {
      AbstractCombiDetect& link = linkOf(members[i]);
      bool connected = true;
      if (link.getLine(0)) {
        link.setLine(1, true);
      } else if (link.getLine(1)) {
        link.setLine(0, true);
      } else {
        connected = false;
      }
      // Released only after the next member has looked for the signal, and before the following
      // one looks, so that each member can sense just its direct predecessor.
      releaseLines(members[i - 1]);
      if (!connected) {
        // Marked removed first: that gives the members' own entries back.
        entry->setRemoved();
        list_.remove(entry);
        break;
      }
    }
    // Also reached after a gap. The snapshot still holds the removed entry, so its member list
    // remains valid here.
    for (const Member& member : members) releaseLines(member);
  }
}

}  // namespace korvex::hw
