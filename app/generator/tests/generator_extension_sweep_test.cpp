// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency sweep on a data-fed generator: its limits and corrected end frequency, the start
// frequency as the generator's phase, the settings it answers itself while on, switching off by
// another signal type, the stored settings, and the waveform computed on the task pool.
#include "generator/generator_extension_sweep.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/mem_ini_file.h"
#include "core/routines/stream_types.h"
#include "core/tasks/task_system.h"
#include "generator/fg_fixed_point.h"
#include "generator/sweep_limits.h"
#include "generator/tests/test_application.h"
#include "generator/valid_fg_kxdata.h"
#include "generator/windows1252.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// 10 kHz sample rate and 5 000 000 samples at most.
const char* const kSweepSmallRecord =
    "[Generator]\nSignalTypes=Sine;Triangle;Square;DC;Noise;Arbitrary\nModesSine=SIG\nModesTriangle=SIG\n"
    "ModesSquare=SIG\nModesDC=\nModesNoise=SIG\nModesArbitrary=SIG;SAM\nSignalFrequencyMin=1u\n"
    "SignalFrequencyMax=10M\nSampleFrequencyMin=1\nSampleFrequencyMax=10000\nDataSizeMinSig=1\n"
    "DataSizeMaxSig=5M\nDataSizeMinSam=1\nDataSizeMaxSam=5M\nHasPhase=1\n";

// Lets a test replace the generator's description with a record of its own. Without a record the
// ini stays as it was loaded for the path.
class TSweptTestFG : public TValidFGKXData {
 public:
  explicit TSweptTestFG(QString path, QString record = {})
      : TValidFGKXData(std::move(path)), FRecord(std::move(record)) {}

 protected:
  void AdjustInitINI(TMemIniFile& ini) override {
    if (!FRecord.isEmpty()) ini.SetText(FRecord);
  }

 private:
  QString FRecord;
};

// A generator with a sweep in its extension list; the task pool runs while it lives.
struct TSweptGenerator {
  // The extension belongs to the generator's list, and sweep is a plain pointer into it that is
  // valid until the destructor clears that list.
  ComPtr<TSweptTestFG> generator;
  TGeneratorExtensionSweep* sweep = nullptr;

  explicit TSweptGenerator(const QString& path, const QString& record = {}) {
    EnsureGeneratorTestApplication();
    // The pool must run before a sweep can be switched on, since the waveform is computed there.
    InitializeTaskSystem(2);
    generator = ComPtr<TSweptTestFG>(NewObject<TSweptTestFG>(path, record));
    auto extension = std::make_unique<TGeneratorExtensionSweep>(generator.get());
    sweep = extension.get();
    generator->Extensions().push_back(std::move(extension));
  }
  // The extension was built with a raw generator pointer, so it is destroyed before the generator
  // is released. The pool stops last, when no sweep can use it any more.
  ~TSweptGenerator() {
    generator->Extensions().clear();
    generator = nullptr;
    FinalizeTaskSystem();
  }
  TFGSettings& Settings() const { return *generator->CurrentSettings(); }
  // Reads what the generator itself holds, past the answers the sweep gives through Settings().
  // Comparing the two shows which settings the sweep answers. The result is 0 if the call leaves n
  // untouched.
  int64_t Own(TSettingIndex setting) const {
    int64_t n = 0;
    generator->GetOwnCurrent(setting, n);
    return n;
  }
  // Waits until the computation in progress has been handed to the generator.
  bool WaitForWaveform() const {
    // The finished waveform is handed over through the event loop, so the wait has to process
    // events; merely sleeping would never see it arrive. After 20 seconds it gives up and returns
    // false.
    QElapsedTimer waited;
    waited.start();
    while (sweep->Computing() && waited.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return !sweep->Computing();
  }
  int64_t DataLength() const {
    // A generator without data, or with data that has no array, counts as length 0.
    const TKXDataPtr& data = generator->Data();
    const ComPtr<IArrayNew> array = data ? data->GetArray() : nullptr;
    return array ? array->GetLength() : 0;
  }
};

// The one is widened before the shift because setting indices go beyond 31; bit 62 is used below,
// and shifting a 32-bit int that far is undefined.
constexpr int64_t kSweepBit(TSettingIndex i) { return int64_t(1) << i; }

}  // namespace

TEST(GeneratorSweep, StartsOffWithTheDefaultSweepAndDurationLimits) {
  TSweptGenerator g{QString(), QLatin1String(kSweepSmallRecord)};
  EXPECT_EQ(g.sweep->SweepMode(), smOff);
  EXPECT_EQ(g.sweep->SweepFrequency1(), 1000);
  EXPECT_EQ(g.sweep->SweepFrequency2(), 2000);
  EXPECT_EQ(g.sweep->SweepFrequencyStart(), 1000);
  EXPECT_EQ(g.sweep->SweepDuration(), 1);
  // The shortest sweep holds one period at the mean frequency: (1000 + 2000) / 2 = 1500 Hz gives 1
  // / 1500 = 2 / 3000 s.
  EXPECT_DOUBLE_EQ(g.sweep->SweepDurationMin(), 2.0 / 3000);
  // The longest one fills the data memory at the full rate: 5 000 000 samples / 10 000 per second
  // = 500 s.
  EXPECT_DOUBLE_EQ(g.sweep->SweepDurationMax(), 500);
  EXPECT_EQ(g.sweep->SettingsAffected(), TSettingMask(kSweepBit(5) | kSweepBit(8) | kSweepBit(62)));
  EXPECT_FALSE(g.sweep->Computing()) << "nothing is computed while the sweep is off";
}

TEST(GeneratorSweep, TheEndFrequencyMakesAWholeNumberOfPeriods) {
  struct TCase {
    TSweepMode mode;
    double f1, f2, duration, end;
  };
  // A logarithmic sweep has T * (f2 - f1) / ln(f2 / f1) periods. Here g is the logarithm and v the
  // count, about 1441.40, which rounds to n = 1441.
  const double g = std::log(2.0), v = 1000 * 0.9991 / g, n = std::round(v);
  // The derivative of that count by the end frequency, about 0.40 periods per Hz. One linear step,
  // (n - v) / slope, moves the end from 2000 to about 1999.01 Hz.
  const double slope = 0.9991 * (g * 2000 + 1000 - 2000) / (g * g * 2000);
  // A linear sweep has T * (f1 + f2) / 2 periods. One second gives exactly 1500, so the end stays;
  // 0.9991 s gives 1498.65, rounded to 1499, and the end moves to about 2000.70 Hz. With equal
  // frequencies the logarithm would be zero and could not be divided by, so the last case expects
  // the linear formula.
  const TCase cases[] = {
      {smLinear, 1000, 2000, 1, 2000},
      {smLinear, 1000, 2000, 0.9991, 2 * 1499 / 0.9991 - 1000},
      {smLogarithmic, 1000, 2000, 0.9991, 2000 + (n - v) / slope},
      {smLogarithmic, 1500, 1500, 0.9991, 2 * std::round(0.9991 * 1500) / 0.9991 - 1500},
  };
  for (const TCase& c : cases) {
    TSweptGenerator s(QStringLiteral("QV5"));
    s.sweep->SetSweepFrequency2(c.f2);
    s.sweep->SetSweepFrequency1(c.f1);
    s.sweep->SetSweepDuration(c.duration);
    // Switched on last: nothing is computed while the sweep is off, so the earlier edits start no
    // computation.
    s.sweep->SetSweepMode(c.mode);
    EXPECT_NEAR(s.sweep->CorrectedEndFrequency(), c.end, 1e-9 * c.end) << c.mode << " " << c.duration;
    ASSERT_TRUE(s.WaitForWaveform());
  }
}

TEST(GeneratorSweep, TheStartFrequencyBecomesTheGeneratorsPhase) {
  // The phase is the place of 1500 Hz within the sweep from 1000 to 2000 Hz: half way on a linear
  // scale, and ln 1.5 / ln 2, about 0.585, on a logarithmic one.
  const struct {
    TSweepMode mode;
    double phase;
  } cases[] = {{smLinear, 0.5}, {smLogarithmic, std::log(1.5) / std::log(2.0)}};
  for (const auto& c : cases) {
    TSweptGenerator s(QStringLiteral("QV5"));
    s.sweep->SetSweepDuration(0.01);
    s.sweep->SetSweepMode(c.mode);
    ASSERT_TRUE(s.WaitForWaveform());
    s.sweep->SetSweepFrequencyStart(1500);
    // The generator stores the phase in fixed point, which explains the tolerance; StartPhase()
    // returns the unrounded double.
    EXPECT_NEAR(FromFixedPoint(s.Own(fgs::Phase), fg::kVoltageBits), c.phase, 1e-9) << c.mode;
    EXPECT_DOUBLE_EQ(s.sweep->StartPhase(), c.phase);
  }
}

TEST(GeneratorSweep, AStartAtAnEndFollowsTheMovedSweepFrequency) {
  TSweptGenerator g{QString(), QLatin1String(kSweepSmallRecord)};
  // The start still equals the lower frequency of 1000 Hz, so it moves along with it to 1200.
  g.sweep->SetSweepFrequency1(1200);
  EXPECT_EQ(g.sweep->SweepFrequencyStart(), 1200);
  g.sweep->SetSweepFrequencyStart(1500);
  g.sweep->SetSweepFrequency1(1100);
  EXPECT_EQ(g.sweep->SweepFrequencyStart(), 1500) << "a start between the ends stays";
  g.sweep->SetSweepFrequency2(1400);
  EXPECT_EQ(g.sweep->SweepFrequencyStart(), 1400) << "clamped into the new range";
  // The limit follows the new ends, 1100 + 1400 = 2500.
  EXPECT_DOUBLE_EQ(g.sweep->SweepDurationMin(), 2.0 / 2500);
}

TEST(GeneratorSweep, SettersRefuseValuesThatAreNotFiniteAndClampTheOthers) {
  TSweptGenerator g{QString(), QLatin1String(kSweepSmallRecord)};
  // A refused value must leave the old one in place; clamping an infinity to the nearest limit
  // would be wrong here. The finite values further down are clamped: 1e9 to the maximum of 500 s
  // and 0 to the minimum.
  for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    g.sweep->SetSweepDuration(bad);
    g.sweep->SetSweepFrequency1(bad);
    g.sweep->SetSweepFrequency2(bad);
    g.sweep->SetSweepFrequencyStart(bad);
  }
  EXPECT_EQ(g.sweep->SweepDuration(), 1);
  EXPECT_EQ(g.sweep->SweepFrequency1(), 1000);
  EXPECT_EQ(g.sweep->SweepFrequency2(), 2000);
  EXPECT_EQ(g.sweep->SweepFrequencyStart(), 1000);
  g.sweep->SetSweepDuration(1e9);
  EXPECT_DOUBLE_EQ(g.sweep->SweepDuration(), 500);
  g.sweep->SetSweepDuration(0);
  EXPECT_DOUBLE_EQ(g.sweep->SweepDuration(), 2.0 / 3000);
}

TEST(GeneratorSweep, WhileOnItPlaysTheWaveformAndAnswersTheSweptSettings) {
  TSweptGenerator g(QStringLiteral("QV5"));
  // Set before the sweep is on, so these two reach the generator as ordinary settings and must
  // then carry over as the shape to be swept.
  g.Settings().SetSignalType(gstTriangle);
  g.Settings().SetSymmetry(0.25);
  g.sweep->SetSweepDuration(0.01);
  g.sweep->SetSweepMode(smLinear);
  ASSERT_TRUE(g.WaitForWaveform());

  // The generator now plays stored samples: arbitrary signal, sample frequency mode.
  EXPECT_EQ(g.Own(fgs::SignalType), kSweepBit(gstArbitrary));
  EXPECT_EQ(g.Own(fgs::Mode), kSweepBit(gmSampleFrequency));
  const double fs = FromFixedPoint(g.Own(fgs::Frequency), fg::kFrequencyBits);
  EXPECT_NEAR(fs, 2e6, 1) << "1000 samples per period of the highest frequency";
  // 2 MHz for 0.01 s makes 20 000 samples.
  EXPECT_EQ(g.DataLength(), 20000);

  EXPECT_EQ(g.Settings().GetSignalType(), gstTriangle) << "the swept waveform, not the arbitrary one";
  EXPECT_DOUBLE_EQ(g.Settings().GetSymmetry(), 0.25);
  // Symmetry and phase still shape the swept waveform and stay writable. Mode and frequency are
  // taken up by playing the samples, so they must not be changed from outside.
  const TSettingMask writable = g.Settings().GetSupportsSet();
  EXPECT_TRUE(writable & kSweepBit(fgs::Symmetry));
  EXPECT_TRUE(writable & kSweepBit(fgs::Phase));
  EXPECT_FALSE(writable & kSweepBit(fgs::Mode));
  EXPECT_FALSE(writable & kSweepBit(fgs::Frequency));

  // The sweep takes this call itself and starts a new computation, while the generator's own type
  // stays arbitrary.
  g.Settings().SetSignalType(gstSquare);
  EXPECT_TRUE(g.sweep->Computing()) << "another swept waveform is computed";
  EXPECT_EQ(g.Own(fgs::SignalType), kSweepBit(gstArbitrary)) << "the device is not asked";
  ASSERT_TRUE(g.WaitForWaveform());
  EXPECT_EQ(g.Settings().GetSignalType(), gstSquare);
}

TEST(GeneratorSweep, TheSamplesPerPeriodAndTheDataLengthLimitComeFromTheSweepSettings) {
  // Puts the three global limits back in its destructor, so later tests see the old values even
  // when an ASSERT leaves the test early. It is declared before the generator and thus destroyed
  // after it.
  struct TLimits {
    int32_t perPeriodMin, perPeriodMax, lengthLimit;
    ~TLimits() {
      SweepSamplesPerPeriodMin = perPeriodMin;
      SweepSamplesPerPeriodMax = perPeriodMax;
      SweepDataLengthLimit = lengthLimit;
    }
  } const restored{SweepSamplesPerPeriodMin, SweepSamplesPerPeriodMax, SweepDataLengthLimit};
  SweepSamplesPerPeriodMin = 10;
  SweepSamplesPerPeriodMax = 100;
  SweepDataLengthLimit = 1500;
  // 10 samples per period of 2 kHz at most 1500 samples: 0.075 s.
  TSweptGenerator g(QStringLiteral("QV5"));
  EXPECT_DOUBLE_EQ(g.sweep->SweepDurationMax(), 1500.0 / 20000);
  // First case: 100 * 2000 Hz = 200 kHz, and 0.004 s of that is 800 samples, below the limit.
  // Second case: 0.01 s would need 2000 samples, so the rate drops to 1500 / 0.01 = 150 kHz, which
  // leaves 75 samples per period and stays above the minimum of 10.
  const struct {
    double duration, sampleFrequency;
    int64_t length;
  } cases[] = {{0.004, 2e5, 800},     // 100 samples per period of 2 kHz
               {0.01, 1.5e5, 1500}};  // 2000 samples limited to 1500, so played more slowly
  for (const auto& c : cases) {
    // In the second round the sweep is already on, so it is the new duration that starts the
    // computation.
    g.sweep->SetSweepDuration(c.duration);
    g.sweep->SetSweepMode(smLinear);
    ASSERT_TRUE(g.WaitForWaveform());
    EXPECT_NEAR(FromFixedPoint(g.Own(fgs::Frequency), fg::kFrequencyBits), c.sampleFrequency, 1) << c.duration;
    EXPECT_EQ(g.DataLength(), c.length) << c.duration;
  }
}

TEST(GeneratorSweep, AnotherSignalTypeSwitchesTheSweepOffAndIsApplied) {
  TSweptGenerator g(QStringLiteral("QV5"));
  g.Settings().SetSignalType(gstSquare);
  g.sweep->SetSweepDuration(0.01);
  g.sweep->SetSweepMode(smLogarithmic);
  ASSERT_TRUE(g.WaitForWaveform());
  // Noise cannot be swept, so unlike the square wave earlier it ends the sweep, and the request
  // goes on to the generator.
  g.Settings().SetSignalType(gstNoise);
  EXPECT_EQ(g.sweep->SweepMode(), smOff);
  EXPECT_FALSE(g.sweep->Computing());
  EXPECT_EQ(g.Own(fgs::SignalType), kSweepBit(gstNoise));
  // With the sweep off, the frequency is writable again.
  EXPECT_TRUE(g.Settings().GetSupportsSet() & kSweepBit(fgs::Frequency));
}

TEST(GeneratorSweep, EditsWhileComputingDeliverOnlyTheLastWaveform) {
  TSweptGenerator g(QStringLiteral("QV5"));
  g.sweep->SetSweepDuration(0.5);
  g.sweep->SetSweepMode(smLinear);
  // Each edit replaces a computation that may still be running. The last duration gives 0.004 s *
  // 2 MHz = 8000 samples, where the first would have given 1 000 000, so the length tells which
  // waveform arrived.
  g.sweep->SetSweepDuration(0.2);
  g.sweep->SetSweepDuration(0.004);
  ASSERT_TRUE(g.WaitForWaveform());
  // Late notifications of the cancelled computations change nothing.
  QElapsedTimer settle;
  // Keeps the event loop running for another 200 ms, so that a late delivery would show up in the
  // length below.
  settle.start();
  while (settle.elapsed() < 200) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_EQ(g.DataLength(), 8000);
}

TEST(GeneratorSweep, StoredSettingsRoundTripAndOldSwitchesUpgrade) {
  struct TCase {
    const char* section;
    TSweepMode mode;
    double duration;
  };
  // SweepEnabled is the older switch: True becomes the linear mode and False becomes off. An
  // unknown mode and an unreadable number leave the defaults, and 1e9 is clamped to the 500 s this
  // record allows.
  const TCase cases[] = {
      {"SweepMode=smLinear\nSweepDuration=0.002\nFuture=1", smLinear, 0.002},
      {"SweepEnabled=True", smLinear, 1},
      {"SweepEnabled=False", smOff, 1},
      {"SweepMode=smSideways\nSweepDuration=abc", smOff, 1},
      {"SweepMode=smLogarithmic\nSweepDuration=1e9", smLogarithmic, 500},
  };
  for (const TCase& c : cases) {
    TSweptGenerator g{QString(), QLatin1String(kSweepSmallRecord)};
    TMemoryStream memory;
    const ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
    TIFFHelper(iff.get(), iff->Root())
        .WriteAnsiString("INIS",
                         ToWindows1252(QStringLiteral("[TGeneratorExtensionSweep]\n") + QLatin1String(c.section)));
    g.sweep->LoadFromIFFStream(iff.get(), iff->Root());
    EXPECT_EQ(g.sweep->SweepMode(), c.mode) << c.section;
    EXPECT_DOUBLE_EQ(g.sweep->SweepDuration(), c.duration) << c.section;
    // Returns true at once for the cases that leave the sweep off.
    ASSERT_TRUE(g.WaitForWaveform());

    g.sweep->SaveToIFFStream(iff.get(), iff->Root());
    TMemIniFile saved{QString()};
    saved.SetText(FromWindows1252(TIFFHelper(iff.get(), iff->Root()).ReadAnsiString("INIS", {})));
    const QString section = QStringLiteral("TGeneratorExtensionSweep");
    // The mode is used as an index into the names, so the list must follow the order of the
    // enumeration.
    EXPECT_EQ(saved.ReadString(section, "SweepMode", {}), QStringList({"smOff", "smLinear", "smLogarithmic"})[c.mode])
        << c.section;
    EXPECT_FALSE(saved.ValueExists(section, "SweepDurationMax")) << "read-only limits are not stored";
  }
}

TEST(GeneratorSweep, EditsOfTheSweptWaveformWhileComputingShapeTheDeliveredOne) {
  TSweptGenerator g(QStringLiteral("QV5"));
  g.sweep->SetSweepDuration(0.5);
  g.sweep->SetSweepMode(smLinear);
  // Makes sure the edits below really fall into a running computation; a finished one would make
  // the test pass for another reason.
  ASSERT_TRUE(g.sweep->Computing());
  g.Settings().SetPhase(0.6);
  g.Settings().SetSignalType(gstTriangle);
  g.Settings().SetSymmetry(0.5);
  ASSERT_TRUE(g.WaitForWaveform());
  const ComPtr<IArrayNew> array = g.generator->Data()->GetArray();
  // The cast below is valid only for 32-bit floats, hence the assertion first.
  ASSERT_EQ(array->GetElementType(), vtFloat32);
  // With symmetry 0.5 the triangle starts at 0, peaks at 0.25 of its period, crosses 0 at 0.5 and
  // reaches -1 at 0.75. At 0.6 it is at -(0.6 - 0.5) / 0.25 = -0.4. The pointer is given back
  // right after the value has been copied.
  const float first = static_cast<const float*>(array->GetDataPointer())[0];
  array->ReleaseDataPointer();
  // The triangle at 0.6 of its period (plus the first sample's step) falls through -0.4.
  EXPECT_NEAR(first, -0.4, 1e-2);
  EXPECT_EQ(g.Settings().GetSignalType(), gstTriangle);
  // The sweep answers with the phase of the swept waveform, which is already part of the samples.
  EXPECT_NEAR(g.Settings().GetPhase(), 0.6, 1e-9);
}
