// SPDX-License-Identifier: GPL-3.0-or-later
// Hardware reached through an instrument server: the instrument's own
// connection, its notifications handled on the hardware's event loop, and
// service codes forwarded to the server.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "hardware/hardware_root.h"
#include "network/network_connection.h"

namespace korvex::hw {

class AbstractHardwareNetwork : public virtual AbstractHardware {
 public:
  // Both throw the network exception of a failing status.
  virtual std::string getIpAddress() = 0;
  virtual uint16_t getIpPort() = 0;
};

class AbstractHardwareKXISS : public virtual AbstractHardwareNetwork {
 public:
  // Installs the connection's event handler; throws when that fails. The
  // most-derived class starts the event loop last in its constructor and
  // stops it first in its destructor.
  explicit AbstractHardwareKXISS(std::shared_ptr<Korvex::Network::Connection> connection);
  ~AbstractHardwareKXISS() override;

  std::string getIpAddress() override;
  uint16_t getIpPort() override;
  // Any code not taken by a subclass goes to the server; see the results of
  // ObjectIoResult. Never throws.
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override;
  // For the requests of subclasses and of the server that opened it.
  Korvex::Network::Connection& connection() { return *connection_; }

 protected:
  // On the event loop, in arrival order. Subclasses handle their own codes
  // and pass every other message here. A notification too short for its
  // payload throws std::out_of_range; the job that called it drops it.
  virtual void handleMessage(const Korvex::Network::Message& message);
  virtual void onDeviceEvent(uint32_t code, uint32_t value);

 private:
  void handleBattery(const Korvex::Network::Message& message);

  std::shared_ptr<Korvex::Network::Connection> connection_;
};

}  // namespace korvex::hw
