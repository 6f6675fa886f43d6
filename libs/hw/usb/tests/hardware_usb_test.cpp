#include <atomic>
#include <thread>

#include "hardware/verifiers/oscilloscope_verify.h"
#include "libkorvex-m.h"
#include "libkorvex-tp.h"
#include "test_hardware.h"
#include "usb_fixture.h"

namespace korvex::hw::usb_testing {
namespace {

class HardwareUsbTest : public UsbTest {
 protected:
  void SetUp() override {
    UsbTest::SetUp();
    korvex_m_init();
    korvex_tp_init();
    plugInstrument(KORVEX_USB_SIM_CONTROLLER_FX2, 27);
    fx2 = std::make_shared<FX2>(openUsb(27));
    scope = std::make_unique<TestScopeFX2>(fx2, 4);
  }

  void TearDown() override {
    scope.reset();
    fx2.reset();
    korvex_tp_fini();
    korvex_m_fini();
    UsbTest::TearDown();
  }

  // Streams one buffer of the given bytes (whole packets) and waits for its data-ready event.
  void streamOneBuffer(const std::vector<uint8_t>& bytes) {
    EventRecorder recorder;
    recorder.connect(*scope);
    fx2->getDevice()->dataStreamStart(0x86, bytes.size(), 4);
    korvex_usb_sim_endpoint_data(kPath, 0x86, bytes.data(), static_cast<uint32_t>(bytes.size()));
    ASSERT_EQ(recorder.waitFor(1), std::vector<Event>{Event::DataReady});
  }

  std::shared_ptr<FX2> fx2;
  std::unique_ptr<TestScopeFX2> scope;
};

TEST_F(HardwareUsbTest, TakesItsProductIdAndControllerVersion) {
  EXPECT_EQ(scope->getDeviceInfo().productId, 22u);
  EXPECT_EQ(scope->getDeviceInfo().firmwareVersion.toString(), "2.2.39.0");
  EXPECT_EQ(productIdOfUsbProduct(65), 18u);
  EXPECT_EQ(productIdOfUsbProduct(19), 18u);
  EXPECT_EQ(productIdOfUsbProduct(1234), 0u);
  EXPECT_GT(scope->getInfo().streamBufferBytes, 0u);
  EXPECT_GT(scope->getInfo().streamDataRateMax, 0.0);
}

TEST_F(HardwareUsbTest, UsbServiceCodesAnswerDescriptorFields) {
  uint8_t out[4] = {};
  const struct {
    uint32_t code;
    uint32_t size;
    uint32_t result;
    uint16_t value;
  } cases[] = {
      {23, 2, kIoDone, 0x0200},    {23, 4, kIoDone, 0x0200},         {0x40001, 2, kIoDone, kMakerUsbVendorId},
      {0x40002, 2, kIoDone, 27},   {0x40001, 4, kIoBadArguments, 0}, {23, 1, kIoBadArguments, 0},
      {22, 2, kIoNotAvailable, 0},  // device release 0: no value
  };
  for (const auto& c : cases) {
    uint32_t size = c.size;
    EXPECT_EQ(scope->objectIo(c.code, nullptr, 0, out, &size), c.result) << c.code;
    if (c.result == kIoDone) {
      EXPECT_EQ(size, 2u);
      EXPECT_EQ(out[0] | out[1] << 8, c.value) << c.code;
    }
  }
  uint32_t size = 2;
  EXPECT_EQ(scope->objectIo(23, out, 1, out, &size), kIoBadArguments);
}

TEST_F(HardwareUsbTest, DeviceEventsBecomeHardwareEventsOnItsOwnLoop) {
  EventRecorder recorder;
  recorder.connect(*scope);
  std::atomic<int> removed{0};  // the removal is told on the hardware's own event loop
  ScopedConnection removal = scope->removedSignal().connect([&] { ++removed; });
  ASSERT_TRUE(fx2->enableEventPipe());
  const uint8_t bytes[] = {6, 4, 5, 9};
  korvex_usb_sim_endpoint_data(kPath, 0x88, bytes, sizeof bytes);
  EXPECT_EQ(recorder.waitFor(3), (std::vector<Event>{Event::Triggered, Event::DataReady, Event::DataOverflow}));
  EXPECT_TRUE(scope->triggered());
  ASSERT_EQ(korvex_usb_sim_unplug(kPath), 0);
  EXPECT_TRUE(waitUntil([&] { return scope->isRemoved() && removed.load() != 0; }));
  scope->handleUsbEvent(KORVEX_USB_DEVICE_EVENT_REMOVED);  // a second removal is not told again
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(removed.load(), 1);
}

std::vector<uint8_t> interleaved(size_t frames, size_t channels, size_t width) {
  std::vector<uint8_t> bytes(frames * channels * width);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i % 251);
  return bytes;
}

TEST_F(HardwareUsbTest, AWholeBufferIsSplitIntoItsChannels) {
  scope->setStream({true, true, true, false}, DataRawType::UInt16);
  const std::vector<uint8_t> bytes = interleaved(512, 3, 2);
  streamOneBuffer(bytes);
  std::vector<uint16_t> a(512), b(512), c(512);
  void* buffers[4] = {a.data(), b.data(), c.data(), nullptr};
  ASSERT_EQ(scope->getData(buffers, 4, 0, 1000), 512u);
  const auto* words = reinterpret_cast<const uint16_t*>(bytes.data());
  for (size_t i = 0; i < 512; ++i) {
    EXPECT_EQ(a[i], words[3 * i]);
    EXPECT_EQ(c[i], words[3 * i + 2]);
  }
}

TEST_F(HardwareUsbTest, StridedCopiesSkipMissingBuffersAndFrames) {
  // Every buffer holds 1536 bytes: whole packets for any channel count.
  const struct {
    const char* name;
    std::vector<bool> enabled;
    uint32_t factor;
    uint64_t start;
    uint32_t length;
    bool skipFirst;
    uint32_t expected;
  } cases[] = {
      {"one channel", {false, true}, 1, 0, 2000, false, 1536},
      {"three frames per sample", {true, true}, 3, 0, 256, false, 256},
      {"a start index", {true, true}, 1, 700, 100, false, 68},
      {"a null buffer", {true, true, true}, 1, 0, 512, true, 512},
      {"start beyond the buffer", {true, true}, 1, 768, 10, false, 0},
  };
  for (const auto& c : cases) {
    scope->setStream(c.enabled, DataRawType::UInt8, c.factor);
    const size_t enabled = static_cast<size_t>(std::count(c.enabled.begin(), c.enabled.end(), true));
    const std::vector<uint8_t> bytes = interleaved(1536 / enabled, enabled, 1);
    streamOneBuffer(bytes);
    std::vector<std::vector<uint8_t>> out(4, std::vector<uint8_t>(2001, 0xEE));
    void* buffers[4] = {};
    for (size_t ch = 0; ch < c.enabled.size(); ++ch)
      if (c.enabled[ch] && !(c.skipFirst && ch == 0)) buffers[ch] = out[ch].data();
    EXPECT_EQ(scope->getData(buffers, 4, c.start, c.length), c.expected) << c.name;
    size_t position = 0;
    for (size_t ch = 0; ch < c.enabled.size(); ++ch) {
      if (!c.enabled[ch]) continue;
      if (buffers[ch] != nullptr) {
        for (size_t i = 0; i < c.expected; ++i)
          ASSERT_EQ(out[ch][i], bytes[(c.start + i) * enabled * c.factor + position])
              << c.name << " " << ch << " " << i;
        EXPECT_EQ(out[ch][c.expected], 0xEE) << c.name;
      }
      ++position;
    }
    fx2->getDevice()->dataStreamStop();
  }
}

TEST_F(HardwareUsbTest, WithoutAFilledBufferTheTransferFails) {
  scope->setStream({true, true}, DataRawType::UInt8);
  fx2->getDevice()->dataStreamStart(0x86, 512, 4);
  uint8_t a[32], b[32];
  void* buffers[2] = {a, b};
  EXPECT_THROW(scope->getData(buffers, 2, 0, 32), KorvexUSBStatusError);
  scope->setStream({false, false}, DataRawType::UInt8);
  EXPECT_EQ(scope->getData(buffers, 2, 0, 32), 32u);  // nothing enabled, nothing moved
}

TEST_F(HardwareUsbTest, PostProcessingShiftsAndClipsEveryChannel) {
  scope->setStream({true, true}, DataRawType::UInt8);
  scope->setPost(2, true);
  std::vector<uint8_t> a(256), b(256);
  for (size_t i = 0; i < 256; ++i) a[i] = b[i] = static_cast<uint8_t>(i);
  void* buffers[2] = {a.data(), b.data()};
  ASSERT_EQ(scope->postProcessData(buffers, 2, 256), 256u);
  for (size_t i = 0; i < 256; ++i) {
    const int expected = std::min(std::max(static_cast<int>(i >> 2), 10), 250);
    ASSERT_EQ(a[i], expected) << i;
    ASSERT_EQ(b[i], expected) << i;
  }
  scope->setStream({true}, DataRawType::UInt32);
  std::vector<uint32_t> wide = {0, 100, 4000, 1000000};
  void* wideBuffer[1] = {wide.data()};
  ASSERT_EQ(scope->postProcessData(wideBuffer, 1, 4), 4u);
  EXPECT_EQ(wide, (std::vector<uint32_t>{10, 25, 250, 250}));
  scope->setStream({true}, DataRawType::Float32);
  std::vector<float> floats(4, 1.0f);
  void* floatBuffer[1] = {floats.data()};
  EXPECT_EQ(scope->postProcessData(floatBuffer, 1, 4), 0u);  // no shift for floats
  EXPECT_EQ(scope->postProcessData(floatBuffer, 0, 4), 4u);
}

// Accepts every rate and length, or none.
class ExactVerifier : public AbstractHardwareOscilloscopeVerifyFX2 {
 public:
  ExactVerifier(const OscilloscopeInfo& info, bool accept)
      : AbstractHardwareOscilloscopeVerifyFX2(info), accept_(accept) {}
  double verifySampleRate(double rate, int32_t, uint8_t, const ChannelEnables&) const override {
    return accept_ ? rate : rate * 0.9;
  }
  uint64_t verifyRecordLength(uint64_t length, int32_t, uint8_t, const ChannelEnables&) const override {
    return length;
  }

 private:
  bool accept_;
};

TEST_F(HardwareUsbTest, StreamFactorKeepsABlockAboveTwoPackets) {
  OscilloscopeSettings settings;
  settings.channels.resize(4);
  settings.channels[0].enabled = settings.channels[1].enabled = true;
  scope->setVerifier(std::make_shared<ExactVerifier>(scope->getInfo(), true));
  double rate = 1000;
  uint64_t length = 100;
  EXPECT_EQ(scope->verifyStreamRate(rate, length, 8, settings), 6u);  // 200 bytes < 1024
  EXPECT_DOUBLE_EQ(rate, 6000);
  EXPECT_EQ(length, 600u);
  length = 600;
  EXPECT_EQ(scope->verifyStreamRate(rate, length, 8, settings), 1u);
  scope->setVerifier(std::make_shared<ExactVerifier>(scope->getInfo(), false));
  rate = 1000;
  length = 100;
  EXPECT_EQ(scope->verifyStreamRate(rate, length, 8, settings), 0u);
  EXPECT_DOUBLE_EQ(rate, 1000);
  EXPECT_EQ(length, 100u);
}

TEST(StreamBuffers, CountIsBoundedByAFifthOfTheMemory) {
  constexpr uint64_t MiB = 1 << 20;
  const struct {
    double rate;
    uint64_t record;
    uint64_t size;
    uint16_t max;
    uint64_t memory;
    uint64_t expected;
  } cases[] = {
      {1e6, 1000, 64 * MiB, 32, 512 * MiB, 4},      // budget 102 MiB: one buffer, raised to 4
      {1e6, 1000, 1 * MiB, 32, 512 * MiB, 32},      // 10000 wanted, 102 fit, 32 allowed
      {1e6, 1000, 256 * MiB, 32, 16384 * MiB, 12},  // large machines are bounded too
      {1e6, 1000, 256 * MiB, 32, 0, 32},            // unknown memory: no bound
      {10, 1000, 1 * MiB, 32, 512 * MiB, 4},        // 0.1 buffers wanted
      {1e6, 1000, 1 * MiB, 2, 512 * MiB, 2},        // the caller's maximum wins over 4
  };
  for (const auto& c : cases)
    EXPECT_EQ(streamBufferCount(c.rate, c.record, 10, c.size, c.max, c.memory), c.expected)
        << c.size / MiB << " MiB of " << c.memory / MiB;
}

TEST_F(HardwareUsbTest, StartingAStreamSizesOneRecordPerBuffer) {
  scope->setStream({false, false, false, false}, DataRawType::UInt16);
  EXPECT_EQ(scope->startDataStream(1e6, 1000, 10, 32), 0u);
  scope->setStream({true, false, true, false}, DataRawType::UInt16);
  EXPECT_EQ(scope->startDataStream(1e6, 1000, 10, 32), 4000u);
  EXPECT_THROW(scope->startDataStream(1e6, 1000, 10, 32), KorvexUSBStatusError);  // already running
  scope->stopDataStream();
  EXPECT_THROW(scope->stopDataStream(), KorvexUSBStatusError);
}

TEST_F(HardwareUsbTest, ResistanceChannelsDeliverFloats) {
  scope->setStream({true, true}, DataRawType::UInt16);
  EXPECT_EQ(scope->getDataRawType(0), DataRawType::UInt16);
  scope->setStream({true, true}, DataRawType::UInt16, 1, 4);
  EXPECT_EQ(scope->getDataRawType(0), DataRawType::Float32);
}

TEST_F(HardwareUsbTest, GeneratorEventsRunOnTheGeneratorsLoop) {
  TestGeneratorFX2 generator(fx2);
  EventRecorder recorder;
  recorder.connect(generator);
  ASSERT_TRUE(fx2->enableEventPipe());
  const uint8_t bytes[] = {7};
  korvex_usb_sim_endpoint_data(kPath, 0x88, bytes, 1);
  EXPECT_EQ(recorder.waitFor(1), std::vector<Event>{Event::BurstCompleted});
  generator.handleUsbEvent(KORVEX_USB_DEVICE_EVENT_STREAM_STARTED);
  EXPECT_FALSE(generator.isControllable());
  generator.handleUsbEvent(KORVEX_USB_DEVICE_EVENT_STREAM_STOPPED);
  EXPECT_TRUE(generator.isControllable());
  EXPECT_EQ(recorder.waitFor(3),
            (std::vector<Event>{Event::BurstCompleted, Event::ControllableChanged, Event::ControllableChanged}));
  uint8_t version[8];
  uint32_t size = 8;
  EXPECT_EQ(generator.objectIo(0x5000001, nullptr, 0, version, &size), kIoDone);
  EXPECT_EQ(version[4], 39);
}

}  // namespace
}  // namespace korvex::hw::usb_testing
