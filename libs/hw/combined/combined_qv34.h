// SPDX-License-Identifier: GPL-3.0-or-later
// QV3 and QV4 instruments coupled by their combination cable: the cable takes
// one trigger input of each member, hidden and armed for a falling edge, and
// after each block the members that did not trigger have their trigger
// position moved by a model- and rate-dependent number of samples.
#pragma once

#include <memory>
#include <vector>

#include "combined/combined_oscilloscope.h"

namespace korvex::hw {

enum class QV34Model { QV3, QV4, Other };

class HardwareOscilloscopeCombinedQV34 : public AbstractHardwareOscilloscopeCombined {
 public:
  static constexpr uint32_t kCableTriggerInput = 0x300100;

  // Driven by the QV3 or the QV4 oscilloscope driver.
  static bool isEligibleMember(const AbstractHardwareOscilloscope& member);
  static std::shared_ptr<AbstractHardwareOscilloscope> create(const std::vector<Member>& members);

  explicit HardwareOscilloscopeCombinedQV34(std::vector<Member> members);
  ~HardwareOscilloscopeCombinedQV34() override;

  void eventDataReady() override;
  void afterConstruction() override;

 protected:
  bool isInternalTriggerInput(const AbstractHardwareOscilloscope& member, size_t index) const override;
  TriggerInputSettings getInternalTriggerInput(const AbstractHardwareOscilloscope&, const OscilloscopeSettings&,
                                               size_t) const override {
    return cableInput_;
  }
  virtual QV34Model modelOf(const AbstractHardwareOscilloscope& member) const;
  // updateValidSamples with the latched position less its offset plus the
  // adjustment, in 32-bit arithmetic.
  virtual void movePosition(AbstractHardwareOscilloscope& member, int32_t adjustment);

 private:
  const TriggerInputSettings cableInput_{true, 1};
};

// Samples a member of the model moves by against the reference at the rate;
// 0 without a reference.
int32_t qv34Adjustment(QV34Model reference, double rate, QV34Model member);

}  // namespace korvex::hw
