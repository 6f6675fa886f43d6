// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware generator on the hardware library's demo generators: its path, its record against
// the library's own answers, the writes as the library then reports them, the order of an
// update, and the library's events, including the removal of a generator others still hold.
#include "generator/libkorvex_fg.h"

#include "binding/batteries.h"
#include "binding/libkorvex_generator_creator.h"
#include "binding/tests/libkorvex_fixture.h"
#include "core/objects/exception.h"
#include "core/objects/tests/test_objects.h"
#include "core/platform/message_queue.h"
#include "core/resources/mem_ini_file.h"
#include "generator/fg_fixed_point.h"
#include "generator/generator_extension_sweep.h"
#include "generator/tests/test_application.h"
#include "signals/settings/scope_settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kDemoQV5 = 22, kDemoQV3 = 13;

// The serial goes into the path in plain decimal, which is the form the constructor parses: serial
// 12345 gives "/LibKorvex/Gen12345".
QString GeneratorPath(uint32_t serial) { return QStringLiteral("/LibKorvex/Gen%1").arg(serial); }

class LibKorvexFGTest : public LibKorvexTest {
 protected:
  void SetUp() override { EnsureGeneratorTestApplication(); }

  // A new demo device is made at each call and opened by the path of its serial, so the cases of a
  // loop do not inherit settings from one another. The returned pointer holds a reference, and the
  // library handle is closed when the last reference goes.
  ComPtr<TLibKorvexFG> OpenDemoGenerator(uint32_t product) {
    const uint32_t serial = CreateDemo(product);
    return ComPtr<TLibKorvexFG>(NewObject<TLibKorvexFG>(GeneratorPath(serial)));
  }
};

// The calls of an update, in order, forwarded to the library.
std::vector<std::string>& UpdateCalls() {
  // One list serves the setter recorders and the stop and start recorders, and it outlives the
  // tests. Whoever wants to compare it has to clear it first, or calls of an earlier test are
  // still in it.
  static std::vector<std::string> calls;
  return calls;
}

// The recorder notes the setter's name and then calls the library function by its own name, not
// through the LibKorvex() table. While an override is active the table entry is the recorder
// itself, so forwarding through the table would recurse without end.
#define RECORDING_SETTER(name, type)                 \
  type Recorded_##name(korvex_hw_handle h, type v) { \
    UpdateCalls().push_back(#name);                  \
    return korvex_hw_generator_##name(h, v);         \
  }
RECORDING_SETTER(set_frequency, double)
RECORDING_SETTER(set_amplitude, double)
RECORDING_SETTER(set_offset, double)
RECORDING_SETTER(set_phase, double)
RECORDING_SETTER(set_output_enable, bool)
#undef RECORDING_SETTER

struct TRecordedUpdate {
  // The table reference has to stay the first member: members are initialised in the order of
  // declaration, and each override below picks its table entry through it.
  TLibKorvexApi& api = LibKorvex();
  TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_frequency)> frequency{api.generator_set_frequency,
                                                                                    &Recorded_set_frequency};
  TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_amplitude)> amplitude{api.generator_set_amplitude,
                                                                                    &Recorded_set_amplitude};
  TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_offset)> offset{api.generator_set_offset,
                                                                              &Recorded_set_offset};
  TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_phase)> phase{api.generator_set_phase,
                                                                            &Recorded_set_phase};
  TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_output_enable)> output{api.generator_set_output_enable,
                                                                                     &Recorded_set_output_enable};
  // The body runs after the overrides are in place, so the list starts empty for the update that
  // follows and holds nothing of the previous case.
  TRecordedUpdate() { UpdateCalls().clear(); }
};

// Stop and start are left out of TRecordedUpdate; the trigger input test installs these two by
// itself and finds them in the same list as the setters.
bool RecordedStop(korvex_hw_handle h) {
  UpdateCalls().push_back("stop");
  return korvex_hw_generator_stop(h);
}
bool RecordedStart(korvex_hw_handle h) {
  UpdateCalls().push_back("start");
  return korvex_hw_generator_start(h);
}

// The count is a global because the library table takes plain function pointers, which cannot
// carry state of their own. A test resets it before use.
int CloseCalls = 0;
// The handle is still really closed after counting, so replacing the entry changes nothing for the
// library.
void CountedClose(korvex_hw_handle handle) {
  ++CloseCalls;
  korvex_hw_object_close(handle);
}

// Has to be set before a generator is opened, because the limits are asked for during the opening.
uint64_t DataLengthMaxAnswer = 0;
// The signal type is ignored, so each type gets the limits 1 to DataLengthMaxAnswer. Either
// pointer may be null when the caller wants one limit only.
void StubbedDataLengthLimits(korvex_hw_handle, uint32_t, uint64_t* min, uint64_t* max) {
  if (min) *min = 1;
  if (max) *max = DataLengthMaxAnswer;
}

bool NotControllable(korvex_hw_handle) { return false; }
double NoNumber(korvex_hw_handle) { return NAN; }
// Nothing is forwarded, so the library keeps its old value while the caller gets NaN as the answer
// to its write.
double NoNumberSet(korvex_hw_handle, double) { return NAN; }

// Holds a generator's changes while it lives.
class THoldSettingsSimple {
 public:
  // Changes made during the hold reach the library together when it ends. The order of the library
  // calls is then the generator's choice and not the order in which the setters were called, which
  // is what the update test relies on.
  explicit THoldSettingsSimple(TFGSettings& settings) : FSettings(settings) { FSettings.HoldChanges(); }
  ~THoldSettingsSimple() { FSettings.ReleaseChanges(); }

 private:
  // Only a reference is kept, so the settings have to outlive the hold.
  TFGSettings& FSettings;
};

// The event number travels in the second field. The tests pass the message straight to
// HandleWindowMessage, so the reaction is complete when the call returns and no event loop has to
// run.
TMessage GeneratorEvent(uint32_t event) { return TMessage{TLibKorvexFG::kMsgEvent, event, 0, {}}; }

}  // namespace

TEST_F(LibKorvexFGTest, OnlyTheGeneratorPrefixWithADecimalSerialIsAPath) {
  // Besides wrong prefixes and stray characters the list has a serial that is too large:
  // 4294967296 is 2^32, one more than a uint32_t can hold, and it must be refused rather than wrap
  // round to 0.
  for (const char* path : {"/LibKorvex/GenA", "/LibKorvex/Gen", "/LibKorvex/Scp1", "/Other/Gen1", "/LibKorvex/Gen1x",
                           "/LibKorvex/Gen-1", "/LibKorvex/Gen 1", "/LibKorvex/Gen4294967296"}) {
    try {
      NewObject<TLibKorvexFG>(QString::fromLatin1(path));
      // Reached only if no exception came. ADD_FAILURE does not leave the test, so the remaining
      // paths are still tried.
      ADD_FAILURE() << path << " was taken";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("TLibKorvexFG : Invalid device path \"%1\".").arg(QLatin1String(path)));
    }
  }
  // Digits that name no device are a path: the opening fails instead.
  try {
    NewObject<TLibKorvexFG>(QStringLiteral("/LibKorvex/Gen12345"));
    ADD_FAILURE() << "no device 12345";
  } catch (const Exception& e) {
    // Only the absence of the path message is checked, so the test does not depend on how the
    // failed opening words its error.
    EXPECT_FALSE(e.Message().contains(QStringLiteral("Invalid device path")));
  }
}

TEST_F(LibKorvexFGTest, TheRecordIsWhatTheLibraryReports) {
  for (const uint32_t product : {kDemoQV5, kDemoQV3}) {
    const auto generator = OpenDemoGenerator(product);
    const korvex_hw_handle h = generator->Handle();
    const TMemIniFile& ini = generator->InitINI();
    const QString g = QStringLiteral("Generator");
    double low = 0, high = 0;
    korvex_hw_generator_get_frequency_min_max(h, KORVEX_HW_FREQUENCYMODE_SIGNAL, &low, &high);
    // The fallback of -1 cannot be a frequency limit, so a key missing from the record fails the
    // comparison instead of passing by chance.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(g, "SignalFrequencyMin", -1), low) << product;
    EXPECT_DOUBLE_EQ(ini.ReadFloat(g, "SignalFrequencyMax", -1), high) << product;
    korvex_hw_generator_get_frequency_min_max_ex(h, KORVEX_HW_FREQUENCYMODE_SAMPLE, KORVEX_HW_SIGNALTYPE_ARBITRARY,
                                                 &low, &high);
    EXPECT_DOUBLE_EQ(ini.ReadFloat(g, "SampleFrequencyMin", -1), low) << product;
    EXPECT_DOUBLE_EQ(ini.ReadFloat(g, "SampleFrequencyMax", -1), high) << product;
    EXPECT_DOUBLE_EQ(ini.ReadFloat(g, "AmplitudeMax", -1), korvex_hw_generator_get_amplitude_max(h)) << product;
    // The lowest offset can be negative, so -1 would be a possible answer here; the fallback is a
    // large positive number instead.
    EXPECT_DOUBLE_EQ(ini.ReadFloat(g, "OffsetMin", 1e9), korvex_hw_generator_get_offset_min(h)) << product;
    EXPECT_DOUBLE_EQ(ini.ReadFloat(g, "OffsetMax", -1), korvex_hw_generator_get_offset_max(h)) << product;
    uint64_t lengthMin = 0, lengthMax = 0;
    korvex_hw_generator_get_data_length_min_max_ex(h, KORVEX_HW_SIGNALTYPE_ARBITRARY, &lengthMin, &lengthMax);
    // The record has separate keys for signal and sample frequency mode, but both must hold the
    // limits that the library gives for arbitrary signals.
    for (const char* key : {"DataSizeMinSig", "DataSizeMinSam"}) EXPECT_EQ(ini.ReadInteger(g, key, -1), int(lengthMin));
    for (const char* key : {"DataSizeMaxSig", "DataSizeMaxSam"}) EXPECT_EQ(ini.ReadInteger(g, key, -1), int(lengthMax));
    EXPECT_EQ(ini.ReadInteger(g, "Resolution", -1), korvex_hw_generator_get_resolution(h)) << product;
    EXPECT_EQ(ini.ReadBool(g, "HasOutputInvert", false), korvex_hw_generator_has_output_invert(h)) << product;
    EXPECT_EQ(ini.ReadInteger(g, "TriggerInputCount", -1), korvex_hw_device_trigger_get_input_count(h)) << product;
    EXPECT_EQ(ini.ReadInteger(g, "TriggerOutputCount", -1), korvex_hw_device_trigger_get_output_count(h)) << product;
    EXPECT_EQ(ini.ReadString(g, "Name", {}), KorvexHwDeviceGetName(h)) << product;
    const uint64_t modes = korvex_hw_generator_get_modes_native(h);
    // Stays 0 for a generator without the burst count mode, and the record must then hold the text
    // "0" and not leave the key out.
    uint64_t burstMax = 0;
    if (modes & KORVEX_HW_GENERATORMODE_BURST_COUNT)
      korvex_hw_generator_get_burst_count_min_max_ex(h, KORVEX_HW_GENERATORMODE_BURST_COUNT, nullptr, &burstMax);
    // The limit is a 64-bit number, so it is compared by its digits rather than through the
    // integer reading used for the smaller values.
    EXPECT_EQ(ini.ReadString(g, "BurstCountMax", {}), QString::number(burstMax)) << product;
    // Here the presence of the key is the information: it must exist if the generator has at least
    // one of the two sample count modes, and be absent if it has neither.
    EXPECT_EQ(ini.ValueExists(g, "BurstSampleCountMax"),
              (modes &
               (KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT | KORVEX_HW_GENERATORMODE_BURST_SAMPLE_COUNT_OUTPUT)) != 0);
    EXPECT_EQ(generator->GetNumber(), korvex_hw_device_get_serial_number(h));
    // The generator's product number is the lowest byte of the library's, so higher bits are
    // masked off before comparing.
    EXPECT_EQ(generator->GetProductID(), korvex_hw_device_get_product_id(h) & 0xFF);
    EXPECT_EQ(generator->CurrentSettings()->GetSignalTypes(), korvex_hw_generator_get_signal_types(h)) << product;
  }
}

TEST_F(LibKorvexFGTest, AGeneratorIsNumberedByItsSerialNumberWhateverOthersOfItsClassTook) {
  // A demo made before takes the first serial, so the opened one's serial is not the first number
  // its class hands out.
  CreateDemo(kDemoQV5);
  const auto first = OpenDemoGenerator(kDemoQV5), second = OpenDemoGenerator(kDemoQV3);
  for (const auto& generator : {first, second})
    EXPECT_EQ(generator->GetNumber(), korvex_hw_device_get_serial_number(generator->Handle()));
  EXPECT_NE(first->GetNumber(), second->GetNumber());
}

TEST_F(LibKorvexFGTest, AcceptedWritesAreWhatTheLibraryThenReports) {
  const auto generator = OpenDemoGenerator(kDemoQV5);
  TFGSettings& s = *generator->CurrentSettings();
  const korvex_hw_handle h = generator->Handle();
  // The output is switched on first and off by the last write of the list, so both states are
  // compared with the library.
  s.SetOutputOn(true);
  EXPECT_EQ(korvex_hw_generator_get_output_enable(h), s.GetOutputOn());
  // The writes build on one another and their order matters: the burst count is written once the
  // mode is bmCount, and the sample frequency mode follows the change to an arbitrary signal.
  // After each write the other settings are compared too, so a side effect on them shows up.
  const struct {
    const char* what;
    std::function<void()> write;
  } writes[] = {
      {"frequency", [&] { s.SetFrequency(12345.678); }},
      {"amplitude", [&] { s.SetAmplitude(2.5); }},
      {"offset", [&] { s.SetOffset(-0.75); }},
      {"symmetry", [&] { s.SetSymmetry(0.3); }},
      {"phase", [&] { s.SetPhase(0.25); }},
      {"signal type", [&] { s.SetSignalType(gstSquare); }},
      {"burst mode", [&] { s.SetBurstMode(bmCount); }},
      {"burst count", [&] { s.SetBurstCount(7); }},
      {"arbitrary", [&] { s.SetSignalType(gstArbitrary); }},
      {"sample frequency mode", [&] { s.SetMode(gmSampleFrequency); }},
      {"output off", [&] { s.SetOutputOn(false); }},
  };
  for (const auto& w : writes) {
    w.write();
    // What the signal type has: the library answers 0 or 0.5 for the rest, the model nothing.
    const TSettingMask readable = s.GetSupportsGet();
    const auto has = [&](TSettingIndex i) { return (readable & SettingBit(i)) != 0; };
    if (has(fgs::Frequency)) {
      // The tolerance is relative, as frequencies span a wide range: at 12345.678 Hz the two may
      // differ by about 0.012 Hz. Amplitude, offset, symmetry and phase use fixed tolerances.
      EXPECT_NEAR(korvex_hw_generator_get_frequency(h), s.GetFrequency(), 1e-6 * s.GetFrequency()) << w.what;
    }
    if (has(fgs::Amplitude)) {
      EXPECT_NEAR(korvex_hw_generator_get_amplitude(h), s.GetAmplitude(), 1e-9) << w.what;
    }
    if (has(fgs::Offset)) {
      EXPECT_NEAR(korvex_hw_generator_get_offset(h), s.GetOffset(), 1e-9) << w.what;
    }
    if (has(fgs::Symmetry)) {
      EXPECT_NEAR(korvex_hw_generator_get_symmetry(h), s.GetSymmetry(), 1e-12) << w.what;
    }
    if (has(fgs::Phase)) {
      EXPECT_NEAR(korvex_hw_generator_get_phase(h), s.GetPhase(), 1e-9) << w.what;
    }
    EXPECT_EQ(korvex_hw_generator_get_output_enable(h), s.GetOutputOn()) << w.what;
    // The library answers with a single flag bit where the model holds the number of that bit, so
    // a model value of 3 corresponds to a library value of 8. The burst mode below needs a 64-bit
    // one because the library's modes are 64 bits wide.
    EXPECT_EQ(korvex_hw_generator_get_signal_type(h), 1u << s.GetSignalType()) << w.what;
    EXPECT_EQ(korvex_hw_generator_get_frequency_mode(h), 1u << s.GetMode()) << w.what;
    EXPECT_EQ(korvex_hw_generator_get_mode(h), uint64_t(1) << s.GetBurstMode()) << w.what;
    EXPECT_EQ(korvex_hw_generator_get_burst_count(h), uint64_t(s.GetBurstCount())) << w.what;
  }
  // Compared at the end, when the signal type is arbitrary and the generator has a waveform length
  // of its own.
  EXPECT_EQ(korvex_hw_generator_get_data_length(h), s.GetDataSizeCurrent());
}

TEST_F(LibKorvexFGTest, AnUpdateWritesInTheSafeOrder) {
  struct TCase {
    const char* what;
    double amplitudeBefore, offsetBefore, phaseBefore;
    bool outputBefore;
    std::function<void(TFGSettings&)> change;
    std::vector<std::string> calls;
    double phaseAfter;
  };
  const TCase cases[] = {
      {"a smaller amplitude before a new offset",
       2,
       0,
       0,
       true,
       [](TFGSettings& s) {
         // Amplitude plus offset goes from 2 + 0 to 1 + 1, so it is 2 before and after. Writing
         // the offset first would pass through 2 + 1 = 3, a level that neither setting asks for.
         const THoldSettingsSimple hold(s);
         s.SetAmplitude(1);
         s.SetOffset(1);
       },
       {"set_amplitude", "set_offset"},
       0},
      {"a new offset before a larger amplitude",
       1,
       1,
       0,
       true,
       [](TFGSettings& s) {
         // The reverse of the case above, from 1 + 1 to 2 + 0: here writing the amplitude first
         // would pass through 2 + 1 = 3, so the offset has to go down before the amplitude goes
         // up.
         const THoldSettingsSimple hold(s);
         s.SetAmplitude(2);
         s.SetOffset(0);
       },
       {"set_offset", "set_amplitude"},
       0},
      {"the output off before the frequency",
       1,
       0,
       0,
       true,
       [](TFGSettings& s) {
         // The frequency is set first here, yet the output must be switched off first, so that the
         // new frequency does not appear at an output that is about to go silent.
         const THoldSettingsSimple hold(s);
         s.SetFrequency(5000);
         s.SetOutputOn(false);
       },
       {"set_output_enable", "set_frequency"},
       0},
      {"the output on after the frequency",
       1,
       0,
       0,
       false,
       [](TFGSettings& s) {
         // Switching on is the last step, so the output starts with the new frequency and not with
         // the old one.
         const THoldSettingsSimple hold(s);
         s.SetOutputOn(true);
         s.SetFrequency(5000);
       },
       {"set_frequency", "set_output_enable"},
       0},
      {"a negative phase as its turn forward",
       1,
       0,
       0,
       true,
       [](TFGSettings& s) { s.SetPhase(-0.25); },
       {"set_phase"},
       -0.25},
  };
  for (const TCase& c : cases) {
    const auto generator = OpenDemoGenerator(kDemoQV5);
    TFGSettings& s = *generator->CurrentSettings();
    s.SetAmplitude(c.amplitudeBefore);
    s.SetOffset(c.offsetBefore);
    s.SetOutputOn(c.outputBefore);
    // Created after the starting values are written, so those calls are not recorded, and
    // destroyed at the end of each round, which lets the next case set up its generator without
    // recorders.
    const TRecordedUpdate recorded;
    c.change(s);
    std::vector<std::string> calls;
    // An update may call setters that a case does not name; these are dropped. Calls that are
    // named keep their order and their number, so a setter called twice fails the comparison.
    for (const std::string& call : UpdateCalls())
      if (std::find(c.calls.begin(), c.calls.end(), call) != c.calls.end()) calls.push_back(call);
    EXPECT_EQ(calls, c.calls) << c.what;
    EXPECT_DOUBLE_EQ(s.GetPhase(), c.phaseAfter) << c.what;
    // The library is given the phase as a fraction of a turn from 0 upwards: -0.25 becomes 1 -
    // 0.25 = 0.75, while the settings still answer the -0.25 that was asked for.
    if (c.phaseAfter < 0) {
      EXPECT_DOUBLE_EQ(korvex_hw_generator_get_phase(generator->Handle()), 0.75);
    }
  }
}

TEST_F(LibKorvexFGTest, ABurstEndsWhenTheDemoSaysSo) {
  const auto generator = OpenDemoGenerator(kDemoQV5);
  TFGSettings& s = *generator->CurrentSettings();
  s.SetFrequency(10000);
  s.SetBurstMode(bmCount);
  s.SetBurstCount(5);
  s.SetOutputOn(true);
  s.StartCount(5);
  ASSERT_TRUE(s.GetEnabled());
  EXPECT_EQ(generator->BurstTimerInterval(), 0u) << "the end comes from the device, not from the timer";
  // Five periods at 10 kHz take 0.5 ms, but the generator learns of the end while events are
  // processed, so the loop has to keep processing them. The limit of 10 s makes a missing end a
  // failure instead of a hang.
  QElapsedTimer waited;
  waited.start();
  while (s.GetEnabled() && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  EXPECT_FALSE(s.GetEnabled());
}

TEST_F(LibKorvexFGTest, ANotControllableGeneratorOffersNothingToWrite) {
  const auto generator = OpenDemoGenerator(kDemoQV5);
  // Makes sure there is something to lose; otherwise the zero expected later would prove nothing.
  ASSERT_NE(generator->CurrentSettings()->GetSupportsSet(), 0u);
  {
    // The event says only that something changed, and the generator then asks the library for the
    // new state. The override therefore has to be active while the message is handled.
    const TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_is_controllable)> stub(
        LibKorvex().generator_is_controllable, &NotControllable);
    generator->HandleWindowMessage(GeneratorEvent(KORVEX_HW_EVENT_CONTROLLABLE_CHANGED));
  }
  EXPECT_FALSE(generator->IsControllable());
  EXPECT_EQ(generator->CurrentSettings()->GetSupportsSet(), 0u);
  // The override has ended with its block, so the same event now finds the library's real answer
  // and the writable settings return.
  generator->HandleWindowMessage(GeneratorEvent(KORVEX_HW_EVENT_CONTROLLABLE_CHANGED));
  EXPECT_NE(generator->CurrentSettings()->GetSupportsSet(), 0u);
}

TEST_F(LibKorvexFGTest, ARemovedGeneratorStaysWithItsHoldersAndClosesOnceWhenTheLastLetsGo) {
  CloseCalls = 0;
  // Installed before the generator is opened and declared before it, so it is still active when
  // the last reference goes and the close can be counted.
  const TLibKorvexApiOverride<decltype(TLibKorvexApi::object_close)> counted(LibKorvex().object_close, &CountedClose);
  auto generator = OpenDemoGenerator(kDemoQV5);
  const int closedWhileOpening = CloseCalls;  // the device list's item
  // A holder such as the generator window: it lets go when the generator hides.
  ComPtr<TLibKorvexFG> holder = generator;
  QStringList log;
  TRecordingHideSink sink(&log, QStringLiteral("window"));
  // Runs from within the handling of the removal. Dropping the holder's reference there must not
  // destroy the generator, which the test still holds.
  sink.onHiding = [&] { holder = nullptr; };
  sink.Connect(static_cast<IKXDevice*>(generator.get()));
  generator->HandleWindowMessage(GeneratorEvent(KORVEX_HW_EVENT_REMOVED));
  sink.Disconnect();
  EXPECT_EQ(log, QStringList{QStringLiteral("window")}) << "the holders are asked to let go";
  EXPECT_FALSE(holder);
  EXPECT_TRUE(generator->DeviceGone());
  int64_t n = 0;
  // After the removal both reading and writing are refused, though the object and its handle still
  // exist.
  EXPECT_EQ(generator->CurrentSettings()->Get(fgs::Frequency, n), E_ACCESSDENIED);
  EXPECT_EQ(generator->CurrentSettings()->Put(fgs::Frequency, ToFixedPoint(2000, fg::kFrequencyBits)), E_ACCESSDENIED);
  EXPECT_EQ(CloseCalls, closedWhileOpening) << "the handle stays while the generator lives";
  // A second removal event must change nothing: the handle is closed by the release of the last
  // reference below, and once only.
  generator->HandleWindowMessage(GeneratorEvent(KORVEX_HW_EVENT_REMOVED));
  generator = nullptr;
  EXPECT_EQ(CloseCalls, closedWhileOpening + 1);
}

TEST_F(LibKorvexFGTest, TheSweepComesWithAMemoryOfTwoToTheTwentySamples) {
  // The two values lie on either side of the limit: 1048575 is 2^20 - 1 and gives no sweep,
  // 1048576 is 2^20 and does.
  for (const uint64_t max : {uint64_t(1048575), uint64_t(1048576)}) {
    DataLengthMaxAnswer = max;
    const TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_get_data_length_min_max_ex)> stub(
        LibKorvex().generator_get_data_length_min_max_ex, &StubbedDataLengthLimits);
    const auto generator = OpenDemoGenerator(kDemoQV5);
    // The extensions are held by their base type, so the sweep is recognised by a dynamic cast.
    const bool swept = std::any_of(generator->Extensions().begin(), generator->Extensions().end(), [](const auto& e) {
      return dynamic_cast<TGeneratorExtensionSweep*>(e.get()) != nullptr;
    });
    EXPECT_EQ(swept, max >= 1048576) << max;
  }
}

TEST_F(LibKorvexFGTest, TheDeviceListOpensGeneratorsThroughTheInstalledClass) {
  // Has to come before the creation below, which makes its device through the registered class.
  RegisterLibKorvexGeneratorClass();
  const uint32_t serial = CreateDemo(kDemoQV3);
  const ComPtr<IInterface> device = CreateLibKorvexGenerator(GeneratorPath(serial));
  const auto generator = QueryAs<IFunctionGenerator>(device.get());
  ASSERT_TRUE(generator);
  EXPECT_EQ(QueryAs<ILibKorvexDevice>(device.get())->Handle() != 0, true);
}

TEST_F(LibKorvexFGTest, AnswersThatAreNoNumberAreRefusals) {
  {
    // The record is filled during the opening, so the override is needed for this block only.
    const TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_get_amplitude_max)> stub(
        LibKorvex().generator_get_amplitude_max, &NoNumber);
    const auto generator = OpenDemoGenerator(kDemoQV5);
    EXPECT_FALSE(generator->InitINI().ValueExists(QStringLiteral("Generator"), QStringLiteral("AmplitudeMax")))
        << "the key keeps the record's default";
  }
  const auto generator = OpenDemoGenerator(kDemoQV5);
  TFGSettings& s = *generator->CurrentSettings();
  s.SetFrequency(1500);
  const TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_set_frequency)> stub(
      LibKorvex().generator_set_frequency, &NoNumberSet);
  // The library's NaN is not taken over as the new frequency, nor does the setting fall back to
  // 1500: it keeps the 2500 that was asked for.
  s.SetFrequency(2500);
  EXPECT_DOUBLE_EQ(s.GetFrequency(), 2500) << "the held value stays";
}

TEST_F(LibKorvexFGTest, ATriggerInputIsSetWithTheGeneratorStoppedAndRestarted) {
  const auto generator = OpenDemoGenerator(kDemoQV5);
  const korvex_hw_handle h = generator->Handle();
  ASSERT_GT(korvex_hw_device_trigger_get_input_count(h), 0);
  TFGSettings& s = *generator->CurrentSettings();
  s.SetOutputOn(true);
  s.StartCount(-1);
  ASSERT_TRUE(korvex_hw_generator_is_running(h));
  UpdateCalls().clear();
  // The recorders are installed after the generator was started, so that first start is not in the
  // list, and exactly one stop followed by one start is expected from the trigger input alone.
  const TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_stop)> stop(LibKorvex().generator_stop, &RecordedStop);
  const TLibKorvexApiOverride<decltype(TLibKorvexApi::generator_start)> start(LibKorvex().generator_start,
                                                                              &RecordedStart);
  ASSERT_EQ(generator->PutTriggerInputCurrent(2, 0, 1), S_OK);
  EXPECT_TRUE(korvex_hw_device_trigger_input_get_enabled(h, 0));
  EXPECT_EQ(UpdateCalls(), (std::vector<std::string>{"stop", "start"}));
  EXPECT_TRUE(korvex_hw_generator_is_running(h));
  int64_t used = 0;
  generator->GetTriggerInputCurrent(2, 0, used);
  EXPECT_EQ(used, 1);
}

namespace {
struct TBatteryChanges {
  int calls = 0;
  void Changed(TCustomLibKorvexBattery*) { ++calls; }
};
}  // namespace

TEST_F(LibKorvexFGTest, TheBatteryHearsOfItsChangesAndOtherEventsPassBy) {
  const auto generator = OpenDemoGenerator(kDemoQV5);
  ASSERT_TRUE(generator->Battery());
  TBatteryChanges changes;
  // The event keeps a pointer to the local object, hence the removal at the end of the test:
  // changes is declared after the generator and is destroyed before it.
  generator->Battery()->OnChanged().Add(&changes, &TBatteryChanges::Changed);
  generator->HandleWindowMessage(GeneratorEvent(KORVEX_HW_EVENT_BATTERY_CHANGED));
  EXPECT_EQ(changes.calls, 1);
  // Taken before the other events, so the comparison at the end shows that none of them altered
  // what can be written.
  const TSettingMask writable = generator->CurrentSettings()->GetSupportsSet();
  for (const uint32_t other : {uint32_t(KORVEX_HW_EVENT_DATA_READY), uint32_t(KORVEX_HW_EVENT_TRIGGERED), 200u})
    generator->HandleWindowMessage(GeneratorEvent(other));
  EXPECT_EQ(changes.calls, 1);
  EXPECT_FALSE(generator->DeviceGone());
  EXPECT_EQ(generator->CurrentSettings()->GetSupportsSet(), writable);
  generator->Battery()->OnChanged().Remove(&changes, &TBatteryChanges::Changed);
}
