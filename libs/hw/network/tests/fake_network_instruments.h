// SPDX-License-Identifier: GPL-3.0-or-later
// Fake instruments behind a server, installed as the hardware that opening a
// network list item builds.
#pragma once

#include <memory>

#include "hardware/tests/fake_generator_hardware.h"
#include "hardware/tests/fake_oscilloscope.h"
#include "network/hardware_kxiss.h"
#include "network/kxiss_hardware_factory.h"

namespace korvex::hw::test {

class FakeNetworkOscilloscope : public AbstractHardwareKXISS, public testing::FakeOscilloscope {
 public:
  explicit FakeNetworkOscilloscope(std::shared_ptr<Korvex::Network::Connection> connection)
      : AbstractHardwareKXISS(std::move(connection)) {}
  uint32_t objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) override {
    return AbstractHardwareKXISS::objectIo(code, input, inputSize, output, outputSize);
  }
};

class FakeNetworkGenerator : public AbstractHardwareKXISS, public FakeGeneratorHardware {
 public:
  explicit FakeNetworkGenerator(std::shared_ptr<Korvex::Network::Connection> connection)
      : AbstractHardwareKXISS(std::move(connection)), FakeGeneratorHardware(fillTypicalGenerator) {}
};

// While it lives, opened network instruments are the fakes above.
class FakeNetworkInstruments {
 public:
  FakeNetworkInstruments()
      : previous_(setKXISSHardwareFactories(
            {[](std::shared_ptr<Korvex::Network::Connection> connection)
                 -> std::shared_ptr<AbstractHardwareOscilloscope> {
               return std::make_shared<FakeNetworkOscilloscope>(std::move(connection));
             },
             [](std::shared_ptr<Korvex::Network::Connection> connection) -> std::shared_ptr<AbstractHardwareGenerator> {
               return std::make_shared<FakeNetworkGenerator>(std::move(connection));
             }})) {}
  ~FakeNetworkInstruments() { setKXISSHardwareFactories(std::move(previous_)); }
  FakeNetworkInstruments(const FakeNetworkInstruments&) = delete;
  FakeNetworkInstruments& operator=(const FakeNetworkInstruments&) = delete;

 private:
  KXISSHardwareFactories previous_;
};

}  // namespace korvex::hw::test
