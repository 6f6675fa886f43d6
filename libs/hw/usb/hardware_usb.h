// SPDX-License-Identifier: GPL-3.0-or-later
// The hardware objects reached through a USB device: device events handled on
// the hardware's own event loop, the product id from the USB product id, the
// USB service codes, and the oscilloscope's data stream with its transfer
// and post-processing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "hardware/generator_hardware.h"
#include "hardware/oscilloscope_hardware.h"
#include "usb/usb_io.h"

namespace korvex::hw {

// A virtual base: every class on the way down names the instrument's USBIO,
// and the concrete driver's constructor is the one that counts.
class AbstractHardwareUSB : public virtual AbstractHardware {
 public:
  ~AbstractHardwareUSB() override;

  // Runs on the hardware's event loop, in arrival order.
  virtual void handleUsbEvent(korvex_usb_device_event event);
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;

  const std::shared_ptr<USBIO>& getUsbio() const { return usbio_; }

 protected:
  explicit AbstractHardwareUSB(std::shared_ptr<USBIO> usbio);

 private:
  struct Relay;

  std::shared_ptr<USBIO> usbio_;
  // Shared with the slot, so a slot still running when this object goes
  // posts nothing afterwards.
  std::shared_ptr<Relay> relay_;
  ScopedConnection eventConnection_;
};

// The library's product id of a USB product id; 0 when it has none.
uint32_t productIdOfUsbProduct(uint16_t usbProductId);

struct StreamChannel {
  bool enabled = false;
  int32_t coupling = kCouplingNone;
};

class AbstractHardwareOscilloscopeUSB : public AbstractHardwareOscilloscope, public virtual AbstractHardwareUSB {
 public:
  ~AbstractHardwareOscilloscopeUSB() override;

  // Transfer, then post-processing of what was transferred.
  uint32_t getData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length) override;
  // Resistance channels deliver floats.
  DataRawType getDataRawType(uint16_t channel) override;
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  void handleUsbEvent(korvex_usb_device_event event) override;

  // Moves samples of the next stream buffer into the buffers; the FX2 block
  // mode replaces it.
  virtual uint32_t transferData(void** buffers, uint16_t channelCount, uint64_t start, uint32_t length);
  // Shifts and clips in place, one thread-pool task per channel.
  virtual uint32_t postProcessData(void** buffers, uint16_t channelCount, uint32_t length);
  virtual uint16_t getMaxPacketSize() = 0;

  // The size of one stream buffer (one record of all enabled channels); 0
  // when nothing was started.
  uint32_t startDataStream(double sampleRate, uint64_t recordLength, double bufferedTime, uint16_t bufferCountMax);
  void stopDataStream();
  // The factor k by which the instrument runs faster and longer so that a
  // stream block spans at least two packets; 0 when none is found.
  uint32_t verifyStreamRate(double& sampleRate, uint64_t& recordLength, uint8_t resolution,
                            const OscilloscopeSettings& settings);

 protected:
  AbstractHardwareOscilloscopeUSB(std::shared_ptr<USBIO> usbio, uint16_t channelCount);

  uint8_t streamEndpoint_ = 0;
  int32_t streamMeasureMode_ = 2;  // none yet
  DataRawType dataRawType_ = static_cast<DataRawType>(0);
  std::vector<StreamChannel> streamChannels_;
  uint32_t streamFactor_ = 1;
  uint8_t postShift_ = 0;
  bool postClip_ = false;

 private:
  uint32_t postProcessChannel(void* buffer, uint16_t channel, uint32_t length);
};

class AbstractHardwareGeneratorUSB : public AbstractHardwareGenerator, public virtual AbstractHardwareUSB {
 public:
  ~AbstractHardwareGeneratorUSB() override;
  void handleUsbEvent(korvex_usb_device_event event) override;

 protected:
  explicit AbstractHardwareGeneratorUSB(std::shared_ptr<USBIO> usbio);
};

// The number of stream buffers: bufferedTime of data, within a fifth of the
// physical memory, at least 4, at most bufferCountMax (which wins).
uint64_t streamBufferCount(double sampleRate, uint64_t recordLength, double bufferedTime, uint64_t bufferSize,
                           uint16_t bufferCountMax, uint64_t physicalMemory);

}  // namespace korvex::hw
