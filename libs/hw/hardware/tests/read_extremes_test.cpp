/*
 * The first test checks the shifting routine against a reference computed sample by sample, once
 * with separate buffers and once in place. The second checks the notes that carry such extremes
 * from a read to a later consumer: a note is handed out for the same channel, buffer and count,
 * and at most once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hardware/read_extremes.h"

namespace korvex::hw {
namespace {

// Shifted samples and their extremes against a plain loop, over lengths around the vector width,
// buffers at odd addresses, one buffer for both and every shift from none to past the width.
TEST(ShiftRightNotingExtremes, MatchesAPlainShiftAndScan) {
  for (const uint64_t count : {0, 1, 7, 8, 9, 15, 16, 17, 63, 1001}) {
    for (const size_t misalign : {0, 1}) {
      for (const uint8_t shift : {0, 1, 4, 8, 15, 16, 20}) {
        std::vector<uint8_t> source(count * 2 + 2);
        // The multiplier is odd, so the bytes run through all 256 values before the pattern
        // repeats.
        for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 151 + 7);
        // The extremes sit in the vector body and in the tail.
        if (count > 3) source[misalign + 2 * (count / 2)] = 0xFF, source[misalign + 2 * (count / 2) + 1] = 0xFF;
        // With 17 samples, 0xFFFF is sample 8 and this zero is sample 16, the one left over after
        // two groups of eight.
        if (count > 0) source[misalign + 2 * (count - 1)] = 0, source[misalign + 2 * (count - 1) + 1] = 0;
        std::vector<uint16_t> expected(count);
        for (uint64_t i = 0; i < count; ++i) {
          uint16_t x = 0;
          // Copied bytewise because the samples may start at an odd address, where a uint16_t
          // pointer must not be read.
          std::memcpy(&x, source.data() + misalign + 2 * i, 2);
          // Shifts of 16 and 20 must clear every sample; a shift of 4 turns 0xFFFF into 0x0FFF.
          expected[i] = shift >= 16 ? 0 : static_cast<uint16_t>(x >> shift);
        }
        // The target starts at the opposite offset to the source, so exactly one of them is
        // shifted by a byte. The filler makes a write past the end visible.
        std::vector<uint8_t> target(count * 2 + 2, 0xEE);
        const ReadExtremes got =
            shiftRightNotingExtremes(source.data() + misalign, target.data() + 1 - misalign, count, shift);
        std::vector<uint16_t> written(count);
        if (count > 0) std::memcpy(written.data(), target.data() + 1 - misalign, count * 2);
        const auto what = ::testing::Message()
                          << "count " << count << " misalign " << misalign << " shift " << int{shift};
        EXPECT_EQ(written, expected) << what;
        EXPECT_EQ(got.buffer, target.data() + 1 - misalign) << what;
        EXPECT_EQ(got.count, count) << what;
        // Without samples there are no extremes, and min_element would return an end iterator that
        // cannot be read.
        if (count > 0) {
          EXPECT_EQ(got.lowest, *std::min_element(expected.begin(), expected.end())) << what;
          EXPECT_EQ(got.highest, *std::max_element(expected.begin(), expected.end())) << what;
        }
        EXPECT_EQ(target[1 - misalign + 2 * count], 0xEE) << what << ": nothing written past the samples";

        std::vector<uint8_t> inPlace(source.begin() + static_cast<ptrdiff_t>(misalign), source.end());
        shiftRightNotingExtremes(inPlace.data(), inPlace.data(), count, shift);
        std::vector<uint16_t> shiftedInPlace(count);
        if (count > 0) std::memcpy(shiftedInPlace.data(), inPlace.data(), count * 2);
        EXPECT_EQ(shiftedInPlace, expected) << what << " in place";
      }
    }
  }
}

TEST(ReadExtremesNotes, ANoteSpeaksOnceAndOnlyForItsOwnSamples) {
  ReadExtremesNotes notes;
  uint16_t samples[8] = {};
  EXPECT_FALSE(notes.take(3, samples, 8)) << "no read noted anything";
  // The samples are all zero, so the 2 and 9 returned later can only come from the note, not from
  // a new scan.
  notes.note(3, {samples, 8, 2, 9});
  EXPECT_FALSE(notes.take(2, samples, 8)) << "another channel";
  const auto taken = notes.take(3, samples, 8);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->lowest, 2);
  EXPECT_EQ(taken->highest, 9);
  EXPECT_FALSE(notes.take(3, samples, 8)) << "taken once";

  notes.note(0, {samples, 8, 2, 9});
  EXPECT_FALSE(notes.take(0, samples + 1, 7)) << "other samples";
  EXPECT_FALSE(notes.take(0, samples, 8)) << "a look at other samples used the note up";
  notes.note(0, {samples, 8, 2, 9});
  // The extremes of eight samples may lie outside the first four, so the note does not fit a
  // shorter range.
  EXPECT_FALSE(notes.take(0, samples, 4)) << "fewer samples";
  notes.note(1, {samples, 8, 2, 9});
  notes.clear();
  EXPECT_FALSE(notes.take(1, samples, 8));
}

}  // namespace
}  // namespace korvex::hw
