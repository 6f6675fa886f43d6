// SPDX-License-Identifier: GPL-3.0-or-later
// Every case runs with the registrations the program makes at start-up for the areas this
// binary holds, in the program's order: CTest runs each case alone, and a fault that needs a
// registered class must show there too, not only after another case happened to register it.

#include "analysis/analysis_registration.h"
#include "generator/generator_registration.h"
#include "generator/tests/test_application.h"
#include "instruments/instruments_registration.h"
#include "processing/processing_registration.h"
#include "scheme/scheme_registration.h"
#include "toolbars/toolbar_classes_registration.h"
#include "ui/ui_registration.h"

#include <gtest/gtest.h>

namespace {

class StartUpRegistrations : public ::testing::Environment {
 public:
  void SetUp() override {
    EnsureGeneratorTestApplication();
    RegisterInstrumentsClasses();
    RegisterUIForms();
    RegisterProcessingClasses();
    RegisterAnalysisClasses();
    RegisterSchemeClasses();
    RegisterToolbarClasses();
    RegisterGeneratorClasses();
  }
};

[[maybe_unused]] const auto* const kStartUpRegistrations =
    ::testing::AddGlobalTestEnvironment(new StartUpRegistrations);

}  // namespace
