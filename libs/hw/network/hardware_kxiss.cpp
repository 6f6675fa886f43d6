/*
 * Connects a hardware object to its instrument server in both directions. Notifications arrive on
 * the network thread, are posted to the event loop and reach the virtual handleMessage there; the
 * loss of the connection takes the same path and marks the hardware as removed. In the other
 * direction, objectIo forwards service codes as requests and turns the outcomes into result codes.
 * The handler holds a bare pointer to this object, so the destructor has to remove it.
 */
#include "network/hardware_kxiss.h"

#include <cstring>
#include <stdexcept>

#include "network/data_packer.h"
#include "network/kxiss_codes.h"
#include "network/network_error.h"
#include "network/request_cycle.h"

namespace korvex::hw {

using NetworkConnection = Korvex::Network::Connection;
using Korvex::Network::Message;
using Korvex::Network::throwNetworkError;

namespace {

// Error codes of a server's object-I/O reply.
constexpr uint16_t kServerNotAvailable = 6;
constexpr uint16_t kServerInvalidRequest = 7;

}  // namespace

AbstractHardwareKXISS::AbstractHardwareKXISS(std::shared_ptr<NetworkConnection> connection)
    : connection_(std::move(connection)) {
  // The network thread only posts: all handling runs on the event loop. The
  // loop is found here, once: reaching it through the virtual base from the
  // network thread would read the object's type while it is still being
  // built or already torn down. Jobs run only while the loop runs, between
  // the end of construction and the start of destruction.
  EventLoop* loop = &eventLoop();
  connection_->setEventHandler([this, loop](NetworkConnection::Event event, const NetworkConnection::EventData& data) {
    if (event == NetworkConnection::MessageArrived) {
      // The job captures this shared pointer by value, which keeps the message alive after the
      // handler has returned.
      auto message = std::get<std::shared_ptr<const Message>>(data);
      loop->post([this, message] {
        try {
          handleMessage(*message);
        } catch (const std::exception&) {
          // A malformed notification is dropped; the instrument goes on.
        }
      });
    } else if (event == NetworkConnection::Closed) {
      // Posted like the messages, so those that arrived earlier are handled before the removal.
      loop->post([this] { setRemoved(); });
    }
  });
}

AbstractHardwareKXISS::~AbstractHardwareKXISS() {
  // An exception leaving a destructor would end the program, so a failure to remove the handler is
  // swallowed.
  try {
    connection_->setEventHandler({});
  } catch (const std::exception&) {
  }
}

std::string AbstractHardwareKXISS::getIpAddress() {
  const char* address = nullptr;
  throwNetworkError(korvex_nw_connection_get_remote_address(connection_->handle(), &address));
  return address;
}

uint16_t AbstractHardwareKXISS::getIpPort() {
  uint16_t port = 0;
  throwNetworkError(korvex_nw_connection_get_remote_port(connection_->handle(), &port));
  return port;
}

uint32_t AbstractHardwareKXISS::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                         uint32_t* outputSize) {
  if (input == nullptr && inputSize != 0) return kIoBadArguments;
  // Output needs both the buffer and its size. If either is missing the server is told a capacity
  // of 0, and whatever payload it returns is ignored.
  const bool wantsOutput = output != nullptr && outputSize != nullptr;
  const uint32_t capacity = wantsOutput ? *outputSize : 0;
  try {
    DataPacker payload;
    payload.writeU32(code);
    payload.writeBytes(input, inputSize);
    payload.writeU32(capacity);
    const auto reply = sendRequest(*connection_, KXISSDevObjectIo, &payload);
    if (reply->isEmpty()) return kIoNotAvailable;
    if (reply->isError()) {
      const uint16_t error = reply->errorCode();
      // Server error 6 means the code is unknown and 7 that the request is invalid; other errors
      // count as not available.
      if (error == kServerNotAvailable) return kIoUnknownCode;
      if (error == kServerInvalidRequest) return kIoInvalidRequest;
      return kIoNotAvailable;
    }
    if (capacity == 0) return kIoDone;
    DataUnpacker reader = reply->unpacker();
    const uint32_t length = reader.readU32();
    // A length beyond the payload's end throws here and ends in the catch below. The view points
    // into the reply, which stays alive until the copy is done.
    const auto bytes = reader.viewRaw(length);
    // A result that does not fit is refused, not cut: with a capacity of 4 and a length of 8, the
    // buffer and *outputSize stay untouched.
    if (length == 0 || length > capacity) return kIoNotAvailable;
    std::memcpy(output, bytes.data(), length);
    *outputSize = length;
    return kIoDone;
  } catch (const std::exception&) {
    return kIoNotAvailable;
  }
}

void AbstractHardwareKXISS::handleMessage(const Message& message) {
  switch (message.command()) {
    case KXISSDevEvent: {
      DataUnpacker reader = message.unpacker();
      const uint32_t code = reader.readU32();
      // Both words are read before the call, so a truncated event triggers nothing.
      const uint32_t value = reader.readU32();
      onDeviceEvent(code, value);
      break;
    }
    case KXISSDevBatteryChanged: handleBattery(message); break;
    default: break;
  }
}

// Does nothing by default; subclasses override it for the event codes they know.
void AbstractHardwareKXISS::onDeviceEvent(uint32_t, uint32_t) {}

// Reads the whole payload into locals first, so a message that is too short throws before the
// stored state is touched.
void AbstractHardwareKXISS::handleBattery(const Message& message) {
  DataUnpacker reader = message.unpacker();
  const bool hasBattery = reader.readU8() != 0;
  const int8_t charge = reader.readI8();
  const int32_t timeToEmpty = reader.readI32();
  const int32_t timeToFull = reader.readI32();
  const bool charging = reader.readU8() != 0;
  const bool broken = reader.readU8() != 0;
  const bool chargerConnected = reader.readU8() != 0;
  BatteryState& state = battery();
  // A repeated report with the same values ends here, so listeners hear of real changes only.
  if (state.hasBattery == hasBattery && state.charge == charge && state.timeToEmpty == timeToEmpty &&
      state.timeToFull == timeToFull && state.charging == charging && state.broken == broken &&
      state.chargerConnected == chargerConnected)
    return;
  state.hasBattery = hasBattery;
  state.charge = charge;
  state.timeToEmpty = timeToEmpty;
  state.timeToFull = timeToFull;
  state.charging = charging;
  state.broken = broken;
  state.chargerConnected = chargerConnected;
  // Emitted after the last field is stored, so a listener that reads the battery state sees the
  // new values together.
  emitEvent(Event::BatteryChanged, 0);
}

}  // namespace korvex::hw
