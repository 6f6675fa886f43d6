// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis fuzz target reaches every block class the analysis area registers.

#include "analysis/analysis_registration.h"
#include "analysis/fuzz/block_load_fuzz.h"
#include "signals/custom_mimo.h"
#include "signals/signal_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

TEST(AnalysisBlocksFuzzTarget, ReachesEveryClassTheAreaRegisters) {
  RegisterAnalysisClasses();
  std::set<std::string> registered;
  for (const TSignalClass* classType : CataloguedSignalClasses()) registered.insert(classType->ClassName.toStdString());
  ASSERT_GE(registered.size(), 24u);  // the area's own count today, so a lost registration shows
  std::set<std::string> reached;
  for (int selector = 0; selector < 256; ++selector) {
    const auto block = NewFuzzedBlock(uint8_t(selector));
    ASSERT_TRUE(block) << selector;
    reached.insert(block->SignalClass().ClassName.toStdString());
  }
  EXPECT_EQ(reached, registered);
}
