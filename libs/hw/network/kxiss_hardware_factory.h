// SPDX-License-Identifier: GPL-3.0-or-later
// How the server turns an opened instrument connection into hardware: the
// network oscilloscope and generator unless replaced; tests install fakes.
#pragma once

#include <functional>
#include <memory>

namespace Korvex::Network {
class Connection;
}

namespace korvex::hw {

class AbstractHardwareOscilloscope;
class AbstractHardwareGenerator;

// Each takes over the connection; it throws when it cannot build the hardware.
// An empty entry builds nothing, so that open fails.
struct KXISSHardwareFactories {
  std::function<std::shared_ptr<AbstractHardwareOscilloscope>(std::shared_ptr<Korvex::Network::Connection>)>
      oscilloscope;
  std::function<std::shared_ptr<AbstractHardwareGenerator>(std::shared_ptr<Korvex::Network::Connection>)> generator;
};

// Installs the factories and returns the ones they replace.
KXISSHardwareFactories setKXISSHardwareFactories(KXISSHardwareFactories factories);
KXISSHardwareFactories getKXISSHardwareFactories();

}  // namespace korvex::hw
