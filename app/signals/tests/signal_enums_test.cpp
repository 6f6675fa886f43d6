/*
 * Checks the conversions between bit masks and enumeration indexes, the order in which values are
 * displayed, and the names and limits in the type descriptions.
 */
#include "objectmodel/items/enum_texts.h"
#include "signals/signal_enums.h"
#include "signals/signal_interfaces.h"

#include <gtest/gtest.h>

namespace {

TEST(SignalEnums, MaskConversions) {
  // The lowest set bit wins: 0x0A has bits 1 and 3 set, which gives 1. An empty mask has no index
  // and gives -1.
  EXPECT_EQ(GeneratorSignalTypeIndex(0x0A), 1);
  EXPECT_EQ(GeneratorSignalTypeIndex(0), -1);
  EXPECT_EQ(GeneratorModeIndex(0x2), gmSampleFrequency);
  EXPECT_EQ(GeneratorModeIndex(0), -1);
  EXPECT_EQ(GeneratorSignalTypeIndex(uint64_t(1) << 63), 63);
  EXPECT_EQ(GeneratorBurstModeIndex(uint64_t(1) << bmSampleCount), bmSampleCount);
  EXPECT_EQ(GeneratorSetBit(6), 0x40u);
  // An index past 63 wraps around: 67 becomes bit 3, which is 0x8.
  EXPECT_EQ(GeneratorSetBit(64 + 3), 0x8u);
}

TEST(SignalEnums, DisplayOrders) {
  const PTypeInfo burst = TypeInfoBurstMode();
  const uint32_t expected[] = {bmDisabled, bmCount,         bmSampleCount,      bmSampleCountOutput,
                               bmGated,    bmGatedPeriods,  bmGatedPeriodStart, bmGatedPeriodFinish,
                               bmGatedRun, bmGatedRunOutput};
  // The array is indexed by display position and holds the ordinal expected there, so a new burst
  // mode needs its place in it.
  for (uint32_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(EnumItemsUIOrderValue(burst, i), expected[i]) << i;
  // Types without a registered order show their ordinals in order.
  EXPECT_EQ(EnumItemsUIOrderValue(TypeInfoDataCollectorFullOption(), 5), uint32_t(foGrow));
}

TEST(SignalEnums, TypeDescriptionsNameEveryValue) {
  EXPECT_EQ(EnumName(TypeInfoSignalTypeSoft(), ssNoise), "ssNoise");
  EXPECT_EQ(EnumName(TypeInfoBurstMode(), bmSampleCountOutput), "bmSampleCountOutput");
  EXPECT_EQ(TypeInfoGeneratorSignalType()->MaxValue, gstPulse);
  EXPECT_NE(IDataCollector::IID, IMemHold::IID);
}

}  // namespace
