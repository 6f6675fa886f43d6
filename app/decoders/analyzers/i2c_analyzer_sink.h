#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The I2C analyzer: decodes the traffic of an SCL (first) and an SDA (second) source into a
// readable protocol in its own window, naming addresses from the user's address list.

#include "decoders/analyzers/i2c_protocol_decoder.h"
#include "signals/custom_sink.h"

class TI2CAnalyzerWindow;

class TSinkI2CAnalyzer : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{CB87096E-FCEA-4E5C-9A06-28753B68D122}");
  static constexpr const char* kClassName = "TSinkI2CAnalyzer";

  explicit TSinkI2CAnalyzer(IInterface* controller);
  ~TSinkI2CAnalyzer() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSinkI2CAnalyzer>(); }
  const TPublishedClass* PublishedClass() const override;

  bool Compatible(ISource* source) override;
  void Changed(uint32_t dwSetting) override;

  // Interface of this area; no caller in the program yet.
  double Voltage() const { return FVoltage; }
  void SetVoltage(double value);
  bool CollectData() const { return FCollectData; }
  void SetCollectData(bool value);
  void SwapInputs();

  // Null once the window was closed.
  TI2CAnalyzerWindow* Window() const { return FForm; }
  const QStringList& ProtocolLines() const { return FDecoder.Lines(); }
  void ClearProtocol();

 protected:
  void CreateObjects() override;
  void BeforeDestruction() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourcesChanged(void* sender) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void FreeWindow();
  void PretendFirstSourceChanged();
  QString SourceName(int32_t index);
  const double* Samples(int32_t index, int64_t& count);

  TI2CAnalyzerWindow* FForm = nullptr;  // owned; cleared when the window goes
  TI2CProtocolDecoder FDecoder;
  double FVoltage = 3.3;
  bool FCollectData = true;
};
