#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A demo instrument with a simulated I2C bus for coupling boards. One made to measure as a real
// instrument would hides its demo interface, so a combination does not take it for a demo.

#include "binding/tests/simulated_i2c_boards.h"
#include "instruments/demo_hw.h"
#include "signals/demo_interfaces.h"

class TDemoOnI2CBus : public TDemoHW, public virtual II2CHost {
 public:
  TDemoOnI2CBus(const QString& description, bool asDemo) : TDemoHW(description), FAsDemo(asDemo) {}
  uint32_t Read(uint32_t address, uint8_t* buffer, uint32_t count, bool) override {
    return bus.Read(address, buffer, count);
  }
  uint32_t Write(uint32_t address, const uint8_t* buffer, uint32_t count, bool) override {
    return bus.Write(address, buffer, count);
  }
  TSimulatedI2CBus bus;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IDemoInstrument::IID && !FAsDemo) return false;
    if (iid == II2CHost::IID) return Provide<II2CHost>(this, obj);
    return TDemoHW::GetOwnInterface(iid, obj);
  }

 private:
  bool FAsDemo;
};
