// SPDX-License-Identifier: GPL-3.0-or-later
// Every case runs with the class registrations of the program's start-up: CTest runs each case
// alone, and a fault that needs a registered class must show there too, not only after another
// case happened to register it. They follow the application object and the texts, as in the
// program.

#include "main/startup_registrations.h"

#include <gtest/gtest.h>

namespace {

class StartUpRegistrations : public ::testing::Environment {
 public:
  void SetUp() override { RegisterStartUpClasses(); }
};

[[maybe_unused]] const auto* const kStartUpRegistrations =
    ::testing::AddGlobalTestEnvironment(new StartUpRegistrations);

}  // namespace
