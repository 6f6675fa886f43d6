// SPDX-License-Identifier: GPL-3.0-or-later
// What every instrument test relies on, set up once as the program does at start-up: the unit
// texts, the texts that name instruments and channels, and the default probe presets.

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/probe_presets.h"
#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

namespace {

class InstrumentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_INSTRUMENT, "Instrument");
    UIStrings->AddItem(KXID_CHANNEL, "Channel");
    UIStrings->AddItem(KXID_CH, "Ch");
    InitUnitTexts();
    FillProbePresets(TProbePresetSwitches());
  }
  void TearDown() override {
    FinalizeProbePresets();
    UIStrings.reset();
  }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new InstrumentEnvironment);

}  // namespace
