/*
 * Tests a signal source through its public setters, its sample vector and its stored settings.
 * Each test works on new generators from Generator(), so the expected numbers rest on the
 * defaults: 10000 samples at 1 MHz, a 10 kHz sine of amplitude 10. Where several properties change
 * together, the setters stand between HoldChanges and ReleaseChanges, and Data() is read after the
 * release. The waveform tests count or compare samples, and the last test goes through an IFF
 * record and back.
 */
#include "scheme/source_signal_generator.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <future>
#include <numeric>

namespace {
ComPtr<TSourceSignalGenerator> Generator() { return MakeForThisTest<TSourceSignalGenerator>(nullptr); }

// Counts in the half-open range from..to, so neighbouring periods share no sample. The comparison
// is strict: a sample equal to level is not counted. The caller keeps to within x.size().
int64_t CountAbove(const std::vector<double>& x, size_t from, size_t to, double level) {
  return std::count_if(x.begin() + long(from), x.begin() + long(to), [&](double v) { return v > level; });
}
}  // namespace

TEST(SourceSignalGenerator, SettersLimitTheirValues) {
  ComPtr<TSourceSignalGenerator> g = Generator();
  EXPECT_EQ(g->GetDataSize(), 10000);
  EXPECT_EQ(g->GetSampleFrequency(), 1e6);
  struct Case {
    const char* what;
    std::function<void(TSourceSignalGenerator&)> set;
    std::function<double(TSourceSignalGenerator&)> get;
    double expected;
  };
  // Three kinds of limit are told apart here. Frequency, length, amplitude and sample frequency
  // are clamped to the nearest bound, phase wraps by whole periods (-0.25 + 1 = 0.75, 1.25 - 1 =
  // 0.25), and a symmetry out of range leaves the old 0.5 instead of becoming 1.
  const Case cases[] = {
      {"frequency above the top", [](auto& s) { s.SetFrequency(6e8); }, [](auto& s) { return s.Frequency(); }, 5e8},
      {"frequency 0", [](auto& s) { s.SetFrequency(0); }, [](auto& s) { return s.Frequency(); }, 0.01},
      {"phase -0.25", [](auto& s) { s.SetPhase(-0.25); }, [](auto& s) { return s.Phase(); }, 0.75},
      {"phase 1.25", [](auto& s) { s.SetPhase(1.25); }, [](auto& s) { return s.Phase(); }, 0.25},
      {"symmetry 1.5 ignored", [](auto& s) { s.SetSymmetry(1.5); }, [](auto& s) { return s.Symmetry(); }, 0.5},
      {"length 1", [](auto& s) { s.SetDataLength(1); }, [](auto& s) { return double(s.GetDataLength()); }, 2},
      {"length 1e8", [](auto& s) { s.SetDataLength(100000000); }, [](auto& s) { return double(s.GetDataLength()); },
       67108864},
      {"amplitude below 0", [](auto& s) { s.SetAmplitude(-5); }, [](auto& s) { return s.Amplitude(); }, 0},
      {"sample frequency 0", [](auto& s) { s.SetSampleFrequency(0); }, [](auto& s) { return s.GetSampleFrequency(); },
       1e-6},
  };
  for (const Case& c : cases) {
    // A new generator for each row keeps the limit reached in one row from affecting the next.
    ComPtr<TSourceSignalGenerator> s = Generator();
    c.set(*s);
    EXPECT_EQ(c.get(*s), c.expected) << c.what;
  }
}

TEST(SourceSignalGenerator, TheSineCrossesTheOffsetRisingAtIndexZero) {
  ComPtr<TSourceSignalGenerator> g = Generator();  // 10 kHz at 1 MHz: 100 samples a period
  const std::vector<double>& x = g->Data();
  EXPECT_NEAR(x[0], 0, 1e-12);
  // Index 25 of 100 is a quarter period, where the sine is 1 and the sample equals the amplitude;
  // index 75 gives the negative peak. The tolerance takes up rounding in the sine.
  EXPECT_NEAR(x[25], 10, 1e-12);
  EXPECT_NEAR(x[75], -10, 1e-12);
  EXPECT_GT(x[1], 0);
}

TEST(SourceSignalGenerator, AQuarterSquareIsHighForAQuarterOfEachPeriod) {
  for (double fs : {1e6, 1e9}) {
    ComPtr<TSourceSignalGenerator> g = Generator();
    g->HoldChanges(false);
    g->SetSignalType(ssBlock);
    g->SetSymmetry(0.25);
    g->SetSampleFrequency(fs);
    // Both rates give 1000 samples a period, so the 10000 default samples hold ten periods and a
    // symmetry of 0.25 makes 250 of each 1000 high.
    g->SetFrequency(fs / 1000);
    g->ReleaseChanges();
    // Counting period by period shows an edge that drifts by one sample in a late period, which a
    // total over the whole vector could hide.
    for (size_t period = 0; period < 10; ++period)
      EXPECT_EQ(CountAbove(g->Data(), period * 1000, period * 1000 + 1000, 0), 250) << fs << " " << period;
  }
}

TEST(SourceSignalGenerator, NoiseIgnoresTheShapeAndRepeatsWithItsSeed) {
  ComPtr<TSourceSignalGenerator> a = Generator(), b = Generator();
  for (auto* g : {a.get(), b.get()}) {
    g->SetNoiseSeed(7);
    g->SetSignalType(ssNoise);
  }
  // These setters touch b alone, so the vectors stay equal only if none of the three values
  // reaches the noise.
  b->SetFrequency(123);
  b->SetPhase(0.3);
  b->SetSymmetry(0.1);
  EXPECT_EQ(a->Data(), b->Data());
  EXPECT_TRUE(std::all_of(a->Data().begin(), a->Data().end(), [](double v) { return v >= -10 && v < 10; }));
}

TEST(SourceSignalGenerator, PeriodsFarShorterThanASampleStillFinish) {
  for (TSignalTypeSoft type : {ssSine, ssTriangle, ssBlock}) {
    // The work runs on its own thread because a waveform loop that does not end could not be timed
    // from inside.
    auto done = std::async(std::launch::async, [type] {
      ComPtr<TSourceSignalGenerator> g = Generator();
      g->HoldChanges(false);
      g->SetSignalType(type);
      g->SetSampleFrequency(1e-6);
      // At 1e-6 samples a second one sample spans 1e6 seconds, or 5e14 periods of 5e8 Hz. Code
      // that stepped through the periods one by one would not finish in time.
      g->SetFrequency(5e8);
      g->ReleaseChanges();
      return std::all_of(g->Data().begin(), g->Data().end(),
                         [](double v) { return std::isfinite(v) && std::abs(v) <= 10; });
    });
    if (done.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // The computation cannot be stopped: the test program ends with the failure.
      std::fprintf(stderr, "the waveform %d did not finish\n", int(type));
      // Returning from the test would not help: the destructor of a future from std::async waits
      // for its task. _Exit runs no destructors.
      std::_Exit(1);
    }
    EXPECT_TRUE(done.get()) << type;
  }
}

TEST(SourceSignalGenerator, ItsSettingsRoundTripAndTheSamplesAreRegenerated) {
  ComPtr<TSourceSignalGenerator> g = Generator();
  g->HoldChanges(false);
  g->SetSignalType(ssTriangle);
  g->SetFrequency(2500);
  g->SetPhase(0.25);
  g->SetAmplitude(3);
  g->SetOffset(1);
  g->SetSymmetry(0.3);
  g->SetFixedRange(true);
  g->ReleaseChanges();
  auto* memory = new TMemoryStream;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(memory, true, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  g->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  // An ASSERT, because the read below fills an array of exactly 56 bytes.
  ASSERT_EQ(h.GetSize("SOGE"), 56u);
  unsigned char bytes[56];
  h.ReadN("SOGE", bytes, 56);
  double phaseDegrees;
  // The phase is set in periods but stored in degrees: 0.25 * 360 = 90. memcpy avoids reading a
  // double through a byte pointer.
  std::memcpy(&phaseDegrees, bytes + 16, 8);
  EXPECT_EQ(bytes[0], ssTriangle);
  EXPECT_EQ(phaseDegrees, 90);
  EXPECT_EQ(bytes[52], 0xFF);

  ComPtr<TSourceSignalGenerator> copy = Generator();
  copy->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(copy->GetSignalType(), ssTriangle);
  EXPECT_TRUE(copy->GetFixedRange());
  // The 56 bytes cannot hold 10000 samples, so equal data means that the copy computed them again
  // from the loaded settings.
  EXPECT_EQ(copy->Data(), g->Data());

  // A record whose values are not finite keeps the defaults field by field.
  const double nan = std::nan("");
  // Puts NaN in the frequency's place and leaves the rest, so the frequency must fall back to
  // 10000 while the amplitude still loads as 3.
  std::memcpy(bytes + 8, &nan, 8);
  h.Write("SOGE", bytes, 56);
  ComPtr<TSourceSignalGenerator> partial = Generator();
  partial->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_EQ(partial->Frequency(), 10000);
  EXPECT_EQ(partial->Amplitude(), 3);
}
