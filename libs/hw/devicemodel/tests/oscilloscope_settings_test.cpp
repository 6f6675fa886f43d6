/*
 * Opens a scope over the fake driver and checks what its setters keep. A request is checked
 * against the fake's limits and then read back through the getter, and in places through
 * settings(), which holds what the driver gets, because the two can differ. Settings also act on
 * one another: a new measure mode, resolution or record length can change the sample rate or the
 * number of segments. The last tests use objectIo(), which takes numbered requests; one of them
 * permits a start with no channel enabled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "devicemodel/tests/oscilloscope_fixture.h"

namespace korvex::hw::testing {
namespace {

using OscilloscopeSettingsTest = OscilloscopeTest;

TEST_F(OscilloscopeSettingsTest, NewOscilloscopeStartsFromTheDocumentedSettings) {
  Oscilloscope& s = open();
  EXPECT_EQ(s.getMeasureMode(), kMeasureModeBlock);
  EXPECT_EQ(s.getRecordLength(), 5000U);
  EXPECT_DOUBLE_EQ(s.getTriggerTimeout(), 0.1);
  EXPECT_DOUBLE_EQ(s.getPreSampleRatio(), 0);
  EXPECT_EQ(s.getSegmentCount(), 1U);
  EXPECT_EQ(s.getClockSource(), 1);
  EXPECT_EQ(s.getClockOutput(), 0);
  EXPECT_EQ(s.getAutoResolutionModes(), 7U);
  EXPECT_EQ(s.getAutoResolutionMode(), kAutoResolutionNative);
  // Automatic resolution picks the finest native resolution that reaches the
  // fastest rate; here only 8 bits reach 200 MHz.
  EXPECT_EQ(s.getResolution(), 8);
  EXPECT_DOUBLE_EQ(s.getSampleRate(), 200e6);
  ASSERT_EQ(s.getChannelCount(), 2);
  for (uint16_t n = 0; n < 2; ++n) {
    EXPECT_TRUE(channel(n).isEnabled()) << n;
    EXPECT_EQ(channel(n).getTriggerEnabled(), n == 0) << n;
    EXPECT_EQ(channel(n).getCoupling(), kCouplingDcVolt);
    EXPECT_DOUBLE_EQ(channel(n).getRange(), 80);
    EXPECT_DOUBLE_EQ(channel(n).getBandwidth(), 100e6);
  }
  EXPECT_EQ(s.getChannel(2), nullptr);
  // The settings the driver gets hold one entry per channel and trigger item.
  EXPECT_EQ(s.settings().triggerInputs.size(), 2U);
  EXPECT_EQ(s.settings().triggerOutputs.size(), 1U);
}

TEST_F(OscilloscopeSettingsTest, StreamOnlyInstrumentStartsInStreamMode) {
  hardware = std::make_shared<FakeOscilloscope>(1, [](OscilloscopeInfo& info) {
    fillFakeInfo(info);
    // With this mask stream is the one mode left, so what belongs to block mode falls away: no
    // trigger, a zero time-out and no segments.
    info.measureModes = 1;
  });
  Oscilloscope& s = open();
  EXPECT_EQ(s.getMeasureMode(), kMeasureModeStream);
  EXPECT_EQ(s.getSegmentCount(), 0U);
  EXPECT_FALSE(s.hasTrigger());
  EXPECT_DOUBLE_EQ(s.getTriggerTimeout(), 0);
  s.setMeasureMode(kMeasureModeBlock);  // not in the mask
  EXPECT_EQ(s.getMeasureMode(), kMeasureModeStream);
}

TEST_F(OscilloscopeSettingsTest, SettingTheCurrentResolutionStillSwitchesAutoResolutionOff) {
  Oscilloscope& s = open();
  s.setResolution(s.getResolution());
  EXPECT_EQ(s.getAutoResolutionMode(), kAutoResolutionDisabled);
  s.setResolution(13);  // not offered
  EXPECT_EQ(s.getResolution(), 8);
  s.setResolution(12);
  EXPECT_EQ(s.getResolution(), 12);
  EXPECT_DOUBLE_EQ(s.getSampleRate(), 100e6);  // clipped to the 12-bit maximum
  EXPECT_DOUBLE_EQ(s.getSampleRateMax(), 100e6);
}

TEST_F(OscilloscopeSettingsTest, AutoResolutionFollowsTheSampleRate) {
  Oscilloscope& s = open();
  s.setSampleRate(1e6);
  EXPECT_EQ(s.getResolution(), 12);  // 14 and 16 bits are enhanced
  // The maximum stays at 200 MHz although 12 bits reach just 100 MHz, because automatic resolution
  // can go back to 8 bits when a higher rate is asked for.
  EXPECT_DOUBLE_EQ(s.getSampleRateMax(), 200e6);
  s.setAutoResolutionMode(kAutoResolutionAll);
  EXPECT_EQ(s.getResolution(), 16);
  EXPECT_TRUE(s.isResolutionEnhanced());
  EXPECT_FALSE(s.isResolutionEnhancedEx(12));
  EXPECT_FALSE(s.isResolutionEnhancedEx(13));
  EXPECT_DOUBLE_EQ(s.getSampleRateMax(), 200e6);
}

// The delay serves as a probe: once the fake's limit is lowered, its value shows whether a call
// verified it again. A request for 1 GHz gives the present 200 MHz and leaves the delay at 0.5,
// while 1 MHz is a real change and clips it to 0.25. Fixing 8 bits first keeps automatic
// resolution from changing along with the rate.
TEST_F(OscilloscopeSettingsTest, RateThatVerifiesToTheCurrentOneChangesNothingElse) {
  hardware->verify->delayMax = 1;
  Oscilloscope& s = open();
  s.setResolution(8);
  s.setTriggerDelay(0.5);
  ASSERT_DOUBLE_EQ(s.getTriggerDelay(), 0.5);
  hardware->verify->delayMax = 0.25;  // a re-verification would now clip it
  s.setSampleRate(1e9);               // verifies to the 200 MHz already set
  EXPECT_DOUBLE_EQ(s.getTriggerDelay(), 0.5);
  s.setSampleRate(1e6);
  EXPECT_DOUBLE_EQ(s.getTriggerDelay(), 0.25);
}

TEST_F(OscilloscopeSettingsTest, TriggerTimeoutBeyondTheHardwareIsKeptForSoftwareTiming) {
  Oscilloscope& s = open();  // the fake hardware times at most 10 s
  struct Case {
    double request;
    double readBack;
    double hardwareGets;
  };
  // Up to 10 s a request goes to the hardware as it is. Above that the scope keeps it in steps of
  // 0.01 s, capped at 31536000, and the hardware gets -1 so that it does not time as well. For
  // example, 12.345 is 1234.5 steps and becomes 12.35. A request of -1 is kept as given, while -3
  // becomes 0.
  const Case cases[] = {
      {5, 5, 5},           {-1, -1, -1},
      {12.344, 12.34, -1}, {12.345, 12.35, -1},  // halves away from zero
      {1e9, 31536000, -1}, {std::numeric_limits<double>::infinity(), 31536000, -1},
      {-3, 0, 0},
  };
  for (const Case& c : cases) {
    s.setTriggerTimeout(c.request);
    EXPECT_NEAR(s.getTriggerTimeout(), c.readBack, 1e-9) << c.request;
    EXPECT_NEAR(s.settings().triggerTimeout, c.hardwareGets, 1e-9) << c.request;
    EXPECT_NEAR(s.verifyTriggerTimeout(c.request), c.readBack, 1e-9) << c.request;
  }
  s.setTriggerTimeout(std::nan(""));
  EXPECT_DOUBLE_EQ(s.getTriggerTimeout(), 0);  // the verifier's answer
}

TEST_F(OscilloscopeSettingsTest, ClockFrequenciesTakeTheNearestEntryOnlyForTheirSelection) {
  Oscilloscope& s = open();
  s.setClockSourceFrequency(20e6);  // internal clock selected: ignored
  EXPECT_EQ(s.settings().clockSourceFrequencyIndex, 0U);
  EXPECT_DOUBLE_EQ(s.getClockSourceFrequency(), 0);
  EXPECT_TRUE(s.getClockSourceFrequencies().empty());
  s.setClockSource(2);  // not offered
  EXPECT_EQ(s.getClockSource(), 1);
  s.setClockSource(0);
  ASSERT_EQ(s.getClockSourceFrequencies().size(), 2U);
  struct Case {
    double request;
    double selected;
  };
  // The entries are 10 and 20 MHz. 14.9 MHz lies nearer the lower one, the midpoint of 15 MHz goes
  // to the upper one, and requests outside the list take its nearest end.
  for (const Case& c : {Case{1, 10e6}, Case{14.9e6, 10e6}, Case{15e6, 20e6}, Case{99e6, 20e6}}) {
    s.setClockSourceFrequency(c.request);
    EXPECT_DOUBLE_EQ(s.getClockSourceFrequency(), c.selected) << c.request;
  }
  s.setClockOutputFrequency(20e6);  // output off: ignored
  EXPECT_DOUBLE_EQ(s.getClockOutputFrequency(), 0);
  s.setClockOutput(2);
  s.setClockOutputFrequency(15e6);
  EXPECT_DOUBLE_EQ(s.getClockOutputFrequency(), 20e6);
}

TEST_F(OscilloscopeSettingsTest, SettersLeaveValuesThatAreNotAllowedUnchanged) {
  Oscilloscope& s = open();
  s.setPreSampleRatio(0.25);
  s.setPreSampleRatio(1.5);
  s.setPreSampleRatio(-0.1);
  EXPECT_DOUBLE_EQ(s.getPreSampleRatio(), 0.25);
  s.setRecordLength(5000000);
  EXPECT_EQ(s.getRecordLength(), 1000000U);
  s.setSegmentCount(100);
  EXPECT_EQ(s.getSegmentCount(), 1U);  // the memory holds one record of 1 M
  s.setRecordLength(100000);
  // The segments share a memory of 1000000 samples: 1000000 / 100000 = 10, so the request for 100
  // is cut to 10.
  s.setSegmentCount(100);
  EXPECT_EQ(s.getSegmentCount(), 10U);
  s.setPresamplesValid(true);
  EXPECT_TRUE(s.getPresamplesValid());
  EXPECT_FALSE(s.hasTriggerDelay());
  s.setTriggerDelay(1);
  EXPECT_DOUBLE_EQ(s.getTriggerDelay(), 0);

  s.setMeasureMode(kMeasureModeStream);
  EXPECT_EQ(s.getSegmentCount(), 0U);
  EXPECT_FALSE(s.getPresamplesValid());
  EXPECT_FALSE(s.hasPresamplesValid());
  EXPECT_TRUE(s.hasPresamplesValidEx(kMeasureModeBlock));
  EXPECT_EQ(s.verifySegmentCount(4), 0U);
  // The Ex form takes the mode and record length as arguments, so it can answer for block mode
  // while the scope is in stream mode, where the plain form gives 0.
  EXPECT_EQ(s.verifySegmentCountEx(4, kMeasureModeBlock, 100000, s.channelEnables()), 4U);
  EXPECT_DOUBLE_EQ(s.getSampleRate(), 5e6);  // two 8-bit channels share 10 MB/s
}

TEST_F(OscilloscopeSettingsTest, ServiceRequestsOfTheOscilloscope) {
  Oscilloscope& s = open();
  uint8_t byte = 1;
  uint32_t size = 1;
  // The same code is tried with its input byte, without it, and with an output buffer it does not
  // take. The two wrong forms give different results, so a caller can tell them apart.
  EXPECT_EQ(s.objectIo(0x50014, &byte, 1, nullptr, nullptr), kIoDone);
  EXPECT_EQ(s.objectIo(0x50014, nullptr, 0, nullptr, nullptr), kIoBadArguments);
  EXPECT_EQ(s.objectIo(0x50014, &byte, 1, &byte, &size), kIoBadOutput);

  EXPECT_EQ(s.objectIo(0x50012, nullptr, 0, nullptr, nullptr), kIoDone);
  EXPECT_TRUE(hardware->startFlag());
  hardware->acceptStart = false;
  EXPECT_EQ(s.objectIo(0x50012, nullptr, 0, nullptr, nullptr), kIoNotAvailable);

  double rate = 0;
  uint32_t rateSize = 8;
  EXPECT_EQ(s.objectIo(0x51, nullptr, 0, &rate, &rateSize), kIoDone);
  EXPECT_DOUBLE_EQ(rate, 10e6);
  rateSize = 4;
  EXPECT_EQ(s.objectIo(0x51, nullptr, 0, &rate, &rateSize), kIoBadArguments);
  // Codes the oscilloscope does not know reach the hardware.
  uint32_t count = 0;
  uint32_t countSize = 4;
  EXPECT_EQ(s.objectIo(0x40003, nullptr, 0, &count, &countSize), kIoDone);
  EXPECT_EQ(s.objectIo(0x7777, nullptr, 0, nullptr, nullptr), kIoUnknownCode);
}

TEST_F(OscilloscopeSettingsTest, StartWithoutChannelsNeedsThePermission) {
  Oscilloscope& s = open();
  channel(0).setEnabled(false);
  channel(1).setEnabled(false);
  EXPECT_THROW(s.start(), Oscilloscope::ENoActiveChannels);
  // The byte of 1 grants the permission; before it is sent, the same start() throws.
  const uint8_t allow = 1;
  ASSERT_EQ(s.objectIo(0x50014, &allow, 1, nullptr, nullptr), kIoDone);
  EXPECT_NO_THROW(s.start());
}

}  // namespace
}  // namespace korvex::hw::testing
