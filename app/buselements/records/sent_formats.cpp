/*
 * Extracts numeric fields from SENT fast-channel frames, where each element of byarData holds one
 * nibble. Fields made of whole nibbles pass a fixed position and width to the forward or backward
 * loop, while fields that split a nibble or use three-bit groups are assembled by shifts. Either
 * way SENTHasNibbles has to run first, because SENTD reads without a check. No function compares
 * the frame control nibble with its own format, so the caller must pick the one that suits the
 * frame.
 */
#include "buselements/records/sent_formats.h"

#include "arrays/bus_message_fields.h"

namespace {

// Nibble n of the frame; callers have checked the length.
uint32_t SENTD(const TSENTMessage& m, int n) { return m.byarData[n]; }

// Clears the value when the frame lacks the nibbles.
bool SENTHasNibbles(const TSENTMessage& m, int count, uint32_t& value) {
  // Zeroing comes before the test, so a rejected frame leaves 0 and not a value from an earlier
  // call.
  value = 0;
  return SENTMessageIsFastChannel(m) && m.byDataLength >= count;
}

bool SENTNibblesForward(const TSENTMessage& m, int p, int count, uint32_t& value) {
  // A range outside nibbles 0 to 7 returns before SENTHasNibbles runs and leaves value untouched.
  // Past this line value is 0, which the loop needs as its start.
  if (p < 0 || p + count > 8 || !SENTHasNibbles(m, p + count, value)) return false;
  // Nibbles 0xA, 0xB, 0xC take the value through 10 and 171 to 2748, which is 0xABC.
  for (int i = 0; i < count; ++i) value = value * 16 + SENTD(m, p + i);
  return true;
}

bool SENTNibblesBackward(const TSENTMessage& m, int p, int count, uint32_t& value) {
  if (p < 0 || p + count > 8 || !SENTHasNibbles(m, p + count, value)) return false;
  // Walking down from the last nibble makes the one at p the least significant: 1, 2, 3 from p
  // onwards give 0x321, or 801.
  for (int i = count - 1; i >= 0; --i) value = value * 16 + SENTD(m, p + i);
  return true;
}

// Four nibbles a, b, c, d as a << 10 | b << 6 | c << 2 | d >> 2 (14 bits).
uint32_t SENTFourteenBits(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { return a << 10 | b << 6 | c << 2 | d >> 2; }

}  // namespace

bool SENTNibbles4(const TSENTMessage& m, int p, uint32_t& value) { return SENTNibblesForward(m, p, 4, value); }
bool SENTNibbles3(const TSENTMessage& m, int p, uint32_t& value) { return SENTNibblesForward(m, p, 3, value); }
bool SENTNibbles2(const TSENTMessage& m, int p, uint32_t& value) { return SENTNibblesForward(m, p, 2, value); }
bool SENTNibble(const TSENTMessage& m, int p, uint32_t& value) { return SENTNibblesForward(m, p, 1, value); }
bool SENTNibbles3Reversed(const TSENTMessage& m, int p, uint32_t& value) { return SENTNibblesBackward(m, p, 3, value); }
bool SENTNibbles2Reversed(const TSENTMessage& m, int p, uint32_t& value) { return SENTNibblesBackward(m, p, 2, value); }

bool SENTMessageH1Channel1(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 0, value); }
bool SENTMessageH1Channel2(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3Reversed(m, 3, value); }
bool SENTMessageH2Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 0, value); }

// Three bits per nibble, unmasked: a nibble above 7 spills into the next group.
bool SENTMessageH3Channel(const TSENTMessage& m, uint32_t& value) {
  if (!SENTHasNibbles(m, 4, value)) return false;
  // Nibbles 1, 2, 3, 4 give 10, then 83, then 668. With each nibble at 7 or less the result fits
  // 12 bits.
  value = ((SENTD(m, 0) << 3 | SENTD(m, 1)) << 3 | SENTD(m, 2)) << 3 | SENTD(m, 3);
  return true;
}

bool SENTMessageH4Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 0, value); }
bool SENTMessageH4Counter(const TSENTMessage& m, uint32_t& value) { return SENTNibbles2(m, 3, value); }

bool SENTMessageH4ChannelValid(const TSENTMessage& m, bool& valid) {
  uint32_t unused;
  valid = false;
  // The helper is called for its check alone; the number it clears is not used.
  if (!SENTHasNibbles(m, 6, unused)) return false;
  // Inverting a 32-bit value also sets its upper 28 bits, hence the mask: a last nibble of 0xC
  // becomes 3 and matches a first nibble of 3.
  valid = ((~SENTD(m, 5)) & 0xF) == SENTD(m, 0);
  // True means that the comparison could be made; its outcome is in valid.
  return true;
}

bool SENTMessageH5Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 0, value); }

bool SENTMessageH6Channel1(const TSENTMessage& m, uint32_t& value) {
  if (!SENTHasNibbles(m, 4, value)) return false;
  // Nibbles 1, 2, 3, 6 give 1024 + 128 + 12 + 1 = 1165. The low two bits of nibble 3 drop out
  // here, as they belong to channel 2.
  value = SENTFourteenBits(SENTD(m, 0), SENTD(m, 1), SENTD(m, 2), SENTD(m, 3));
  return true;
}

bool SENTMessageH6Channel2(const TSENTMessage& m, uint32_t& value) {
  if (!SENTHasNibbles(m, 6, value)) return false;
  // Ten bits in reversed nibble order, ending in the two bits that channel 1 leaves over: nibbles
  // 5, 4, 3 holding 1, 2, 6 give 64 + 8 + 2 = 74.
  value = SENTD(m, 5) << 6 | SENTD(m, 4) << 2 | (SENTD(m, 3) & 3);
  return true;
}

bool SENTMessageH7Channel1(const TSENTMessage& m, uint32_t& value) { return SENTNibbles4(m, 0, value); }
bool SENTMessageH7Channel2(const TSENTMessage& m, uint32_t& value) { return SENTNibbles2Reversed(m, 4, value); }
bool SENTMessageFrameControl(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 0, value); }
// Position 0 holds the frame control nibble, so the data of the F formats starts at 1, or at 2
// where a counter comes first.
bool SENTMessageF1_1Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 1, value); }
bool SENTMessageF1_1AppData(const TSENTMessage& m, uint32_t& value) { return SENTNibbles2(m, 4, value); }
bool SENTMessageF1_2Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 1, value); }
bool SENTMessageF1_3Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 1, value); }
bool SENTMessageF1_4Counter(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 1, value); }
bool SENTMessageF1_4Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 2, value); }
bool SENTMessageF1_4AppData(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 5, value); }
bool SENTMessageF1_5Counter(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 1, value); }
bool SENTMessageF1_5Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 2, value); }
bool SENTMessageF1_6Counter(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 1, value); }
bool SENTMessageF1_6Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 2, value); }
bool SENTMessageF2_1Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles4(m, 1, value); }
bool SENTMessageF2_1AppData(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 5, value); }
bool SENTMessageF2_2Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles4(m, 1, value); }
bool SENTMessageF2_3Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles4(m, 1, value); }
bool SENTMessageF2_4Counter(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 1, value); }
bool SENTMessageF2_4Channel(const TSENTMessage& m, uint32_t& value) { return SENTNibbles4(m, 2, value); }
bool SENTMessageF3_1Channel1(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 1, value); }
bool SENTMessageF3_1Channel2(const TSENTMessage& m, uint32_t& value) { return SENTNibbles2Reversed(m, 4, value); }

bool SENTMessageF3_2Channel1(const TSENTMessage& m, uint32_t& value) {
  if (!SENTHasNibbles(m, 4, value)) return false;
  // Ten bits: two whole nibbles and the upper half of nibble 3, whose lower half goes to channel
  // 2.
  value = SENTD(m, 1) << 6 | SENTD(m, 2) << 2 | SENTD(m, 3) >> 2;
  return true;
}

bool SENTMessageF3_2Channel2(const TSENTMessage& m, uint32_t& value) {
  if (!SENTHasNibbles(m, 6, value)) return false;
  value = SENTD(m, 5) << 6 | SENTD(m, 4) << 2 | (SENTD(m, 3) & 3);
  return true;
}

bool SENTMessageF3_3Channel1(const TSENTMessage& m, uint32_t& value) { return SENTNibbles4(m, 1, value); }
bool SENTMessageF3_3Channel2(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3Reversed(m, 5, value); }

bool SENTMessageF3_4Channel1(const TSENTMessage& m, uint32_t& value) {
  if (!SENTHasNibbles(m, 5, value)) return false;
  // The same packing as H.6 channel 1, moved up by one nibble to make room for the frame control.
  value = SENTFourteenBits(SENTD(m, 1), SENTD(m, 2), SENTD(m, 3), SENTD(m, 4));
  return true;
}

bool SENTMessageF3_4Channel2(const TSENTMessage& m, uint32_t& value) {
  if (!SENTHasNibbles(m, 8, value)) return false;
  // Mirrors channel 1 from the far end of the frame and takes the low half of the shared nibble 4:
  // nibbles 7, 6, 5, 4 holding 1, 2, 3, 6 give 1024 + 128 + 12 + 2 = 1166.
  value = SENTD(m, 7) << 10 | SENTD(m, 6) << 6 | SENTD(m, 5) << 2 | (SENTD(m, 4) & 3);
  return true;
}

bool SENTMessageF3_5Counter(const TSENTMessage& m, uint32_t& value) { return SENTNibble(m, 1, value); }
bool SENTMessageF3_5Channel1(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3(m, 2, value); }
bool SENTMessageF3_5Channel2(const TSENTMessage& m, uint32_t& value) { return SENTNibbles3Reversed(m, 5, value); }
