#include "binding/i2c_pipes.h"

#include "core/objects/object_references.h"
#include "objectmodel/routines/general_routines.h"

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t kNoHost = 1;  // status of a transfer after the bus has gone away

// Knows every bus that has pipes and which pipes each has.
class TI2CPipeManager {
 public:
  TI2CPipeManager() : FI2CHostRefs(new TObjectReferences(false), FreeReferences) {
    FI2CHostRefs->OnObjectHiding = [this](TObjectReferences*, IInterface* host) { HostHiding(host); };
  }
  ~TI2CPipeManager() {
    for (THost& host : FHosts)
      for (TI2CPipe* pipe : host.pipes) pipe->OnDestroy = nullptr;
  }

  ComPtr<II2CPipe> CreatePipe(II2CHost* host, uint32_t address) {
    if (!host) return {};
    THost* entry = Find(host);
    if (!entry) {
      FI2CHostRefs->Add(host);
      FHosts.push_back({host, {}});
      entry = &FHosts.back();
    }
    for (TI2CPipe* pipe : entry->pipes)
      if (pipe->Address() == address) return {};
    ComPtr<TI2CPipe> pipe(NewObject<TI2CPipe>(host, address));
    pipe->OnDestroy = [this](TI2CPipe* destroyed) { PipeDestroyed(destroyed); };
    entry->pipes.push_back(pipe.get());
    return ComPtr<II2CPipe>(pipe.get());
  }

 private:
  struct THost {
    II2CHost* host;  // not kept alive: its hide notice ends the entry
    std::vector<TI2CPipe*> pipes;
  };

  THost* Find(IInterface* host) {
    for (THost& entry : FHosts)
      if (SameInterface(entry.host, host)) return &entry;
    return nullptr;
  }

  void PipeDestroyed(TI2CPipe* pipe) {
    for (size_t i = 0; i < FHosts.size(); ++i) {
      std::vector<TI2CPipe*>& pipes = FHosts[i].pipes;
      const auto found = std::find(pipes.begin(), pipes.end(), pipe);
      if (found == pipes.end()) continue;
      pipes.erase(found);
      if (pipes.empty()) {
        II2CHost* host = FHosts[i].host;
        FHosts.erase(FHosts.begin() + ptrdiff_t(i));
        FI2CHostRefs->Remove(host);
      }
      return;
    }
  }

  // The reference list drops the host by itself after this.
  void HostHiding(IInterface* host) {
    THost* entry = Find(host);
    if (!entry) return;
    const std::vector<TI2CPipe*> pipes = entry->pipes;
    for (auto it = pipes.rbegin(); it != pipes.rend(); ++it) {
      ComPtr<TI2CPipe> pipe(*it);  // alive while its holders let go
      pipe->OnDestroy = nullptr;
      pipe->HideNotify();
    }
    if ((entry = Find(host))) FHosts.erase(FHosts.begin() + (entry - FHosts.data()));
  }

  std::unique_ptr<TObjectReferences, void (*)(TObjectReferences*)> FI2CHostRefs;
  std::vector<THost> FHosts;
};

TI2CPipeManager& I2CPipeManager() {
  static TI2CPipeManager manager;
  return manager;
}

}  // namespace

ComPtr<II2CPipe> CreateI2CPipe(II2CHost* host, uint32_t address) { return I2CPipeManager().CreatePipe(host, address); }

TI2CPipe::TI2CPipe(II2CHost* host, uint32_t address)
    : TInterfacedHideObject(nullptr),
      FI2CHostRef(new TObjectRef(host, true), FreeReference),
      FI2CHost(host),
      FAddress(address) {
  FI2CHostRef->OnObjectHiding = [this](TObjectRef*) { HostHiding(); };
}

TI2CPipe::~TI2CPipe() {
  if (OnDestroy) OnDestroy(this);
}

bool TI2CPipe::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == II2CPipe::IID) return Provide<II2CPipe>(this, obj);
  return TInterfacedHideObject::GetOwnInterface(iid, obj);
}

void TI2CPipe::HostHiding() { FI2CHost = nullptr; }

uint32_t TI2CPipe::Read(uint8_t* buffer, uint32_t count, bool stop) {
  return FI2CHost ? FI2CHost->Read(FAddress, buffer, count, stop) : kNoHost;
}

uint32_t TI2CPipe::Write(const uint8_t* buffer, uint32_t count, bool stop) {
  return FI2CHost ? FI2CHost->Write(FAddress, buffer, count, stop) : kNoHost;
}

uint32_t TI2CPipe::ReadByte(uint8_t& data) { return Read(&data, 1, true); }

uint32_t TI2CPipe::ReadWord(uint16_t& data) {
  uint8_t bytes[2] = {};
  const uint32_t status = Read(bytes, 2, true);
  data = uint16_t(bytes[0] << 8 | bytes[1]);
  return status;
}

uint32_t TI2CPipe::ReadByteByte(uint8_t& data1, uint8_t& data2) {
  uint8_t bytes[2] = {};
  const uint32_t status = Read(bytes, 2, true);
  data1 = bytes[0];
  data2 = bytes[1];
  return status;
}

uint32_t TI2CPipe::WriteByte(uint8_t data) { return Write(&data, 1, true); }

uint32_t TI2CPipe::WriteWord(uint16_t data) { return WriteByteByte(uint8_t(data >> 8), uint8_t(data)); }

uint32_t TI2CPipe::WriteByteByte(uint8_t data1, uint8_t data2) {
  const uint8_t bytes[2] = {data1, data2};
  return Write(bytes, 2, true);
}

uint32_t TI2CPipe::WriteByteWord(uint8_t data1, uint16_t data2) {
  const uint8_t bytes[3] = {data1, uint8_t(data2 >> 8), uint8_t(data2)};
  return Write(bytes, 3, true);
}

uint32_t TI2CPipe::WriteByteReadByte(uint8_t writeData, uint8_t& readData) {
  if (const uint32_t status = Write(&writeData, 1, false)) return status;
  return ReadByte(readData);
}

uint32_t TI2CPipe::WriteByteReadWord(uint8_t writeData, uint16_t& readData) {
  if (const uint32_t status = Write(&writeData, 1, false)) return status;
  return ReadWord(readData);
}
