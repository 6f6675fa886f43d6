/*
 * Checks the functions that split an interleaved stream into one buffer per channel, and the
 * general strided copy. split gives the fixed-layout functions one signature, so the same helpers
 * can loop over 2 to 6 channels. Channels supplies destination buffers filled with a marker byte,
 * and a marker that has changed next to the data reveals a write outside it. check_levels_agree
 * covers short and medium totals at the selected processor levels, and check_long_stream covers
 * streams around and above 8 MiB. The StridedCopy tests use plain TEST and need no fixture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "processor_levels.h"
#include "libkorvex-m.h"

namespace korvex_m_test {
namespace {

using Deinterleave = MathLibrary;

// Calls the fixed-layout function for N channels of T through one signature.
template <class T>
int32_t split(const T* src, int32_t total, int channels, T* const* out);

// The count t is in samples over all channels, not in frames. The default branch serves six
// channels, so callers must keep n between 2 and 6.
template <>
int32_t split<uint8_t>(const uint8_t* s, int32_t t, int n, uint8_t* const* o) {
  switch (n) {
    case 2: return korvex_m_deinterleave2_u8(s, t, o[0], o[1]);
    case 3: return korvex_m_deinterleave3_u8(s, t, o[0], o[1], o[2]);
    case 4: return korvex_m_deinterleave4_u8(s, t, o[0], o[1], o[2], o[3]);
    case 5: return korvex_m_deinterleave5_u8(s, t, o[0], o[1], o[2], o[3], o[4]);
    default: return korvex_m_deinterleave6_u8(s, t, o[0], o[1], o[2], o[3], o[4], o[5]);
  }
}

template <>
int32_t split<uint16_t>(const uint16_t* s, int32_t t, int n, uint16_t* const* o) {
  switch (n) {
    case 2: return korvex_m_deinterleave2_u16(s, t, o[0], o[1]);
    case 3: return korvex_m_deinterleave3_u16(s, t, o[0], o[1], o[2]);
    case 4: return korvex_m_deinterleave4_u16(s, t, o[0], o[1], o[2], o[3]);
    case 5: return korvex_m_deinterleave5_u16(s, t, o[0], o[1], o[2], o[3], o[4]);
    default: return korvex_m_deinterleave6_u16(s, t, o[0], o[1], o[2], o[3], o[4], o[5]);
  }
}

// One byte value for every element width: a 16-bit element filled with it reads 0xA5A5 in either
// byte order.
constexpr uint8_t kUntouched = 0xA5;

// Channel buffers prefilled with a marker, two spare elements each. With a
// shift, channel c starts shift * (2c + 1) elements into its buffer (modulo
// 16), so no two channels share an alignment.
template <class T>
struct Channels {
  // Each buffer has 18 elements more than asked for: the shift uses at most 15, which leaves at
  // least 3 after the data.
  std::vector<std::vector<T>> buffers;
  // These point into buffers, so a copied Channels would still point at the original's memory.
  std::vector<T*> pointers;
  Channels(int n, size_t length, int shift = 0) : buffers(n, std::vector<T>(length + 2 + 16)) {
    for (int c = 0; c < n; ++c) {
      auto& b = buffers[c];
      std::memset(b.data(), kUntouched, b.size() * sizeof(T));
      // The product is taken before the modulo: shift 3 gives offsets 3, 9, 15 and then 21 % 16 =
      // 5.
      pointers.push_back(b.data() + shift * (2 * c + 1) % 16);
    }
  }
};

template <class T>
T untouched() {
  T v;
  std::memset(&v, kUntouched, sizeof v);
  return v;
}

// The first total % channels channels receive one sample more. For 15 samples in 6 channels that
// is 3 samples for channels 0 to 2 and 2 for the rest. A zero or negative total succeeds and
// writes nothing.
TEST_F(Deinterleave, DocumentedLayouts) {
  const struct {
    int channels;
    int32_t total;
    std::vector<std::vector<int>> expected;  // stream indices per channel
  } cases[] = {
      {2, 7, {{0, 2, 4, 6}, {1, 3, 5}}},
      {6, 15, {{0, 6, 12}, {1, 7, 13}, {2, 8, 14}, {3, 9}, {4, 10}, {5, 11}}},
      {3, 2, {{0}, {1}, {}}},
      {4, 0, {{}, {}, {}, {}}},
      {5, -5, {{}, {}, {}, {}, {}}},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> stream(16);
    // Element i holds 100 + i, so an output value names the stream index it came from.
    std::iota(stream.begin(), stream.end(), 100);
    Channels<uint16_t> out(c.channels, 4);
    ASSERT_EQ(split<uint16_t>(stream.data(), c.total, c.channels, out.pointers.data()), 0);
    for (int ch = 0; ch < c.channels; ++ch) {
      const auto& want = c.expected[ch];
      for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(out.buffers[ch][k], 100 + want[k]) << c.total << " " << ch;
      EXPECT_EQ(out.buffers[ch][want.size()], untouched<uint16_t>()) << c.total << " channel " << ch;
    }
  }
}

template <class T>
void check_levels_agree() {
  std::mt19937 rng(3);
  // The largest read is 6 * 1024 + 5 samples plus one of misalignment, 6150 in all, which fits in
  // 6600.
  std::vector<T> pool(6 * 1100);
  for (auto& s : pool) s = static_cast<T>(rng());
  std::vector<int32_t> totals;
  for (uint64_t n : boundary_lengths()) totals.push_back(static_cast<int32_t>(n));
  // The last total, 6149, leaves a partial frame for every channel count from 2 to 6.
  for (int32_t n : {191, 192, 193, 287, 288, 289, 383, 384, 385, 6 * 1024 + 5}) totals.push_back(n);
  for (int channels = 2; channels <= 6; ++channels) {
    for (int32_t total : totals) {
      for (int misalign : {0, 1}) {
        const T* src = pool.data() + misalign;
        const size_t frames = static_cast<size_t>(total) / channels;
        // For 193 samples in 5 channels there are 38 frames and a rest of 3, so channels 0 to 2
        // receive 39 samples and channels 3 and 4 receive 38.
        const size_t rest = static_cast<size_t>(total) % channels;
        for_each_level([&](Level) {
          // Fresh buffers for each level, so output from the previous level cannot pass for this
          // one's.
          Channels<T> out(channels, frames + 1, misalign);
          ASSERT_EQ(split<T>(src, total, channels, out.pointers.data()), 0);
          for (int c = 0; c < channels; ++c) {
            const size_t received = frames + (static_cast<size_t>(c) < rest ? 1 : 0);
            const T* channel = out.pointers[c];
            for (size_t k = 0; k < received; ++k) {
              ASSERT_EQ(channel[k], src[k * channels + c])
                  << channels << " channels, total " << total << ", channel " << c << ", k " << k;
            }
            ASSERT_EQ(channel[received], untouched<T>()) << channels << " channels, total " << total;
            // Only a shifted channel has an element before its start that may be read.
            if (channel != out.buffers[c].data()) {
              ASSERT_EQ(channel[-1], untouched<T>()) << channels << " channels, total " << total;
            }
          }
        });
      }
    }
  }
}

TEST_F(Deinterleave, EveryLevelSplitsU8Alike) { check_levels_agree<uint8_t>(); }
TEST_F(Deinterleave, EveryLevelSplitsU16Alike) { check_levels_agree<uint16_t>(); }

// Streams of many megabytes, on both sides of 8 MiB, a partial frame past it and
// at 9 MiB, into channel buffers as allocated and shifted off that alignment.
template <class T>
void check_long_stream(int channels) {
  // Lengths are counted in elements, so the 8 MiB mark is 8388608 for u8 and 4194304 for u16.
  constexpr int32_t kEightMiB = static_cast<int32_t>((int32_t{8} << 20) / sizeof(T));
  constexpr int32_t kLine = 64 / sizeof(T);
  // Nine MiB divides evenly by 2, 3 and 4, so the added channels + 1 samples leave a partial frame
  // of one sample.
  const int32_t nine_mib = kEightMiB / 8 * 9 + channels + 1;
  std::vector<T> src(nine_mib);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<T>(i * 2654435761u >> 7);
  // The third total ends in the largest partial frame, channels - 1 samples.
  for (int32_t total : {kEightMiB - kLine, kEightMiB, kEightMiB + kLine + channels - 1, nine_mib}) {
    const size_t frames = static_cast<size_t>(total) / channels;
    const size_t rest = static_cast<size_t>(total) % channels;
    // Built once per total by a plain loop, then shared by both shifts and all levels.
    std::vector<std::vector<T>> expected(channels);
    for (int c = 0; c < channels; ++c) {
      for (size_t k = 0; k < frames + (static_cast<size_t>(c) < rest ? 1 : 0); ++k) {
        expected[c].push_back(src[k * channels + c]);
      }
    }
    for (int shift : {0, 3}) {
      for_each_level([&](Level) {
        Channels<T> out(channels, frames + 1, shift);
        ASSERT_EQ(split<T>(src.data(), total, channels, out.pointers.data()), 0);
        for (int c = 0; c < channels; ++c) {
          const T* channel = out.pointers[c];
          // One search per channel replaces millions of assertions, and its position supplies k
          // for the message.
          const auto wrong = std::mismatch(expected[c].begin(), expected[c].end(), channel);
          ASSERT_EQ(wrong.first, expected[c].end()) << channels << " channels, total " << total << ", channel " << c
                                                    << ", k " << wrong.first - expected[c].begin();
          ASSERT_EQ(channel[expected[c].size()], untouched<T>()) << channels << " channels, total " << total;
        }
      });
    }
  }
}

TEST_F(Deinterleave, LongStreamsSplitAlikeOnEveryLevel) {
  for (int channels : {2, 3, 4}) {
    check_long_stream<uint8_t>(channels);
    check_long_stream<uint16_t>(channels);
  }
}

TEST_F(Deinterleave, NullBuffersAreRefusedOnlyWhereSomethingWouldBeWritten) {
  const uint8_t stream[4] = {1, 2, 3, 4};
  uint8_t a[4], b[4];
  // With nothing to split, even the source may be null.
  EXPECT_EQ(korvex_m_deinterleave2_u8(nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(korvex_m_deinterleave2_u8(nullptr, 4, a, b), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_deinterleave2_u8(stream, 4, a, nullptr), KORVEX_M_NULLPTR);
  // Channel 2 of a 2-sample, 3-channel stream receives nothing.
  EXPECT_EQ(korvex_m_deinterleave3_u8(stream, 2, a, b, nullptr), 0);
  EXPECT_EQ(a[0], 1);
  EXPECT_EQ(b[0], 2);
}

TEST(StridedCopy, CopiesSelectedElements) {
  uint16_t samples[8];
  // The samples are 0x1100, 0x2201 and so on to 0x8807. The expected bytes assume little-endian
  // storage: 00 11 01 22 02 33 up to 07 88.
  for (int i = 0; i < 8; ++i) samples[i] = static_cast<uint16_t>(0x1100 * (i + 1) + i);
  const struct {
    // Offsets count elements of size bytes: element k is read from byte (first + k * stride) *
    // size. For first 1, stride 2 and size 3 the reads start at bytes 3 and 9.
    uint64_t first, stride, count, size;
    std::vector<uint8_t> expected;
  } cases[] = {
      {1, 1, 3, 2, {0x01, 0x22, 0x02, 0x33, 0x03, 0x44}},  // one block from byte 2
      {1, 2, 4, 1, {0x11, 0x22, 0x33, 0x44}},              // the high byte of each u16
      {2, 0, 3, 2, {0x02, 0x33, 0x02, 0x33, 0x02, 0x33}},  // stride 0 repeats one element
      {0, 3, 2, 4, {0x00, 0x11, 0x01, 0x22, 0x06, 0x77, 0x07, 0x88}},
      {0, 1, 2, 3, {0x00, 0x11, 0x01, 0x22, 0x02, 0x33}},
      {1, 2, 2, 3, {0x22, 0x02, 0x33, 0x55, 0x05, 0x66}},
      {3, UINT64_MAX, 1, 2, {0x03, 0x44}},  // one element: the stride is never applied
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> out(c.expected.size() + 1, kUntouched);
    ASSERT_EQ(korvex_m_deinterleave(samples, c.first, c.stride, c.count, c.size, out.data()), 0);
    EXPECT_EQ(std::vector<uint8_t>(out.begin(), out.end() - 1), c.expected) << c.first << " " << c.stride;
    EXPECT_EQ(out.back(), kUntouched);
  }
}

TEST(StridedCopy, EmptyNullAndImpossibleOffsets) {
  uint8_t out = kUntouched;
  const uint8_t in[2] = {1, 2};
  // A count of zero is accepted before the pointers are judged.
  EXPECT_EQ(korvex_m_deinterleave(nullptr, 5, 2, 0, 4, nullptr), 0);
  EXPECT_EQ(korvex_m_deinterleave(in, 0, 1, 3, 0, &out), 0);  // zero-sized elements copy nothing
  EXPECT_EQ(korvex_m_deinterleave(nullptr, 0, 1, 1, 1, &out), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_deinterleave(in, 0, 1, 1, 1, nullptr), KORVEX_M_NULLPTR);
  // The byte offset, UINT64_MAX / 2 times 4, does not fit in 64 bits.
  EXPECT_EQ(korvex_m_deinterleave(in, UINT64_MAX / 2, 1, 1, 4, &out), KORVEX_M_ERROR_DATA_LENGTH);
  // Here the index itself overflows: the fourth element would sit at three times the stride.
  EXPECT_EQ(korvex_m_deinterleave(in, 0, UINT64_MAX / 2, 4, 1, &out), KORVEX_M_ERROR_DATA_LENGTH);
  EXPECT_EQ(out, kUntouched);
}

}  // namespace
}  // namespace korvex_m_test
