// SPDX-License-Identifier: GPL-3.0-or-later
// The demo instrument's first channel follows a validated generator: every write of its
// settings reaches the channel's signal, and the signal goes flat when the output goes off.
#include "generator/tests/test_valid_generator.h"

#include "generator/tests/test_application.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Binds a validated generator to a demo instrument and, after each write to the generator's
// settings, reads the matching field of the first channel's signal, down to switching the output
// off and detaching the generator again.
TEST(GeneratorDemoBinding, TheFirstDemoChannelFollowsEveryWrite) {
  EnsureGeneratorTestApplication();
  const ComPtr<TDemoHW> hw(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2"), TDemoHW::TClock{}));
  const auto generator = MakeTestValidFG(QStringLiteral("QV5"));
  TFGSettings* settings = generator->CurrentSettings();
  hw->SetDemoGenerator(static_cast<IFunctionGenerator*>(generator.get()));
  TDemoChannel* first = hw->DemoChannel(0);
  // The channel has to be switched to the generator as its source; the instrument knowing a
  // generator is a separate step.
  first->SetDemoSignalSource(dssFunctionGenerator);
  ASSERT_EQ(first->DemoSignalSource(), dssFunctionGenerator);
  settings->SetOutputOn(true);
  settings->Start();
  // The rows need a running generator with its output on, since without output the amplitude reads
  // 0.
  ASSERT_TRUE(settings->GetEnabled());

  // The rows build on each other and run in this order: the last one can show amplitude 3 falling
  // to 0 because an earlier one set it.
  const struct {
    const char* what;
    std::function<void()> write;
    std::function<double()> seen;
    double expected;
  } writes[] = {
      {"frequency", [&] { settings->SetFrequency(2500); }, [&] { return first->Signal().Frequency; }, 2500},
      {"amplitude", [&] { settings->SetAmplitude(3); }, [&] { return first->Signal().Amplitude; }, 3},
      {"offset", [&] { settings->SetOffset(1.5); }, [&] { return first->Signal().Offset; }, 1.5},
      {"symmetry", [&] { settings->SetSymmetry(0.25); }, [&] { return first->Signal().Symmetry; }, 0.25},
      {"triangle", [&] { settings->SetSignalType(gstTriangle); }, [&] { return double(first->Signal().Kind); },
       double(dkTriangle)},
      {"output off", [&] { settings->SetOutputOn(false); }, [&] { return first->Signal().Amplitude; }, 0},
  };
  for (const auto& w : writes) {
    w.write();
    EXPECT_DOUBLE_EQ(w.seen(), w.expected) << w.what;
  }
  EXPECT_EQ(first->Signal().Offset, 0) << "no offset without output";
  // Detached first, so the instrument no longer refers to the generator when both are released.
  hw->SetDemoGenerator(nullptr);
  hw->HideNotify();
}

}  // namespace
