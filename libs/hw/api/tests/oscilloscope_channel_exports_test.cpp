/*
 * Drives the channel exports of the C interface against a fake two-channel oscilloscope and checks
 * the returned value together with the status the call leaves behind. A test calls open(), which
 * can shape the capability record first, then works through scope and steers the fake through
 * hardware and verify. On a channel that has the setting, a setter returns what is in effect
 * afterwards, so a refused request shows as the old value plus an error status. A later call
 * replaces the status, so it is read before the next export runs. Tests that walk a table of
 * requests return to a known setting before each row, which keeps the rows independent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "api/tests/oscilloscope_channel_fixture.h"
#include "api/tests/test_values.h"

namespace korvex::hw::testing {
namespace {

// Separates four ways a call can miss its channel: a handle of the wrong kind or 0 gives
// INVALID_HANDLE, an index past the count gives INVALID_CHANNEL, an unlisted handle gives 0 with
// SUCCESS, and a call after fini gives LIBRARY_NOT_INITIALIZED.
TEST_F(ChannelApiTest, HandlesAndChannelIndexesAreChecked) {
  open();
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(scope), 2u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // The generator comes from the same list item as the scope, so its handle is live and valid; it
  // is refused purely because it is not an oscilloscope.
  const korvex_hw_handle generator = korvex_hw_devicelistitem_open_generator(item);
  EXPECT_EQ(korvex_hw_oscilloscope_get_channel_count(generator), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(generator, 0), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(item, 0), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(0, 0), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_HANDLE);
  // TearDown closes scope and item but knows nothing of this handle, so it is closed here.
  korvex_hw_object_close(generator);

  // With two channels the valid indexes are 0 and 1. 2 is the first one past the end and 0xFFFF
  // the largest a uint16_t can carry.
  for (const uint16_t channel : {uint16_t{2}, uint16_t{0xFFFF}}) {
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_range(scope, channel, 2), 0.0) << channel;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_CHANNEL) << channel;
  }
  // A handle that is not listed answers neutrally without a fault.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(0xABCDEF, 0), 0.0);
  // SUCCESS here also shows that a call which goes through replaces the INVALID_CHANNEL left by
  // the loop above.
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  korvex_hw_fini();
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_coupling(scope, 0), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_LIBRARY_NOT_INITIALIZED);
  // The library has already been shut down, so the handles are zeroed to make TearDown skip
  // closing them.
  scope = item = 0;
}

// One row of a setter table. The bandwidth and earthlock threshold tests use it too, so request
// and inEffect are volts, hertz or a threshold depending on the test.
struct RangeCase {
  double request;
  // Expected both as the return value of the setter and from the getter afterwards. For a refused
  // request it equals the value the row started on.
  double inEffect;
  int32_t status;
};

// The setter rounds up so that the signal asked for still fits: 3 becomes 4. A tiny excess is
// forgiven, so 2 + 1e-10 stays on 2 with SUCCESS while 2 + 1e-8 moves on to 4. A request under the
// smallest range, 0.1, counts as MODIFIED because 0.2 still covers it; one above the largest, 100,
// is CLIPPED to 80 because nothing does. Zero, negative and NaN requests change nothing.
TEST_F(ChannelApiTest, SetRangeTakesTheSmallestListedRangeNotBelowTheRequest) {
  open();
  // Volt ranges 0.2 0.4 0.8 2 4 8 20 40 80; each case starts on 8.
  const RangeCase cases[] = {
      {2, 2, KORVEX_HW_STATUS_SUCCESS},
      {2 - 1e-10, 2, KORVEX_HW_STATUS_SUCCESS},
      {2 + 1e-10, 2, KORVEX_HW_STATUS_SUCCESS},
      {3, 4, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {2 + 1e-8, 4, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {0.1, 0.2, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {80, 80, KORVEX_HW_STATUS_SUCCESS},
      {100, 80, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {kInf, 80, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {0, 8, KORVEX_HW_STATUS_INVALID_VALUE},
      {-2, 8, KORVEX_HW_STATUS_INVALID_VALUE},
      {kNaN, 8, KORVEX_HW_STATUS_INVALID_VALUE},
  };
  for (const RangeCase& c : cases) {
    // Starting on 8 makes a refused request visible: the invalid rows expect 8 back, a value that
    // none of the accepted rows ends on.
    ASSERT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_range(scope, 0, 8), 8);
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_range(scope, 0, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(scope, 0), c.inEffect) << c.request;
  }
}

// Auto ranging is a stored flag that is masked in stream mode. Setting a range by hand clears the
// flag itself; changing the measure mode merely hides it.
TEST_F(ChannelApiTest, AutoRangingLivesInBlockModeAndAManualRangeEndsIt) {
  open();
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_get_auto_ranging(scope, 0));
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 4);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_get_auto_ranging(scope, 0));
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_set_auto_ranging(scope, 0, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_get_auto_ranging(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_set_auto_ranging(scope, 0, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // Switching off what already reads as off succeeds, unlike switching it on. It does not touch
  // the stored flag either, since that still reads true once block mode is back.
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_set_auto_ranging(scope, 0, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // The flag returns with block mode.
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_BLOCK);
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_get_auto_ranging(scope, 0));
}

// A range number has meaning only within its unit. From DCV to ACV the 2 V range carries over;
// from volts to ohms or back it cannot, so the largest range of the new coupling is taken.
TEST_F(ChannelApiTest, CouplingKeepsTheRangeWithinItsUnitAndTakesTheLargestAcrossUnits) {
  open();
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_couplings(scope, 0),
            KORVEX_HW_COUPLING_DCV | KORVEX_HW_COUPLING_ACV | KORVEX_HW_COUPLING_OHM);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_coupling(scope, 0), KORVEX_HW_COUPLING_DCV);
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 2);

  EXPECT_EQ(korvex_hw_oscilloscope_channel_set_coupling(scope, 0, KORVEX_HW_COUPLING_ACV), KORVEX_HW_COUPLING_ACV);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(scope, 0), 2);

  // No bit, two bits, a bit past the couplings, a coupling the channel lacks.
  for (const uint64_t bad : {uint64_t{0}, uint64_t{3}, uint64_t{32}, KORVEX_HW_COUPLING_DCA, uint64_t{1} << 63}) {
    // The coupling in effect is ACV from the step above, so a refused value has to return ACV and
    // not the DCV the channel opened with.
    EXPECT_EQ(korvex_hw_oscilloscope_channel_set_coupling(scope, 0, bad), KORVEX_HW_COUPLING_ACV) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }
  // The refused couplings must not have run the range reset that a change of unit brings.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(scope, 0), 2);

  EXPECT_EQ(korvex_hw_oscilloscope_channel_set_coupling(scope, 0, KORVEX_HW_COUPLING_OHM), KORVEX_HW_COUPLING_OHM);
  // The 2 V range is gone: the ohm list has three entries and its largest, 10000, takes over.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(scope, 0), 10000);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_ranges(scope, 0, nullptr, 0), 3u);
  // Moves off the largest ohm range, so that the way back to volts starts from an ordinary
  // selection.
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 1000);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_set_coupling(scope, 0, KORVEX_HW_COUPLING_DCV), KORVEX_HW_COUPLING_DCV);
  // 80 is the largest volt range. The 2 V in use before the ohm coupling is not remembered.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_range(scope, 0), 80);
}

// The list exports return the full number of entries whatever the buffer holds, so a caller can
// ask for the size first and fetch afterwards. The -1 entries in list act as markers for slots
// that must stay unwritten.
TEST_F(ChannelApiTest, RangeAndBandwidthListsGoOutAsFarAsTheyFit) {
  open([](OscilloscopeInfo& info) { info.channels[1].bandwidths.clear(); });
  // A null list is a pure size question, even when the length passed with it is not 0.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_ranges(scope, 0, nullptr, 5), 9u);
  double list[4] = {-1, -1, -1, -1};
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_ranges(scope, 0, list, 0), 9u);
  EXPECT_DOUBLE_EQ(list[0], -1);
  // Room for two of nine: 0.2 and 0.4 are written, the slot after them keeps its -1, and the
  // answer is still 9.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_ranges(scope, 0, list, 2), 9u);
  EXPECT_DOUBLE_EQ(list[0], 0.2);
  EXPECT_DOUBLE_EQ(list[1], 0.4);
  EXPECT_DOUBLE_EQ(list[2], -1);

  // The _ex form lists the ranges of the coupling it is given. The channel is still on its volt
  // coupling here, yet three ohm ranges come back and the fourth slot stays untouched.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_ranges_ex(scope, 0, KORVEX_HW_COUPLING_OHM, list, 4), 3u);
  EXPECT_DOUBLE_EQ(list[2], 10000);
  EXPECT_DOUBLE_EQ(list[3], -1);
  // A coupling the channel lacks, two bits at once, and no bit. An error status accompanies the 0,
  // so it cannot be mistaken for an empty list.
  for (const uint64_t bad : {KORVEX_HW_COUPLING_DCA, uint64_t{5}, uint64_t{0}}) {
    EXPECT_EQ(korvex_hw_oscilloscope_channel_get_ranges_ex(scope, 0, bad, list, 4), 0u) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }

  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_bandwidths(scope, 0, list, 4), 2u);
  EXPECT_DOUBLE_EQ(list[1], 100e6);
  // Having no bandwidth limits is a proper answer for a list, so the count is 0 with SUCCESS.
  // Reading or setting a bandwidth on such a channel is NOT_SUPPORTED instead.
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_bandwidths(scope, 1, list, 4), 0u);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

// Unlike ranges, bandwidths go to the nearer limit in either direction. 59 MHz is 39 from 20 and
// 41 from 100, so it drops to 20; 60 MHz is 40 from both and the tie goes up. Requests outside the
// list are CLIPPED at both ends, so 5 MHz reports CLIPPED where a too small range reports
// MODIFIED.
TEST_F(ChannelApiTest, SetBandwidthTakesTheNearestLimit) {
  open([](OscilloscopeInfo& info) { info.channels[1].bandwidths.clear(); });
  // Limits 20 MHz and 100 MHz; each case starts on 20 MHz.
  const RangeCase cases[] = {
      {20e6, 20e6, KORVEX_HW_STATUS_SUCCESS},         {100e6, 100e6, KORVEX_HW_STATUS_SUCCESS},
      {60e6, 100e6, KORVEX_HW_STATUS_VALUE_MODIFIED}, {59e6, 20e6, KORVEX_HW_STATUS_VALUE_MODIFIED},
      {5e6, 20e6, KORVEX_HW_STATUS_VALUE_CLIPPED},    {1e9, 100e6, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {kInf, 100e6, KORVEX_HW_STATUS_VALUE_CLIPPED},  {0, 20e6, KORVEX_HW_STATUS_INVALID_VALUE},
      {-1e6, 20e6, KORVEX_HW_STATUS_INVALID_VALUE},   {kNaN, 20e6, KORVEX_HW_STATUS_INVALID_VALUE},
  };
  for (const RangeCase& c : cases) {
    ASSERT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_bandwidth(scope, 0, 20e6), 20e6);
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_bandwidth(scope, 0, c.request), c.inEffect) << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_bandwidth(scope, 0), c.inEffect) << c.request;
  }

  // Channel 1 had its limits cleared before opening, so there is no value in effect to return and
  // 0 stands in, with NOT_SUPPORTED.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_bandwidth(scope, 1, 20e6), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_bandwidth(scope, 1), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
}

TEST_F(ChannelApiTest, EnablingAChannelTheInstrumentCannotSwitchOnIsRefused) {
  open();
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_get_enabled(scope, 1));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_set_enabled(scope, 1, false));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // Set while the channel is off, because the refusal under test concerns the step from off to on.
  // The false returned below is the state that remains.
  verify->unselectable = {1};
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_set_enabled(scope, 1, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_AVAILABLE);
  verify->unselectable.clear();
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_set_enabled(scope, 1, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
}

// Enabling a channel can shorten a record length that was accepted earlier, without the caller
// setting it again.
TEST_F(ChannelApiTest, SwitchingAChannelVerifiesTheRecordLengthAgain) {
  // The stream buffer bounds the record length; two channels share it.
  open([](OscilloscopeInfo& info) { info.streamBufferBytes = 80000; });
  korvex_hw_oscilloscope_set_measure_mode(scope, KORVEX_HW_MEASURE_MODE_STREAM);
  korvex_hw_oscilloscope_channel_set_enabled(scope, 1, false);
  const uint64_t alone = korvex_hw_oscilloscope_set_record_length(scope, 1000000);
  // These two bounds prove that the buffer decided the length, not the request. Otherwise halving
  // it below would show nothing.
  ASSERT_GT(alone, 0u);
  ASSERT_LT(alone, 1000000u);
  korvex_hw_oscilloscope_channel_set_enabled(scope, 1, true);
  // The buffer is now shared by two channels: a length of 40000 alone would have to read 20000
  // here.
  EXPECT_EQ(korvex_hw_oscilloscope_get_record_length(scope), alone / 2);
}

// The plain question uses the scope's present settings, the _ex form the ones passed in. The
// recording verifier keeps the flags, sample rate and resolution it was asked with, so the test
// sees what the export handed on.
TEST_F(ChannelApiTest, AvailabilityAsksWithTheGivenChannelFlags) {
  open();
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_is_available(scope, 1));
  EXPECT_EQ(verify->lastEnables, (ChannelEnables{true, true}));

  // Any byte but 0 sets a flag; entries past the count, or a null array, clear.
  const uint8_t bytes[] = {0, 7};
  // 7 is not a value a C++ bool can hold, so the array is built from bytes and just its address is
  // passed as bool.
  const bool* flags = reinterpret_cast<const bool*>(bytes);
  EXPECT_TRUE(
      korvex_hw_oscilloscope_channel_is_available_ex(scope, 1, KORVEX_HW_MEASURE_MODE_STREAM, 1e6, 12, flags, 2));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_EQ(verify->lastEnables, (ChannelEnables{false, true}));
  EXPECT_DOUBLE_EQ(verify->lastSampleRate, 1e6);
  EXPECT_EQ(verify->lastResolution, 12);
  // One flag starting at the second byte: channel 0 takes the 7, and channel 1 lies past the count
  // and is cleared.
  korvex_hw_oscilloscope_channel_is_available_ex(scope, 1, KORVEX_HW_MEASURE_MODE_BLOCK, 1e6, 12, flags + 1, 1);
  EXPECT_EQ(verify->lastEnables, (ChannelEnables{true, false}));
  // The count must not matter when the array is null, nor may it stretch the flags beyond the two
  // channels.
  korvex_hw_oscilloscope_channel_is_available_ex(scope, 1, KORVEX_HW_MEASURE_MODE_BLOCK, 1e6, 12, nullptr, 60000);
  EXPECT_EQ(verify->lastEnables, (ChannelEnables{false, false}));

  for (const uint32_t bad : {0u, 3u, 4u}) {
    EXPECT_FALSE(korvex_hw_oscilloscope_channel_is_available_ex(scope, 0, bad, 1e6, 12, flags, 2)) << bad;
    EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_VALUE) << bad;
  }
}

// Pairs the connector number held in the capability record with the bit the export returns.
// Numbers 1, 2 and 3 become 1, 2 and 4, that is 1 << (ordinal - 1); anything else becomes 0 with
// NOT_SUPPORTED.
struct ConnectorCase {
  int32_t ordinal;
  uint32_t type;
  int32_t status;
};

// An impedance of 0 in the record means that none is known, so it is reported as NOT_SUPPORTED and
// not as a real 0 ohm input.
TEST_F(ChannelApiTest, FixedInputPropertiesAndWhatIsNotKnown) {
  open([](OscilloscopeInfo& info) {
    info.channels[0].isDifferential = true;
    info.channels[1].isIsolated = true;
    info.channels[1].impedance = 0;
  });
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_impedance(scope, 0), 1e6);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_impedance(scope, 1), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_is_differential(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_is_differential(scope, 1));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_is_isolated(scope, 0));
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_is_isolated(scope, 1));
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_has_probelink(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_has_probelink(scope, 1));

  const ConnectorCase cases[] = {{0, 0, KORVEX_HW_STATUS_NOT_SUPPORTED}, {1, 1, KORVEX_HW_STATUS_SUCCESS},
                                 {2, 2, KORVEX_HW_STATUS_SUCCESS},       {3, 4, KORVEX_HW_STATUS_SUCCESS},
                                 {4, 0, KORVEX_HW_STATUS_NOT_SUPPORTED}, {-1, 0, KORVEX_HW_STATUS_NOT_SUPPORTED}};
  for (const ConnectorCase& c : cases) {
    // The record is edited while the scope is open, so the export has to read it on every call and
    // must not rely on a value kept from opening.
    hardware->editInfo().channels[0].connectorType = c.ordinal;
    EXPECT_EQ(korvex_hw_oscilloscope_channel_get_connector_type(scope, 0), c.type) << c.ordinal;
    EXPECT_EQ(status(), c.status) << c.ordinal;
  }
}

TEST_F(ChannelApiTest, EarthlockExistsOnlyWhereTheChannelHasIt) {
  open();
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_has_earthlock(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_has_earthlock(scope, 1));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  // The getter returns false both for switched off and for absent; the status is what tells the
  // two apart.
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_get_earthlock_enabled(scope, 1));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_set_earthlock_enabled(scope, 1, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  using Read = double (*)(korvex_hw_handle, uint16_t);
  for (const Read read : {Read{korvex_hw_oscilloscope_channel_get_earthlock_threshold},
                          Read{korvex_hw_oscilloscope_channel_get_earthlock_threshold_min},
                          Read{korvex_hw_oscilloscope_channel_get_earthlock_threshold_max}}) {
    EXPECT_DOUBLE_EQ(read(scope, 1), 0.0);
    EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  }
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_earthlock_threshold(scope, 1, 0.05), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_verify_earthlock_threshold(scope, 1, 0.05), 0.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_NOT_SUPPORTED);
  // The refusals above were decided from the capability record, without one earthlock call
  // reaching the hardware.
  EXPECT_EQ(hardware->earthlockCalls, 0);

  EXPECT_TRUE(korvex_hw_oscilloscope_channel_set_earthlock_enabled(scope, 0, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_get_earthlock_enabled(scope, 0));
}

// Positive thresholds outside 0.01 to 0.1 are CLIPPED to the nearer limit, infinity included.
// Zero, negative and NaN thresholds are refused rather than raised to 0.01.
TEST_F(ChannelApiTest, EarthlockThresholdIsHeldWithinItsLimits) {
  open();
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_earthlock_threshold_min(scope, 0), 0.01);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_earthlock_threshold_max(scope, 0), 0.1);
  // Each case starts on 0.03.
  const RangeCase cases[] = {
      {0.05, 0.05, KORVEX_HW_STATUS_SUCCESS},        {0.5, 0.1, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {0.001, 0.01, KORVEX_HW_STATUS_VALUE_CLIPPED}, {kInf, 0.1, KORVEX_HW_STATUS_VALUE_CLIPPED},
      {0, 0.03, KORVEX_HW_STATUS_INVALID_VALUE},     {-0.05, 0.03, KORVEX_HW_STATUS_INVALID_VALUE},
      {kNaN, 0.03, KORVEX_HW_STATUS_INVALID_VALUE},
  };
  for (const RangeCase& c : cases) {
    ASSERT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_earthlock_threshold(scope, 0, 0.03), 0.03);
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_verify_earthlock_threshold(scope, 0, c.request), c.inEffect)
        << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    // Verifying must answer as the setter would but store nothing, so the threshold is still 0.03
    // before the same request is really set.
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_earthlock_threshold(scope, 0), 0.03) << c.request;
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_earthlock_threshold(scope, 0, c.request), c.inEffect)
        << c.request;
    EXPECT_EQ(status(), c.status) << c.request;
    EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_earthlock_threshold(scope, 0), c.inEffect) << c.request;
  }
}

// Two refusals share the status UNSUCCESSFUL. While measuring, the request stops before the
// hardware; when idle, the hardware is asked and declines. The earthlockCalls counter tells them
// apart.
TEST_F(ChannelApiTest, EarthlockChangesFailWhileMeasuringOrWhenTheInstrumentRefuses) {
  open();
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  ASSERT_TRUE(korvex_hw_oscilloscope_is_running(scope));
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_earthlock_threshold(scope, 0, 0.05), 0.03);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_set_earthlock_enabled(scope, 0, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  EXPECT_EQ(hardware->earthlockCalls, 0);
  korvex_hw_oscilloscope_stop(scope);

  hardware->acceptEarthlock = false;
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_set_earthlock_enabled(scope, 0, true));
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  // Not an adjusted value: the threshold asked for was never taken.
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_set_earthlock_threshold(scope, 0, 0.5), 0.03);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_UNSUCCESSFUL);
  // One call for the enable and one for the threshold, both made after the measurement stopped.
  EXPECT_EQ(hardware->earthlockCalls, 2);
}

// Data values are scaled by the ranges in force when the measurement began, so the limits must
// come from that moment and not from the present settings. Volt ranges are symmetric, 4 giving -4
// to 4, while ohm ranges start at 0, 1000 giving 0 to 1000.
TEST_F(ChannelApiTest, DataValueRangeIsThatOfTheLastStartedMeasurement) {
  open();
  double min = -1;
  double max = -1;
  korvex_hw_oscilloscope_channel_get_data_value_range(scope, 0, &min, &max);
  EXPECT_DOUBLE_EQ(min, 0.0);
  EXPECT_DOUBLE_EQ(max, 0.0);

  korvex_hw_oscilloscope_channel_set_range(scope, 0, 4);
  // Coupling goes before the range, because a change of unit selects the largest range and would
  // overwrite the 1000.
  korvex_hw_oscilloscope_channel_set_coupling(scope, 1, KORVEX_HW_COUPLING_OHM);
  korvex_hw_oscilloscope_channel_set_range(scope, 1, 1000);
  ASSERT_TRUE(korvex_hw_oscilloscope_start(scope));
  korvex_hw_oscilloscope_stop(scope);
  // Changed after the start, so the limits below must still be those of the 4 V range.
  korvex_hw_oscilloscope_channel_set_range(scope, 0, 20);

  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_data_value_min(scope, 0), -4.0);
  EXPECT_DOUBLE_EQ(korvex_hw_oscilloscope_channel_get_data_value_max(scope, 0), 4.0);
  // Either output may be null, and so may both; the one that is present is still filled in.
  korvex_hw_oscilloscope_channel_get_data_value_range(scope, 1, &min, nullptr);
  korvex_hw_oscilloscope_channel_get_data_value_range(scope, 1, nullptr, &max);
  korvex_hw_oscilloscope_channel_get_data_value_range(scope, 1, nullptr, nullptr);
  EXPECT_DOUBLE_EQ(min, 0.0);
  EXPECT_DOUBLE_EQ(max, 1000.0);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_SUCCESS);

  // An invalid channel leaves the outputs as they were, whereas the call before any measurement
  // wrote 0 over the -1.
  korvex_hw_oscilloscope_channel_get_data_value_range(scope, 2, &min, &max);
  EXPECT_EQ(status(), KORVEX_HW_STATUS_INVALID_CHANNEL);
  EXPECT_DOUBLE_EQ(max, 1000.0);
}

TEST_F(ChannelApiTest, RawSampleFormatComesFromTheHardware) {
  open();
  // Unsigned samples put their zero in the middle, at 32768, so min, zero and max differ and a
  // mix-up would show. The false makes the range maximum unreachable on this channel.
  hardware->channels[1] = FakeChannel{DataRawType::UInt16, 0, 32768, 65535, false, {}};
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_data_raw_type(scope, 0), 2u);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_data_raw_type(scope, 1), 32u);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_data_raw_value_min(scope, 0), -32767);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_data_raw_value_zero(scope, 1), 32768u);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_data_raw_value_max(scope, 1), 65535u);
  EXPECT_TRUE(korvex_hw_oscilloscope_channel_is_range_max_reachable(scope, 0));
  EXPECT_FALSE(korvex_hw_oscilloscope_channel_is_range_max_reachable(scope, 1));

  int64_t min = 1;
  uint64_t zero = 1;
  uint64_t max = 1;
  korvex_hw_oscilloscope_channel_get_data_raw_value_range(scope, 0, &min, nullptr, &max);
  EXPECT_EQ(min, -32767);
  // Its pointer was passed as null, so the 1 it started with has to survive.
  EXPECT_EQ(zero, 1u);
  EXPECT_EQ(max, 32767u);

  // The full unsigned 64-bit span keeps its bits.
  hardware->channels[1] = FakeChannel{DataRawType::UInt64, 0, INT64_MIN, -1, false, {}};
  korvex_hw_oscilloscope_channel_get_data_raw_value_range(scope, 1, &min, &zero, &max);
  // The fake holds signed 64-bit numbers, so INT64_MIN and -1 stand for 2^63 and 2^64 - 1. They
  // come out right when the conversion to unsigned keeps the bit pattern.
  EXPECT_EQ(zero, uint64_t{1} << 63);
  EXPECT_EQ(max, UINT64_MAX);
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_data_raw_type(scope, 1), 128u);
  hardware->channels[1].type = DataRawType{0};
  EXPECT_EQ(korvex_hw_oscilloscope_channel_get_data_raw_type(scope, 1), 0u);
}

}  // namespace
}  // namespace korvex::hw::testing
