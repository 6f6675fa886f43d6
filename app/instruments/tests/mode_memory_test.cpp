/*
 * Checks the byte format that stores remembered settings and its decoding for an instrument with
 * other channel and input counts. Encode and decode both take these counts, because an element's
 * index numbers the channels first and the trigger inputs after them, with -1 for the instrument.
 */
#include "instruments/mode_memory.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

TSettingsMemElement E(int32_t index, THWTR kind, TSettingIndex setting, int64_t value) {
  return {index, kind, setting, value};
}

TEST(ModeMemory, RoundTripsForTheSameInstrument) {
  const TSettingsStack stack{E(-1, htHW, 15, 5000), E(1, htTR, 9, 4), E(3, htTR, 2, -1)};
  const QByteArray data = EncodeModeMemory(stack, 2, 2);
  // Each element takes 16 bytes and the rest of the chunk 12, so three elements give 60.
  EXPECT_EQ(data.size(), 3 * 16 + 12);
  EXPECT_EQ(DecodeModeMemory(data, 2, 2), stack);
}

TEST(ModeMemory, FourChannelsAndTwoInputsMapOntoTwoChannelsAndThreeInputs) {
  const TSettingsStack stored{E(-1, htHW, 12, 7), E(0, htHW, 11, 1), E(3, htHW, 11, 1), E(4, htTR, 2, -1),
                              E(5, htTR, 9, 2)};
  // Inputs move with the channel count: 4 and 5 become 2 and 3. Channel 3 has no counterpart among
  // two channels and is dropped, not moved onto an input.
  const TSettingsStack expected{E(-1, htHW, 12, 7), E(0, htHW, 11, 1), E(2, htTR, 2, -1), E(3, htTR, 9, 2)};
  EXPECT_EQ(DecodeModeMemory(EncodeModeMemory(stored, 4, 2), 2, 3), expected);
}

TEST(ModeMemory, DamagedChunksGiveAnEmptyMemory) {
  const QByteArray good = EncodeModeMemory({E(-1, htHW, 15, 1), E(0, htHW, 8, 2)}, 1, 0);
  EXPECT_TRUE(DecodeModeMemory(good.left(good.size() - 1), 1, 0).isEmpty());
  EXPECT_TRUE(DecodeModeMemory(QByteArray(1, '\0'), 1, 0).isEmpty());
  QByteArray negative = good;
  // The chunk starts with the element count as a little-endian 32-bit number, which this
  // overwrites.
  qToLittleEndian<int32_t>(-1, negative.data());
  EXPECT_TRUE(DecodeModeMemory(negative, 1, 0).isEmpty());
  QByteArray huge = good;
  qToLittleEndian<int32_t>(0x7FFFFFFF, huge.data());  // count x 16 overflows 32 bits
  EXPECT_TRUE(DecodeModeMemory(huge, 1, 0).isEmpty());
}

TEST(ModeMemory, ElementsOutsideTheTableAreDropped) {
  // One channel and no inputs allow only the indexes -1 and 0, and settings end at 63. The first
  // four elements each break one limit; the last sits right on it and stays.
  const TSettingsStack stored{E(-1, htHW, 64, 1), E(-1, THWTR(2), 5, 1), E(1, htHW, 8, 1), E(-2, htHW, 8, 1),
                              E(0, htTR, 63, 3)};
  EXPECT_EQ(DecodeModeMemory(EncodeModeMemory(stored, 1, 0), 1, 0), (TSettingsStack{E(0, htTR, 63, 3)}));
}

}  // namespace
