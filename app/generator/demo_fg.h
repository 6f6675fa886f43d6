#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A function generator without hardware: it behaves like one of the built-in models (record,
// validation, bursts ended by the burst timer) and drives nothing. The settings previews and
// the demo instrument use it.

#include "generator/valid_fg_kxdata.h"
#include "instruments/enum_device.h"

class TDemoFG : public TValidFGKXData {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{DA42A4BE-2B79-4AE5-A81A-7F8205BC4168}");

  // The model whose short name the path names best; its names are marked as a demo's.
  explicit TDemoFG(QString path);
  QUuid ClassGUID() const override { return kClassGUID; }
  // Interface of this area; no caller in the program yet.
  ComPtr<IEnumDevice> GetEnumDevice();

 protected:
  void AdjustInitINI(TMemIniFile& ini) override;
  void CreateObjects() override;
  void ConnectEvents() override;
  // With a model, also "DMID": the model's hardware product ID and 2.
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
};

// The one demo generator, as a device record with the text "empty".
class TEnumDeviceDemoFG : public TCustomEnumDevice {
 public:
  static constexpr uint32_t kRecordSize = 256;

  TEnumDeviceDemoFG() { FCount = 1; }
  HRESULT Next(uint32_t celt, QByteArray& elements, uint32_t* fetched) override;

 protected:
  TCustomEnumDevice* NewEnumerator() const override { return NewObject<TEnumDeviceDemoFG>(); }
};
