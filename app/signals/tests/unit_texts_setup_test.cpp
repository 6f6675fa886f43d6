// SPDX-License-Identifier: GPL-3.0-or-later
// The unit texts every signal test relies on are filled once, as the program does at start-up.

#include "objectmodel/values/unit_constants.h"

#include <gtest/gtest.h>

namespace {

class UnitTextsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitUnitTexts(); }
};

[[maybe_unused]] const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new UnitTextsEnvironment);

}  // namespace
