/*
 * Checks how generator settings are limited, rounded or refused, through the public C interface on
 * demo generators and scripted fakes. One table-driven test runs every listed setting through its
 * verifier, setter and getter; the other tests cover what depends on signal type, control, ranges
 * and handles. Functions ending in _ex take the surrounding settings as arguments instead of
 * reading them from the generator. Results come in two parts, the returned value and status(), and
 * the status has to be read before the next library call because getters write it too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "api/tests/generator_fixture.h"
#include "api/tests/test_values.h"

namespace korvex::hw::testing {
namespace {

constexpr int32_t kSuccess = KORVEX_HW_STATUS_SUCCESS;

using Read = double (*)(korvex_hw_handle);
using Write = double (*)(korvex_hw_handle, double);

// Ties one setting to its three API functions, so that a single loop can test settings that share
// no code here. The name serves failure messages.
struct Family {
  const char* name;
  // Selected before the setting is touched, since width and edge times, for instance, are not
  // supported on a sine.
  uint32_t signalType;
  Read get;
  Write set;
  // Shares the setter's signature, as both take a request and return the adjusted value. Swapping
  // the two pointers would therefore still compile.
  Write verify;
};

const Family kAmplitude = {"amplitude", KORVEX_HW_SIGNALTYPE_SINE, korvex_hw_generator_get_amplitude,
                           korvex_hw_generator_set_amplitude, korvex_hw_generator_verify_amplitude};
const Family kFrequency = {"frequency", KORVEX_HW_SIGNALTYPE_SINE, korvex_hw_generator_get_frequency,
                           korvex_hw_generator_set_frequency, korvex_hw_generator_verify_frequency};
const Family kOffset = {"offset", KORVEX_HW_SIGNALTYPE_SINE, korvex_hw_generator_get_offset,
                        korvex_hw_generator_set_offset, korvex_hw_generator_verify_offset};
const Family kPhase = {"phase", KORVEX_HW_SIGNALTYPE_SINE, korvex_hw_generator_get_phase, korvex_hw_generator_set_phase,
                       korvex_hw_generator_verify_phase};
const Family kSymmetry = {"symmetry", KORVEX_HW_SIGNALTYPE_SQUARE, korvex_hw_generator_get_symmetry,
                          korvex_hw_generator_set_symmetry, korvex_hw_generator_verify_symmetry};
const Family kWidth = {"width", KORVEX_HW_SIGNALTYPE_PULSE, korvex_hw_generator_get_width,
                       korvex_hw_generator_set_width, korvex_hw_generator_verify_width};
const Family kLeading = {"leading edge", KORVEX_HW_SIGNALTYPE_PULSE, korvex_hw_generator_get_leading_edge_time,
                         korvex_hw_generator_set_leading_edge_time, korvex_hw_generator_verify_leading_edge_time};
const Family kTrailing = {"trailing edge", KORVEX_HW_SIGNALTYPE_PULSE, korvex_hw_generator_get_trailing_edge_time,
                          korvex_hw_generator_set_trailing_edge_time, korvex_hw_generator_verify_trailing_edge_time};

// What verify and set answer for one request on a fresh demo generator (sine
// at 1 kHz and 1 V, offset 0; pulses 1 us wide with 8 ns edges). A rejected
// request leaves the setter on the value already in effect.
struct Case {
  // Points at one of the constants above, which live as long as the table does.
  const Family* family;
  double request;
  double verified;
  int32_t verifyStatus;
  // When set, the getter is compared with the value read before the request instead of with
  // inEffect.
  bool rejected;
  // What the setter returns. For a rejected request that is the old value, such as 1000 for a
  // frequency of 0, while the verifier returns 0.
  double inEffect;
  int32_t setStatus;
  // Zero, the default, asks for exact equality. Rows whose result is computed with rounding give
  // an absolute tolerance sized to the value, such as 1e-20 for widths near 1e-8.
  double tolerance = 0;
};

// Clipped means the request lay beyond a limit; modified means it lay within the limits but had to
// move to a step or into the output window. With 1 V amplitude the offset may reach 12 - 1 = 11,
// so 20 is clipped and 11.5, still below 12, is modified. At 1 kHz the period is 1e-3 s, so the
// widest pulse is 1e-3 - 2e-8 = 0.00099998. The longest edge is 1.6 * 1e-6 - 8e-9 = 1.592e-6.
// Negative requests differ by setting: a phase is clipped to 0, a width is refused.
const Case kCases[] = {
    {&kAmplitude, 0.5, 0.5, kSuccess, false, 0.5, kSuccess},
    {&kAmplitude, 20, 12, kClipped, false, 12, kClipped},
    {&kAmplitude, 1.00003, 1, kModified, false, 1, kModified},  // 0.1 mV steps in the 1.2 V range
    {&kAmplitude, -1, 0, kInvalid, true, 1, kInvalid},
    // The verifier learns what a NaN would become; the setter refuses it.
    {&kAmplitude, kNaN, 0, kClipped, true, 1, kInvalid},
    {&kFrequency, 1e9, 40e6, kClipped, false, 40e6, kClipped},
    {&kFrequency, 1234.56789012, 1234.5679, kModified, false, 1234.5679, kModified, 1e-3},
    {&kFrequency, 0, 0, kInvalid, true, 1000, kInvalid},
    {&kFrequency, -5, 0, kInvalid, true, 1000, kInvalid},
    {&kOffset, -3, -3, kSuccess, false, -3, kSuccess},
    {&kOffset, 20, 11, kClipped, false, 11, kClipped},      // the 1 V swing must stay below 12 V
    {&kOffset, 11.5, 11, kModified, false, 11, kModified},  // inside the limits, outside the window
    {&kOffset, 0.00003, 0, kModified, false, 0, kModified},
    {&kPhase, 0.25, 0.25, kSuccess, false, 0.25, kSuccess},
    {&kPhase, 1.5, 1, kClipped, false, 1, kClipped},
    {&kPhase, -0.5, 0, kClipped, false, 0, kClipped},
    {&kSymmetry, 0.3, 0.3, kSuccess, false, 0.3, kSuccess},
    {&kSymmetry, 2, 1, kClipped, false, 1, kClipped},
    {&kWidth, 1, 0.00099998, kClipped, false, 0.00099998, kClipped, 1e-15},  // the gap keeps 20 ns
    {&kWidth, 0, 2e-8, kClipped, false, 2e-8, kClipped, 1e-20},
    {&kWidth, 1.5003e-7, 1.5e-7, kModified, false, 1.5e-7, kModified, 1e-20},  // 1 ns steps at 1 kHz
    {&kWidth, -1, 0, kInvalid, true, 1e-6, kInvalid, 1e-20},
    {&kLeading, 1, 1.592e-6, kClipped, false, 1.592e-6, kClipped, 1e-18},  // 1.6 widths less the other edge
    {&kLeading, 0, 8e-9, kClipped, false, 8e-9, kClipped, 1e-20},
    {&kLeading, 1.00000003e-7, 1e-7, kModified, false, 1e-7, kModified, 1e-21},
    {&kLeading, -1e-9, 0, kInvalid, true, 8e-9, kInvalid, 1e-20},
    {&kTrailing, 1, 1.592e-6, kClipped, false, 1.592e-6, kClipped, 1e-18},
    {&kTrailing, 5e-8, 5e-8, kSuccess, false, 5e-8, kSuccess, 1e-21},
    {&kTrailing, -1e-9, 0, kInvalid, true, 8e-9, kInvalid, 1e-20},
};

// Splits on the tolerance so that rows without one are held to the exact double, and the others to
// an absolute difference.
void expectNear(double actual, double expected, double tolerance, const std::string& where) {
  if (tolerance == 0) {
    EXPECT_EQ(actual, expected) << where;
  } else {
    EXPECT_NEAR(actual, expected, tolerance) << where;
  }
}

TEST_F(GeneratorApiTest, SettersAndVerifiersAdjustTheRequestAndSayHow) {
  for (const Case& c : kCases) {
    const std::string where = std::string(c.family->name) + " " + std::to_string(c.request);
    // A new generator for each row keeps an earlier result from shifting the limits. An offset
    // left at 11, for example, would shrink the room for the next amplitude.
    const korvex_hw_handle g = openDemo();
    // Has to come before the first read, because the getters answer for the selected signal type.
    ASSERT_EQ(korvex_hw_generator_set_signal_type(g, c.family->signalType), c.family->signalType) << where;
    const double before = c.family->get(g);

    // The verifier runs before the setter, while the generator is still untouched, so that the
    // read after it can prove that verifying has no side effect.
    expectNear(c.family->verify(g, c.request), c.verified, c.tolerance, where + " verify");
    // Read ahead of the getter below, which would replace the status.
    EXPECT_EQ(status(), c.verifyStatus) << where << " verify";
    EXPECT_EQ(c.family->get(g), before) << where << " verify changed the generator";

    expectNear(c.family->set(g, c.request), c.inEffect, c.tolerance, where + " set");
    EXPECT_EQ(status(), c.setStatus) << where << " set";
    // Reads the setting back, so a setter that returns the right number without applying it would
    // be caught.
    expectNear(c.family->get(g), c.rejected ? before : c.inEffect, c.tolerance, where + " in effect");
    close(g);
  }
}

TEST_F(GeneratorApiTest, SettingsOutsideTheSignalTypeAreNotSupported) {
  const korvex_hw_handle g = openDemo();
  // None of these types has a symmetry. Setter and limit answer 0.5 here, not 0, so a caller can't
  // use 0 to detect a missing symmetry.
  for (const uint32_t type : {KORVEX_HW_SIGNALTYPE_DC, KORVEX_HW_SIGNALTYPE_NOISE, KORVEX_HW_SIGNALTYPE_ARBITRARY,
                              KORVEX_HW_SIGNALTYPE_PULSE}) {
    korvex_hw_generator_set_signal_type(g, type);
    EXPECT_FALSE(korvex_hw_generator_has_symmetry(g));
    EXPECT_EQ(korvex_hw_generator_set_symmetry(g, 0.3), 0.5) << type;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED) << type;
    EXPECT_EQ(korvex_hw_generator_get_symmetry_max(g), 0.5) << type;
  }
  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_DC);
  EXPECT_FALSE(korvex_hw_generator_has_amplitude(g));
  EXPECT_EQ(korvex_hw_generator_get_amplitude(g), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // DC lacks an amplitude but keeps its offset, so support has to be asked for each setting
  // separately.
  EXPECT_TRUE(korvex_hw_generator_has_offset(g));
  EXPECT_EQ(korvex_hw_generator_set_offset(g, 2), 2);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // The pulse setters ask first whether the setting exists, their verifiers
  // first whether the value can be one.
  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_SINE);
  EXPECT_EQ(korvex_hw_generator_set_width(g, -1), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_generator_verify_width(g, -1), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  // A plausible width passes the verifier's first check, and then the missing setting is reported,
  // unlike for -1 above.
  EXPECT_EQ(korvex_hw_generator_verify_width(g, 1e-6), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(korvex_hw_generator_has_edge_time(g));
  EXPECT_EQ(korvex_hw_generator_get_leading_edge_time_max(g), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

// Walks through the setters without control and pins down which of them accept a request that
// changes nothing and which refuse outright.
TEST_F(GeneratorApiTest, AnUncontrollableGeneratorKeepsItsSettings) {
  const korvex_hw_handle g = openFake();
  fake->setControllable(false);
  EXPECT_FALSE(korvex_hw_generator_is_controllable(g));

  EXPECT_EQ(korvex_hw_generator_set_amplitude(g, 1), 1);  // what is in effect needs no change
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // The setter returns the 1 V that stays in effect, not the 2 V requested.
  EXPECT_EQ(korvex_hw_generator_set_amplitude(g, 2), 1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  EXPECT_EQ(korvex_hw_generator_set_frequency(g, 5000), 1000);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  EXPECT_EQ(korvex_hw_generator_verify_frequency(g, 5000), 5000);  // a verifier does not ask
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // These two refuse before looking at the request.
  EXPECT_EQ(korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_SINE), KORVEX_HW_SIGNALTYPE_SINE);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  EXPECT_EQ(korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_SQUARE), KORVEX_HW_SIGNALTYPE_SINE);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  // 1.2 is the range already in use, yet the status is still NOT_CONTROLLABLE, in contrast to the
  // unchanged amplitude above.
  EXPECT_EQ(korvex_hw_generator_set_amplitude_range(g, 1.2), 1.2);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  EXPECT_TRUE(korvex_hw_generator_get_amplitude_auto_ranging(g));
  // True is the flag that stays in effect; switching it off was refused.
  EXPECT_TRUE(korvex_hw_generator_set_amplitude_auto_ranging(g, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_CONTROLLABLE);
  // Mode 1 is already selected, so this setter behaves like the amplitude setter and reports
  // success without control.
  EXPECT_EQ(korvex_hw_generator_set_frequency_mode(g, KORVEX_HW_FREQUENCYMODE_SIGNAL), 1u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // Covers the whole test: neither the refused requests nor the accepted ones that changed nothing
  // reached the hardware.
  EXPECT_TRUE(fake->calls().empty());
}

TEST_F(GeneratorApiTest, SignalTypeArgumentsMustBeOneSupportedBit) {
  // 0x6F is 0110 1111 in binary, which leaves out bit 16, the noise type.
  const korvex_hw_handle g = openFake([](GeneratorInfo& info) { info.signalTypes = 0x6F; });  // no noise
  EXPECT_EQ(korvex_hw_generator_get_signal_types(g), 0x6Fu);
  // No bit, two bits, the type left out of the mask, and two bits beyond the mask. All have to
  // fail in the same way.
  for (const uint32_t bad : {0u, 3u, 16u, 128u, 0x80000000u}) {
    EXPECT_EQ(korvex_hw_generator_set_signal_type(g, bad), KORVEX_HW_SIGNALTYPE_SINE) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
    EXPECT_FALSE(korvex_hw_generator_has_offset_ex(g, bad)) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
    // A marker outside the valid amplitudes. Finding it unchanged proves that a refused call
    // writes nothing to the caller's variable.
    double min = -7;
    korvex_hw_generator_get_amplitude_min_max_ex(g, bad, &min, nullptr);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
    EXPECT_EQ(min, -7) << bad;
  }
  EXPECT_EQ(korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_PULSE), KORVEX_HW_SIGNALTYPE_PULSE);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_generator_has_width(g));
  // Pulse is selected at this point, but the _ex queries answer for the type passed in, here DC,
  // arbitrary, triangle and square.
  EXPECT_TRUE(korvex_hw_generator_has_offset_ex(g, KORVEX_HW_SIGNALTYPE_DC));
  EXPECT_FALSE(korvex_hw_generator_has_amplitude_ex(g, KORVEX_HW_SIGNALTYPE_DC));
  EXPECT_TRUE(korvex_hw_generator_has_phase_ex(g, KORVEX_HW_SIGNALTYPE_ARBITRARY));
  EXPECT_FALSE(korvex_hw_generator_has_phase_ex(g, KORVEX_HW_SIGNALTYPE_DC));
  EXPECT_TRUE(korvex_hw_generator_has_edge_time_ex(g, KORVEX_HW_SIGNALTYPE_PULSE));
  EXPECT_TRUE(korvex_hw_generator_has_symmetry_ex(g, KORVEX_HW_SIGNALTYPE_TRIANGLE));
  EXPECT_FALSE(korvex_hw_generator_has_width_ex(g, KORVEX_HW_SIGNALTYPE_SQUARE));
  // The query just before answered false, yet the status is SUCCESS: "no" is a proper answer for a
  // supported type, unlike for a malformed one.
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

TEST_F(GeneratorApiTest, FrequencyModesFollowTheSignalType) {
  const korvex_hw_handle g = openFake();
  // Modes are bits: 1 is the signal frequency and 2 the sample frequency. A sine offers just the
  // first.
  EXPECT_EQ(korvex_hw_generator_get_frequency_modes(g), 1u);
  // No bit, both bits together, and a bit that names no mode.
  for (const uint32_t bad : {0u, 3u, 4u}) {
    EXPECT_EQ(korvex_hw_generator_set_frequency_mode(g, bad), 1u) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }
  // A controllable generator that keeps its mode lacks the requested one.
  EXPECT_EQ(korvex_hw_generator_set_frequency_mode(g, KORVEX_HW_FREQUENCYMODE_SAMPLE), 1u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  // The sample frequency mode becomes available with this type, so the order of the two setters
  // matters.
  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_ARBITRARY);
  EXPECT_EQ(korvex_hw_generator_set_frequency_mode(g, KORVEX_HW_FREQUENCYMODE_SAMPLE), 2u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // In sample mode the frequency is a sample rate, so the same getter now returns 240e6.
  EXPECT_EQ(korvex_hw_generator_get_frequency(g), 240e6);
  double min = 0;
  double max = 0;
  // The limits follow the mode argument, not the selected mode: the generator is in sample mode,
  // but these are the signal frequency limits.
  korvex_hw_generator_get_frequency_min_max(g, KORVEX_HW_FREQUENCYMODE_SIGNAL, &min, &max);
  EXPECT_EQ(min, 0.001);
  EXPECT_EQ(max, 1e6);

  korvex_hw_generator_set_signal_type(g, KORVEX_HW_SIGNALTYPE_DC);
  EXPECT_EQ(korvex_hw_generator_get_frequency_mode(g), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // Mode 1 was valid for the other types. Here the type has no modes at all, so the status is
  // NOT_SUPPORTED, not INVALID_VALUE.
  EXPECT_EQ(korvex_hw_generator_set_frequency_mode(g, KORVEX_HW_FREQUENCYMODE_SIGNAL), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // Asked as a query about a type, an empty set of modes is a valid result. The getter for the
  // current mode above reports the same 0 as NOT_SUPPORTED.
  EXPECT_EQ(korvex_hw_generator_get_frequency_modes_ex(g, KORVEX_HW_SIGNALTYPE_DC), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // Without frequency modes no frequency-mode argument fits the type.
  EXPECT_FALSE(korvex_hw_generator_has_frequency_ex(g, KORVEX_HW_FREQUENCYMODE_SIGNAL, KORVEX_HW_SIGNALTYPE_DC));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  // This limits call answers NOT_SUPPORTED for the same mode and type that the query above calls
  // INVALID_VALUE.
  korvex_hw_generator_get_frequency_min_max(g, KORVEX_HW_FREQUENCYMODE_SIGNAL, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(GeneratorApiTest, AmplitudeRanges) {
  const korvex_hw_handle g = openDemo();
  double list[2] = {-1, -1};
  // A null list with length 0 asks for the number of ranges, so that a caller can size its buffer.
  EXPECT_EQ(korvex_hw_generator_get_amplitude_ranges(g, nullptr, 0), 3u);
  // Returns the full count of 3 although just two entries fit, so a result above the length passed
  // tells the caller that the list was cut short.
  EXPECT_EQ(korvex_hw_generator_get_amplitude_ranges(g, list, 2), 3u);
  EXPECT_EQ(list[0], 0.12);
  EXPECT_EQ(list[1], 1.2);
  EXPECT_EQ(korvex_hw_generator_get_amplitude_range(g), 1.2);  // auto ranging picked it for 1 V

  // A refused range must not switch auto ranging off as a side effect.
  EXPECT_EQ(korvex_hw_generator_set_amplitude_range(g, 0), 1.2);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_TRUE(korvex_hw_generator_get_amplitude_auto_ranging(g));
  // 0.1 is no range of its own and lands on 0.12, hence modified. Choosing a range by hand also
  // ends auto ranging.
  EXPECT_EQ(korvex_hw_generator_set_amplitude_range(g, 0.1), 0.12);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_MODIFIED);
  EXPECT_FALSE(korvex_hw_generator_get_amplitude_auto_ranging(g));
  // The amplitude follows the smaller range.
  EXPECT_EQ(korvex_hw_generator_get_amplitude(g), 0.12);
  EXPECT_EQ(korvex_hw_generator_get_amplitude_max(g), 0.12);
  // 100 lies beyond the largest range, so it is clipped to 12 instead of modified.
  EXPECT_EQ(korvex_hw_generator_set_amplitude_range(g, 100), 12);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);
  EXPECT_EQ(korvex_hw_generator_set_amplitude_range(g, 12), 12);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_generator_set_amplitude_auto_ranging(g, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // With one range there is nothing to switch between, so auto ranging is unsupported while the
  // range itself can still be read.
  const korvex_hw_handle single = openFake([](GeneratorInfo& info) { info.amplitudeRanges = {5}; });
  EXPECT_FALSE(korvex_hw_generator_get_amplitude_auto_ranging(single));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_generator_get_amplitude_range(single), 5);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // With no ranges at all, even the count query reports NOT_SUPPORTED along with its 0.
  const korvex_hw_handle none = openFake([](GeneratorInfo& info) { info.amplitudeRanges.clear(); });
  EXPECT_EQ(korvex_hw_generator_get_amplitude_ranges(none, list, 2), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_EQ(korvex_hw_generator_set_amplitude_range(none, 1), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(GeneratorApiTest, VerifyingForGivenSettingsChangesNothing) {
  const korvex_hw_handle g = openDemo();
  const uint32_t sine = KORVEX_HW_SIGNALTYPE_SINE;
  // The smallest range caps the amplitude; auto ranging does not.
  EXPECT_EQ(korvex_hw_generator_verify_amplitude_ex(g, 1, sine, 0, 0, false), 0.12);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_MODIFIED);
  EXPECT_EQ(korvex_hw_generator_verify_amplitude_ex(g, 1, sine, KORVEX_HW_GENERATOR_AMPLITUDE_AUTO_RANGING, 0, false),
            1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // Index 2 is the 12 V range and the offset argument is 10, which leaves 12 - 10 = 2 V of
  // amplitude.
  EXPECT_EQ(korvex_hw_generator_verify_amplitude_ex(g, 5, sine, 2, 10, false), 2);  // 12 V window
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_MODIFIED);
  EXPECT_EQ(korvex_hw_generator_verify_amplitude_ex(g, 1, sine, 2, 13, false), 0);  // offset beyond its limits
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(korvex_hw_generator_verify_amplitude_ex(g, 1, KORVEX_HW_SIGNALTYPE_DC, 2, 0, false), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);

  EXPECT_EQ(korvex_hw_generator_verify_offset_ex(g, 11.5, sine, 1, false), 11);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_MODIFIED);
  // DC has no swing to make room for, so the amplitude argument of 1 does not lower the limit to
  // 11 as it does for the sine above.
  EXPECT_EQ(korvex_hw_generator_verify_offset_ex(g, 11.5, KORVEX_HW_SIGNALTYPE_DC, 1, false), 11.5);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // The offset of 0 is fine in itself; the amplitude argument of 13 exceeds 12 V and makes the
  // whole request invalid.
  EXPECT_EQ(korvex_hw_generator_verify_offset_ex(g, 0, sine, 13, false), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  EXPECT_EQ(korvex_hw_generator_verify_frequency_ex(g, 1e9, KORVEX_HW_FREQUENCYMODE_SIGNAL, sine, 0, 0), 40e6);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);
  // A sine has no sample frequency mode, so the combination is refused whatever the value.
  EXPECT_EQ(korvex_hw_generator_verify_frequency_ex(g, 1000, KORVEX_HW_FREQUENCYMODE_SAMPLE, sine, 0, 0), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  // A pulse must fit its period.
  EXPECT_EQ(korvex_hw_generator_verify_frequency_ex(g, 1e3, KORVEX_HW_FREQUENCYMODE_SIGNAL, KORVEX_HW_SIGNALTYPE_PULSE,
                                                    0, 2e-3),
            0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  EXPECT_EQ(korvex_hw_generator_verify_phase_ex(g, 2, sine), 1);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);
  EXPECT_EQ(korvex_hw_generator_verify_symmetry_ex(g, 0.2, KORVEX_HW_SIGNALTYPE_NOISE), 0.5);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // The frequency argument of 1e6 gives a period of 1e-6 s, less the 2e-8 s gap. The generator's
  // own 1 kHz plays no part.
  EXPECT_NEAR(korvex_hw_generator_verify_width_ex(g, 1, KORVEX_HW_SIGNALTYPE_PULSE, 1e6), 1e-6 - 2e-8, 1e-18);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);

  // These reads back up the test's name: after all the calls above, the settings are still those
  // of a fresh demo generator.
  EXPECT_EQ(korvex_hw_generator_get_amplitude(g), 1);
  EXPECT_EQ(korvex_hw_generator_get_offset(g), 0);
  EXPECT_EQ(korvex_hw_generator_get_frequency(g), 1000);
  EXPECT_EQ(korvex_hw_generator_get_signal_type(g), sine);
}

TEST_F(GeneratorApiTest, LimitsForGivenSettings) {
  const korvex_hw_handle g = openFake();
  const uint32_t pulse = KORVEX_HW_SIGNALTYPE_PULSE;
  double min = -7;
  double max = -7;
  // The fake stays on its own signal type; the limits are worked out from the mode and type passed
  // in.
  korvex_hw_generator_get_frequency_min_max_ex(g, KORVEX_HW_FREQUENCYMODE_SAMPLE, KORVEX_HW_SIGNALTYPE_ARBITRARY, &min,
                                               &max);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, 240e6);
  // DC may use the full 12 V as offset. max still holds 240e6 from the call before, so reading 12
  // proves that it was written.
  korvex_hw_generator_get_offset_min_max_ex(g, KORVEX_HW_SIGNALTYPE_DC, nullptr, &max);
  EXPECT_EQ(max, 12);
  korvex_hw_generator_get_width_min_max_ex(g, pulse, 1e6, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(min, 2e-8);
  EXPECT_NEAR(max, 1e-6 - 2e-8, 1e-20);

  // A frequency of 0 is refused before anything is written, also with no place to write.
  min = max = -7;
  korvex_hw_generator_get_width_min_max_ex(g, pulse, 0, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  EXPECT_EQ(min, -7);
  // The arguments are checked even when there is nothing to fill in, so a call with two null
  // pointers can serve as a pure validity check.
  korvex_hw_generator_get_width_min_max_ex(g, pulse, 0, nullptr, nullptr);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  korvex_hw_generator_get_width_min_max_ex(g, pulse, 2e6, &min, &max);  // above the pulse maximum
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);

  // The width may reach a whole period with 1 ps to spare, no more.
  korvex_hw_generator_get_leading_edge_time_min_max_ex(g, pulse, 1e3, 0.5, 1e-3 + 1e-12, 0, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  korvex_hw_generator_get_leading_edge_time_min_max_ex(g, pulse, 1e3, 0.5, 1e-3 + 3e-12, 0, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  korvex_hw_generator_get_trailing_edge_time_min_max_ex(g, pulse, 1e3, 0.5, 1e-6, 0, &min, &max);
  EXPECT_EQ(min, 8e-9);
  // 1.6 widths of 1e-6 s with an opposite edge of 0 leave the full 1.6e-6 s.
  EXPECT_NEAR(max, 1.6e-6, 1e-18);
  // The other edge must leave room for this one.
  korvex_hw_generator_get_trailing_edge_time_min_max_ex(g, pulse, 1e3, 0.5, 1e-6, 2e-6, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  // The other edge uses 1e-6 of the 1.6e-6 s, so a request of 1 s is clipped to 0.6e-6.
  EXPECT_NEAR(korvex_hw_generator_verify_trailing_edge_time_ex(g, 1, pulse, 1e3, 0.5, 1e-6, 1e-6), 0.6e-6, 1e-18);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_VALUE_CLIPPED);
  EXPECT_EQ(korvex_hw_generator_verify_leading_edge_time_ex(g, -1, pulse, 1e3, 0.5, 1e-6, 0), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  // A square wave's symmetry is checked too, before the type turns out to have no edges.
  korvex_hw_generator_get_leading_edge_time_min_max_ex(g, KORVEX_HW_SIGNALTYPE_SQUARE, 1e3, 1.5, 0, 0, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE);
  korvex_hw_generator_get_leading_edge_time_min_max_ex(g, KORVEX_HW_SIGNALTYPE_SQUARE, 1e3, 0.5, 0, 0, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(GeneratorApiTest, HandlesThatNameNoGenerator) {
  auto listed = addItem(90);
  const korvex_hw_handle item = itemHandle(90);
  const korvex_hw_handle scope = korvex_hw_devicelistitem_open_oscilloscope(item);
  // An open oscilloscope, a device list item and the null handle: two live objects of the wrong
  // kind and no object at all.
  for (const korvex_hw_handle h : {scope, item, korvex_hw_handle{0}}) {
    // Symmetry falls back to 0.5 even for a bad handle, while amplitude falls back to 0.
    EXPECT_EQ(korvex_hw_generator_get_symmetry(h), 0.5) << h;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE) << h;
    EXPECT_EQ(korvex_hw_generator_set_symmetry(h, 0.2), 0.5) << h;
    EXPECT_EQ(korvex_hw_generator_set_amplitude(h, 1), 0) << h;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE) << h;
  }
  const korvex_hw_handle g = openFake();
  close(g);
  // A generator handle that has been closed is treated differently from the wrong handles above:
  // the fallback value comes back, but the status is SUCCESS. Callers can't detect a closed
  // generator by its status here.
  EXPECT_EQ(korvex_hw_generator_set_frequency(g, 1), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(korvex_hw_generator_verify_symmetry(g, 1), 0.5);
  korvex_hw_object_close(scope);
  korvex_hw_object_close(item);

  // After the shutdown the same handle gives LIBRARY_NOT_INITIALIZED, so the library state is
  // checked ahead of the handle. Nothing that needs the library may follow in this test.
  korvex_hw_fini();
  EXPECT_EQ(korvex_hw_generator_get_amplitude(g), 0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
}

}  // namespace
}  // namespace korvex::hw::testing
