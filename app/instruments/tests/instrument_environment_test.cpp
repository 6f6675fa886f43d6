// What every instrument test relies on, set up once as the program does at start-up: the unit
// texts, the texts that name instruments and channels, and the default probe presets.

#include "core/resources/kx_strings.h"
#include "instruments/probe_presets.h"
#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

namespace {

class InstrumentEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(0x100038, "Instrument");
    UIStrings->AddItem(0x10005F, "Channel");
    UIStrings->AddItem(0x100060, "Ch");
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
