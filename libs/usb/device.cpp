/*
 * Carries control, bulk and interrupt transfers for an open USB device over one Connection, and
 * turns the bytes read from an event pipe into client events. Transfers meet at mutex_, held for
 * one synchronous transfer at a time; the event reader thread takes it to submit a read but waits
 * for the result without it. Pipe events and the removal notice share one queue per device, which
 * hands them to the client's callback. Enabling the event pipe starts the reader; disabling it or
 * destroying the device joins it.
 */
#include "device.h"

#include <algorithm>
#include <vector>

#include "little_endian.h"
#include "status.h"
#include "stream_buffer_ring.h"

namespace korvex::usb {

namespace {

constexpr unsigned kPipeTimeoutMs = 1000;
constexpr unsigned kControlTimeoutMs = 5000;
constexpr uint32_t kControlLengthMax = 4096;
constexpr size_t kEventPipeReadSize = 1024;

std::atomic<uint64_t> g_deviceCounter{0};

uint16_t word(const std::array<uint8_t, 18>& bytes, size_t offset) { return readLe16(bytes.data() + offset); }

int32_t statusOf(TransferStatus status) {
  switch (status) {
    case TransferStatus::TimedOut: return kTimedOut;
    case TransferStatus::NoDevice: return kDeviceRemoved;
    default: return kUnknownError;
  }
}

}  // namespace

AbstractDevice::AbstractDevice(DeviceEventCallable callback)
    : queue_(std::make_shared<EventQueue<korvex_usb_device_event>>(std::move(callback))) {
  std::string name = "usb-device";
  name += std::to_string(g_deviceCounter++);
  queue_->start(name);
}

AbstractDevice::~AbstractDevice() { queue_->stop(); }

void AbstractDevice::setRemoved() {
  // Set before the post, so a client that reacts to the event already finds removed() true.
  removed_ = true;
  post(KORVEX_USB_DEVICE_EVENT_REMOVED);
}

int32_t AbstractDevice::getKernelDriverVersion(uint64_t&) { return kNotSupported; }

std::shared_ptr<DeviceUsb> DeviceUsb::create(std::unique_ptr<Connection> connection, DeviceEventCallable callback) {
  return std::make_shared<DeviceUsb>(std::move(connection), std::move(callback));
}

DeviceUsb::DeviceUsb(std::unique_ptr<Connection> connection, DeviceEventCallable callback)
    : AbstractDevice(std::move(callback)), connection_(std::move(connection)) {
  descriptor_ = connection_->deviceDescriptor();
  for (const EndpointInfo& endpoint : connection_->endpoints()) pipes_[endpoint.address] = endpoint;
  eventPipeSupported = true;
  dataStreamMemoryLimit = 268435456;
  const uint16_t bcdUsb = word(descriptor_, 2);
  // The first threshold met wins: 0x0210 gives 40000000, 0x0110 gives 1000000 and 0x0100 gives 0.
  dataStreamRateLimit = bcdUsb >= 0x0300 ? 400000000 : bcdUsb >= 0x0200 ? 40000000 : bcdUsb >= 0x0110 ? 1000000 : 0;
}

DeviceUsb::~DeviceUsb() {
  if (dataStreamActive) dataStreamStop();
  // The event reader uses connection_ and this object, so it must be joined before any member
  // goes; destroying a std::thread that is still joinable would end the process.
  if (eventPipeActive) eventPipeDisable();
}

void DeviceUsb::getDeviceDescriptor(korvex_usb_device_descriptor& d) const {
  d.bcd_usb = word(descriptor_, 2);
  d.device_class = descriptor_[4];
  d.device_sub_class = descriptor_[5];
  d.device_protocol = descriptor_[6];
  d.max_packet_size0 = descriptor_[7];
  d.vendor_id = word(descriptor_, 8);
  d.product_id = word(descriptor_, 10);
  d.bcd_device = word(descriptor_, 12);
  d.manufacturer_index = descriptor_[14];
  d.product_index = descriptor_[15];
  d.serial_number_index = descriptor_[16];
  d.num_configurations = descriptor_[17];
}

const EndpointInfo* DeviceUsb::pipe(uint8_t endpoint) const {
  const auto found = pipes_.find(endpoint);
  return found == pipes_.end() ? nullptr : &found->second;
}

int32_t DeviceUsb::getMaxPacketSize(uint8_t endpoint, uint16_t& size) const {
  const EndpointInfo* info = pipe(endpoint);
  if (info == nullptr) return kEndpointNotSupported;
  size = info->maxPacketSize;
  return kSuccess;
}

int32_t DeviceUsb::controlTransfer(uint8_t direction, uint8_t type, uint8_t recipient, uint8_t request, uint16_t value,
                                   uint16_t index, void* data, uint32_t length) {
  // The limit also keeps the length within the 16 bits it is cast to below.
  if (length > kControlLengthMax) return kInvalidParameters;
  const bool in = direction != 0;
  // Direction is bit 7, type bits 5 and 6, recipient the low bits: 1, 2 and 0 give 0xC0.
  const ControlSetup setup{static_cast<uint8_t>(direction << 7 | type << 5 | recipient), request, value, index,
                           static_cast<uint16_t>(length)};
  // The caller's data is never written to on the way out.
  std::vector<uint8_t> outgoing;
  if (!in && length > 0) outgoing.assign(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + length);
  uint8_t* buffer = in ? static_cast<uint8_t*>(data) : outgoing.data();
  TransferResult result;
  {
    std::lock_guard lock(mutex_);
    result = connection_->control(setup, buffer, kControlTimeoutMs);
  }
  if (result.status == TransferStatus::NoDevice) return kDeviceRemoved;
  if (result.status != TransferStatus::Completed) return kUnknownError;
  return result.transferred == length ? kSuccess : kNotAllDataTransferred;
}

int32_t DeviceUsb::pipeTransfer(uint8_t endpoint, uint8_t* data, uint64_t length) {
  const EndpointInfo* info = pipe(endpoint);
  if (info == nullptr) return kEndpointNotSupported;
  // At least 1, since a maxTransferSize of 0 would give empty pieces and a loop that never ends.
  // With a limit of 4, a length of 10 goes out as 4, 4 and 2.
  const uint64_t pieceMax = std::max<uint32_t>(info->maxTransferSize, 1);
  for (uint64_t done = 0; done < length;) {
    const uint64_t piece = std::min(pieceMax, length - done);
    TransferResult result;
    {
      // Locked per piece, so other calls can get in between the pieces of a long transfer.
      std::lock_guard lock(mutex_);
      result = connection_->transfer(endpoint, data + done, piece, kPipeTimeoutMs);
    }
    if (result.status != TransferStatus::Completed) return statusOf(result.status);
    if (result.transferred < piece) return kNotAllDataTransferred;
    done += piece;
  }
  return kSuccess;
}

int32_t DeviceUsb::bulkRead(uint8_t endpoint, void* buffer, uint64_t length) {
  return pipeTransfer(endpoint, static_cast<uint8_t*>(buffer), length);
}

int32_t DeviceUsb::bulkWrite(uint8_t endpoint, const void* data, uint64_t length) {
  // The stack does not write to an OUT buffer; the cast only meets its signature.
  return pipeTransfer(endpoint, static_cast<uint8_t*>(const_cast<void*>(data)), length);
}

// An earlier reader must have been joined before this runs, because assigning to a joinable
// std::thread terminates the process.
int32_t DeviceUsb::eventPipeEnable(uint8_t endpoint) {
  if (pipe(endpoint) == nullptr) return kEndpointNotSupported;
  {
    std::lock_guard lock(mutex_);
    eventRead_ = connection_->asyncRead(endpoint);
    eventStop_ = false;
  }
  eventReader_ = std::thread([this, endpoint] { readEventPipe(endpoint); });
  eventPipeActive = true;
  return kSuccess;
}

void DeviceUsb::readEventPipe(uint8_t endpoint) {
  setThreadName("usb-eventpipe");
  uint8_t buffer[kEventPipeReadSize];
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      // Checked under the same lock as the submit, so a disable is either seen here or finds a
      // submitted read to cancel.
      if (eventStop_) return;
      if (!eventRead_->submit(buffer, sizeof buffer)) {
        if (connection_->resetPipe(endpoint)) continue;
        return;
      }
    }
    const TransferResult result = eventRead_->wait();
    // A cancel by disable, a removed device or a stalled pipe ends the reader quietly.
    if (result.status != TransferStatus::Completed) return;
    // Each byte is an event of its own, posted in arrival order: a read of 3 bytes makes 3 events.
    for (size_t i = 0; i < result.transferred; ++i) post(buffer[i]);
  }
}

int32_t DeviceUsb::eventPipeDisable() {
  if (eventReader_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      eventStop_ = true;
      eventRead_->cancel();
    }
    // Joined without mutex_, which the reader needs in order to see eventStop_. eventRead_ goes
    // only afterwards, because the reader may still be inside its wait().
    eventReader_.join();
    eventRead_.reset();
  }
  eventPipeActive = false;
  return kSuccess;
}

}  // namespace korvex::usb
