#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A triggering test instrument whose instrument trigger can set its pre-samples, and a counter
// of the values written to them.

#include "instruments/tests/test_trigger_instrument.h"

#include <gtest/gtest.h>

#include <cmath>

namespace graph_test {

inline constexpr double kFraction = 4503599627370496.0;  // 2^52

class PreTriggerInstrument : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace ts = trigger_setting;
    const TSettingMask instrumentTrigger =
        0x3 | SettingBit(ts::PreSamples) | SettingBit(ts::SourceOR) | SettingBit(ts::Sources);
    const TSettingMask channelTrigger = 0x3 | SettingBit(ts::Used) | SettingBit(ts::Kind) | SettingBit(ts::Level) |
                                        SettingBit(ts::Hysteresis) | SettingBit(ts::Level2) |
                                        SettingBit(ts::Hysteresis2);
    hw = MakeTestTriggerHW(3, {instrumentTrigger, channelTrigger, 0, 0});
    next = hw->Trigger()->GetNextSettings();
    next->AddChangeHandler({this, &CountWrite});
  }
  void TearDown() override {
    if (hw) {
      next->RemoveChangeHandler({this, &CountWrite});
      next.reset();
      hw->HideNotify();
    }
  }
  // Sets the pre-samples as the driver would.
  void ReportPreSamples(double f) {
    hw->ReportTrigger(sgNext, -1, trigger_setting::PreSamples, int64_t(std::llround(f * kFraction)));
  }
  double PreSamples() const { return next->GetPreSamples(); }
  // The next trigger settings no longer accept pre-samples.
  void DropPreSamples() {
    const int64_t mask = hw->TriggerTable(sgNext, -1)[1] & ~int64_t(SettingBit(trigger_setting::PreSamples));
    hw->ReportTrigger(sgNext, -1, 1, mask);
  }

  ComPtr<TTestTriggerHW> hw;
  ComPtr<IInstrumentTriggerSettings> next;
  int writes = 0;

 private:
  static void CountWrite(void* data, IInterface*, uint64_t mask) {
    if (mask & SettingBit(trigger_setting::PreSamples)) ++static_cast<PreTriggerInstrument*>(data)->writes;
  }
};

}  // namespace graph_test
