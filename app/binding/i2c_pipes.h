#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Channels to single device addresses on instruments' I2C buses. One process-wide manager hands
// out at most one pipe per bus and address, and when a bus goes away tells the holders of its
// pipes to drop them.

#include "core/objects/hide_object.h"
#include "signals/i2c_interfaces.h"

#include <functional>
#include <memory>

class TObjectRef;

class TI2CPipe : public TInterfacedHideObject, public virtual II2CPipe {
 public:
  TI2CPipe(II2CHost* host, uint32_t address);

  ComPtr<II2CHost> GetI2CHost() override { return FI2CHost; }
  uint32_t Read(uint8_t* buffer, uint32_t count, bool stop) override;
  uint32_t Write(const uint8_t* buffer, uint32_t count, bool stop) override;
  uint32_t ReadByte(uint8_t& data) override;
  uint32_t ReadWord(uint16_t& data) override;
  uint32_t ReadByteByte(uint8_t& data1, uint8_t& data2) override;
  uint32_t WriteByte(uint8_t data) override;
  uint32_t WriteWord(uint16_t data) override;
  uint32_t WriteByteByte(uint8_t data1, uint8_t data2) override;
  uint32_t WriteByteWord(uint8_t data1, uint16_t data2) override;
  uint32_t WriteByteReadByte(uint8_t writeData, uint8_t& readData) override;
  uint32_t WriteByteReadWord(uint8_t writeData, uint16_t& readData) override;

  uint32_t Address() const { return FAddress; }
  std::function<void(TI2CPipe*)> OnDestroy;

 protected:
  ~TI2CPipe() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  void HostHiding();

  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FI2CHostRef;
  ComPtr<II2CHost> FI2CHost;  // none once the bus has gone away
  uint32_t FAddress;
};

// A new pipe to address on host; none while another pipe to that address on host exists.
ComPtr<II2CPipe> CreateI2CPipe(II2CHost* host, uint32_t address);
