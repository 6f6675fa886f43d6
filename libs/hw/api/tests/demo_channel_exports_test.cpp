/*
 * Checks the simulated signals of a demo oscilloscope: choosing a signal on a channel decides
 * which properties can be set, and a measurement then shows the result. The fixture lists and
 * opens a two-channel demo instrument, and the tests mostly work on its channel 0. Settings stay
 * with the channel between calls, so the order of steps and of table rows matters. After nearly
 * every call the last status is read before another call can replace it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "api/tests/api_fixture.h"
#include "api/tests/bad_input_calls.h"
#include "api/tests/test_values.h"
#include "drivers/demo/demo_devices.h"
#include "libkorvex-hw.h"

namespace korvex::hw::testing {
namespace {

// A listed demo QV3 (two channels and a generator), opened.
class DemoChannelTest : public ApiTest {
 protected:
  // Creates the instrument through the library's internal functions, then opens it through the C
  // interface as a user would. Each step is asserted because the next one needs its result.
  void SetUp() override {
    ApiTest::SetUp();
    const DemoCreateResult created = createDemoDevice(13, getLibraryContext()->getDemoDevices());
    ASSERT_EQ(created.status, DemoCreateStatus::Created);
    getLibraryContext()->getDeviceList()->add(created.item);
    item = itemHandle(created.item->getSerialNumber());
    scope = korvex_hw_devicelistitem_open_oscilloscope(item);
    ASSERT_NE(scope, 0u);
  }
  void TearDown() override {
    // Both handles are closed before the base tear-down, while the library they belong to is still
    // there.
    korvex_hw_object_close(scope);
    korvex_hw_object_close(item);
    ApiTest::TearDown();
  }

  void selectSignal(uint32_t signal) {
    // The setter answers the signal in effect. A failed assertion leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(korvex_hw_oscilloscope_channel_demo_set_signal(scope, 0, signal), signal);
  }

  korvex_hw_handle item = 0;
  korvex_hw_handle scope = 0;
};

TEST_F(DemoChannelTest, OnlyDemoOscilloscopesHaveSimulatedSignals) {
  EXPECT_TRUE(korvex_hw_oscilloscope_is_demo(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // An item from the common fixture is not a demo instrument, so it serves as the real one.
  addItem(80);
  const korvex_hw_handle realItem = itemHandle(80);
  const korvex_hw_handle real = korvex_hw_devicelistitem_open_oscilloscope(realItem);
  EXPECT_FALSE(korvex_hw_oscilloscope_is_demo(real));
  // Not being a demo is a valid answer and no error; only using a demo setting on such a device is
  // unsupported.
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_demo_get_amplitude(real, 0), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_demo_set_signal(real, 0, 1), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  korvex_hw_object_close(real);
  korvex_hw_object_close(realItem);

  // A generator handle is valid but of the wrong kind, so even the plain question is refused with
  // a bad handle status.
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  ASSERT_NE(generator, 0u);
  EXPECT_FALSE(korvex_hw_oscilloscope_is_demo(generator));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  korvex_hw_object_close(generator);

  // The instrument has channels 0 and 1, so 2 is the first index out of range.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_demo_get_signal(scope, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_CHANNEL);
}

using Setter = double (*)(korvex_hw_handle, uint16_t, double);
using Getter = double (*)(korvex_hw_handle, uint16_t);

// One row of the table below: select signal, call set with request, then compare the answer, the
// status and what get reads back.
struct SetterCase {
  const char* what;
  Setter set;
  Getter get;
  // Selected before the setter is called, as it decides whether the property exists at all.
  uint32_t signal;
  double request;
  double result;  // also what is stored afterwards unless refused
  int32_t status;
};

// Tells apart three outcomes: a value taken, a value outside the domain, and a property the signal
// lacks. Rounding is a fourth case: a symmetry of 0.1234567 becomes 0.12346 on the square wave,
// whereas the sine keeps it exactly.
TEST_F(DemoChannelTest, SettersCheckTheirDomainAndTheSignalsProperties) {
  constexpr uint32_t kSine = KORVEX_HW_DEMO_SIGNAL_SINE;
  constexpr uint32_t kSquare = KORVEX_HW_DEMO_SIGNAL_SQUARE;
  constexpr uint32_t kDc = KORVEX_HW_DEMO_SIGNAL_DC;
  constexpr uint32_t kRunt = KORVEX_HW_DEMO_SIGNAL_RUNT;
  const Setter amplitude = korvex_hw_oscilloscope_channel_demo_set_amplitude;
  const Setter frequency = korvex_hw_oscilloscope_channel_demo_set_frequency;
  const Setter offset = korvex_hw_oscilloscope_channel_demo_set_offset;
  const Setter symmetry = korvex_hw_oscilloscope_channel_demo_set_symmetry;
  const Setter phase = korvex_hw_oscilloscope_channel_demo_set_phase;
  const Getter getAmplitude = korvex_hw_oscilloscope_channel_demo_get_amplitude;
  const Getter getFrequency = korvex_hw_oscilloscope_channel_demo_get_frequency;
  const Getter getOffset = korvex_hw_oscilloscope_channel_demo_get_offset;
  const Getter getSymmetry = korvex_hw_oscilloscope_channel_demo_get_symmetry;
  const Getter getPhase = korvex_hw_oscilloscope_channel_demo_get_phase;
  constexpr int32_t kOk = KORVEX_HW_STATUS_SUCCESS;
  // In rows with this status the result column is not used; the loop expects the earlier setting
  // in its place.
  constexpr int32_t kBad = KORVEX_HW_STATUS_INVALID_VALUE;
  constexpr int32_t kLacks = KORVEX_HW_STATUS_NOT_SUPPORTED;
  // Rows run in order on one channel and build on each other. The amplitude of -1, for example, is
  // tried while 1e9 from the row above is in effect, so 1e9 is what the setter must answer.
  const SetterCase cases[] = {
      {"amplitude", amplitude, getAmplitude, kSine, 2.5, 2.5, kOk},
      {"amplitude", amplitude, getAmplitude, kSine, 0, 0, kOk},
      {"amplitude", amplitude, getAmplitude, kSine, 1e9, 1e9, kOk},
      {"amplitude", amplitude, getAmplitude, kSine, -1, 0, kBad},
      {"amplitude", amplitude, getAmplitude, kSine, kNaN, 0, kBad},
      {"amplitude", amplitude, getAmplitude, kSine, kInf, 0, kBad},
      {"amplitude", amplitude, getAmplitude, kSine, -1e308, 0, kBad},
      {"amplitude", amplitude, getAmplitude, kRunt, 3, 3, kOk},
      {"amplitude", amplitude, getAmplitude, kDc, 3, 0, kLacks},
      {"frequency", frequency, getFrequency, kSine, 1234.5, 1234.5, kOk},
      {"frequency", frequency, getFrequency, kSine, 0, 0, kBad},
      {"frequency", frequency, getFrequency, kSine, -5, 0, kBad},
      {"frequency", frequency, getFrequency, kSine, kInf, 0, kBad},
      {"frequency", frequency, getFrequency, kDc, 1000, 0, kLacks},
      {"offset", offset, getOffset, kSine, -5, -5, kOk},
      {"offset", offset, getOffset, kDc, 1.25, 1.25, kOk},
      {"offset", offset, getOffset, kSine, kNaN, 0, kBad},
      {"offset", offset, getOffset, kRunt, 1, 0, kLacks},
      {"symmetry", symmetry, getSymmetry, kSine, 0.1234567, 0.1234567, kOk},
      {"symmetry", symmetry, getSymmetry, kSquare, 0.1234567, 0.12346, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {"symmetry", symmetry, getSymmetry, kSquare, 1, 1, kOk},
      {"symmetry", symmetry, getSymmetry, KORVEX_HW_DEMO_SIGNAL_EV_CHARGING, 0.3, 0.3, kOk},
      {"symmetry", symmetry, getSymmetry, kSine, 1.5, 0, kBad},
      {"symmetry", symmetry, getSymmetry, kSine, -0.1, 0, kBad},
      {"symmetry", symmetry, getSymmetry, kSine, kNaN, 0, kBad},
      {"symmetry", symmetry, getSymmetry, kDc, 0.5, 0, kLacks},
      {"phase", phase, getPhase, kSine, 0.25, 0.25, kOk},
      {"phase", phase, getPhase, kSine, 0, 0, kOk},
      {"phase", phase, getPhase, kSine, 1.5, 0, kBad},
      {"phase", phase, getPhase, kRunt, 0.25, 0, kLacks},
  };
  for (const SetterCase& c : cases) {
    selectSignal(c.signal);
    // Read after the signal is selected and before the setter runs, so it is the value a refused
    // request has to leave alone.
    const double before = c.get(scope, 0);
    // A value outside the domain keeps, and answers, the setting in effect.
    const double answer = c.status == kBad ? before : c.result;
    // A missing property answers 0, not the stored value: setting an amplitude on the DC signal
    // answers 0, although the 3 set on the runt signal before it is still stored.
    EXPECT_DOUBLE_EQ(c.set(scope, 0, c.request), answer) << c.what << " " << c.signal << " " << c.request;
    EXPECT_EQ(status(), c.status) << c.what << " " << c.signal << " " << c.request;
    // Negative codes are the refusals. With any other status the result column must also be what
    // is read back.
    const bool refused = c.status < 0;
    EXPECT_DOUBLE_EQ(c.get(scope, 0), refused ? before : c.result) << c.what << " " << c.request;
  }
}

TEST_F(DemoChannelTest, NoiseIsASwitchOfMostSignals) {
  // A serial data signal with noise on offer, so the switch can be turned off and read back.
  selectSignal(KORVEX_HW_DEMO_SIGNAL_UART_9600_8N1);
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_demo_has_noise_enabled(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_demo_set_noise_enabled(scope, 0, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_demo_get_noise_enabled(scope, 0));
  selectSignal(KORVEX_HW_DEMO_SIGNAL_NONE);
  // Without a signal there is no noise to switch on: the answer stays false and the status says
  // why.
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_demo_set_noise_enabled(scope, 0, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_demo_get_noise_enabled(scope, 0));
}

TEST_F(DemoChannelTest, AnySignalCodeIsKeptAndAnUnknownOneHasNoProperties) {
  // The codes reach up to the largest 32-bit value and include one with just the top bit set, so a
  // code must pass through without being checked or changed by a signed conversion.
  for (const uint32_t code : {12345u, 0xFFFFFFFFu, 0x80000000u, 0u}) {
    EXPECT_EQ(korvex_hw_oscilloscope_channel_demo_set_signal(scope, 1, code), code);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
    EXPECT_EQ(korvex_hw_oscilloscope_channel_demo_get_signal(scope, 1), code);
  }
  // The loop ended on code 0, so the unknown code is selected again for the checks that follow.
  korvex_hw_oscilloscope_channel_demo_set_signal(scope, 1, 12345);
  using Has = bool (*)(korvex_hw_handle, uint16_t);
  for (const Has has :
       {Has{korvex_hw_oscilloscope_channel_demo_has_amplitude}, Has{korvex_hw_oscilloscope_channel_demo_has_frequency},
        Has{korvex_hw_oscilloscope_channel_demo_has_offset}, Has{korvex_hw_oscilloscope_channel_demo_has_symmetry},
        Has{korvex_hw_oscilloscope_channel_demo_has_phase},
        Has{korvex_hw_oscilloscope_channel_demo_has_noise_enabled}}) {
    // Lacking a property is a plain no with a success status; only the attempt to set it is an
    // error.
    EXPECT_FALSE(has(scope, 1));
    EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  }
  for (const Setter set : {Setter{korvex_hw_oscilloscope_channel_demo_set_amplitude},
                           Setter{korvex_hw_oscilloscope_channel_demo_set_frequency},
                           Setter{korvex_hw_oscilloscope_channel_demo_set_offset},
                           Setter{korvex_hw_oscilloscope_channel_demo_set_symmetry},
                           Setter{korvex_hw_oscilloscope_channel_demo_set_phase}}) {
    // 0.5 lies within what each of these setters accepts for a fitting signal, so the refusal can
    // come only from the signal.
    EXPECT_DOUBLE_EQ(set(scope, 1, 0.5), 0.0);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  }
}

TEST_F(DemoChannelTest, ValuesOutliveASignalThatLacksThem) {
  selectSignal(KORVEX_HW_DEMO_SIGNAL_SINE);
  korvex_hw_oscilloscope_channel_demo_set_frequency(scope, 0, 777);
  korvex_hw_oscilloscope_channel_demo_set_amplitude(scope, 0, 0.8);
  selectSignal(KORVEX_HW_DEMO_SIGNAL_DC);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_demo_has_frequency(scope, 0));
  // The getter still answers the stored 777 although the signal has no frequency. A caller has to
  // ask the has function to know whether the value is in use.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_demo_get_frequency(scope, 0), 777);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_demo_get_amplitude(scope, 0), 0.8);
  selectSignal(KORVEX_HW_DEMO_SIGNAL_TRIANGLE);
  // A signal with a frequency picks up the stored value again, so switching back and forth loses
  // no settings.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_demo_get_frequency(scope, 0), 777);
  // The other channel keeps its own signal.
  EXPECT_NE(korvex_hw_oscilloscope_channel_demo_get_frequency(scope, 1), 777);
}

// Follows a setting from the demo channel into the samples. A constant signal without noise makes
// every sample predictable: the offset of 1.5.
TEST_F(DemoChannelTest, TheMeasurementSeesTheSignalSet) {
  selectSignal(KORVEX_HW_DEMO_SIGNAL_DC);
  korvex_hw_oscilloscope_channel_demo_set_offset(scope, 0, 1.5);
  korvex_hw_oscilloscope_channel_demo_set_noise_enabled(scope, 0, false);
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 4);
  korvex_hw_oscilloscope_channel_set_enabled(scope, 1, false);
  // A constant signal has no edges, so a trigger on it could only hold the measurement up.
  korvex_hw_oscilloscope_channel_trigger_set_enabled(scope, 0, false);
  korvex_hw_oscilloscope_set_record_length(scope, 1000);
  // The range in effect is read back because the tolerance depends on it: a range of 4 allows 4 /
  // 50 = 0.08 either way. It must also reach 1.5, or the samples would be clipped.
  const double range = korvex_hw_oscilloscope_channel_get_range(scope, 0);
  ASSERT_GE(range, 1.5);

  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  ASSERT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  // Filled with a value far from the expected one, so a sample the read did not write fails the
  // comparison.
  std::vector<float> samples(1000, -100.0f);
  ASSERT_EQ(korvex_hw_oscilloscope_get_data_1ch(scope, samples.data(), 0, samples.size()), samples.size());
  // Within a few steps of the converter over the whole range.
  for (const float sample : {samples.front(), samples[500], samples.back()}) EXPECT_NEAR(sample, 1.5, range / 50);
}

// The demo instrument runs the verifiers of the model it imitates, which the
// fake oscilloscope of the common bad-input test does not.
TEST_F(DemoChannelTest, RandomChannelArgumentsOnADemoOscilloscopeGiveAStatus) {
  // One source of arguments serves all the calls, which run 30 times over on the same opened
  // oscilloscope.
  Arguments args;
  const std::vector<Call> calls = oscilloscopeChannelCalls();
  for (int round = 0; round < 30; ++round) {
    for (size_t i = 0; i < calls.size(); ++i) {
      calls[i](scope, args);
      const int32_t s = status();
      // Whatever the arguments, the status has to stay within the known codes from -33 to 2; the
      // message names the call by its place in the list.
      EXPECT_TRUE(s >= -33 && s <= 2) << "call " << i << " status " << s;
    }
  }
  // After all those calls the handle must still work and the instrument must still have its two
  // channels.
  EXPECT_TRUE(korvex_hw_oscilloscope_is_demo(scope));
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 2u);
}

}  // namespace
}  // namespace korvex::hw::testing
