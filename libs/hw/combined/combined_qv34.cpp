/*
 * Couples QV3 and QV4 members over the cable and corrects their trigger positions after a block.
 * afterConstruction claims the members and gives the master and the others opposite combine
 * options; create runs it straight after the constructor, which has already started the event
 * loop. When block data is ready, eventDataReady takes a reference model from a member whose
 * measurement flag is clear, asks qv34Adjustment for the shift of each flagged member and applies
 * it through movePosition, before the event goes on to the base class.
 */
#include "combined/combined_qv34.h"

#include <cmath>

#include "drivers/qv3/hardware_oscilloscope_qv3.h"
#include "drivers/qv4/hardware_oscilloscope_qv4.h"

namespace korvex::hw {

// The reference model picks the table, the rate picks the row and the moved member's model picks
// the column. For example, a QV4 reference at 25e6 with a QV3 member reads row 1, column 0 of
// kByQV4Reference and gives -7.
int32_t qv34Adjustment(QV34Model reference, double rate, QV34Model member) {
  if (reference == QV34Model::Other || member == QV34Model::Other) return 0;
  // The rate is a double, so it matches within less than 1 instead of exactly. Rates other than
  // 50e6 and 25e6, whether higher or lower, share row 2.
  const size_t row = std::fabs(rate - 50e6) < 1 ? 0 : std::fabs(rate - 25e6) < 1 ? 1 : 2;
  static constexpr int32_t kByQV3Reference[3][2] = {{-1, -2}, {-1, -3}, {-1, -4}};
  static constexpr int32_t kByQV4Reference[3][2] = {{-8, -9}, {-7, -9}, {-6, -9}};
  const size_t column = member == QV34Model::QV3 ? 0 : 1;
  return reference == QV34Model::QV3 ? kByQV3Reference[row][column] : kByQV4Reference[row][column];
}

bool HardwareOscilloscopeCombinedQV34::isEligibleMember(const AbstractHardwareOscilloscope& member) {
  return dynamic_cast<const HardwareOscilloscopeQV3*>(&member) != nullptr ||
         dynamic_cast<const HardwareOscilloscopeQV4*>(&member) != nullptr;
}

std::shared_ptr<AbstractHardwareOscilloscope> HardwareOscilloscopeCombinedQV34::create(
    const std::vector<Member>& members) {
  auto combined = std::make_shared<HardwareOscilloscopeCombinedQV34>(members);
  combined->afterConstruction();
  return combined;
}

HardwareOscilloscopeCombinedQV34::HardwareOscilloscopeCombinedQV34(std::vector<Member> members)
    : AbstractHardwareOscilloscopeCombined(std::move(members)) {
  eventLoop().start();
}

HardwareOscilloscopeCombinedQV34::~HardwareOscilloscopeCombinedQV34() {
  disconnectMembers();
  eventLoop().stop();
}

void HardwareOscilloscopeCombinedQV34::afterConstruction() {
  AbstractHardwareOscilloscopeCombined::afterConstruction();
  claimMembers([this](size_t, const Member& member) {
    const bool master = member == getMaster();
    member->setCombineMode(kCombineModeCable);
    member->setCombineOption1(master);
    member->setCombineOption2(master);
    // Option 3 negates what the member reports after the write to option 2, so these two calls
    // must keep their order.
    member->setCombineOption3(!member->getCombineOption2());
  });
}

bool HardwareOscilloscopeCombinedQV34::isInternalTriggerInput(const AbstractHardwareOscilloscope& member,
                                                              size_t index) const {
  const auto& inputs = member.getInfo().triggerInputs;
  return index < inputs.size() && inputs[index].id == kCableTriggerInput;
}

QV34Model HardwareOscilloscopeCombinedQV34::modelOf(const AbstractHardwareOscilloscope& member) const {
  if (dynamic_cast<const HardwareOscilloscopeQV3*>(&member) != nullptr) return QV34Model::QV3;
  if (dynamic_cast<const HardwareOscilloscopeQV4*>(&member) != nullptr) return QV34Model::QV4;
  return QV34Model::Other;
}

void HardwareOscilloscopeCombinedQV34::movePosition(AbstractHardwareOscilloscope& member, int32_t adjustment) {
  auto* fx2 = dynamic_cast<AbstractHardwareOscilloscopeFX2*>(&member);
  if (fx2 == nullptr) return;
  // The adjustment is sign-extended and added as unsigned, so a negative one wraps to the right
  // result once cut to 32 bits: address 1000, offset 100 and adjustment -2 give 898.
  const auto position = static_cast<uint32_t>(fx2->getTriggerAddress() - fx2->getTriggerAddressOffset() +
                                              static_cast<uint64_t>(static_cast<int64_t>(adjustment)));
  fx2->updateValidSamples(position);
}

void HardwareOscilloscopeCombinedQV34::eventDataReady() {
  if (measureMode() == kMeasureModeBlock) {
    QV34Model reference = QV34Model::Other;
    // The first known model with a clear flag becomes the reference. If there is none, reference
    // stays Other and the flagged members below are updated with an adjustment of 0.
    for (const Member& member : getMembers()) {
      const QV34Model model = modelOf(*member);
      if (model != QV34Model::Other && !member->getMeasurementFlag()) {
        reference = model;
        break;
      }
    }
    for (const Member& member : getMembers()) {
      const QV34Model model = modelOf(*member);
      if (model == QV34Model::Other || !member->getMeasurementFlag()) continue;
      movePosition(*member, qv34Adjustment(reference, sampleRate(), model));
    }
  }
  AbstractHardwareOscilloscope::eventDataReady();
}

}  // namespace korvex::hw
