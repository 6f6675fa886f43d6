// SPDX-License-Identifier: GPL-3.0-or-later
// A device object as the application's handle sees it: it keeps its
// instrument's hardware alive, turns the hardware's removal into its own,
// forwards the hardware's events to the application's callback and answers
// identity queries from the hardware's identity record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "devicemodel/event_object.h"
#include "hardware/hardware_root.h"

namespace korvex::hw {

class AbstractDevice : public EventObject {
 public:
  // Shared between the device and its slots.
  struct EventGate;

  explicit AbstractDevice(std::shared_ptr<AbstractHardware> hardware);
  ~AbstractDevice() override;

  // Runs on the thread that raised the event. Overrides call this last.
  virtual void handleHardwareEvent(Event event, uint32_t value);
  virtual uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

  const std::shared_ptr<AbstractHardware>& getHardware() const { return hardware_; }

  uint32_t getSerialNumber() const { return deviceInfo_->serialNumber; }
  uint32_t getProductId() const { return deviceInfo_->productId; }
  uint32_t getCalibrationDate() const { return deviceInfo_->calibrationDate; }
  const std::string& getName() const { return deviceInfo_->name; }
  const std::string& getNameShort() const { return deviceInfo_->nameShort; }
  // Appended to the name and the short name; the shortest name goes without it.
  const std::string& getNameSuffix() const { return deviceInfo_->nameSuffix; }

 protected:
  // Afterwards no hardware event or removal reaches this object, and none is
  // still running on another thread. Derived classes call it first in their
  // destructors, before their own members go.
  void disconnectHardwareEvents();

 private:
  std::shared_ptr<AbstractHardware> hardware_;
  std::shared_ptr<EventGate> eventGate_;
  ScopedConnection removedConnection_;
  ScopedConnection eventConnection_;
  const DeviceInfo* deviceInfo_;
};

class AbstractChannel {
 public:
  explicit AbstractChannel(uint16_t index) : index_(index) {}
  AbstractChannel(const AbstractChannel&) = delete;
  AbstractChannel& operator=(const AbstractChannel&) = delete;
  virtual ~AbstractChannel() = default;

  virtual uint16_t getIndex() const { return index_; }

 private:
  uint16_t index_;
};

}  // namespace korvex::hw
