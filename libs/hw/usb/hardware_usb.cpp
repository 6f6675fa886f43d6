#include "usb/hardware_usb.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "devicemodel/hw_routines.h"
#include "devicemodel/raw_samples.h"
#include "hardware/object_io.h"
#include "hardware/verifiers/oscilloscope_verify.h"
#include "libkorvex-core.h"
#include "libkorvex-m.h"
#include "libkorvex-tp.h"
#include "usb/usb_device_model.h"

namespace korvex::hw {

namespace {

constexpr uint32_t kEventDataReady = 4;
constexpr uint32_t kEventDataOverflow = 5;
constexpr uint32_t kEventTriggered = 6;
constexpr uint32_t kEventBurstCompleted = 7;
constexpr int32_t kCouplingResistance = 4;

// Splits a whole buffer of 2 to 6 channels of 8- or 16-bit samples in one pass.
int32_t splitChannels(const void* source, uint64_t total, uint32_t width, void* const* out, uint64_t channels) {
  const auto n = static_cast<int32_t>(total);
  auto b = [&](uint64_t i) { return static_cast<uint8_t*>(out[i]); };
  auto w = [&](uint64_t i) { return static_cast<uint16_t*>(out[i]); };
  const auto* s8 = static_cast<const uint8_t*>(source);
  const auto* s16 = static_cast<const uint16_t*>(source);
  switch (channels * 10 + width) {
    case 21: return korvex_m_deinterleave2_u8(s8, n, b(0), b(1));
    case 31: return korvex_m_deinterleave3_u8(s8, n, b(0), b(1), b(2));
    case 41: return korvex_m_deinterleave4_u8(s8, n, b(0), b(1), b(2), b(3));
    case 51: return korvex_m_deinterleave5_u8(s8, n, b(0), b(1), b(2), b(3), b(4));
    case 61: return korvex_m_deinterleave6_u8(s8, n, b(0), b(1), b(2), b(3), b(4), b(5));
    case 22: return korvex_m_deinterleave2_u16(s16, n, w(0), w(1));
    case 32: return korvex_m_deinterleave3_u16(s16, n, w(0), w(1), w(2));
    case 42: return korvex_m_deinterleave4_u16(s16, n, w(0), w(1), w(2), w(3));
    case 52: return korvex_m_deinterleave5_u16(s16, n, w(0), w(1), w(2), w(3), w(4));
    case 62: return korvex_m_deinterleave6_u16(s16, n, w(0), w(1), w(2), w(3), w(4), w(5));
    default: return -1;
  }
}

// One post-processing task: the bound call and its result.
struct PostTask {
  std::function<uint32_t()> body;
  uint32_t result = 0;
  korvex_tp_task handle = nullptr;

  static void run(void* self) {
    auto* task = static_cast<PostTask*>(self);
    try {
      task->result = task->body();
    } catch (...) {
      task->result = 0;
    }
  }
};

}  // namespace

uint32_t productIdOfUsbProduct(uint16_t usbProductId) {
  for (const UsbModelListRow& row : usbModelList())
    if (row.usbProductId == usbProductId) return row.model->productId;
  return 0;
}

struct AbstractHardwareUSB::Relay {
  std::mutex mutex;
  AbstractHardwareUSB* hardware;
  // Taken at construction: the USB thread must not reach the loop through the
  // hardware, whose destructors rewrite its virtual table pointers meanwhile.
  EventLoop* loop;
};

AbstractHardwareUSB::AbstractHardwareUSB(std::shared_ptr<USBIO> usbio)
    : usbio_(std::move(usbio)), relay_(std::make_shared<Relay>()) {
  relay_->hardware = this;
  relay_->loop = &eventLoop();
  // Events arrive on the USB library's thread; they are handled on this
  // hardware's own loop, which runs only once the driver is complete.
  eventConnection_ = usbio_->eventSignal().connect([relay = relay_](korvex_usb_device_event event) {
    std::lock_guard lock(relay->mutex);
    if (AbstractHardwareUSB* hardware = relay->hardware)
      relay->loop->post([hardware, event] { hardware->handleUsbEvent(event); });
  });
  if (const uint32_t productId = productIdOfUsbProduct(usbio_->getDescriptor().product_id); productId != 0)
    getDeviceInfo().productId = productId;
}

AbstractHardwareUSB::~AbstractHardwareUSB() {
  eventConnection_.disconnect();
  std::lock_guard lock(relay_->mutex);
  relay_->hardware = nullptr;
}

void AbstractHardwareUSB::handleUsbEvent(korvex_usb_device_event event) {
  if (event == KORVEX_USB_DEVICE_EVENT_REMOVED) setRemoved();
}

uint32_t AbstractHardwareUSB::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                       uint32_t* outputSize) {
  const korvex_usb_device_descriptor& descriptor = usbio_->getDescriptor();
  uint16_t value = 0;
  // The release codes take any output of two bytes or more, the id codes exactly two.
  bool exact = true;
  switch (code) {
    case 22:
      value = descriptor.bcd_device;
      exact = false;
      break;
    case 23:
      value = descriptor.bcd_usb;
      exact = false;
      break;
    case 0x40001: value = descriptor.vendor_id; break;
    case 0x40002: value = descriptor.product_id; break;
    default: return AbstractHardware::objectIo(code, input, inputSize, output, outputSize);
  }
  if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
  const bool outputFits =
      exact ? io::outputExactly(output, outputSize, 2) : output != nullptr && io::outputAtLeast(output, outputSize, 2);
  if (!outputFits) return kIoBadArguments;
  if (value == 0) return kIoNotAvailable;
  io::write(output, outputSize, value);
  return kIoDone;
}

AbstractHardwareOscilloscopeUSB::AbstractHardwareOscilloscopeUSB(std::shared_ptr<USBIO> usbio, uint16_t channelCount)
    : AbstractHardwareUSB(std::move(usbio)), AbstractHardwareOscilloscope(channelCount), streamChannels_(channelCount) {
  info().streamBufferBytes = getUsbio()->getDataStreamMemorySizeMax();
  info().streamDataRateMax = getUsbio()->getDataStreamRateMax();
}

AbstractHardwareOscilloscopeUSB::~AbstractHardwareOscilloscopeUSB() = default;

uint32_t AbstractHardwareOscilloscopeUSB::getData(void** buffers, uint16_t channelCount, uint64_t start,
                                                  uint32_t length) {
  const uint32_t moved = transferData(buffers, channelCount, start, length);
  return postProcessData(buffers, channelCount, moved);
}

DataRawType AbstractHardwareOscilloscopeUSB::getDataRawType(uint16_t channel) {
  if (channel < streamChannels_.size() && streamChannels_[channel].coupling == kCouplingResistance)
    return DataRawType::Float32;
  return dataRawType_;
}

uint32_t AbstractHardwareOscilloscopeUSB::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                                   uint32_t* outputSize) {
  const uint32_t result = AbstractHardwareOscilloscope::objectIo(code, input, inputSize, output, outputSize);
  if (result != kIoUnknownCode) return result;
  return AbstractHardwareUSB::objectIo(code, input, inputSize, output, outputSize);
}

void AbstractHardwareOscilloscopeUSB::handleUsbEvent(korvex_usb_device_event event) {
  switch (event) {
    case kEventDataReady: return eventDataReady();
    case kEventDataOverflow: return eventDataOverflow();
    case kEventTriggered: return eventTriggered();
    default: return AbstractHardwareUSB::handleUsbEvent(event);
  }
}

uint32_t AbstractHardwareOscilloscopeUSB::transferData(void** buffers, uint16_t channelCount, uint64_t start,
                                                       uint32_t length) {
  if (streamMeasureMode_ != kMeasureModeStream) return 0;
  const auto enabled = static_cast<uint64_t>(
      std::count_if(streamChannels_.begin(), streamChannels_.end(), [](const StreamChannel& c) { return c.enabled; }));
  if (enabled == 0) return length;
  const StreamBufferLock lock(*getUsbio());
  const uint32_t width = dataRawTypeSize(dataRawType_);
  if (lock.data() == nullptr || lock.size() == 0 || width == 0 || streamFactor_ == 0) return 0;
  const uint64_t frames = lock.size() / (enabled * streamFactor_ * width);

  bool buffersMatch = buffers != nullptr && channelCount >= streamChannels_.size();
  std::vector<void*> outputs;
  for (uint16_t ch = 0; buffersMatch && ch < channelCount; ++ch) {
    const bool wanted = ch < streamChannels_.size() && streamChannels_[ch].enabled;
    buffersMatch = wanted == (buffers[ch] != nullptr);
    if (wanted) outputs.push_back(buffers[ch]);
  }
  if (streamFactor_ == 1 && enabled >= 2 && enabled <= 6 && (width == 1 || width == 2) && start == 0 &&
      length >= frames && buffersMatch && frames * enabled <= uint64_t{std::numeric_limits<int32_t>::max()})
    return splitChannels(lock.data(), frames * enabled, width, outputs.data(), enabled) == 0
               ? static_cast<uint32_t>(frames)
               : 0;

  const uint64_t stride = enabled * streamFactor_;
  const uint64_t count = start >= frames ? 0 : std::min<uint64_t>(length, frames - start);
  uint64_t position = start * stride;
  for (uint16_t ch = 0; ch < channelCount && ch < streamChannels_.size(); ++ch) {
    if (!streamChannels_[ch].enabled) continue;
    if (buffers != nullptr && buffers[ch] != nullptr && count > 0 &&
        korvex_m_deinterleave(lock.data(), position, stride, count, width, buffers[ch]) != 0)
      return 0;
    ++position;
  }
  return static_cast<uint32_t>(count);
}

uint32_t AbstractHardwareOscilloscopeUSB::postProcessChannel(void* buffer, uint16_t channel, uint32_t length) {
  const int64_t low = getDataRawValueMin(channel);
  const int64_t high = getDataRawValueMax(channel);
  const auto lo = static_cast<uint32_t>(low);
  const auto hi = static_cast<uint32_t>(high);
  if (dataRawType_ == DataRawType::UInt8) {
    auto* b = static_cast<uint8_t*>(buffer);
    if (postClip_ && postShift_ != 0) return korvex_m_shr_clip_u8(b, b, length, postShift_, lo, hi) == 0 ? length : 0;
    if (postClip_) korvex_m_clip_u8(b, b, length, lo, hi);
    if (!postClip_ && postShift_ != 0) return korvex_m_shr_u8(b, b, length, postShift_) == 0 ? length : 0;
    return length;
  }
  if (dataRawType_ == DataRawType::UInt16) {
    auto* b = static_cast<uint16_t*>(buffer);
    if (postClip_ && postShift_ != 0) return korvex_m_shr_clip_u16(b, b, length, postShift_, lo, hi) == 0 ? length : 0;
    if (postClip_) korvex_m_clip_u16(b, b, length, lo, hi);
    if (!postClip_ && postShift_ != 0) return korvex_m_shr_u16(b, b, length, postShift_) == 0 ? length : 0;
    return length;
  }
  if (postShift_ != 0 && !shiftRightRaw(buffer, dataRawType_, length, postShift_)) return 0;
  if (postClip_ && !clampRawSamples(buffer, dataRawType_, length, low, high)) return 0;
  return length;
}

uint32_t AbstractHardwareOscilloscopeUSB::postProcessData(void** buffers, uint16_t channelCount, uint32_t length) {
  if (channelCount == 0 || length == 0 || buffers == nullptr) return length;
  std::vector<std::unique_ptr<PostTask>> tasks;
  for (uint16_t ch = 0; ch < channelCount; ++ch) {
    if (buffers[ch] == nullptr) continue;
    auto task = std::make_unique<PostTask>();
    task->body = [this, buffer = buffers[ch], ch, length] { return postProcessChannel(buffer, ch, length); };
    tasks.push_back(std::move(task));
  }
  std::vector<korvex_tp_task> handles;
  for (const auto& task : tasks) {
    task->handle = korvex_tp_new_task(&PostTask::run, task.get());
    // Without a pool the task runs here.
    if (task->handle == nullptr) PostTask::run(task.get());
    handles.push_back(task->handle);
  }
  korvex_tp_wait(handles.data(), handles.size());
  uint32_t result = length;
  for (const auto& task : tasks) {
    korvex_tp_task_delete(task->handle);
    result = std::min(result, task->result);
  }
  return result;
}

uint64_t streamBufferCount(double sampleRate, uint64_t recordLength, double bufferedTime, uint64_t bufferSize,
                           uint16_t bufferCountMax, uint64_t physicalMemory) {
  // A fifth of the memory whatever its size; no limit when it is unknown.
  const uint64_t budget = physicalMemory > 0 ? physicalMemory / 5 : std::numeric_limits<uint64_t>::max();
  const double wanted = recordLength > 0 ? bufferedTime * sampleRate / static_cast<double>(recordLength) : 0;
  uint64_t count = wanted >= 1.8446744073709552e19 ? std::numeric_limits<uint64_t>::max()
                   : wanted > 0                    ? static_cast<uint64_t>(wanted)
                                                   : 0;
  count = std::min(count, bufferSize > 0 ? budget / bufferSize : count);
  count = std::max<uint64_t>(count, 4);
  return std::min<uint64_t>(count, bufferCountMax);
}

uint32_t AbstractHardwareOscilloscopeUSB::startDataStream(double sampleRate, uint64_t recordLength, double bufferedTime,
                                                          uint16_t bufferCountMax) {
  const auto enabled = static_cast<uint64_t>(
      std::count_if(streamChannels_.begin(), streamChannels_.end(), [](const StreamChannel& c) { return c.enabled; }));
  if (enabled == 0) return 0;
  const uint64_t size = enabled * recordLength * dataRawTypeSize(dataRawType_);
  if (size == 0 || size > std::numeric_limits<uint32_t>::max()) return 0;
  const uint64_t count = streamBufferCount(sampleRate, recordLength, bufferedTime, size, bufferCountMax,
                                           korvex_core_memory_get_physical_size());
  getUsbio()->dataStreamStart(streamEndpoint_, size, count);
  return static_cast<uint32_t>(size);
}

void AbstractHardwareOscilloscopeUSB::stopDataStream() { getUsbio()->dataStreamStop(); }

uint32_t AbstractHardwareOscilloscopeUSB::verifyStreamRate(double& sampleRate, uint64_t& recordLength,
                                                           uint8_t resolution, const OscilloscopeSettings& settings) {
  const uint64_t limit = 2 * uint64_t{getMaxPacketSize()};
  ChannelEnables enables;
  for (const OscilloscopeChannelSettings& channel : settings.channels) enables.push_back(channel.enabled);
  const uint64_t channels = std::max<uint64_t>(countEnabledChannels(enables), 1);
  const uint64_t block = recordLength * channels * ((resolution + 7u) / 8u);
  if (block >= limit) return 1;
  const auto verifier = std::dynamic_pointer_cast<AbstractHardwareOscilloscopeVerify>(getVerifier());
  if (!verifier || block == 0 || recordLength == 0) return 0;
  const double rate = sampleRate / static_cast<double>(recordLength);
  const uint64_t first = limit / block + 1;
  for (uint64_t k = first; k < first + 1000; ++k) {
    const double t =
        verifier->verifySampleRate(static_cast<double>(k) * sampleRate, kMeasureModeStream, resolution, enables);
    const uint64_t u = verifier->verifyRecordLength(static_cast<uint64_t>(std::llround(t / rate)), kMeasureModeStream,
                                                    resolution, enables);
    if (std::fabs(t / static_cast<double>(k) - sampleRate) <= 1e-12 &&
        std::fabs(static_cast<double>(u) / static_cast<double>(k) - static_cast<double>(recordLength)) <= 1e-12) {
      sampleRate = t;
      recordLength = u;
      return static_cast<uint32_t>(k);
    }
  }
  return 0;
}

AbstractHardwareGeneratorUSB::AbstractHardwareGeneratorUSB(std::shared_ptr<USBIO> usbio)
    : AbstractHardwareUSB(std::move(usbio)) {}

AbstractHardwareGeneratorUSB::~AbstractHardwareGeneratorUSB() = default;

void AbstractHardwareGeneratorUSB::handleUsbEvent(korvex_usb_device_event event) {
  if (event == kEventBurstCompleted) return eventBurstCompleted();
  AbstractHardwareUSB::handleUsbEvent(event);
}

}  // namespace korvex::hw
