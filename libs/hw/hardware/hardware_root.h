// SPDX-License-Identifier: GPL-3.0-or-later
// The root of every object that stands for one instrument function: its
// identity, its setting verifier, the signal on which it reports events,
// battery state, a private event loop and the general service entry.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "api/event_loop.h"
#include "api/version.h"
#include "devicemodel/event.h"
#include "devicemodel/hardware_exceptions.h"
#include "devicemodel/removable.h"
#include "devicemodel/signal.h"
#include "hardware/verifiers/hardware_verify.h"

namespace korvex::hw {

// Results of objectIo.
enum ObjectIoResult : uint32_t {
  kIoDone = 0,
  kIoNotAvailable = 1,
  kIoUnknownCode = 2,
  kIoInvalidRequest = 3,
  kIoBadArguments = 4,
  kIoBadOutput = 5,
};

// Identity of an instrument, filled while it is opened and read afterwards
// without a lock.
struct DeviceInfo {
  DeviceInfo() = default;
  DeviceInfo(uint32_t serialNumber, uint32_t productId, uint32_t identificationWord, std::string name,
             std::string nameShort, std::string nameSuffix);

  uint32_t serialNumber = 0;
  std::string name;
  std::string nameShort;
  std::string nameSuffix;
  uint32_t calibrationDate = 0;  // year << 16 | month << 8 | day
  uint32_t productId = 0;
  uint32_t identificationWord = 0;
  Version firmwareVersion;
  std::vector<Version> partVersions;
  std::array<uint32_t, 2> firmwareBuild{};  // number, build
  std::array<uint16_t, 2> pcbVersion{};     // major, minor
  uint8_t flagA = 0;
  uint8_t flagB = 0;
};

// Written by drivers and network threads, read by the exported queries on
// other threads, so each member is an atomic.
struct BatteryState {
  std::atomic<bool> hasBattery{false};
  std::atomic<int8_t> charge{-1};  // percent, negative unknown
  std::atomic<int32_t> timeToEmpty{-1};
  std::atomic<int32_t> timeToFull{-1};
  std::atomic<bool> charging{false};
  std::atomic<bool> broken{false};
  std::atomic<bool> chargerConnected{false};
};

class AbstractHardware : public Object {
 public:
  using ENoCalibration = korvex::hw::ENoCalibration;
  using EventSignal = Signal<void(Event, uint32_t)>;

  ~AbstractHardware() override;

  DeviceInfo& getDeviceInfo() { return deviceInfo_; }
  const DeviceInfo& getDeviceInfo() const { return deviceInfo_; }

  // The caller keeps the returned verifier alive for the length of its call,
  // even when the hardware replaces it meanwhile.
  std::shared_ptr<AbstractHardwareVerify> getVerifier() const;
  void setVerifier(std::shared_ptr<AbstractHardwareVerify> verifier);

  EventSignal& eventSignal() { return eventSignal_; }
  EventLoop& eventLoop() { return eventLoop_; }
  BatteryState& battery() { return battery_; }
  const BatteryState& battery() const { return battery_; }

  // Service requests: each class answers its own codes and passes the others
  // up; kIoUnknownCode from here means no class knows the code.
  virtual uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize);

 protected:
  AbstractHardware() = default;

  // Nothing when the signal is blocked; slots run on the calling thread.
  void emitEvent(Event event, uint32_t value) { eventSignal_.emit(event, value); }

 private:
  // Constructed stopped; the concrete class starts it as the last step of its
  // constructor and stops it first thing in its destructor.
  EventLoop eventLoop_;
  DeviceInfo deviceInfo_;
  mutable std::mutex verifierLock_;
  std::shared_ptr<AbstractHardwareVerify> verifier_;
  EventSignal eventSignal_;
  BatteryState battery_;
};

}  // namespace korvex::hw
