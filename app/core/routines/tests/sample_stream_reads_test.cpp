/*
 * Checks reading one channel out of interleaved samples, first as plain bytes with gaps, then with
 * a change of type and count on the way. Each test builds a stream whose values tell their frame
 * and channel, moves it to the wanted channel's first sample and reads from there. Reads advance
 * the stream, so it is moved back to the start before a second try.
 */
#include "core/routines/sample_stream_reads.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"

namespace {

// Interleaved 16-bit samples of `channels` channels: channel c of frame i holds i * 10 + c.
TMemoryStream Interleaved(int frames, int channels) {
  std::vector<int16_t> v;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) v.push_back(static_cast<int16_t>(i * 10 + c));
  // QByteArray copies the bytes, so the stream does not depend on the local vector.
  return TMemoryStream(QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<int>(v.size() * 2)));
}

TEST(StreamReadStrided, ReadsEveryGapSize) {
  // Gap 0, a small gap read through, and a large gap seeked over; also across 64 KiB blocks.
  const struct {
    int channels;
    // 40000 frames of 3 channels are 240000 bytes, enough to cross several blocks.
    int frames;
  } cases[] = {{1, 10}, {2, 10}, {3, 40000}, {9, 10}, {20, 5}};
  for (const auto& c : cases) {
    for (int channel = 0; channel < c.channels; ++channel) {
      TMemoryStream s = Interleaved(c.frames, c.channels);
      s.Seek(channel * 2);
      std::vector<int16_t> out(c.frames);
      // The gap is in bytes, from the end of one element to the start of the next.
      ASSERT_TRUE(StreamReadStrided(s, out.data(), 2, (c.channels - 1) * 2, c.frames)) << c.channels;
      // The values wrap around in long streams, so the expected one goes through the same cast.
      for (int i = 0; i < c.frames; ++i) ASSERT_EQ(out[i], static_cast<int16_t>(i * 10 + channel)) << c.channels;
      // The read ends right behind the last element, without its gap: channel 0 of 2 over 10
      // frames stops at byte 38 of 40.
      EXPECT_EQ(s.Position(), ((c.frames - 1) * c.channels + channel + 1) * 2);
    }
  }
}

TEST(StreamReadStrided, ShortStreamsFail) {
  // 16 bytes hold 8 elements without gaps, 4 with a gap of 2, 1 with a gap of 32.
  for (const auto& [gap, fitting] : {std::pair{0, 8}, {2, 4}, {32, 1}}) {
    std::vector<int16_t> out(fitting + 1);
    TMemoryStream s = Interleaved(4, 2);
    // The last element needs no gap after it: four elements with a gap of 2 take 4 * 2 + 3 * 2 =
    // 14 bytes, and a fifth would start at byte 16, the end.
    EXPECT_TRUE(StreamReadStrided(s, out.data(), 2, gap, fitting)) << gap;
    s.Seek(0);
    EXPECT_FALSE(StreamReadStrided(s, out.data(), 2, gap, fitting + 1)) << gap;
  }
}

TEST(StreamReadConverted, ReadsOneChannelOfInterleavedData) {
  for (int channels : {2, 12}) {
    TMemoryStream s = Interleaved(6, channels);
    s.Seek(2);  // the second channel
    int16_t same[6];
    // Here the gap counts samples, not bytes as in StreamReadStrided, so it is the number of other
    // channels.
    ASSERT_TRUE(StreamReadConverted(s, 6, dtInt16, same, 6, dtInt16, -1, 1, channels - 1));
    EXPECT_EQ(std::vector<int16_t>(same, same + 6), (std::vector<int16_t>{1, 11, 21, 31, 41, 51}));
  }
  TMemoryStream s = Interleaved(4, 2);
  double values[4];
  ASSERT_TRUE(StreamReadConverted(s, 4, dtInt16, values, 4, dtFloat64, -32768, 32768, 1));
  EXPECT_EQ(std::vector<double>(values, values + 4), (std::vector<double>{0, 10, 20, 30}));
}

TEST(StreamReadConverted, ChangesTheCountAcrossManyBlocks) {
  const int frames = 600000;
  TMemoryStream s = Interleaved(frames, 2);
  // The ratio is exactly 3, so output i is frame 3 * i wherever the blocks are cut.
  std::vector<double> out(frames / 3);
  ASSERT_TRUE(StreamReadConverted(s, frames, dtInt16, out.data(), frames / 3, dtFloat64, -32768, 32768, 1));
  for (int i = 0; i < frames / 3; ++i) ASSERT_EQ(out[i], static_cast<int16_t>(i * 3 * 10)) << i;
}

TEST(StreamReadConverted, ShortStreamsAndBadTypesFail) {
  TMemoryStream s = Interleaved(4, 1);
  double out[8];
  EXPECT_FALSE(StreamReadConverted(s, 8, dtInt16, out, 8, dtFloat64, -1, 1, 0));
  s.Seek(0);
  // The whole source count must be there, even when fewer samples are wanted.
  EXPECT_FALSE(StreamReadConverted(s, 8, dtInt16, out, 3, dtFloat64, -1, 1, 0));
  s.Seek(0);
  // All 4 samples are present, so this fails because of the type pair; the next call passes with
  // the same pair, as it reads nothing.
  EXPECT_FALSE(StreamReadConverted(s, 4, dtInt16, out, 4, dtUInt16, -1, 1, 0));
  EXPECT_TRUE(StreamReadConverted(s, 0, dtInt16, out, 4, dtUInt16, -1, 1, 0));
}

}  // namespace
