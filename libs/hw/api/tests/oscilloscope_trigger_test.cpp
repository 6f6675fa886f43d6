// SPDX-License-Identifier: GPL-3.0-or-later
// Trigger delay and time-out, clock choices and Probelink.
#include <gtest/gtest.h>

#include <initializer_list>

#include "api/tests/oscilloscope_fixture.h"
#include "api/tests/test_values.h"

namespace korvex::hw::testing {
namespace {

// Checks how trigger time-out, trigger delay, clock choices and Probelink answer requests that are
// accepted, adjusted or refused, by returned value and by status. The table helpers send their
// rows in order to a setter of one open oscilloscope, so a row starts from what the row before
// left, and an invalid request returns the setting still in force. Verify calls work out a result
// without storing it, which the getters after them confirm. Probelink follows a fixed path: start,
// data event from the driver, wait for completion, fetch once.
struct Row {
  double request;
  double expected;
  int32_t status;
};

// The setter passed in should make a single export call, since the status read after it is that of
// the last call. The request is printed on failure to identify the row.
template <typename Set>
void expectRows(const char* name, Set set, std::initializer_list<Row> rows) {
  for (const Row& row : rows) {
    EXPECT_DOUBLE_EQ(set(row.request), row.expected) << name << " " << row.request;
    EXPECT_EQ(status(), row.status) << name << " " << row.request;
  }
}

struct UintRow {
  uint32_t request;
  uint32_t expected;
  int32_t status;
};

// The same check for choices given as bits, compared exactly; row order matters here too.
template <typename Set>
void expectChoices(const char* name, Set set, std::initializer_list<UintRow> rows) {
  for (const UintRow& row : rows) {
    EXPECT_EQ(set(row.request), row.expected) << name << " " << row.request;
    EXPECT_EQ(status(), row.status) << name << " " << row.request;
  }
}

TEST_F(ScopeTest, TimeoutBeyondTheInstrumentIsKeptInHundredthsUpToAYear) {
  // The instrument times at most 10 s itself.
  const korvex_hw_handle scope = openScope();
  EXPECT_TRUE(korvex_hw_oscilloscope_has_trigger(scope));
  // Both refused rows return -1 because the infinite time-out set before them still stands.
  // 100.004 is rounded to whole hundredths, giving 100. The upper limit is 365 * 24 * 3600 =
  // 31536000 s, and going over it counts as modified, not clipped.
  expectRows("timeout", [&](double v) { return korvex_hw_oscilloscope_trigger_set_timeout(scope, v); },
             {{5, 5, kOk},
              {KORVEX_HW_TIMEOUT_INFINITE, -1, kOk},
              {-0.5, -1, kInvalid},
              {kNaN, -1, kInvalid},
              {100.004, 100, kModified},
              {1e9, 31536000, kModified},
              {31536000, 31536000, kOk},
              {0, 0, kOk}});
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 123.45);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_get_timeout(scope), 123.45);

  // Half a hundredth goes up, to 50.01, whereas 100.004 above went down: rounding is to the
  // nearest.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_timeout(scope, 50.005), 50.01);
  EXPECT_EQ(status(), kModified);
  // Unlike the setter, a refused verify returns 0 and not the current time-out.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_timeout(scope, -2), 0);
  EXPECT_EQ(status(), kInvalid);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_timeout_ex(scope, 7, KORVEX_HW_MEASURE_MODE_BLOCK, 1e6), 7);
  EXPECT_EQ(status(), kOk);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_timeout_ex(scope, 7, KORVEX_HW_MEASURE_MODE_STREAM, 1e6), 0);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_timeout_ex(scope, 7, KORVEX_HW_MEASURE_MODE_BLOCK, 0), 0);
  EXPECT_EQ(status(), kInvalid);
  // Still the value set before the verify calls.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_get_timeout(scope), 123.45);

  EXPECT_TRUE(korvex_hw_oscilloscope_has_trigger_ex(scope, KORVEX_HW_MEASURE_MODE_BLOCK));
  // Having no trigger in stream mode is a valid answer with status OK; an unknown mode also
  // returns false, so the status is what tells them apart.
  EXPECT_FALSE(korvex_hw_oscilloscope_has_trigger_ex(scope, KORVEX_HW_MEASURE_MODE_STREAM));
  EXPECT_EQ(status(), kOk);
  EXPECT_FALSE(korvex_hw_oscilloscope_has_trigger_ex(scope, 3));
  EXPECT_EQ(status(), kInvalid);

  // The calls without a mode argument follow the current mode, so the stored time-out can't be
  // reached while streaming.
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  EXPECT_FALSE(korvex_hw_oscilloscope_has_trigger(scope));
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_set_timeout(scope, 1), 0);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_get_timeout(scope), 0);
  EXPECT_EQ(status(), kNotSupported);
}

TEST_F(ScopeTest, SoftwareTimeoutTriggersAWaitingRun) {
  // The instrument's limit of 0.01 s is below the 0.05 s requested, so the library has to time the
  // wait itself and then force the trigger, once.
  const korvex_hw_handle scope = openScope([](FakeOscilloscope& f) { f.verify->timeoutMax = 0.01; });
  korvex_hw_oscilloscope_trigger_set_timeout(scope, 0.05);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  EXPECT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_data_ready(scope); }));
  EXPECT_EQ(fake->forces, 1);
}

TEST_F(ScopeTest, DelayIsVerifiedAndARefusedChangeIsInvalid) {
  const korvex_hw_handle none = openScope();
  EXPECT_FALSE(korvex_hw_oscilloscope_trigger_has_delay(none));
  EXPECT_EQ(status(), kOk);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_set_delay(none, 0.1), 0);
  EXPECT_EQ(status(), kNotSupported);

  // A second oscilloscope with its own driver; from here on the fixture's driver pointer refers to
  // this one.
  const korvex_hw_handle scope = openScope([](FakeOscilloscope& f) { f.verify->delayMax = 0.5; });
  EXPECT_TRUE(korvex_hw_oscilloscope_trigger_has_delay(scope));
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_get_delay_max(scope), 0.5);
  // Repeating 0.2 is fine, as the request equals the setting. 1.0 is first reduced to 0.5 and
  // reported as modified; the second time it would end at the 0.5 already set, so nothing changes
  // and it is invalid.
  expectRows("delay", [&](double v) { return korvex_hw_oscilloscope_trigger_set_delay(scope, v); },
             {{0.2, 0.2, kOk},
              {0.2, 0.2, kOk},
              {1.0, 0.5, kModified},
              {1.0, 0.5, kInvalid},
              {-1, 0.5, kInvalid},
              {kNaN, 0.5, kInvalid},
              {0, 0, kOk}});
  // The delay is 0 by now, so being limited to 0.5 is a change and gives modified, not invalid.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_delay(scope, 2), 0.5);
  EXPECT_EQ(status(), kModified);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_delay_ex(scope, 0.3, KORVEX_HW_MEASURE_MODE_BLOCK, 1e6), 0.3);
  EXPECT_EQ(status(), kOk);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_verify_delay_ex(scope, -1, KORVEX_HW_MEASURE_MODE_BLOCK, 1e6), 0);
  EXPECT_EQ(status(), kInvalid);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_get_delay_max_ex(scope, KORVEX_HW_MEASURE_MODE_STREAM, 1e6), 0);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_get_delay_max_ex(scope, KORVEX_HW_MEASURE_MODE_BLOCK, 1e6), 0.5);
  EXPECT_TRUE(korvex_hw_oscilloscope_trigger_has_delay_ex(scope, KORVEX_HW_MEASURE_MODE_BLOCK));
  EXPECT_FALSE(korvex_hw_oscilloscope_trigger_has_delay_ex(scope, 0));
  EXPECT_EQ(status(), kInvalid);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_trigger_get_delay(scope), 0);
}

TEST_F(ScopeTest, ClockChoicesAndTheirNearestFrequencies) {
  // Sources: external and internal; outputs: disabled and fixed; both lists 10 and 20 MHz.
  const korvex_hw_handle scope = openScope();
  // The two sources are bits, external 1 and internal 2, and 1 | 2 = 3.
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_sources(scope), 3u);
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_source(scope), KORVEX_HW_CLOCK_SOURCE_INTERNAL);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_get_clock_source_frequency(scope), 0);
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_set_clock_source_frequency(scope, 10e6), 0);
  EXPECT_EQ(status(), kNotSupported);
  double list[4] = {};
  // The return value is the number available, 2, even though there is room for one; the second
  // element must stay 0.
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_source_frequencies_ex(scope, KORVEX_HW_CLOCK_SOURCE_EXTERNAL, list, 1),
            2u);
  EXPECT_DOUBLE_EQ(list[0], 10e6);
  EXPECT_DOUBLE_EQ(list[1], 0);
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_source_frequencies_ex(scope, KORVEX_HW_CLOCK_SOURCE_INTERNAL, list, 4),
            0u);
  EXPECT_EQ(status(), kNotSupported);
  // 3 names both sources at once, but a frequency list belongs to exactly one.
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_source_frequencies_ex(scope, 3, list, 4), 0u);
  EXPECT_EQ(status(), kInvalid);

  // After external is chosen, a combination, an unoffered bit and no bit at all are each refused,
  // and the choice stays 1.
  expectChoices("clock source", [&](uint32_t v) { return korvex_hw_oscilloscope_set_clock_source(scope, v); },
                {{KORVEX_HW_CLOCK_SOURCE_EXTERNAL, 1, kOk}, {3, 1, kInvalid}, {4, 1, kInvalid}, {0, 1, kInvalid}});
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_source_frequencies(scope, nullptr, 0), 2u);
  // 12 MHz goes to the nearer 10 MHz, and 15 MHz, halfway, to the higher one. Outside 10 to 20 MHz
  // the result is the nearest end with status clipped. The last two rows return the 10 MHz left by
  // the row before them.
  expectRows("source frequency", [&](double v) { return korvex_hw_oscilloscope_set_clock_source_frequency(scope, v); },
             {{20e6, 20e6, kOk},
              {12e6, 10e6, kModified},
              {15e6, 20e6, kModified},
              {30e6, 20e6, kClipped},
              {1e6, 10e6, kClipped},
              {0, 10e6, kInvalid},
              {kNaN, 10e6, kInvalid}});

  // The sample clock isn't among this instrument's outputs, so the output stays at 1, disabled. 5
  // is refused although both of its bits, 1 and 4, are offered singly.
  expectChoices("clock output", [&](uint32_t v) { return korvex_hw_oscilloscope_set_clock_output(scope, v); },
                {{KORVEX_HW_CLOCK_OUTPUT_SAMPLE, 1, kInvalid},
                 {KORVEX_HW_CLOCK_OUTPUT_FIXED, 4, kOk},
                 {8, 4, kInvalid},
                 {5, 4, kInvalid}});
  expectRows("output frequency", [&](double v) { return korvex_hw_oscilloscope_set_clock_output_frequency(scope, v); },
             {{19e6, 20e6, kModified},
              {1e9, 20e6, kClipped},
              {1e3, 10e6, kClipped},
              {-1, 10e6, kInvalid},
              {20e6, 20e6, kOk},
              {10e6, 10e6, kOk}});
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_get_clock_output_frequency(scope), 10e6);
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_output_frequencies_ex(scope, KORVEX_HW_CLOCK_OUTPUT_SAMPLE, list, 4), 0u);
  EXPECT_EQ(status(), kNotSupported);
  // A disabled output has no frequencies to list, whatever was set while it was fixed.
  korvex_hw_oscilloscope_set_clock_output(scope, KORVEX_HW_CLOCK_OUTPUT_DISABLED);
  EXPECT_EQ(korvex_hw_oscilloscope_get_clock_output_frequencies(scope, list, 4), 0u);
  EXPECT_EQ(status(), kNotSupported);
}

TEST_F(ScopeTest, ProbelinkResultIsFetchedOnceAndAddsNoRecord) {
  const korvex_hw_handle scope = openScope([](FakeOscilloscope& f) { f.probelinkResult = {2, 1, 9}; });
  ASSERT_TRUE(korvex_hw_oscilloscope_has_probelink(scope));
  uint8_t results[4] = {7, 7, 7, 7};
  EXPECT_EQ(korvex_hw_oscilloscope_get_probelink_data(scope, results, 4), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);

  ASSERT_TRUE(korvex_hw_oscilloscope_start_probelink(scope));
  // The same event that adds a record in a normal run completes the Probelink run here, and no
  // record appears.
  fake->raise(Event::DataReady);
  EXPECT_TRUE(eventually([&] { return korvex_hw_oscilloscope_is_probelink_completed(scope); }));
  EXPECT_FALSE(korvex_hw_oscilloscope_is_data_ready(scope));
  EXPECT_FALSE(korvex_hw_oscilloscope_is_running(scope));
  // A null buffer is refused without using up the result, so the next fetch still gets it; a
  // measurement read with a null array does lose its record.
  EXPECT_EQ(korvex_hw_oscilloscope_get_probelink_data(scope, nullptr, 4), 0u);
  EXPECT_EQ(status(), kInvalid);
  // Three results fit into four elements, and the fourth keeps its 7. The driver's 9 is not passed
  // on but arrives as 0.
  EXPECT_EQ(korvex_hw_oscilloscope_get_probelink_data(scope, results, 4), 3u);
  EXPECT_EQ(status(), kOk);
  EXPECT_EQ(results[0], 2);
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(results[2], 0);
  EXPECT_EQ(results[3], 7);
  EXPECT_EQ(korvex_hw_oscilloscope_get_probelink_data(scope, results, 4), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);

  const bool none[] = {false, false};
  EXPECT_FALSE(korvex_hw_oscilloscope_start_probelink_ex(scope, none, 2));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_FALSE(korvex_hw_oscilloscope_start_probelink_ex(scope, nullptr, 2));
  EXPECT_EQ(status(), kInvalid);
  // An array shorter than the channel count leaves the remaining channels off, as the started
  // settings show below.
  const bool first[] = {true};
  EXPECT_TRUE(korvex_hw_oscilloscope_start_probelink_ex(scope, first, 1));
  // While a Probelink run is going, another one is refused with the general failure.
  EXPECT_FALSE(korvex_hw_oscilloscope_start_probelink(scope));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_TRUE(fake->startedSettings().channels[0].enabled);
  EXPECT_FALSE(fake->startedSettings().channels[1].enabled);
  korvex_hw_oscilloscope_stop(scope);

  // The capability is cleared before opening, because it is read at that point.
  const korvex_hw_handle without = openScope([](FakeOscilloscope& f) {
    for (auto& channel : f.editInfo().channels) channel.hasProbelink = false;
  });
  EXPECT_FALSE(korvex_hw_oscilloscope_has_probelink(without));
  EXPECT_EQ(status(), kOk);
  EXPECT_FALSE(korvex_hw_oscilloscope_start_probelink(without));
  EXPECT_EQ(status(), kNotSupported);
  EXPECT_FALSE(korvex_hw_oscilloscope_is_probelink_completed(without));
  EXPECT_EQ(status(), kNotSupported);
}

}  // namespace
}  // namespace korvex::hw::testing
