// SPDX-License-Identifier: GPL-3.0-or-later
// A scripted device on the simulated bus. All simulator state is guarded by
// one mutex; the device layer calls in with its own device mutex held, and
// the simulator never calls back out while holding it.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backend.h"
#include "sim_controller.h"
#include "usb_sim.h"

namespace korvex::usb::sim {

// A transfer that moved that many bytes.
inline TransferResult completed(size_t transferred) { return {TransferStatus::Completed, transferred}; }

std::mutex& simMutex();
// Signalled whenever an asynchronous read ends.
std::condition_variable& simReadDone();

struct AsyncSlot {
  bool busy = false;
  TransferResult result;
};

struct EndpointScript {
  enum Kind { Data, Pattern, Short, Stall, Timeout };
  Kind kind;
  std::vector<uint8_t> data;
  uint64_t length = 0;
};

struct PendingRead {
  AsyncSlot* slot;
  uint8_t* buffer;
  size_t length;
};

// The latest bytes written to an OUT endpoint, at most kLimit of them, so
// that long uploads do not pile up.
class WrittenRecord {
 public:
  static constexpr size_t kLimit = size_t{1} << 20;

  void append(const uint8_t* data, size_t length);
  size_t size() const { return bytes_.size(); }
  // The oldest count bytes held, oldest first.
  void copyTo(uint8_t* out, size_t count) const;

 private:
  std::vector<uint8_t> bytes_;  // grows to kLimit, then wraps at oldest_
  size_t oldest_ = 0;
};

struct SimEndpoint {
  korvex_usb_sim_endpoint config{};
  std::deque<EndpointScript> scripts;
  uint64_t patternOffset = 0;
  uint64_t transfers = 0;
  WrittenRecord written;
  std::deque<PendingRead> pending;
};

struct ControlRecord {
  korvex_usb_sim_control setup;
  std::vector<uint8_t> data;
};

class SimDevice {
 public:
  explicit SimDevice(const korvex_usb_sim_device& config);

  // All members below need simMutex() held.
  std::array<uint8_t, 18> descriptor() const;
  std::vector<EndpointInfo> endpoints() const;
  TransferResult control(const ControlSetup& setup, uint8_t* data);
  TransferResult transfer(uint8_t endpoint, uint8_t* data, size_t length);
  bool submit(uint8_t endpoint, AsyncSlot& slot, uint8_t* buffer, size_t length);
  void cancel(AsyncSlot& slot);
  void script(uint8_t endpoint, EndpointScript item);
  void unplug();

  std::string path;
  korvex_usb_sim_device config;
  bool present = true;
  std::map<uint8_t, SimEndpoint> pipes;
  std::vector<ControlRecord> controls;
  std::optional<std::pair<uint64_t, bool>> controlFailure;  // transfers to skip, short rather than stalled
  std::deque<std::vector<uint8_t>> replies;
  std::map<uint32_t, uint8_t> memory;
  std::optional<uint32_t> jumped;
  // The firmware behind the endpoints, when the test gave the device one.
  std::shared_ptr<SimController> controller;
  // FX2: the internal memory written while the CPU was last held, and whether
  // what then ran is our first-stage loader.
  std::map<uint16_t, uint8_t> heldProgram;
  bool loaderRunning = false;
  // DFU
  uint8_t dfuState = 2;  // dfuIDLE
  uint8_t dfuStatus = 0;
  bool dfuBusy = false;
  std::optional<uint32_t> dfuFailBlock;
  uint8_t dfuFailStatus = 0;
  uint32_t dfuPollTimeout = 0;
  bool dfuStaysBusy = false;
  // i.MX7
  uint32_t writeAddress = 0;
  uint32_t writeRemaining = 0;
  uint32_t writtenCount = 0;
  bool failJump = false;

 private:
  TransferResult answerProtocol(const ControlSetup& setup, uint8_t* data);
  TransferResult answerFx2(const ControlSetup& setup, const uint8_t* data);
  TransferResult answerFx3(const ControlSetup& setup, const uint8_t* data);
  TransferResult answerDfu(const ControlSetup& setup, uint8_t* data);
  TransferResult answerImx7(const ControlSetup& setup, uint8_t* data);
  TransferResult serve(SimEndpoint& pipe, uint8_t* buffer, size_t length);
  void pump(SimEndpoint& pipe);
  void writeMemory(uint32_t address, const uint8_t* data, size_t length);
  void pushReport(std::vector<uint8_t> report);
};

}  // namespace korvex::usb::sim
