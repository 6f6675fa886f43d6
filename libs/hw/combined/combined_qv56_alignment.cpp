// SPDX-License-Identifier: GPL-3.0-or-later
// The time alignment of a QV56 combination: the synchronisation edge in a
// member's record and the members' alignment delays at each block data ready.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "combined/combined_qv56.h"
#include "devicemodel/hardware_exceptions.h"
#include "hardware/verifiers/same_value.h"
#include "hardware/verifiers/verify_math.h"

namespace korvex::hw {

namespace {

constexpr int64_t kCounterModulus = 65535;

// Searches in two stages, so a record that begins on the far side of the threshold does not count
// as an edge. With low 0, high 255 and a rising edge, arm is 159 and edge is 191: the samples 200,
// 100, 180, 195 pass over 200, arm at 100 and return index 3. The falling case mirrors this with
// 95 and 63.
template <typename Sample>
int64_t scanEdge(const Sample* samples, uint32_t count, bool rising, int64_t low, int64_t high) {
  const double span = static_cast<double>(high - low);
  const auto level = [&](double fraction) {
    return static_cast<Sample>(static_cast<int64_t>(static_cast<double>(low) + fraction * span));
  };
  uint32_t i = 0;
  if (rising) {
    const Sample arm = level(0.625);
    const Sample edge = level(0.75);
    while (i < count && samples[i] >= arm) ++i;
    while (i < count && samples[i] < edge) ++i;
  } else {
    const Sample arm = level(0.375);
    const Sample edge = level(0.25);
    while (i < count && samples[i] <= arm) ++i;
    while (i < count && samples[i] > edge) ++i;
  }
  // Reached when the signal never armed, never crossed afterwards, or the record is empty.
  if (i >= count) throw ECombiSyncMeasurementFailed("Failed to find edge location!!!");
  return i;
}

}  // namespace

int64_t findSyncEdge(const void* samples, uint32_t count, DataRawType type, bool rising, int64_t low, int64_t high) {
  if (type == DataRawType::UInt8) return scanEdge(static_cast<const uint8_t*>(samples), count, rising, low, high);
  if (type == DataRawType::UInt16) return scanEdge(static_cast<const uint16_t*>(samples), count, rising, low, high);
  throw std::invalid_argument("Unknown vt!");
}

// Factors 4 and 8 count as the same class. At 100e6 the result depends on the factors, and
// swapping the roles does not just flip the sign: a QV6 reference of factor 4 gives a QV5 member
// 4, while the reverse gives -3. At other rates the families alone decide.
int64_t qv56Correction(double rate, QV56Family reference, uint32_t referenceFactor, QV56Family member,
                       uint32_t memberFactor) {
  if (!std::isfinite(rate)) return 0;
  const bool fineReference = referenceFactor == 4 || referenceFactor == 8;
  const bool fineMember = memberFactor == 4 || memberFactor == 8;
  const bool qv6Reference = reference == QV56Family::QV6;
  const bool qv6Member = member == QV56Family::QV6;
  const bool qv5Reference = reference == QV56Family::QV5;
  const bool qv5Member = member == QV56Family::QV5;
  if (isSameValue(rate, 100000000)) {
    if (qv6Reference && qv6Member) {
      if (fineReference && memberFactor == 2) return -2;
      if (referenceFactor == 2 && fineMember) return 2;
      return 0;
    }
    if (qv6Reference && qv5Member) return fineReference ? 4 : referenceFactor == 2 ? 6 : 0;
    if (qv5Reference && qv6Member) return fineMember ? -3 : memberFactor == 2 ? -5 : 0;
    return 0;
  }
  // At 20e6 this gives 5, so a QV5 member gets 5 against a QV6 reference and a QV6 member -5
  // against a QV5 one. Rates above 50e6 need no step here; 100e6 was handled earlier.
  const int64_t step = rate <= 10e6 ? 6 : rate <= 50e6 ? 5 : 0;
  if (qv6Reference && qv5Member) return step;
  if (qv5Reference && qv6Member) return -step;
  return 0;
}

void HardwareOscilloscopeCombinedQV56::eventDataReady() {
  // Alignment comes first, so both the synchronisation thread and the base class find the memory
  // positions already adjusted.
  if (measureMode() == kMeasureModeBlock && familyKind_ <= 2) align();
  if (familyKind_ == 2 && syncRunning_) {
    std::lock_guard lock(syncMutex_);
    // Set under the mutex, so the change cannot slip in between the waiter's check of the flag and
    // its sleep.
    syncDataArrived_ = true;
    syncCondition_.notify_all();
    return;
  }
  AbstractHardwareOscilloscope::eventDataReady();
}

// Picks a reference member and shifts each member's memory position by its counter difference,
// plus measured edges or tabulated corrections where they apply.
void HardwareOscilloscopeCombinedQV56::align() {
  const auto& members = getMembers();
  const double rate = sampleRate();
  std::vector<int64_t> counters;
  size_t unflagged = 0;
  size_t reference = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    counters.push_back(syncCounter(*members[i]));
    if (!members[i]->getMeasurementFlag()) {
      ++unflagged;
      reference = i;
    }
  }
  int64_t referenceCounter = 0;
  // A single member with a clear flag is the reference. With none or several, the member with the
  // smallest counter is chosen.
  if (unflagged == 1) {
    referenceCounter = counters[reference];
  } else {
    std::vector<int64_t> lifted = counters;
    // Near the wrap, a small counter is really the later one. With 65500 and 10, the 10 is lifted
    // to 65545 and 65500 becomes the reference.
    if (std::any_of(lifted.begin(), lifted.end(), [](int64_t c) { return c > 65435; })) {
      for (int64_t& c : lifted) c += c <= 65334 ? kCounterModulus : 0;
    }
    reference = static_cast<size_t>(std::min_element(lifted.begin(), lifted.end()) - lifted.begin());
    referenceCounter = lifted[reference];
  }
  const std::vector<int64_t> edges = getEdgePositions();
  // Edges from an earlier run are ignored while a synchronisation is running, because the new
  // edges must be measured without them.
  const bool useEdges = familyKind_ == 2 && !syncRunning_ && edges.size() == members.size();
  AbstractHardwareOscilloscope& referenceMember = *members[reference];
  for (size_t i = 0; i < members.size(); ++i) {
    AbstractHardwareOscilloscope& member = *members[i];
    const uint64_t modulus = member.getMemorySize();
    if (modulus == 0) continue;
    int64_t d = referenceCounter - counters[i];
    // Folds the difference to the short way round: 65500 - 10 = 65490 becomes -45.
    if (d < -32767) d += kCounterModulus;
    if (d > 32767) d -= kCounterModulus;
    if (useEdges && i != reference) {
      // The skew grows with the distance in the chain. At 100e6, member 2 against reference 0
      // gives about -0.62 samples before rounding.
      const double skew = (static_cast<double>(reference) - static_cast<double>(i)) * 3.1e-9 * rate;
      d += edges[i] - edges[reference] + roundSaturated(skew, -(int64_t{1} << 40), int64_t{1} << 40);
    }
    if (member.getMeasurementFlag() && (familyKind_ == 0 || (familyKind_ == 2 && !syncValid_))) {
      d += qv56Correction(rate, qv56FamilyOf(referenceMember), syncFactor(referenceMember), qv56FamilyOf(member),
                          syncFactor(member));
    }
    // Two's complement sums: the same bits as the signed sum, without overflow.
    const uint64_t delay = static_cast<uint64_t>(d) + modulus + member.getMemoryPosition();
    // Adding the modulus first keeps a moderately negative shift from wrapping: size 1000,
    // position 10 and d = -45 give 965.
    member.setMemoryPosition(delay % modulus);
  }
}

}  // namespace korvex::hw
