#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A class registry in the program's place while a test runs (an empty one unless the test brings
// its own): the classes a test registers cannot meet those another test of the same process
// registered under the same class GUIDs, and the program's registry comes back unchanged when the
// test ends.

#include "signals/signal_registry.h"

class TSignalRegistryOfThisTest {
 public:
  explicit TSignalRegistryOfThisTest(const ComPtr<TAvailableSignals>& registry = nullptr)
      : FProgramRegistry(ReplaceAvailableSignals(registry)) {}
  TSignalRegistryOfThisTest(const TSignalRegistryOfThisTest&) = delete;
  TSignalRegistryOfThisTest& operator=(const TSignalRegistryOfThisTest&) = delete;
  ~TSignalRegistryOfThisTest() { ReplaceAvailableSignals(FProgramRegistry); }

 private:
  ComPtr<TAvailableSignals> FProgramRegistry;
};
