// SPDX-License-Identifier: GPL-3.0-or-later
// The QV6 measurement path over the simulated board: stop and force, the
// trigger flags and position at the controller's events, the read-out of a
// block from the acquisition memory, ohms and the probe connection test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "drivers/tests/qv6_driver_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

// Drives the acquisition path of the driver against the simulated controller. A test starts a
// measurement, fills the channel's ring memory, and then calls dataReady(), which sets the result
// registers and delivers the event; only after that are position, flags and samples read back. The
// order matters, since the driver takes the registers when it handles the event. The probe
// connection tests go the same way but hand in a whole record and read one result byte per
// channel.
constexpr uint32_t kEventReady = 1;

// Enables the first channels as listed; those beyond the list keep their default. The list may
// hold at most four entries, the size given to channels.
OscilloscopeSettings blockSettings(std::vector<bool> enabled = {true}) {
  OscilloscopeSettings settings;
  settings.measureMode = kMeasureModeBlock;
  settings.resolution = 12;
  settings.sampleRate = 1e6;
  settings.recordLength = 1000;
  settings.triggerTimeout = 0;
  settings.channels.resize(4);
  for (size_t c = 0; c < enabled.size(); ++c) settings.channels[c].enabled = enabled[c];
  settings.triggerInputs = {{false, 0}, {false, 0}};
  return settings;
}

class Qv6MeasurementTest : public Qv6DriverTest {
 protected:
  // Puts the value down lowest byte first and writes only the first bytes of it, at most 4.
  void setRegister(uint8_t address, uint32_t value, size_t bytes) {
    uint8_t data[4];
    for (size_t i = 0; i < 4; ++i) data[i] = static_cast<uint8_t>(value >> (8 * i));
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_REGISTERS, address, data, static_cast<uint32_t>(bytes));
  }
  void setStatus(uint8_t status) { korvex_usb_sim_controller_option(kPath, KORVEX_USB_SIM_OPTION_QV6_STATUS, status); }
  // The instrument reports data ready with these register values.
  void dataReady(HardwareOscilloscopeQV6& scope, uint32_t endWord, uint16_t position, uint8_t mask = 0,
                 uint8_t triggerStatus = 0) {
    // The registers come before the status and the event, so that the handler finds the complete
    // result.
    setRegister(9, endWord, 4);
    setRegister(15, position, 2);
    setRegister(13, mask, 1);
    setRegister(14, triggerStatus, 1);
    setStatus(0x06);
    // With a trigger acknowledge the first event only takes the trigger.
    scope.handleUsbEvent(kEventReady);
    // Mode 3 is the one with the acknowledge, which the tests get by a triggerTimeout of -1; there
    // a second event is needed to complete the block.
    if (scope.getTransferMode() == 3) scope.handleUsbEvent(kEventReady);
  }
  // Half spans for the 8-bit four-channel mode and for mode 5, so that raw
  // ranges are not empty.
  void giveHalfSpans() {
    // Everything outside the two areas stays 0. Since this edits the tree, it has to be called
    // before build().
    std::vector<uint8_t> spans(QV6InfoBlock::kHalfSpansSize, 0);
    for (size_t at = 720; at < 864; ++at) spans[at] = 60;
    for (size_t at = 2304; at + 1 < spans.size(); at += 2) spans[at] = 0xD0, spans[at + 1] = 0x07;  // 2000
    setChunk(scopeOf(*tree), "EDRA", spans);
  }
  // Reads a 32-bit value by its object code. The check is not fatal, because gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  uint32_t io32(HardwareOscilloscopeQV6& scope, uint32_t code) {
    uint32_t value = 0;
    uint32_t size = 4;
    EXPECT_EQ(scope.objectIo(code, nullptr, 0, &value, &size), kIoDone);
    return value;
  }
  // Sample i holds seed + i, so a sample that is read back tells its position in the ring.
  void fillRing(uint16_t channel, size_t samples, uint16_t seed) {
    std::vector<uint8_t> ring(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
      const auto value = static_cast<uint16_t>(seed + i);
      std::memcpy(ring.data() + 2 * i, &value, 2);
    }
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(channel), 0, ring.data(),
                                    static_cast<uint32_t>(ring.size()));
  }
};

TEST_F(Qv6MeasurementTest, ABlockIsReadFromTheComputedPosition) {
  HardwareOscilloscopeQV6& scope = build();
  ASSERT_TRUE(scope.start(blockSettings(), false));
  fillRing(0, 8192, 0);
  dataReady(scope, 14 + 100, 200);
  // End word 114 is 100 words past 14, and a word holds eight two-byte samples of a single
  // channel: 100 * 8 = 800.
  EXPECT_EQ(scope.getMemoryPosition(), 800u);
  // The read should deliver 800 to 1799, so 0xFFFF marks a sample that was not written.
  std::vector<uint16_t> samples(1000, 0xFFFF);
  void* buffers[4] = {samples.data(), nullptr, nullptr, nullptr};
  ASSERT_EQ(scope.transferData(buffers, 4, 0, 1000), 1000u);
  // Steps of 111 end exactly on 999, so the last sample is checked too.
  for (size_t i = 0; i < samples.size(); i += 111) EXPECT_EQ(samples[i], 800 + i) << i;
  ASSERT_EQ(scope.transferData(buffers, 4, 3, 10), 10u) << "an odd start inside a memory word";
  EXPECT_EQ(samples[0], 803);
  EXPECT_EQ(samples[9], 812);
  // Still the value of the first read; the second one would have put 813 here.
  EXPECT_EQ(samples[10], 800 + 10) << "nothing written past the count";
}

TEST_F(Qv6MeasurementTest, ABlockReadsInItsRawRangeAtEveryResolution) {
  HardwareOscilloscopeQV6& scope = build();
  for (const uint8_t resolution : {8, 12, 14, 16}) {
    OscilloscopeSettings settings = blockSettings();
    settings.resolution = resolution;
    ASSERT_TRUE(scope.start(settings, false)) << int{resolution};
    std::vector<uint8_t> ring(16384);
    // i * 7 alone repeats after 256 bytes; the added i / 256 shifts each such stretch, so a read
    // that is off by 256 bytes is noticed.
    for (size_t i = 0; i < ring.size(); ++i) ring[i] = static_cast<uint8_t>(i * 7 + i / 256);
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(),
                                    static_cast<uint32_t>(ring.size()));
    dataReady(scope, 14 + 100, 0);
    const size_t width = resolution == 8 ? 1 : 2;
    // The position counts samples, while the ring is indexed in bytes.
    const uint64_t first = scope.getMemoryPosition() * width;
    std::vector<uint8_t> samples(1000 * width, 0xEE);
    void* buffers[4] = {samples.data(), nullptr, nullptr, nullptr};
    // getData() moves the samples down to their resolution, whereas transferData() in the test
    // above hands them over as they lie in memory.
    ASSERT_EQ(scope.getData(buffers, 4, 0, 1000), 1000u) << int{resolution};
    for (size_t k = 0; k < 1000; ++k) {
      uint16_t raw = ring[(first + k * width) % ring.size()];
      uint16_t got = samples[k * width];
      if (width == 2) {
        raw = static_cast<uint16_t>(raw | ring[(first + k * width + 1) % ring.size()] << 8);
        got = static_cast<uint16_t>(got | samples[k * width + 1] << 8);
        // Samples sit in the upper bits of their two bytes: at 12 bits 0xABCD becomes 0xABC, and
        // at 16 bits nothing is shifted.
        raw = static_cast<uint16_t>(raw >> (16 - resolution));
      }
      ASSERT_EQ(got, raw) << int{resolution} << " bits, sample " << k;
    }
    scope.stop();
  }
}

TEST_F(Qv6MeasurementTest, TwoChannelsAreReadWithTheirSelectionWords) {
  HardwareOscilloscopeQV6& scope = build();
  ASSERT_TRUE(scope.start(blockSettings({false, true, false, true}), false));
  fillRing(1, 4096, 1000);
  fillRing(3, 4096, 3000);
  dataReady(scope, 14 + 10, 0);
  // Two channels share a memory word, which leaves four samples for each: 10 * 4 = 40.
  EXPECT_EQ(scope.getMemoryPosition(), 40u);
  std::vector<uint16_t> second(16), fourth(16);
  void* buffers[4] = {nullptr, second.data(), nullptr, fourth.data()};
  ASSERT_EQ(scope.transferData(buffers, 4, 0, 16), 16u);
  // Seed 1000 plus position 40; the last sample of the other channel is 3000 + 40 + 15. The
  // buffers are indexed by channel number, with null for the disabled ones.
  EXPECT_EQ(second[0], 1040);
  EXPECT_EQ(fourth[15], 3055);
  // dataReady() left 0 in register 15, so the bytes found there now come from the read-out.
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_REGISTERS, 15, 4), (std::vector<uint8_t>{0x34, 0xD0, 0x03, 0x01}));
}

TEST_F(Qv6MeasurementTest, TriggerFlagsFollowTheSampleMask) {
  struct Case {
    std::vector<bool> enabled;
    uint8_t mask;
    std::array<bool, 4> triggered;
  };
  // The eight mask bits are divided among the enabled channels in order, lowest bits first: eight
  // for one channel, four each for two, two each for three or four. So 0x10 belongs to the second
  // enabled channel, here channel 2, and 0xC1 to channels 0 and 3.
  const Case cases[] = {
      {{true}, 0x80, {true, false, false, false}},
      {{false, false, true}, 0x00, {false, false, false, false}},
      {{true, false, true}, 0x10, {false, false, true, false}},
      {{true, false, true}, 0x01, {true, false, false, false}},
      {{true, true, true, true}, 0x0C, {false, true, false, false}},
      {{true, true, true, true}, 0xC1, {true, false, false, true}},
      {{true, true, true}, 0x30, {false, false, true, false}},
  };
  HardwareOscilloscopeQV6& scope = build();
  for (const Case& c : cases) {
    OscilloscopeSettings settings = blockSettings(c.enabled);
    settings.triggerTimeout = -1;
    ASSERT_TRUE(scope.start(settings, false));
    // Status 0x02 reports the time-out, which is independent of the mask: even the case with mask
    // 0 has to show it.
    dataReady(scope, 20, 0, c.mask, 0x02);
    for (uint16_t ch = 0; ch < 4; ++ch)
      EXPECT_EQ(scope.isChannelTriggered(ch), c.triggered[ch]) << int(c.mask) << " channel " << ch;
    EXPECT_TRUE(scope.isTimeoutTriggered());
  }
}

TEST_F(Qv6MeasurementTest, TriggerPositionsAndPipelineDelays) {
  struct Case {
    const char* name;
    uint8_t resolution;
    double rate;
    std::vector<bool> enabled;
    uint8_t mask, status, fine;
    int32_t inputKind;
    uint32_t u, pipeline;
  };
  // For the mask, u is the bit's place within the channel's share: 0x40 with two channels is bit
  // 6, less 4, so 2. For an input, the fine value 0x14 has bits 2 and 4 set; kind 1 takes the
  // lowest and kind 0 the highest. With nothing fired, a fine value of 0xFF must not count.
  const Case cases[] = {
      {"mask, one channel", 12, 1e6, {true}, 0x08, 0, 0, 1, 3, 112},
      {"mask, two channels", 12, 1e6, {true, true}, 0x40, 0, 0, 1, 2, 56},
      {"mask, four channels", 12, 1e6, {true, true, true, true}, 0x80, 0, 0, 1, 1, 28},
      {"time-out, two channels", 12, 1e6, {true, true}, 0, 0x02, 0, 1, 20, 56},
      {"input 1, mode 5", 12, 1e6, {true}, 0, 0x08, 0x14, 1, 72 + 2, 112},
      {"input 1 of kind 0 takes the highest bit", 12, 1e6, {true}, 0, 0x08, 0x14, 0, 72 + 4, 112},
      {"input 2, fast mode 5 divides by one half", 14, 2e8, {true}, 0, 0x10, 0, 1, 36 + 72, 112 + 56},
      {"input 1, mode 0", 8, 1e9, {true}, 0, 0x08, 0, 1, 137 + 72, 112 + 233},
      {"nothing fired", 12, 1e6, {true}, 0, 0, 0xFF, 1, 0, 112},
  };
  HardwareOscilloscopeQV6& scope = build();
  for (const Case& c : cases) {
    OscilloscopeSettings settings = blockSettings(c.enabled);
    settings.resolution = c.resolution;
    settings.sampleRate = c.rate;
    settings.triggerTimeout = -1;
    settings.triggerInputs = {{true, c.inputKind}, {true, c.inputKind}};
    ASSERT_TRUE(scope.start(settings, false)) << c.name;
    // Both inputs get the same fine value, so the status bit alone decides which input is
    // evaluated.
    setRegister(24, c.fine, 1);
    setRegister(25, c.fine, 1);
    dataReady(scope, 1000, 300, c.mask, c.status);
    // First case: 3 + 112 = 115.
    EXPECT_EQ(io32(scope, 0x5001B), c.u + c.pipeline) << c.name;
    // Size equals the number of enabled channels here, as no case lists a disabled one. The lead
    // depends on that number only, while the pipeline delay also grows in the fast modes.
    const uint32_t lead = c.enabled.size() == 1 ? 112 : c.enabled.size() == 2 ? 56 : 28;
    // First case: 300 - 112 + 3 = 191. The cast keeps the result to the 16 bits of the position
    // register.
    EXPECT_EQ(io32(scope, 0x5000B), static_cast<uint16_t>(300 - lead + c.u)) << c.name;
  }
}

TEST_F(Qv6MeasurementTest, StopAndForce) {
  HardwareOscilloscopeQV6& scope = build();
  ASSERT_TRUE(scope.start(blockSettings(), false));
  // With bit 0x04 set there is nothing left to stop, and stop() returns 0; with status 0 it breaks
  // off a running measurement and returns 1.
  setStatus(0x04);
  EXPECT_EQ(scope.stop(), 0u) << "a completed measurement";
  setStatus(0x00);
  EXPECT_EQ(scope.stop(), 1u);

  OscilloscopeSettings settings = blockSettings();
  settings.triggerTimeout = -1;
  ASSERT_TRUE(scope.start(settings, false));
  ASSERT_EQ(scope.getTransferMode(), 3);
  // Sets the status without delivering an event, so the driver has not acknowledged a trigger when
  // stop() is called.
  setStatus(0x02);
  // Throws away the sleeps recorded so far, so that the count below belongs to stop() alone: it
  // waits 100 times and then gives up.
  takeSleeps();
  EXPECT_EQ(scope.stop(), 0u) << "the acknowledge never came";
  EXPECT_EQ(takeSleeps().size(), 100u);
  ASSERT_TRUE(scope.start(settings, false));
  // The status is still 0x02 from above; what differs now is the event, after which stop() finds
  // the trigger acknowledged and returns at once with 1.
  setRegister(13, 1, 1);
  scope.handleUsbEvent(kEventReady);  // triggered: acknowledged
  EXPECT_EQ(scope.stop(), 1u);

  // forceTrigger() reports what register 14 says: true with bit 0x01 set, false with 0. The 1 in
  // register 66 is the request itself.
  setRegister(14, 0x01, 1);
  EXPECT_TRUE(scope.forceTrigger());
  EXPECT_EQ(space(KORVEX_USB_SIM_SPACE_REGISTERS, 66, 1)[0], 1);
  setRegister(14, 0x00, 1);
  EXPECT_FALSE(scope.forceTrigger());
}

TEST_F(Qv6MeasurementTest, ARefusedReadOutCommandFailsTheRead) {
  HardwareOscilloscopeQV6& scope = build();
  ASSERT_TRUE(scope.start(blockSettings(), false));
  dataReady(scope, 100, 0);
  std::vector<uint16_t> samples(100);
  void* buffers[4] = {samples.data(), nullptr, nullptr, nullptr};
  // Set up after dataReady(), so that the failure meets the read-out command and not one sent by
  // start().
  korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_WRITE(19), 1, 1);
  EXPECT_THROW(scope.transferData(buffers, 4, 0, 100), std::runtime_error) << "the command was refused";
}

TEST_F(Qv6MeasurementTest, OhmChannelsArriveInOhms) {
  giveHalfSpans();
  // 0x20 is the USB product id of the QV6 in the model table.
  HardwareOscilloscopeQV6& scope = build(0x20);
  OscilloscopeSettings settings = blockSettings();
  settings.resolution = 8;
  // Coupling 4 is bit 0x10 of the couplings, the ohm one; together with rangeIndex 6 it selects
  // ranges[4][6], used as the limit below.
  settings.channels[0].coupling = 4;
  settings.channels[0].rangeIndex = 6;
  ASSERT_TRUE(scope.start(settings, false));
  ASSERT_EQ(scope.getDataRawType(0), DataRawType::Float32);
  const int64_t zero = scope.getDataRawValueZero(0);
  // The 60 is the half span written by giveHalfSpans() for 8 bits.
  ASSERT_EQ(scope.getDataRawValueMax(0), zero + 60);
  std::vector<uint8_t> ring(4096);
  // Eight samples at the raw zero, then a ramp that starts again after 64 bytes. Samples 61 to 63
  // lie above the raw maximum of zero + 60, yet their ohms must stay within the range.
  for (size_t i = 0; i < ring.size(); ++i)
    ring[i] = static_cast<uint8_t>(i < 8 ? zero : std::min<int64_t>(zero + int64_t(i % 64), 255));
  korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(),
                                  static_cast<uint32_t>(ring.size()));
  // End word 14 gives position 0, so ohms[i] belongs to ring[i].
  dataReady(scope, 14, 0);
  std::vector<float> ohms(256, -1);
  void* buffers[4] = {ohms.data(), nullptr, nullptr, nullptr};
  ASSERT_EQ(scope.getData(buffers, 4, 0, 256), 256u);
  const double rangeMax = scope.getInfo().channels[0].ranges[4][6];
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(ohms[i], 0.0F) << "the raw zero is no resistance";
  // Stops at 64, where the ramp falls back to the raw zero and the values would no longer rise.
  for (size_t i = 9; i < 64; ++i) {
    EXPECT_GE(ohms[i], ohms[i - 1]) << i;
    EXPECT_LE(ohms[i], rangeMax) << i;
  }
  EXPECT_GT(ohms[63], 0.0F);
}

// Adds a synthetic connection-test record and a run that measures it, so a test needs only to
// choose the deviation.
class Qv6ProbelinkTest : public Qv6MeasurementTest {
 protected:
  // A connection-test record whose first window pair differs by delta (in
  // the evaluation's units) on channel 0.
  std::vector<uint8_t> probelinkOf(HardwareOscilloscopeQV6& scope, double delta) {
    const double zero = static_cast<double>(scope.getDataRawValueZero(0));
    const double span = static_cast<double>(scope.getDataRawValueMax(0) - scope.getDataRawValueMin(0));
    // Turns delta into raw codes: with a span of 4000, 0.8 is 0.8 * 4000 / 160 = 20. Without a
    // span the result equals zero and the record is flat.
    const auto high = static_cast<uint16_t>(std::lround(zero + delta * span / 160));
    std::vector<uint8_t> ring(131072 * 2);
    for (size_t i = 0; i < ring.size() / 2; ++i) {
      // Only samples 18500 to 19499 deviate. The shift by 2 puts the 14-bit value into the upper
      // bits of its two bytes.
      const uint16_t sample = static_cast<uint16_t>((i >= 18500 && i < 19500 ? high : uint16_t(zero)) << 2);
      std::memcpy(ring.data() + 2 * i, &sample, 2);
    }
    return ring;
  }
  std::vector<uint8_t> run(HardwareOscilloscopeQV6& scope, double delta) {
    OscilloscopeSettings settings = blockSettings();
    settings.probelinkTest = true;
    settings.resolution = 16;  // measured at 14 bits
    setStatus(0);              // nothing ready until the record is in place
    // An empty result cannot equal the four bytes a test expects, so a refused start fails the
    // comparison.
    if (!scope.start(settings, false)) return {};
    // Built after start(), so that raw zero and span are read with this measurement's settings in
    // place.
    const std::vector<uint8_t> ring = probelinkOf(scope, delta);
    korvex_usb_sim_controller_write(kPath, KORVEX_USB_SIM_SPACE_RING(0), 0, ring.data(),
                                    static_cast<uint32_t>(ring.size()));
    dataReady(scope, 14, 0);
    return *scope.getProbelinkData();
  }
};

TEST_F(Qv6ProbelinkTest, AConnectionIsFoundWhenTheWindowsDeviate) {
  giveHalfSpans();
  HardwareOscilloscopeQV6& scope = build(0x20);
  const double reference = 0.8;  // bytes 28 of the test record
  // A result of 1 means that the deviation matches the reference and 2 that it is off by 3 to
  // either side; the disabled channels keep 0.
  EXPECT_EQ(run(scope, reference), (std::vector<uint8_t>{1, 0, 0, 0}));
  EXPECT_EQ(run(scope, reference + 3), (std::vector<uint8_t>{2, 0, 0, 0}));
  EXPECT_EQ(run(scope, reference - 3), (std::vector<uint8_t>{2, 0, 0, 0}));
}

TEST_F(Qv6ProbelinkTest, AChannelWithoutRawSpanKeepsZero) {
  // No giveHalfSpans() here: the span is 0, so even a delta of 5 leaves nothing to evaluate.
  HardwareOscilloscopeQV6& scope = build(0x20);
  EXPECT_EQ(run(scope, 5), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST_F(Qv6ProbelinkTest, AShortDeliveryLeavesEveryResultAtZero) {
  HardwareOscilloscopeQV6& scope = build(0x20);
  OscilloscopeSettings settings = blockSettings();
  settings.probelinkTest = true;
  ASSERT_TRUE(scope.start(settings, false));
  // The failing write makes the record incomplete. Unlike transferData(), the evaluation then does
  // not throw out of the event but leaves the results at 0.
  korvex_usb_sim_controller_fail(kPath, KORVEX_USB_SIM_FX3_FAIL_WRITE(25), 1, 1);
  dataReady(scope, 14, 0);
  EXPECT_EQ(*scope.getProbelinkData(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace korvex::hw::usb_testing
