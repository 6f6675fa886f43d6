/*
 * Plays the device side of USB transfers from memory. Control requests are logged, then answered
 * by a scripted failure, the attached controller or the configured boot protocol, in that order.
 * Bulk reads consume the scripts queued on their endpoint; asynchronous reads wait in a pending
 * list until pump() can pair them with a script or the device goes away. Writes are recorded and
 * handed to the controller, which may script answers in turn. Nothing here locks simMutex()
 * itself.
 */
#include "sim_device.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "libkorvex-core.h"
#include "sim_ring_copy.h"

namespace korvex::usb::sim {

namespace {

constexpr uint32_t kDefaultTransferSize = 2097152;
constexpr uint8_t kReportEndpoint = 0x81;

// The first byte is cast before the shift so that a value of 0x80 or more doesn't shift into the
// sign bit of an int.
uint32_t bigEndian(const uint8_t* at) { return uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]; }

constexpr uint16_t kCpucs = 0xE600;
constexpr uint16_t kInternalMemoryEnd = 0x2FFF;

// SHA-256 of the library's first-stage loader as it lies in memory, each byte
// as its address (big-endian) and value, in address order. Kept apart from the
// loader itself so that a change to its bytes shows in the loader tests.
constexpr uint8_t kFirstStageLoaderDigest[32] = {0xf3, 0x09, 0xed, 0xf7, 0x79, 0x6d, 0xe2, 0xdd, 0xbd, 0x09, 0x4e,
                                                 0x72, 0xbf, 0x0b, 0x7d, 0xc1, 0xdd, 0xb2, 0xdb, 0x2a, 0x1e, 0x6b,
                                                 0xdc, 0xfc, 0x2b, 0x6f, 0xe8, 0xc1, 0xd2, 0xb1, 0xae, 0x16};

bool isFirstStageLoader(const std::map<uint16_t, uint8_t>& program) {
  // The map iterates in address order, so the order in which the host loaded the bytes doesn't
  // matter. Value 02 at 0x0100 contributes 01 00 02; one extra, missing or changed byte makes the
  // digest differ.
  std::vector<uint8_t> bytes;
  for (const auto& [address, value] : program)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address), value});
  uint8_t digest[32];
  korvex_core_hash_sha256(bytes.data(), bytes.size(), digest);
  return std::equal(std::begin(digest), std::end(digest), std::begin(kFirstStageLoaderDigest));
}

}  // namespace

void WrittenRecord::append(const uint8_t* data, size_t length) {
  // Besides saving work, this keeps the modulo at the end from dividing by zero while the record
  // is still empty.
  if (length == 0) return;
  // Only the last kLimit bytes can survive, so the front of a longer write is skipped at once.
  if (length > kLimit) {
    data += length - kLimit;
    length = kLimit;
  }
  // The record grows until it holds kLimit bytes and then overwrites its oldest ones. If the limit
  // were 8, with 6 bytes held, appending 5 would add 2 at the end, put 3 over positions 0 to 2 and
  // move oldest_ to 3.
  const size_t fits = std::min(length, kLimit - bytes_.size());
  bytes_.insert(bytes_.end(), data, data + fits);
  copyIntoRing(bytes_, oldest_, data + fits, length - fits);
  oldest_ = (oldest_ + length - fits) % bytes_.size();
}

void WrittenRecord::copyTo(uint8_t* out, size_t count) const {
  copyFromRing(bytes_, oldest_, out, std::min(count, bytes_.size()));
}

std::mutex& simMutex() {
  // A function-local static is built on first use, so other files can use it during their own
  // static initialization.
  static std::mutex mutex;
  return mutex;
}

std::condition_variable& simReadDone() {
  // Shared by the reads of all devices, so a waiter has to check its own slot's busy flag after
  // waking.
  static std::condition_variable done;
  return done;
}

SimDevice::SimDevice(const korvex_usb_sim_device& device) : path(device.path), config(device) {
  // The copied struct still points at the caller's path and endpoint array. The path lives on as a
  // string and the endpoints in pipes, so both pointers are cleared rather than left to dangle.
  config.path = nullptr;
  for (uint32_t i = 0; i < device.endpoint_count; ++i) {
    SimEndpoint& pipe = pipes[device.endpoints[i].address];
    pipe.config = device.endpoints[i];
    if (pipe.config.max_transfer_size == 0) pipe.config.max_transfer_size = kDefaultTransferSize;
  }
  config.endpoints = nullptr;
  // The i.MX7 answers are delivered as reports on this endpoint, so it is added when the
  // configuration leaves it out.
  if (config.protocol == KORVEX_USB_SIM_IMX7 && !pipes.count(kReportEndpoint))
    pipes[kReportEndpoint].config = {kReportEndpoint, true, 64, kDefaultTransferSize};
}

std::array<uint8_t, 18> SimDevice::descriptor() const {
  auto lo = [](uint16_t v) { return uint8_t(v); };
  auto hi = [](uint16_t v) { return uint8_t(v >> 8); };
  // Multi-byte fields go low byte first: vendor 0x1234 becomes 34 12. The class byte is worked out
  // on each call, so attaching a controller changes it from 0xFF to 0.
  return {18,
          1,
          lo(config.bcd_usb),
          hi(config.bcd_usb),
          uint8_t(controller ? 0 : 0xFF),
          0,
          0,
          config.max_packet_size0,
          lo(config.vendor_id),
          hi(config.vendor_id),
          lo(config.product_id),
          hi(config.product_id),
          lo(config.bcd_device),
          hi(config.bcd_device),
          1,
          2,
          3,
          1};
}

std::vector<EndpointInfo> SimDevice::endpoints() const {
  std::vector<EndpointInfo> infos;
  for (const auto& [address, pipe] : pipes)
    infos.push_back({address, pipe.config.max_packet_size, pipe.config.max_transfer_size});
  return infos;
}

TransferResult SimDevice::control(const ControlSetup& setup, uint8_t* data) {
  const bool in = (setup.requestType & 0x80) != 0;
  ControlRecord record{{setup.requestType, setup.request, setup.value, setup.index, setup.length}, {}};
  if (!in && setup.length > 0) record.data.assign(data, data + setup.length);
  // Logged before any check, so requests that fail or reach an unplugged device are on record too.
  controls.push_back(std::move(record));
  if (!present) return {TransferStatus::NoDevice, 0};
  if (controlFailure) {
    // The first member counts the transfers still let through. With 2, two requests pass, the
    // third stalls or comes back one byte short, and the script is then cleared.
    if (controlFailure->first == 0) {
      const bool shortTransfer = controlFailure->second;
      controlFailure.reset();
      if (shortTransfer) return completed(setup.length > 0 ? setup.length - 1u : 0);
      return {TransferStatus::Stalled, 0};
    }
    --controlFailure->first;
  }
  // An empty answer means the controller doesn't handle the request, which then falls through to
  // the protocol.
  if (controller)
    if (const auto answer = controller->control(*this, setup, data)) return *answer;
  return answerProtocol(setup, data);
}

TransferResult SimDevice::answerProtocol(const ControlSetup& setup, uint8_t* data) {
  switch (config.protocol) {
    case KORVEX_USB_SIM_FX2: return answerFx2(setup, data);
    case KORVEX_USB_SIM_FX3: return answerFx3(setup, data);
    case KORVEX_USB_SIM_DFU: return answerDfu(setup, data);
    case KORVEX_USB_SIM_IMX7: return answerImx7(setup, data);
    default: break;
  }
  if ((setup.requestType & 0x80) != 0) {
    // Zeroed first, so the bytes behind a short reply are defined. With no reply queued the
    // request succeeds with zeros; a reply longer than setup.length loses its tail.
    std::memset(data, 0, setup.length);
    if (replies.empty()) return completed(setup.length);
    const std::vector<uint8_t> reply = std::move(replies.front());
    replies.pop_front();
    const size_t n = std::min<size_t>(reply.size(), setup.length);
    std::memcpy(data, reply.data(), n);
    return completed(n);
  }
  return completed(setup.length);
}

void SimDevice::writeMemory(uint32_t address, const uint8_t* data, size_t length) {
  for (size_t i = 0; i < length; ++i) memory[address + static_cast<uint32_t>(i)] = data[i];
}

TransferResult SimDevice::answerFx2(const ControlSetup& setup, const uint8_t* data) {
  if (setup.requestType != 0x40) return completed(setup.length);
  if (setup.request == 0xA0) {
    // Bit 0 of this register holds the CPU in reset. Setting it starts a new program, loads then
    // collect in heldProgram, and clearing it runs that program, which counts as the loader only
    // if its digest matches. Loading without a preceding hold adds to the bytes of the previous
    // program and spoils the match.
    if (setup.value == kCpucs && setup.length >= 1) {
      const bool hold = (data[0] & 1) != 0;
      if (hold) heldProgram.clear();
      loaderRunning = !hold && isFirstStageLoader(heldProgram);
    } else if (setup.value <= kInternalMemoryEnd) {
      for (size_t i = 0; i < setup.length; ++i) heldProgram[static_cast<uint16_t>(setup.value + i)] = data[i];
    }
    writeMemory(setup.value, data, setup.length);
  } else if (setup.request == 0xA3) {
    // Only our first-stage loader answers it, and only while it runs.
    if (!loaderRunning) return {TransferStatus::Stalled, 0};
    writeMemory(setup.value, data, setup.length);
  }
  return completed(setup.length);
}

TransferResult SimDevice::answerFx3(const ControlSetup& setup, const uint8_t* data) {
  if (setup.requestType == 0x40 && setup.request == 0xA0) {
    // The index carries the upper half of the address: index 0x4000 with value 0x0100 gives
    // 0x40000100. A request without data is a jump to that address.
    const uint32_t address = uint32_t(setup.index) << 16 | setup.value;
    if (setup.length == 0)
      jumped = address;
    else
      writeMemory(address, data, setup.length);
  }
  return completed(setup.length);
}

TransferResult SimDevice::answerDfu(const ControlSetup& setup, uint8_t* data) {
  if (setup.requestType == 0x21 && setup.request == 1) {
    if (setup.length == 0) {
      dfuState = 7;  // dfuMANIFEST
      return completed(0);
    }
    dfuBusy = true;
    // The failure is stored now but shows only in the second status read, since the first one
    // after a block reports busy with status 0.
    if (dfuFailBlock && *dfuFailBlock == setup.value) {
      dfuStatus = dfuFailStatus;
      dfuState = 10;
    } else {
      dfuState = 5;
    }
    return completed(setup.length);
  }
  if (setup.requestType == 0xA1 && setup.request == 3 && setup.length >= 6) {
    // Each block first reads as busy (dfuDNBUSY) with the poll time-out.
    const bool busy = dfuBusy || dfuStaysBusy;
    const uint8_t state = busy ? 4 : dfuState;
    const uint8_t status = busy ? 0 : dfuStatus;
    dfuBusy = false;
    // The poll time-out takes three bytes, low byte first: 1000 is sent as E8 03 00.
    const uint8_t reply[6] = {
        status, uint8_t(dfuPollTimeout), uint8_t(dfuPollTimeout >> 8), uint8_t(dfuPollTimeout >> 16), state, 0};
    std::memcpy(data, reply, 6);
    return completed(6);
  }
  return completed(setup.length);
}

void SimDevice::pushReport(std::vector<uint8_t> report) {
  // Goes through script() so that a read already waiting on the endpoint completes at once.
  script(kReportEndpoint, {EndpointScript::Data, std::move(report), 0});
}

TransferResult SimDevice::answerImx7(const ControlSetup& setup, uint8_t* data) {
  if (setup.requestType == 0x21 && setup.request == 9 && setup.value == 0x0201 && setup.length >= 17) {
    const uint16_t command = uint16_t(data[1] << 8 | data[2]);
    const uint32_t address = bigEndian(data + 3);
    std::vector<uint8_t> security = {3, 0x12, 0x34, 0x34, 0x12};
    std::vector<uint8_t> status(65, 0);
    status[0] = 4;
    if (command == 0x0505) {
      // The order of the reports matters, as reads receive them in the order they were queued:
      // security first, then status.
      pushReport(security);
      status[1] = status[4] = 0x56;
      status[2] = status[3] = 0x78;
      pushReport(status);
    } else if (command == 0x0404) {
      writeAddress = address;
      // Only notes the target and the byte count; the data follows in 0x0202 reports, and the
      // closing reports wait until the count reaches 0.
      writeRemaining = bigEndian(data + 8);
      writtenCount = 0;
    } else if (command == 0x0B0B) {
      jumped = address;
      pushReport(security);
      if (failJump) pushReport(status);
    }
    return completed(setup.length);
  }
  if (setup.requestType == 0x21 && setup.request == 9 && setup.value == 0x0202 && setup.length >= 1) {
    // The first byte of the report isn't data, hence length - 1. A write of 1500 bytes sent in
    // 1025-byte reports stores 1024 bytes, then 476.
    const uint32_t n = std::min<uint32_t>({writeRemaining, 1024u, setup.length - 1u});
    writeMemory(writeAddress + writtenCount, data + 1, n);
    writtenCount += n;
    writeRemaining -= n;
    // Requiring n > 0 keeps an extra block after the end from queueing the closing reports again.
    if (writeRemaining == 0 && n > 0) {
      pushReport({3, 0x12, 0x34, 0x34, 0x12});
      std::vector<uint8_t> status(65, 0);
      status[0] = 4;
      std::fill(status.begin() + 1, status.begin() + 5, 0x88);
      pushReport(status);
    }
    return completed(setup.length);
  }
  if ((setup.requestType & 0x80) != 0) std::memset(data, 0, setup.length);
  return completed(setup.length);
}

TransferResult SimDevice::serve(SimEndpoint& pipe, uint8_t* buffer, size_t length) {
  // The caller makes sure that a script is queued; front() on an empty queue is undefined.
  EndpointScript& item = pipe.scripts.front();
  auto fillPattern = [&](size_t n) {
    // The offset runs on across transfers and scripts, so the bytes form one continuous sequence.
    // Successive 512-byte reads start with 0, 10 and 20, which reveals a lost or swapped block.
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>((pipe.patternOffset + i) % 251);
    pipe.patternOffset += n;
    return completed(n);
  };
  TransferResult result;
  switch (item.kind) {
    case EndpointScript::Data: {
      const size_t n = std::min(length, item.data.size());
      std::memcpy(buffer, item.data.data(), n);
      result = completed(n);
      break;
    }
    case EndpointScript::Pattern: {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(length, item.length));
      result = fillPattern(n);
      item.length -= n;
      // An unfinished pattern stays at the front for the next read: 1000 bytes read 400 at a time
      // arrive as 400, 400 and 200. The other kinds are used up by one transfer, even if the
      // buffer was too small for them.
      if (item.length > 0) return result;
      break;
    }
    case EndpointScript::Short:
      result = fillPattern(static_cast<size_t>(std::min<uint64_t>(length, item.length)));
      break;
    case EndpointScript::Stall: result = {TransferStatus::Stalled, 0}; break;
    case EndpointScript::Timeout: result = {TransferStatus::TimedOut, 0}; break;
  }
  pipe.scripts.pop_front();
  return result;
}

TransferResult SimDevice::transfer(uint8_t endpoint, uint8_t* data, size_t length) {
  if (!present) return {TransferStatus::NoDevice, 0};
  const auto found = pipes.find(endpoint);
  if (found == pipes.end()) return {TransferStatus::Failed, 0};
  SimEndpoint& pipe = found->second;
  ++pipe.transfers;
  if ((endpoint & 0x80) != 0) {
    // A synchronous read doesn't wait for a script; it reports the time-out immediately.
    if (pipe.scripts.empty()) return {TransferStatus::TimedOut, 0};
    return serve(pipe, data, length);
  }
  // On an OUT endpoint only a stall or time-out at the front is consumed; other kinds stay queued.
  if (!pipe.scripts.empty() &&
      (pipe.scripts.front().kind == EndpointScript::Stall || pipe.scripts.front().kind == EndpointScript::Timeout))
    return serve(pipe, data, length);
  // Asked before the write is recorded, so a refused write appears neither in written nor at the
  // controller.
  if (controller && controller->refusesWrite(endpoint, data, length)) return {TransferStatus::Stalled, 0};
  pipe.written.append(data, length);
  if (controller) controller->written(*this, endpoint, data, length);
  return completed(length);
}

void SimDevice::pump(SimEndpoint& pipe) {
  bool ended = false;
  while (!pipe.pending.empty() && (!present || !pipe.scripts.empty())) {
    // Copied, because pop_front() destroys the entry. Reads and scripts are paired strictly in
    // order, and once the device is gone every waiting read ends with NoDevice, even if scripts
    // remain.
    const PendingRead read = pipe.pending.front();
    pipe.pending.pop_front();
    read.slot->result = present ? serve(pipe, read.buffer, read.length) : TransferResult{TransferStatus::NoDevice, 0};
    read.slot->busy = false;
    ended = true;
  }
  if (ended) simReadDone().notify_all();
}

bool SimDevice::submit(uint8_t endpoint, AsyncSlot& slot, uint8_t* buffer, size_t length) {
  const auto found = pipes.find(endpoint);
  if (!present || found == pipes.end()) return false;
  ++found->second.transfers;
  // Set before pump(), which may finish the read right away and clear it again. The queue keeps
  // plain pointers, so slot and buffer must outlive the read.
  slot.busy = true;
  found->second.pending.push_back({&slot, buffer, length});
  pump(found->second);
  return true;
}

void SimDevice::cancel(AsyncSlot& slot) {
  for (auto& [address, pipe] : pipes) {
    const auto it = std::find_if(pipe.pending.begin(), pipe.pending.end(),
                                 [&](const PendingRead& read) { return read.slot == &slot; });
    // A read that has already finished is in no pending list, so its slot keeps the result it got.
    if (it == pipe.pending.end()) continue;
    pipe.pending.erase(it);
    slot.result = {TransferStatus::Cancelled, 0};
    slot.busy = false;
    simReadDone().notify_all();
  }
}

void SimDevice::script(uint8_t endpoint, EndpointScript item) {
  SimEndpoint& pipe = pipes[endpoint];
  pipe.scripts.push_back(std::move(item));
  pump(pipe);
}

void SimDevice::unplug() {
  // Must come before the pumping, as pump() ends waiting reads without a script only when the
  // device is no longer present.
  present = false;
  for (auto& [address, pipe] : pipes) pump(pipe);
}

}  // namespace korvex::usb::sim
