// SPDX-License-Identifier: GPL-3.0-or-later
// The unit texts are filled once for the whole test binary, as the program does at start-up.

#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

namespace {

class UnitTextsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitUnitTexts(); }
};

[[maybe_unused]] const auto* const kUnitTextsEnvironment =
    ::testing::AddGlobalTestEnvironment(new UnitTextsEnvironment);

}  // namespace
