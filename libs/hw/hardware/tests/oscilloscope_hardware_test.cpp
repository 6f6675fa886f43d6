/*
 * These tests cover what the oscilloscope base class does by itself: the request codes for the
 * combine link, the combine options and the memory service, the default answers of its optional
 * methods, its event emitters and its initial capability record. Requests go in through objectIo()
 * and the effect is read back through getters, through a second code or from a recording link.
 * Failed requests are followed by checks that nothing changed where a partial effect would matter.
 * The last test concerns the settings records alone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "hardware/tests/fake_oscilloscope.h"

namespace korvex::hw::testing {
namespace {

class RecordingLink : public AbstractCombiDetect {
 public:
  bool getState() override { return true; }
  bool getLine(uint8_t line) override { return line == 1; }
  void setEnabled(bool on) override { enabled = on; }
  void setLine(uint8_t line, bool level) override { lines.push_back(line * 10 + (level ? 1 : 0)); }
  bool enabled = false;
  std::vector<int> lines;
};

// Does not override the trigger-source queries.
class PlainOscilloscope : public FakeOscilloscope {
 public:
  // The qualified call goes straight to the base implementation, past the one in FakeOscilloscope;
  // without the qualifier the method would call itself.
  bool isForceTriggered() override { return AbstractHardwareOscilloscope::isForceTriggered(); }
  bool isChannelTriggered(uint16_t channel) override {
    return AbstractHardwareOscilloscope::isChannelTriggered(channel);
  }
  bool isTriggerInputTriggered(uint32_t id) override {
    return AbstractHardwareOscilloscope::isTriggerInputTriggered(id);
  }
};

TEST(OscilloscopeHardware, LinkCodesAreUnknownWithoutALink) {
  FakeOscilloscope hardware;
  uint8_t out = 0xFF;
  uint32_t size = 1;
  // This code is answered even without a link, with 0, so a caller can ask it first. The other
  // four are unknown until a link is installed.
  EXPECT_EQ(hardware.objectIo(0x50005, nullptr, 0, &out, &size), kIoDone);
  EXPECT_EQ(out, 0);
  for (const uint32_t code : {0x50006U, 0x50007U, 0x50008U, 0x50009U}) {
    EXPECT_EQ(hardware.objectIo(code, nullptr, 0, &out, &size), kIoUnknownCode) << code;
  }
}

TEST(OscilloscopeHardware, LinkCodesReachTheLink) {
  FakeOscilloscope hardware;
  auto owned = std::make_unique<RecordingLink>();
  // The reference must be taken before the move, because the hardware owns the link afterwards; it
  // stays valid only as long as the hardware keeps that link.
  RecordingLink& link = *owned;
  hardware.setCombineLink(std::move(owned));
  uint8_t out = 0;
  uint32_t size = 1;
  EXPECT_EQ(hardware.objectIo(0x50005, nullptr, 0, &out, &size), kIoDone);
  EXPECT_EQ(out, 1);
  EXPECT_EQ(hardware.objectIo(0x50006, nullptr, 0, &out, &size), kIoDone);
  EXPECT_EQ(out, 1);
  const uint8_t on = 1;
  EXPECT_EQ(hardware.objectIo(0x50007, &on, 1, &out, &size), kIoBadOutput);  // output given
  // The refusal came before the link was touched, so a request with a superfluous output has no
  // side effect.
  EXPECT_FALSE(link.enabled);
  EXPECT_EQ(hardware.objectIo(0x50007, &on, 1, nullptr, nullptr), kIoDone);
  EXPECT_TRUE(link.enabled);
  const uint8_t line = 1;
  EXPECT_EQ(hardware.objectIo(0x50008, &line, 1, &out, &size), kIoDone);
  EXPECT_EQ(out, 1);
  const uint8_t drive[2] = {1, 1};
  EXPECT_EQ(hardware.objectIo(0x50009, drive, 1, nullptr, nullptr), kIoBadArguments);
  EXPECT_EQ(hardware.objectIo(0x50009, drive, 2, nullptr, nullptr), kIoDone);
  EXPECT_EQ(link.lines, std::vector<int>{11});
}

TEST(OscilloscopeHardware, CombineModeNoneClearsTheOptions) {
  FakeOscilloscope hardware;
  const uint8_t on = 1;
  for (const uint32_t code : {0x5000EU, 0x50015U, 0x50016U, 0x50017U}) {
    // An assertion that ends the test, since the clearing below proves nothing unless every option
    // was on.
    ASSERT_EQ(hardware.objectIo(code, &on, 1, nullptr, nullptr), kIoDone) << code;
  }
  const auto allOptions = [&] {
    return hardware.getCombineOption1() && hardware.getCombineOption2() && hardware.getCombineOption3() &&
           hardware.getCombineOption4();
  };
  ASSERT_TRUE(allOptions());
  EXPECT_EQ(hardware.objectIo(0x50019, nullptr, 0, nullptr, nullptr), kIoDone);
  EXPECT_EQ(hardware.getCombineMode(), kCombineModeCable);
  EXPECT_EQ(hardware.objectIo(0x5001A, nullptr, 0, nullptr, nullptr), kIoDone);
  EXPECT_EQ(hardware.getCombineMode(), kCombineModeWireless);
  // Changing between cable and wireless keeps the options; the request for no combine mode is the
  // one that clears them.
  EXPECT_TRUE(allOptions());
  EXPECT_EQ(hardware.objectIo(0x5000C, nullptr, 0, nullptr, nullptr), kIoDone);
  EXPECT_EQ(hardware.getCombineMode(), kCombineModeNone);
  EXPECT_FALSE(hardware.getCombineOption1() || hardware.getCombineOption2() || hardware.getCombineOption3() ||
               hardware.getCombineOption4());
  EXPECT_EQ(hardware.objectIo(0x50015, &on, 2, nullptr, nullptr), kIoBadArguments);
}

TEST(OscilloscopeHardware, MemoryServiceValuesNeedExactSizes) {
  FakeOscilloscope hardware;
  uint64_t value = 0;
  uint32_t size = 4;
  EXPECT_EQ(hardware.objectIo(0x5000F, nullptr, 0, &value, &size), kIoBadArguments);
  // The memory codes transfer 64-bit values and need all eight bytes. The size stays at 8 for the
  // position read further down.
  size = 8;
  EXPECT_EQ(hardware.objectIo(0x5000F, nullptr, 0, &value, &size), kIoDone);
  EXPECT_EQ(value, 0x1000U);
  const uint64_t position = 77;
  // Set and read are separate codes: this one takes the position as input, and 0x50010 returns it.
  EXPECT_EQ(hardware.objectIo(0x50011, &position, 8, nullptr, nullptr), kIoDone);
  EXPECT_EQ(hardware.objectIo(0x50010, nullptr, 0, &value, &size), kIoDone);
  EXPECT_EQ(value, 77U);
  // Starting from 0xFF proves that the 0 below was really written.
  uint8_t flag = 0xFF;
  size = 1;
  EXPECT_EQ(hardware.objectIo(0x50013, nullptr, 0, &flag, &size), kIoDone);
  EXPECT_EQ(flag, 0);
}

TEST(OscilloscopeHardware, DefaultsReportNoTriggerSourceAndNoEarthlock) {
  PlainOscilloscope hardware;
  // Calls through the base reference still dispatch virtually, which is why PlainOscilloscope
  // forwards the three trigger queries. The last three checks name the base class instead, so any
  // override is bypassed.
  AbstractHardwareOscilloscope& base = hardware;
  EXPECT_FALSE(base.isTimeoutTriggered());
  EXPECT_FALSE(base.isForceTriggered());
  EXPECT_FALSE(base.isChannelTriggered(0));
  EXPECT_FALSE(base.isTriggerInputTriggered(1));
  EXPECT_FALSE(base.AbstractHardwareOscilloscope::setEarthlockEnabled(0, true));
  EXPECT_EQ(base.AbstractHardwareOscilloscope::getProbelinkData(), nullptr);
  EXPECT_EQ(base.AbstractHardwareOscilloscope::getMeasuredSegmentCount(), 0U);
}

TEST(OscilloscopeHardware, EmittersRaiseTheirEvents) {
  FakeOscilloscope hardware;
  std::vector<std::pair<Event, uint32_t>> seen;
  const ScopedConnection connection =
      hardware.eventSignal().connect([&](Event event, uint32_t value) { seen.emplace_back(event, value); });
  hardware.eventDataReady();
  hardware.eventDataOverflow();
  hardware.eventTriggered();
  // The earthlock event is the one here that carries a value; the others arrive with 0.
  hardware.eventScpEarthlockError(2);
  hardware.eventRfFailure();
  const std::vector<std::pair<Event, uint32_t>> expected{{Event::DataReady, 0},
                                                         {Event::DataOverflow, 0},
                                                         {Event::Triggered, 0},
                                                         {Event::EarthlockError, 2},
                                                         {Event::RadioLinkFailure, 0}};
  EXPECT_EQ(seen, expected);
}

TEST(OscilloscopeHardware, CapabilityRecordStartsWithOneRecordPerChannelAndTheCommonVerifier) {
  // The callback adds nothing, so the record is seen just as the base class builds it: three
  // channels and no measure mode.
  FakeOscilloscope hardware(3, [](OscilloscopeInfo&) {});
  EXPECT_EQ(hardware.getInfo().channels.size(), 3U);
  EXPECT_EQ(hardware.getInfo().measureModes, 0U);
  const auto verifier = std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerify>(hardware.getVerifier());
  ASSERT_NE(verifier, nullptr);
  EXPECT_EQ(&verifier->info(), &hardware.getInfo());
}

TEST(SettingsRecords, CopiesAreIndependent) {
  OscilloscopeSettings source;
  source.channels.resize(3);
  OscilloscopeSettings copy = source;
  // Were the channel records shared between copies, this write would show up in source as well.
  copy.channels[1].rangeIndex = 4;
  EXPECT_EQ(source.channels[1].rangeIndex, 0U);
  source.channels[0].enabled = true;
  source.channels[2].triggerEnabled = true;
  // The two helpers read different flags of the same channels: enabling channel 0 and the trigger
  // of channel 2 gives one true each, at opposite ends.
  EXPECT_EQ(channelEnables(source), (ChannelEnables{true, false, false}));
  EXPECT_EQ(channelTriggerEnables(source), (ChannelEnables{false, false, true}));
}

}  // namespace
}  // namespace korvex::hw::testing
