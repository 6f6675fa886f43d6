// SPDX-License-Identifier: GPL-3.0-or-later
// The automatic set-up's INI routines: every key written, read back, and the comparison that a
// time which is not a number never passes.

#include "binding/auto_setup_ini.h"

#include "core/resources/mem_ini_file.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QString kAutoSetupIniSection = QStringLiteral("AutoSetup");

TEST(AutoSetupSettingsINI, WritesEveryKeyReadsThemBackAndCompares) {
  TMemIniFile ini{QString()};
  // An empty store must read as the defaults.
  EXPECT_TRUE(SameAutoSetupSettings(IniReadAutoSetupSettings(ini), TAutoSetupSettings{}));
  // Both times are exact binary fractions, so the trip through text can be compared without
  // rounding.
  const TAutoSetupSettings written{TSetupKinds(SetupKindBit(skRecordLength) | SetupKindBit(skTrigHyst)), 1.25, 0.125};
  IniWriteAutoSetupSettings(ini, written);
  // Only two kinds are chosen, yet 8 keys appear: more is written than the chosen kinds and the
  // two times.
  EXPECT_EQ(ini.ReadSection(kAutoSetupIniSection).size(), 8);
  EXPECT_TRUE(SameAutoSetupSettings(IniReadAutoSetupSettings(ini), written));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row differs from written in one field, so a comparison that skipped that field would fail
  // here.
  const TAutoSetupSettings unequal[] = {{kAllSetupKinds, 1.25, 0.125},
                                        {written.SetupKinds, 1.5, 0.125},
                                        {written.SetupKinds, 1.25, 0.25},
                                        {written.SetupKinds, nan, 0.125}};
  for (const TAutoSetupSettings& other : unequal) EXPECT_FALSE(SameAutoSetupSettings(written, other));
  // NaN is unequal even to itself, so these settings don't match their own copy.
  const TAutoSetupSettings withNaN{written.SetupKinds, nan, 0.125};
  EXPECT_FALSE(SameAutoSetupSettings(withNaN, withNaN));
}

}  // namespace
