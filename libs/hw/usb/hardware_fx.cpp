#include "usb/hardware_fx.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "hardware/object_io.h"
#include "hardware/verifiers/generator_verify.h"
#include "hardware/verifiers/oscilloscope_verify.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kIoI2cWrite = 0x4000A;
constexpr uint32_t kIoI2cRead = 0x4000B;
constexpr uint32_t kIoI2cWriteRead = 0x4000C;
constexpr uint32_t kIoFx2Version = 0x5000001;
constexpr uint32_t kIoFx3RequestB1 = 0x4000001;
constexpr uint32_t kIoFx3Version = 0x4000002;
constexpr uint32_t kEventStreamStarted = 257;
constexpr uint32_t kEventStreamStopped = 258;
constexpr uint8_t kFx2MeasurementPipe = 0x86;
constexpr uint8_t kFx3MeasurementPipe = 0x81;
constexpr uint8_t kReadDone = 0xF6;
constexpr int kTriggerWaits = 100;
constexpr auto kTriggerWait = std::chrono::milliseconds(10);

void copyVersion(AbstractHardware& hardware, const AbstractFX& controller) {
  hardware.getDeviceInfo().firmwareVersion = controller.getFirmwareVersion();
}

uint32_t writeVersion(const Version& version, const void* input, uint32_t inputSize, void* output,
                      const uint32_t* outputSize) {
  if (!io::inputAbsent(input, inputSize) || !io::outputExactly(output, outputSize, 8)) return kIoBadArguments;
  const uint64_t packed = uint64_t{version.major()} | uint64_t{version.minor()} << 16 |
                          uint64_t{version.patch()} << 32 | uint64_t{version.build()} << 48;
  for (int i = 0; i < 8; ++i) static_cast<uint8_t*>(output)[i] = static_cast<uint8_t>(packed >> (8 * i));
  return kIoDone;
}

// The I2C codes both controllers answer; kIoUnknownCode for any other.
uint32_t i2cIo(AbstractFX& controller, uint32_t code, const void* input, uint32_t inputSize, void* output,
               const uint32_t* outputSize) {
  const auto* bytes = static_cast<const uint8_t*>(input);
  try {
    switch (code) {
      case kIoI2cWrite:
        if (input == nullptr || inputSize < 2) return kIoBadArguments;
        if (!io::outputNone(output, outputSize)) return kIoBadOutput;
        controller.i2cWrite(bytes[0], bytes + 1, inputSize - 1, true);
        return kIoDone;
      case kIoI2cRead:
        if (!io::inputExactly(input, inputSize, 1)) return kIoBadArguments;
        if (output == nullptr || outputSize == nullptr || *outputSize == 0) return kIoBadOutput;
        controller.i2cRead(bytes[0], static_cast<uint8_t*>(output), *outputSize, true);
        return kIoDone;
      case kIoI2cWriteRead:
        if (input == nullptr || inputSize < 2) return kIoBadArguments;
        if (output == nullptr || outputSize == nullptr || *outputSize == 0) return kIoBadOutput;
        controller.i2cWriteRead(bytes[0], bytes + 1, inputSize - 1, static_cast<uint8_t*>(output), *outputSize);
        return kIoDone;
      default: return kIoUnknownCode;
    }
  } catch (const std::exception&) {
    return kIoNotAvailable;
  }
}

}  // namespace

AbstractHardwareFX2::AbstractHardwareFX2(std::shared_ptr<FX2> controller)
    : AbstractHardwareUSB(controller->getDevice()), controller_(std::move(controller)) {
  copyVersion(*this, *controller_);
}

AbstractHardwareFX2::~AbstractHardwareFX2() = default;

uint32_t AbstractHardwareFX2::controllerIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                           uint32_t* outputSize) {
  if (code == kIoFx2Version)
    return writeVersion(controller_->getFirmwareVersion(), input, inputSize, output, outputSize);
  return i2cIo(*controller_, code, input, inputSize, output, outputSize);
}

uint32_t AbstractHardwareFX2::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                       uint32_t* outputSize) {
  const uint32_t result = AbstractHardwareUSB::objectIo(code, input, inputSize, output, outputSize);
  if (result != kIoUnknownCode) return result;
  return controllerIo(code, input, inputSize, output, outputSize);
}

AbstractHardwareFX3::AbstractHardwareFX3(std::shared_ptr<FX3> controller)
    : AbstractHardwareUSB(controller->getDevice()), controller_(std::move(controller)) {
  copyVersion(*this, *controller_);
}

AbstractHardwareFX3::~AbstractHardwareFX3() = default;

uint32_t AbstractHardwareFX3::controllerIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                           uint32_t* outputSize) {
  if (code == kIoFx3Version)
    return writeVersion(controller_->getFirmwareVersion(), input, inputSize, output, outputSize);
  if (code == kIoFx3RequestB1) {
    if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
    if (!io::outputNone(output, outputSize)) return kIoBadOutput;
    try {
      controller_->requestB1();
      return kIoDone;
    } catch (const std::exception&) {
      return kIoNotAvailable;
    }
  }
  return i2cIo(*controller_, code, input, inputSize, output, outputSize);
}

uint32_t AbstractHardwareFX3::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                       uint32_t* outputSize) {
  const uint32_t result = AbstractHardwareUSB::objectIo(code, input, inputSize, output, outputSize);
  if (result != kIoUnknownCode) return result;
  return controllerIo(code, input, inputSize, output, outputSize);
}

AbstractHardwareOscilloscopeFX2::AbstractHardwareOscilloscopeFX2(std::shared_ptr<FX2> controller, uint16_t channelCount)
    : AbstractHardwareUSB(controller->getDevice()),
      AbstractHardwareOscilloscopeUSB(controller->getDevice(), channelCount),
      AbstractHardwareFX2(controller),
      triggerWaitPause_([](std::chrono::milliseconds step) { std::this_thread::sleep_for(step); }) {
  streamEndpoint_ = kFx2MeasurementPipe;
  setVerifier(std::make_shared<AbstractHardwareOscilloscopeVerifyFX2>(getInfo()));
  rangeIndices_.assign(getInfo().channels.size(), 0);
}

AbstractHardwareOscilloscopeFX2::~AbstractHardwareOscilloscopeFX2() = default;

void AbstractHardwareOscilloscopeFX2::eventDataReady() {
  if (streamMeasureMode_ == kMeasureModeStream) validPreSampleCount_ = 0;
  AbstractHardwareOscilloscope::eventDataReady();
}

void AbstractHardwareOscilloscopeFX2::eventTriggered() {
  triggered_.store(true);
  AbstractHardwareOscilloscope::eventTriggered();
}

uint32_t AbstractHardwareOscilloscopeFX2::stop() {
  if (!controller_->stop()) return 0;
  if (streamMeasureMode_ == kMeasureModeStream) {
    try {
      stopDataStream();
    } catch (const std::exception&) {
      // A stream that already ended is as good as stopped.
    }
  } else if (streamMeasureMode_ == kMeasureModeBlock && controller_->isBusy()) {
    // The trigger event of a measurement still under way comes on the event loop.
    for (int wait = 0; wait < kTriggerWaits && !triggered_.load(); ++wait) triggerWaitPause_(kTriggerWait);
  }
  return 1;
}

bool AbstractHardwareOscilloscopeFX2::forceTrigger() { return controller_->forceTrigger(); }

uint32_t AbstractHardwareOscilloscopeFX2::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                                   uint32_t* outputSize) {
  const uint32_t result = AbstractHardwareOscilloscopeUSB::objectIo(code, input, inputSize, output, outputSize);
  if (result != kIoUnknownCode) return result;
  return controllerIo(code, input, inputSize, output, outputSize);
}

uint32_t AbstractHardwareOscilloscopeFX2::transferData(void** buffers, uint16_t channelCount, uint64_t start,
                                                       uint32_t length) {
  if (streamMeasureMode_ != kMeasureModeBlock)
    return AbstractHardwareOscilloscopeUSB::transferData(buffers, channelCount, start, length);
  const auto bytesPerSample = static_cast<uint8_t>(dataRawTypeSize(dataRawType_));
  const uint64_t valid = validPreSampleCount_ + recordLength_ - preSampleCount_;
  const auto count = static_cast<uint32_t>(std::min<uint64_t>(length, valid));
  const auto address = static_cast<uint32_t>(start + triggerAddress_ - preSampleCount_);
  const size_t channels = std::min<size_t>(channelCount, getInfo().channels.size());
  for (size_t ch = 0; buffers != nullptr && ch < channels; ++ch)
    if (buffers[ch] != nullptr && count > 0 &&
        !controller_->readBlock(static_cast<uint8_t>(ch), address, count, bytesPerSample, buffers[ch]))
      return 0;
  return length;
}

uint32_t AbstractHardwareOscilloscopeFX2::transferBlockByAddress(void** buffers, uint16_t channelCount, uint64_t start,
                                                                 uint32_t length) {
  const uint64_t valid = validPreSampleCount_ + recordLength_ - preSampleCount_;
  if (std::min<uint64_t>(length, valid) > 0 && buffers != nullptr) {
    // Whole 512-byte packets, one more than the samples need.
    std::vector<uint8_t> scratch(uint64_t{length} * 2 / 512 * 512 + 512);
    const auto address = static_cast<uint32_t>(start + triggerAddress_ - preSampleCount_);
    const size_t channels = std::min<size_t>(channelCount, getInfo().channels.size());
    for (size_t ch = 0; ch < channels; ++ch) {
      if (buffers[ch] == nullptr) continue;
      if (!controller_->readBlockStatusFirst(static_cast<uint8_t>(ch), address, static_cast<uint32_t>(scratch.size()),
                                             1, scratch.data())) {
        sendReadDone();
        return 0;
      }
      std::memcpy(buffers[ch], scratch.data(), size_t{length} * 2);
    }
  }
  sendReadDone();
  return length;
}

void AbstractHardwareOscilloscopeFX2::sendReadDone() {
  const uint8_t command = kReadDone;
  uint8_t reply[2] = {};
  controller_->transfer(&command, 1, reply, sizeof reply);
}

uint16_t AbstractHardwareOscilloscopeFX2::getMaxPacketSize() {
  return getUsbio()->getMaxPacketSize(kFx2MeasurementPipe);
}

bool AbstractHardwareOscilloscopeFX2::sendStart(uint8_t* block, size_t length) {
  triggered_.store(false);
  streamMeasureMode_ = length > 1 && (block[1] & 1) != 0 ? kMeasureModeStream : kMeasureModeBlock;
  return controller_->start(block, length);
}

void AbstractHardwareOscilloscopeFX2::updateValidSamples(uint64_t address) {
  triggerAddress_ = address + triggerAddressOffset_;
  const uint64_t a = triggerAddress_;
  const uint64_t p = preSampleCount_;
  const uint64_t s = startSkip_;
  const auto first = static_cast<uint32_t>(std::max(static_cast<int64_t>(a - p - s), static_cast<int64_t>(s)));
  const uint64_t after = a - first;
  if (limitByPreSampleCount_)
    validPreSampleCount_ = p == 0 ? 0 : std::min(p, after);
  else
    validPreSampleCount_ = validPreSampleLimit_ == 0 ? 0 : std::min(validPreSampleLimit_, std::min(after, p));
}

void AbstractHardwareOscilloscopeFX2::convertData(int32_t kind, const float* expected, double threshold,
                                                  uint8_t* results, bool clearUnmeasured) {
  if (results == nullptr || (kind == 1 && expected == nullptr)) throw std::invalid_argument("Levels missing");
  const size_t channels = streamChannels_.size();
  const uint32_t width = dataRawTypeSize(dataRawType_);
  std::vector<std::vector<uint8_t>> storage(channels);
  std::vector<void*> buffers(channels, nullptr);
  for (size_t ch = 0; ch < channels; ++ch)
    if (streamChannels_[ch].enabled) {
      storage[ch].resize(recordLength_ * width);
      buffers[ch] = storage[ch].data();
    }
  const uint32_t got =
      getData(buffers.data(), static_cast<uint16_t>(channels), 0, static_cast<uint32_t>(recordLength_));
  for (size_t ch = 0; ch < channels; ++ch) {
    double level = std::nan("");
    if (got >= recordLength_ && buffers[ch] != nullptr && recordLength_ > 0) {
      double sum = 0;
      if (dataRawType_ == DataRawType::UInt8) {
        for (uint8_t v : storage[ch]) sum += v;
      } else if (dataRawType_ == DataRawType::UInt16) {
        const auto* samples = reinterpret_cast<const uint16_t*>(storage[ch].data());
        for (uint64_t i = 0; i < recordLength_; ++i) sum += samples[i];
      } else {
        throw std::invalid_argument("Unknown vt!");
      }
      const auto c = static_cast<uint16_t>(ch);
      const double mean = sum / static_cast<double>(recordLength_);
      const auto zero = static_cast<double>(getDataRawValueZero(c));
      const double top = static_cast<double>(getDataRawValueMax(c)) + (isRangeMaxReachable(c) ? 0 : 1);
      const double fullScale = getInfo()
                                   .channels.at(ch)
                                   .ranges.at(static_cast<size_t>(streamChannels_[ch].coupling))
                                   .at(rangeIndices_.at(ch));
      level = top == zero ? mean - zero : (mean - zero) * fullScale / (top - zero);
    }
    if (std::isnan(level)) {
      if (clearUnmeasured) results[ch] = kLevelNotMeasured;
    } else if (kind == 1) {
      results[ch] = std::fabs(level - expected[ch]) > threshold ? kLevelBeyond : kLevelWithin;
    } else if (kind == 2) {
      if (std::fabs(level) > threshold)
        results[ch] = kLevelBeyond;
      else if (results[ch] != kLevelWithin && results[ch] != kLevelBeyond)
        results[ch] = kLevelNotMeasured;
    }
  }
}

AbstractHardwareOscilloscopeFX3::AbstractHardwareOscilloscopeFX3(std::shared_ptr<FX3> controller, uint16_t channelCount)
    : AbstractHardwareUSB(controller->getDevice()),
      AbstractHardwareOscilloscopeUSB(controller->getDevice(), channelCount),
      AbstractHardwareFX3(controller) {
  streamEndpoint_ = kFx3MeasurementPipe;
  setVerifier(std::make_shared<AbstractHardwareOscilloscopeVerifyFX3>(getInfo()));
}

AbstractHardwareOscilloscopeFX3::~AbstractHardwareOscilloscopeFX3() = default;

uint32_t AbstractHardwareOscilloscopeFX3::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                                   uint32_t* outputSize) {
  const uint32_t result = AbstractHardwareOscilloscopeUSB::objectIo(code, input, inputSize, output, outputSize);
  if (result != kIoUnknownCode) return result;
  return controllerIo(code, input, inputSize, output, outputSize);
}

uint16_t AbstractHardwareOscilloscopeFX3::getMaxPacketSize() {
  return getUsbio()->getMaxPacketSize(kFx3MeasurementPipe);
}

AbstractHardwareGeneratorFX2::AbstractHardwareGeneratorFX2(std::shared_ptr<FX2> controller)
    : AbstractHardwareUSB(controller->getDevice()),
      AbstractHardwareGeneratorUSB(controller->getDevice()),
      AbstractHardwareFX2(controller) {
  setVerifier(std::make_shared<AbstractHardwareGeneratorVerifyFX2>(getInfo()));
}

AbstractHardwareGeneratorFX2::~AbstractHardwareGeneratorFX2() = default;

void AbstractHardwareGeneratorFX2::handleUsbEvent(korvex_usb_device_event event) {
  if (event == kEventStreamStarted) return setControllable(false);
  if (event == kEventStreamStopped) return setControllable(true);
  AbstractHardwareGeneratorUSB::handleUsbEvent(event);
}

uint32_t AbstractHardwareGeneratorFX2::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                                uint32_t* outputSize) {
  return AbstractHardwareFX2::objectIo(code, input, inputSize, output, outputSize);
}

}  // namespace korvex::hw
