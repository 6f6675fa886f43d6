/*
 * Checks the cosine, triangle and square generators against hand-worked samples, against formulas
 * recomputed sample by sample, and against byte images taken under another setting. The calls
 * write samples into a buffer and move the phase, counted in cycles, on by count / period, wrapped
 * into one cycle. run and run_from wrap such a call, and joining two buffers relies on the phase
 * that the first call wrote back. every_generator turns outputs into bytes for exact comparison.
 * The processor mask and the selected level outlast a single call, so reference output is taken
 * under a known setting before that setting changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

#include "libkorvex-m.h"
#include "processor_levels.h"
#include "test_values.h"
#include "waveform_split.h"

namespace korvex_m_test {
namespace {

using Waveform = MathLibrary;

// One waveform call over a fresh buffer; returns the samples and leaves the
// advanced phase in *phase.
template <class T>
using Generator = std::function<int32_t(T* data, uint64_t count, double* phase)>;

// Two calls given the same phase variable continue one signal. The status check is an EXPECT
// because an ASSERT cannot stand in a function that returns a value. A count of 0 gives an empty
// vector, whose data() may be null.
template <class T>
std::vector<T> run(const Generator<T>& generate, uint64_t count, double* phase) {
  std::vector<T> data(count);
  EXPECT_EQ(generate(data.data(), count, phase), 0);
  return data;
}

// The phase arrives by value, so the advanced value is dropped with this copy.
template <class T>
std::vector<T> run_from(const Generator<T>& generate, uint64_t count, double phase) {
  return run(generate, count, &phase);
}

// The size of expected is also the length of the run. A case must cover whole cycles, because the
// test wants the phase back at 0 afterwards.
struct RealCase {
  const char* name;
  Generator<double> generate;
  std::vector<double> expected;
};

TEST_F(Waveform, RealShapesAtTheirDocumentedPositions) {
  const auto cosine = [](double s) {
    return [s](double* d, uint64_t n, double* p) { return korvex_m_waveform_cosine_f64(d, n, 4, 1, 0, p, s, -10, 10); };
  };
  // The square of period 2.5 passes positions 0, 0.4, 0.8, 0.2 and 0.6. Those below the duty of
  // 0.5 take the high level, which gives 1, 1, 0, 1, 0, and five samples end exactly two cycles.
  const RealCase cases[] = {
      {"symmetric cosine", cosine(0.5), {1, 6.123233995736766e-17, -1, -1.8369701987210297e-16}},
      {"almost symmetric cosine", cosine(0.5000005), {1, 6.123233995736766e-17, -1, -1.8369701987210297e-16}},
      {"cosine with symmetry 0.6",
       cosine(0.6),
       {1, std::cos(0.625 * kPi), std::cos(7 * kPi / 6), std::cos(19 * kPi / 12)}},
      {"triangle",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_triangle_f64(d, n, 4, 1, 0, p, 0.5, -10, 10); },
       {0, 1, 0, -1}},
      {"square with a period that is not whole",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_square_f64(d, n, 2.5, 0, 1, p, 0.5); },
       {1, 1, 0, 1, 0}},
      {"rising sawtooth",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_triangle_f64(d, n, 4, 1, 0, p, 1, -10, 10); },
       {0, 0.5, -1, -0.5}},
      {"falling sawtooth",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_triangle_f64(d, n, 4, 1, 0, p, 0, -10, 10); },
       {1, 0.5, 0, -0.5}},
      {"cosine rising over the whole cycle",
       cosine(1),
       {-1, std::cos(1.25 * kPi), std::cos(1.5 * kPi), std::cos(1.75 * kPi)}},
      {"cosine falling over the whole cycle",
       cosine(0),
       {1, std::cos(0.25 * kPi), std::cos(0.5 * kPi), std::cos(0.75 * kPi)}},
  };
  for (const RealCase& c : cases) {
    double phase = 0;
    const std::vector<double> got = run(c.generate, c.expected.size(), &phase);
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1e-12) << c.name << " at " << i;
    EXPECT_NEAR(phase, 0, 1e-12) << c.name;
  }
}

// Every shape against its description as a function of the position in the
// cycle, over many periods of a period that is not whole.
TEST_F(Waveform, LongRunsFollowTheShapeOfEachCycle) {
  const double period = 7.3, start = 0.3, s = 0.25;
  std::vector<double> cosine(1000), asymmetric(1000), triangle(1000), square(1000);
  double p1 = start, p2 = start, p3 = start, p4 = start;
  ASSERT_EQ(korvex_m_waveform_cosine_f64(cosine.data(), 1000, period, 2, 1, &p1, 0.5, -10, 10), 0);
  ASSERT_EQ(korvex_m_waveform_cosine_f64(asymmetric.data(), 1000, period, 2, 1, &p2, s, -10, 10), 0);
  ASSERT_EQ(korvex_m_waveform_triangle_f64(triangle.data(), 1000, period, 2, 1, &p3, s, -10, 10), 0);
  ASSERT_EQ(korvex_m_waveform_square_f64(square.data(), 1000, period, -1, 3, &p4, s), 0);
  for (int i = 0; i < 1000; ++i) {
    const double x = std::fmod(i / period + start, 1.0);
    EXPECT_NEAR(cosine[i], 2 * std::cos(2 * kPi * x) + 1, 1e-9) << i;
    // Falls during the first 1 - s of the cycle, rises during the rest.
    const double fall_or_rise = x < 1 - s ? kPi * x / (1 - s) : kPi + kPi * (x - (1 - s)) / s;
    EXPECT_NEAR(asymmetric[i], 2 * std::cos(fall_or_rise) + 1, 1e-9) << i;
    // Phase 0 is on the offset, rising; the peak comes s/2 later.
    const double y = std::fmod(x + s / 2, 1.0);
    // y counts from the lowest point: the line climbs from -1 to 3 while y < s and comes back down
    // over the rest. At x = 0, y is 0.125, which gives -1 + 4 * 0.125 / 0.25 = 1, the offset.
    const double tri = y < s ? -1 + 4 * y / s : 3 - 4 * (y - s) / (1 - s);
    EXPECT_NEAR(triangle[i], tri, 1e-9) << i;
    // On a step, rounding decides which level is due, and the generator may round differently from
    // x. Both ends of the cycle are tested because a position near 0 can come out just below 1.
    const bool on_an_edge = std::fabs(x - s) < 1e-9 || x < 1e-9 || x > 1 - 1e-9;
    if (!on_an_edge) {
      EXPECT_EQ(square[i], x < s ? 3 : -1) << i;
    }
  }
  // 1000 / 7.3 + 0.3 is about 137.286, so the four phases must end near 0.286 whatever the shape
  // or symmetry.
  for (double p : {p1, p2, p3, p4}) EXPECT_NEAR(p, std::fmod(1000 / period + start, 1.0), 1e-12);
}

// Amplitude 1.5 around 1.5 runs through 1.5, 3, 1.5, 0 and gives 2, 3, 2, 0. Around -1.5 the same
// steps give -2, 0, -2, -3.
TEST_F(Waveform, IntegerCodesAreLimitedThenRoundedHalfAwayFromZero) {
  EXPECT_EQ(
      run_from<uint8_t>([](uint8_t* d, uint64_t n,
                           double* p) { return korvex_m_waveform_triangle_u8(d, n, 4, 1.5, 1.5, p, 0.5, 0, 255); },
                        4, 0),
      (std::vector<uint8_t>{2, 3, 2, 0}));
  EXPECT_EQ(
      run_from<int16_t>([](int16_t* d, uint64_t n,
                           double* p) { return korvex_m_waveform_triangle_i16(d, n, 4, 1.5, -1.5, p, 0.5, -100, 100); },
                        4, 0),
      (std::vector<int16_t>{-2, 0, -2, -3}));
  // Amplitude 0 puts every sample on the offset: a half rounds away from zero.
  EXPECT_EQ(
      run_from<int16_t>([](int16_t* d, uint64_t n,
                           double* p) { return korvex_m_waveform_cosine_i16(d, n, 4, 0, -2.5, p, 0.5, -100, 100); },
                        2, 0),
      (std::vector<int16_t>{-3, -3}));
  // 2.5 tells two rounding rules apart: half to even would give 2, half away from zero gives 3.
  // The values of 1.5 and -1.5 cannot show this, as both rules agree on them.
  EXPECT_EQ(run_from<uint16_t>([](uint16_t* d, uint64_t n,
                                  double* p) { return korvex_m_waveform_cosine_u16(d, n, 4, 0, 2.5, p, 0.3, 0, 100); },
                               2, 0),
            (std::vector<uint16_t>{3, 3}));
  // Values beyond the limits take the limits, before any rounding.
  EXPECT_EQ(run_from<uint8_t>([](uint8_t* d, uint64_t n,
                                 double* p) { return korvex_m_waveform_cosine_u8(d, n, 2, 200, 100, p, 0.5, 0, 255); },
                              2, 0),
            (std::vector<uint8_t>{255, 0}));
  EXPECT_EQ(run_from<int16_t>([](int16_t* d, uint64_t n,
                                 double* p) { return korvex_m_waveform_triangle_i16(d, n, 4, 100, 0, p, 0.5, -5, 7); },
                              4, 0),
            (std::vector<int16_t>{0, 7, 0, -5}));
  EXPECT_EQ(run_from<float>([](float* d, uint64_t n,
                               double* p) { return korvex_m_waveform_cosine_f32(d, n, 2, 3, 0, p, 0.5, -2.5f, 1.25f); },
                            2, 0),
            (std::vector<float>{1.25f, -2.5f}));
}

TEST_F(Waveform, SquareLevelsAreStoredUnchanged) {
  const auto square = [](double duty) {
    return [duty](int16_t* d, uint64_t n, double* p) { return korvex_m_waveform_square_i16(d, n, 4, -5, 7, p, duty); };
  };
  EXPECT_EQ(run_from<int16_t>(square(0.5), 4, 0), (std::vector<int16_t>{7, 7, -5, -5}));
  // The second sample lies exactly at 0.25 and already takes the low level: the high part covers
  // the positions below the duty, not the duty itself.
  EXPECT_EQ(run_from<int16_t>(square(0.25), 4, 0), (std::vector<int16_t>{7, -5, -5, -5}));
  EXPECT_EQ(run_from<int16_t>(square(0), 4, 0), (std::vector<int16_t>{-5, -5, -5, -5}));
  EXPECT_EQ(run_from<int16_t>(square(1), 4, 0), (std::vector<int16_t>{7, 7, 7, 7}));
  // Levels need not be ordered and are not limited.
  EXPECT_EQ(run_from<uint8_t>(
                [](uint8_t* d, uint64_t n, double* p) { return korvex_m_waveform_square_u8(d, n, 2, 255, 0, p, 0.5); },
                2, 0.5),
            (std::vector<uint8_t>{255, 0}));
}

// With no sample to store, a null buffer is accepted. The phase is still wrapped, so 1.25 becomes
// 0.25, while 0.75 stays. These values are exact in binary, which allows EXPECT_EQ.
TEST_F(Waveform, CountZeroOnlyAdvancesThePhase) {
  double phase = 1.25;
  EXPECT_EQ(korvex_m_waveform_cosine_u8(nullptr, 0, 4, 1, 0, &phase, 0.5, 0, 255), 0);
  EXPECT_EQ(phase, 0.25);
  phase = 0.75;
  EXPECT_EQ(korvex_m_waveform_square_f64(nullptr, 0, 4, 0, 1, &phase, 0.5), 0);
  EXPECT_EQ(phase, 0.75);
}

// A null buffer is an error once there are samples to write. A null phase is one even with count
// 0, because such a call still updates the phase.
TEST_F(Waveform, MissingBuffersAreReportedNotDereferenced) {
  double phase = 0.5;
  uint16_t one = 9;
  EXPECT_EQ(korvex_m_waveform_triangle_u16(nullptr, 4, 4, 1, 0, &phase, 0.5, 0, 9), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_waveform_triangle_u16(&one, 1, 4, 1, 0, nullptr, 0.5, 0, 9), KORVEX_M_NULLPTR);
  EXPECT_EQ(korvex_m_waveform_square_u16(&one, 0, 4, 0, 1, nullptr, 0.5), KORVEX_M_NULLPTR);
  EXPECT_EQ(phase, 0.5);
  EXPECT_EQ(one, 9);
}

// Consecutive calls on consecutive buffers give one continuous signal.
struct SplitCase {
  const char* name;
  Generator<double> generate;
};

TEST_F(Waveform, PhaseCarriesAcrossCalls) {
  // No sample of period 9.7 from phase 0.1 lands on a step of the square: that would need i = 9.7
  // * m + 2.91 or 9.7 * m + 8.73 for a whole m, and neither is ever whole. A small rounding
  // difference between the whole and the split run therefore cannot swap a level. New numbers here
  // should keep that property.
  const SplitCase cases[] = {
      {"cosine",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_cosine_f64(d, n, 9.7, 1, 0, p, 0.5, -9, 9); }},
      {"asymmetric cosine",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_cosine_f64(d, n, 9.7, 1, 0, p, 0.2, -9, 9); }},
      {"triangle",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_triangle_f64(d, n, 9.7, 1, 0, p, 0.7, -9, 9); }},
      {"square",
       [](double* d, uint64_t n, double* p) { return korvex_m_waveform_square_f64(d, n, 9.7, 0, 1, p, 0.4); }},
  };
  for (const SplitCase& c : cases) {
    for (uint64_t first : {3, 1, 0, 250}) {
      double whole_phase = 0.1, split_phase = 0.1;
      const std::vector<double> whole = run(c.generate, 500, &whole_phase);
      std::vector<double> split = run(c.generate, first, &split_phase);
      const std::vector<double> rest = run(c.generate, 500 - first, &split_phase);
      split.insert(split.end(), rest.begin(), rest.end());
      // The second part works from the carried phase and not from sample 0 of the whole run, so
      // its rounding can differ slightly.
      for (size_t i = 0; i < whole.size(); ++i) EXPECT_NEAR(split[i], whole[i], 1e-9) << c.name << " " << first;
      EXPECT_NEAR(split_phase, whole_phase, 1e-12) << c.name;
    }
  }
}

// All fifteen generators, as byte images of their output, for comparisons
// that must hold exactly.
std::vector<std::vector<uint8_t>> every_generator(uint64_t count) {
  std::vector<std::vector<uint8_t>> out;
  // sample is passed for its type alone: it names T, which sizes the buffer, as call is a plain
  // auto parameter.
  const auto keep = [&](auto call, auto sample) {
    using T = decltype(sample);
    std::vector<T> data(count);
    double phase = 0.37;
    EXPECT_EQ(call(data.data(), &phase), 0);
    // Bytes are stricter than values: 0.0 and -0.0 count as different. They also let five sample
    // types share one container.
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    out.emplace_back(bytes, bytes + count * sizeof(T));
  };
  const uint64_t n = count;
  const double P = 17.3;
  keep([&](uint8_t* d, double* p) { return korvex_m_waveform_cosine_u8(d, n, P, 90, 128, p, 0.3, 10, 250); },
       uint8_t{});
  // An amplitude of 900 against limits of 800 either way clips the peaks, so limited samples are
  // compared too. The i16 triangle below does the same.
  keep([&](int16_t* d, double* p) { return korvex_m_waveform_cosine_i16(d, n, P, 900, 0, p, 0.5, -800, 800); },
       int16_t{});
  keep([&](uint16_t* d, double* p) { return korvex_m_waveform_cosine_u16(d, n, P, 900, 999, p, 0.7, 0, 1900); },
       uint16_t{});
  keep([&](float* d, double* p) { return korvex_m_waveform_cosine_f32(d, n, P, 1, 0, p, 0.5, -1, 1); }, float{});
  keep([&](double* d, double* p) { return korvex_m_waveform_cosine_f64(d, n, P, 1, 0, p, 0.1, -1, 1); }, double{});
  keep([&](uint8_t* d, double* p) { return korvex_m_waveform_triangle_u8(d, n, P, 90, 128, p, 0.3, 0, 255); },
       uint8_t{});
  keep([&](int16_t* d, double* p) { return korvex_m_waveform_triangle_i16(d, n, P, 900, 0, p, 0.5, -800, 800); },
       int16_t{});
  keep([&](uint16_t* d, double* p) { return korvex_m_waveform_triangle_u16(d, n, P, 900, 999, p, 0.9, 0, 1900); },
       uint16_t{});
  keep([&](float* d, double* p) { return korvex_m_waveform_triangle_f32(d, n, P, 1, 0, p, 0.5, -1, 1); }, float{});
  keep([&](double* d, double* p) { return korvex_m_waveform_triangle_f64(d, n, P, 1, 0, p, 0.2, -1, 1); }, double{});
  keep([&](uint8_t* d, double* p) { return korvex_m_waveform_square_u8(d, n, P, 3, 200, p, 0.3); }, uint8_t{});
  keep([&](int16_t* d, double* p) { return korvex_m_waveform_square_i16(d, n, P, -7, 7, p, 0.5); }, int16_t{});
  keep([&](uint16_t* d, double* p) { return korvex_m_waveform_square_u16(d, n, P, 0, 65535, p, 0.6); }, uint16_t{});
  keep([&](float* d, double* p) { return korvex_m_waveform_square_f32(d, n, P, -1, 1, p, 0.5); }, float{});
  keep([&](double* d, double* p) { return korvex_m_waveform_square_f64(d, n, P, -1, 1, p, 0.1); }, double{});
  return out;
}

TEST_F(Waveform, OutputDoesNotDependOnTheProcessorsAvailable) {
  ProcessorMask mask;
  for (uint64_t count : {1, 2, 3, 10, 1001, 200003}) {
    // Taken under the full mask, which is why the inner loop restores the mask each time: the next
    // count needs it for its own reference. With fewer than 3 processors, restrict_to(3) takes
    // those there are.
    const auto everywhere = every_generator(count);
    for (int processors : {1, 3}) {
      mask.restrict_to(processors);
      EXPECT_EQ(every_generator(count), everywhere) << count << " samples on " << processors << " processors";
      mask.restore();
    }
  }
}

// The kernels of every level compute the same operations: their samples are
// the generic form's bit for bit, at every length around their vector widths.
TEST_F(Waveform, EveryLevelGivesTheSameSamples) {
  // Indexed by length, then generator, then byte. The generic level must be selected before the
  // images are taken, and without it the test ends, as there would be no reference.
  std::vector<std::vector<std::vector<uint8_t>>> generic;
  ASSERT_TRUE(select_level(Level::Generic));
  for (uint64_t count : boundary_lengths()) generic.push_back(every_generator(count));
  for_each_level([&](Level) {
    size_t k = 0;
    // k follows the lengths in the order of the loop above, so both loops must walk the same list.
    for (uint64_t count : boundary_lengths()) EXPECT_EQ(every_generator(count), generic[k++]) << count << " samples";
  });
}

// The cosines against the cosine of the turn in long double, over many cycles
// of periods that are not whole, from phases of either sign and at a phase far
// from the first cycle; the codes may differ only where the value lies within
// the tolerance of a half.
TEST_F(Waveform, CosinesStayWithinTheirToleranceAtEveryLevel) {
  constexpr uint64_t kCount = 20011;
  constexpr double kTolerance = 1e-13;
  for_each_level([&](Level) {
    for (double period : {17.3, 1000.3, 2.0000001, 123456.7}) {
      for (double start : {0.0, 0.37, -0.8, 1e6 + 0.25}) {
        double phase = start, code_phase = start;
        std::vector<double> real(kCount);
        std::vector<uint16_t> codes(kCount);
        ASSERT_EQ(korvex_m_waveform_cosine_f64(real.data(), kCount, period, 1, 0, &phase, 0.5, -2, 2), 0);
        // 30000 around 32768 keeps the codes between 2768 and 62768, clear of both limits.
        ASSERT_EQ(korvex_m_waveform_cosine_u16(codes.data(), kCount, period, 30000, 32768, &code_phase, 0.5, 0, 65535),
                  0);
        // The turn is formed in double, as a product and a sum, and its rounding becomes part of
        // the expected value. Near 1e6 neighbouring doubles are about 1.2e-10 apart, far more than
        // the tolerance of 1e-13, so a turn computed in long double would not match.
        const double inverse = 1 / period;
        int worst = 0;
        for (uint64_t i = 0; i < kCount; ++i) {
          const double turn = static_cast<double>(i) * inverse + start;
          // Taking off the whole turns is exact and keeps the argument small. A negative turn
          // leaves a negative fraction, such as -0.8, which does no harm because the cosine is
          // even and repeats with each turn.
          const long double expected = std::cos(2 * std::numbers::pi_v<long double> * (turn - std::trunc(turn)));
          if (std::fabs(static_cast<long double>(real[i]) - expected) > kTolerance) {
            ADD_FAILURE() << period << " from " << start << " at " << i << ": " << real[i] << " for "
                          << double(expected);
            // Five failures end the run for this period and start, which keeps the output short;
            // the next pair still runs.
            if (++worst == 5) break;
          }
          const long double code = 30000 * expected + 32768;
          const long double rest = code - std::floor(code);
          // The tolerance grows with the amplitude to 30000 * 1e-13 = 3e-9 of a code step. When
          // the fraction is closer than that to 0.5, both neighbouring codes are acceptable and
          // the sample is passed over.
          if (std::fabs(rest - 0.5L) > 30000 * kTolerance) {
            EXPECT_EQ(codes[i], static_cast<uint16_t>(std::lround(code))) << period << " from " << start << " at " << i;
          }
        }
      }
    }
  });
}

// A NaN value has no code: every integer sample takes the lower limit, and the
// real types keep the NaN.
TEST_F(Waveform, NanValuesTakeTheLowerLimitAsCodes) {
  const double nan = std::nan("");
  for_each_level([&](Level) {
    for (uint64_t count : {1, 9, 40}) {
      double phase = 0;
      // 5 lies inside the limits, so a sample that the first call leaves unwritten shows up
      // against -100.
      std::vector<int16_t> codes(count, 5);
      ASSERT_EQ(korvex_m_waveform_cosine_i16(codes.data(), count, 7.5, nan, 0, &phase, 0.5, -100, 100), 0);
      EXPECT_EQ(codes, std::vector<int16_t>(count, -100));
      ASSERT_EQ(korvex_m_waveform_cosine_i16(codes.data(), count, 7.5, 1, nan, &phase, 0.3, -100, 100), 0);
      EXPECT_EQ(codes, std::vector<int16_t>(count, -100));
      ASSERT_EQ(korvex_m_waveform_triangle_i16(codes.data(), count, 7.5, nan, 0, &phase, 0.5, -100, 100), 0);
      EXPECT_EQ(codes, std::vector<int16_t>(count, -100));
      std::vector<float> reals(count);
      // The limits -1 and 1 must not replace the NaN. The buffer starts at 0, so the NaN has to be
      // written.
      ASSERT_EQ(korvex_m_waveform_cosine_f32(reals.data(), count, 7.5, nan, 0, &phase, 0.5, -1, 1), 0);
      for (float v : reals) EXPECT_TRUE(std::isnan(v));
    }
  });
}

// Without a thread pool no task can be created: a call that needs tasks
// reports it and leaves the phase alone; one sample needs none, and neither
// does a call too short to pay for a task.
TEST(WaveformWithoutPool, FailureToShareOutIsReported) {
  ProcessorMask mask;
  // The failure needs both conditions: more than one processor, so that work is shared out, and no
  // pool, so that no task can be created.
  if (mask.available() < 2 || default_pool_exists()) GTEST_SKIP() << "needs two processors and no thread pool";
  constexpr uint64_t kLong = 1 << 20;
  std::vector<double> data(kLong, 5.0);
  double phase = 0.25;
  EXPECT_EQ(korvex_m_waveform_cosine_f64(data.data(), kLong, 8, 1, 0, &phase, 0.5, -1, 1), KORVEX_M_OUT_OF_MEMORY);
  EXPECT_EQ(korvex_m_waveform_square_f64(data.data(), kLong, 8, 0, 1, &phase, 0.5), KORVEX_M_OUT_OF_MEMORY);
  // Two failed calls have left the phase alone, so a caller can repeat a failed call from the same
  // place.
  EXPECT_EQ(phase, 0.25);
  EXPECT_EQ(korvex_m_waveform_triangle_f64(data.data(), 1, 8, 1, 0, &phase, 0.5, -1, 1), 0);
  EXPECT_EQ(data[0], 1.0);  // phase 0.25 is the peak
  // 0.25 + 1 / 8, exact in binary.
  EXPECT_EQ(phase, 0.375);
  for (uint64_t count : {2, 64, 1024}) {
    EXPECT_EQ(korvex_m_waveform_cosine_f64(data.data(), count, 8, 1, 0, &phase, 0.5, -1, 1), 0) << count;
    EXPECT_EQ(korvex_m_waveform_square_f64(data.data(), count, 8, 0, 1, &phase, 0.5), 0) << count;
  }
}

}  // namespace
}  // namespace korvex_m_test
