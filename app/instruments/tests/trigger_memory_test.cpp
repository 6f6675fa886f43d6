/*
 * Checks how remembered trigger settings are grouped and given defaults, and the two level helpers
 * that go with them. The functions under test are free functions on plain values and records, so
 * no instrument or fixture is involved and each test stands alone.
 */
#include "instruments/trigger_memory.h"

#include "signals/settings/trigger_enums.h"

#include <gtest/gtest.h>

namespace {

TEST(TriggerMemory, APairPerOfferedCouplingGroupAndBlockKindGroup) {
  // DCV and DCA; rising edge and in-window kinds; the period kinds belong to no group.
  const QList<TChannelTriggerSettingsRec> pairs =
      TriggerMemoryPairs(0x1 | 0x4, (1 << tkRisingEdge) | (1 << tkInWindow) | (1 << tkPeriodRising));
  // Two coupling groups times two kind groups make four pairs, and the period kind adds none. The
  // assertion ends the test on another size, before pairs[3] is indexed.
  ASSERT_EQ(pairs.size(), 4);
  // A single offered bit brings in its whole group: 0x1 becomes 0x3, and 0x4 becomes 0xC.
  EXPECT_EQ(pairs[0].nCouplings, 0x3);
  EXPECT_EQ(pairs[0].nKinds, 0x13);
  EXPECT_EQ(pairs[3].nCouplings, 0xC);
  EXPECT_EQ(pairs[3].nKinds, 0x6C);
  EXPECT_FALSE(pairs[0].bInitialized);
  EXPECT_EQ(CouplingGroupOf(0x10), 0x10);
  EXPECT_EQ(KindGroupOf(1 << tkRuntPulseNegative), 0x1C00);
  EXPECT_EQ(KindGroupOf(1 << tkPeriodFalling), 0);
}

TEST(TriggerMemory, DefaultsPerGroup) {
  struct Case {
    int64_t couplings, kinds;
    uint8_t levelMode;
    double level1, level2, hysteresis;
    bool symmetrical;
    uint8_t condition;
  };
  // Volts and amperes in absolute units of a 2 V/A range; ohms relative.
  for (const Case& c :
       {Case{0x3, 0x13, tlmAbsolute, 0, 0, 0.05, true, 0}, Case{0xC, 0x6C, tlmAbsolute, 1, -1, 0.01, true, tcNone},
        Case{0x10, 0x380, tlmRelative, 0.5, 0.375, 0.05, false, tcShorterThan},
        Case{0x3, 0x1C00, tlmAbsolute, 0.8, 0.4, 0.01, true, 0}}) {
    TChannelTriggerSettingsRec record;
    record.nCouplings = c.couplings;
    record.nKinds = c.kinds;
    // The range of 2 scales the absolute levels: the in-window row expects 1 and -1, half the
    // range on either side of zero.
    InitTriggerMemory(record, 2);
    EXPECT_TRUE(record.bInitialized);
    EXPECT_EQ(record.byLevelMode, c.levelMode) << c.kinds;
    EXPECT_NEAR(record.dLevel1, c.level1, 1e-12) << c.kinds;
    EXPECT_NEAR(record.dLevel2, c.level2, 1e-12) << c.kinds;
    EXPECT_DOUBLE_EQ(record.dHysteresis2, c.hysteresis) << c.kinds;
    EXPECT_EQ(record.bHysteresisSymmetrical, c.symmetrical) << c.kinds;
    EXPECT_EQ(record.byCondition, c.condition) << c.kinds;
  }
}

TEST(TriggerMemory, LevelsConvertToUnitsAndBack) {
  // The unit matters: at range 4 the level 0.75 is 2 V but only 1 ohm. Converting back must undo
  // this for each unit.
  EXPECT_DOUBLE_EQ(LevelToUnits(0.75, 4, cuV), 2);
  EXPECT_DOUBLE_EQ(LevelToUnits(0.75, 4, cuOhm), 1);
  for (TCouplingUnit unit : {cuV, cuA, cuOhm}) EXPECT_DOUBLE_EQ(UnitsToLevel(LevelToUnits(0.3, 8, unit), 8, unit), 0.3);
}

TEST(TriggerMemory, WindowLevelsDragEachOther) {
  struct Case {
    int64_t level1, level2;
    bool changed1, changed2;
    int64_t expected1, expected2;
  };
  // Level 1 may not end below level 2, and the level that was not changed gives way. From 3 and 5,
  // changing level 1 pulls level 2 down to 3, while changing level 2 lifts level 1 to 5; 6 and 5
  // are already in order and stay.
  for (const Case& c : {Case{3, 5, true, false, 3, 3}, Case{3, 5, false, true, 5, 5}, Case{6, 5, true, false, 6, 5},
                        Case{6, 5, false, true, 6, 5}}) {
    int64_t level1 = c.level1, level2 = c.level2;
    DragWindowLevels(level1, level2, c.changed1, c.changed2);
    EXPECT_EQ(level1, c.expected1);
    EXPECT_EQ(level2, c.expected2);
  }
}

}  // namespace
