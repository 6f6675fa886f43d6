// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the resource file beside the test binary for the whole test binary, as the
// program loads them at start-up.

#include "core/resources/kx_strings.h"

#include <gtest/gtest.h>

namespace {

class TextsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { InitializeKXStrings(); }
};

[[maybe_unused]] const auto* const kTextsEnvironment = ::testing::AddGlobalTestEnvironment(new TextsEnvironment);

}  // namespace
