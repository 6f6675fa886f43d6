#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The UART decoder block: one serial signal in, the decoded words out. It publishes the chain's
// settings as interface items, offers presets for common interfaces, keeps the units of level
// and hysteresis in step with its source and stores its settings in its "SERD" chunk.

#include "decoders/serial/serial_types.h"

#include "processing/workerblocks/custom_worker_siso.h"
#include "signals/decoder_interfaces.h"
#include "signals/processing_class_guids.h"

class TWorkerSerialDecoder;

enum TIOSerialAnalyzerPreset : uint8_t {
  IOSerialAnalyzerPreset_None,
  IOSerialAnalyzerPreset_RS232,
  IOSerialAnalyzerPreset_RS485,
  IOSerialAnalyzerPreset_DMX,
  IOSerialAnalyzerPreset_LIN,
  IOSerialAnalyzerPreset_UART_3_3V,
  IOSerialAnalyzerPreset_UART_1_8V
};

PTypeInfo TypeInfoSerialAnalyzerPreset();
// The display texts of the presets (once).
void RegisterSerialAnalyzerPresetTexts();

class TIOSerialAnalyzer : public TCustomWorkerSISO, public virtual IIOSerialAnalyzer {
 public:
  static constexpr QUuid kClassGUID = class_guids::IOSerialAnalyzer;
  static constexpr const char* kClassName = "TIOSerialAnalyzer";

  explicit TIOSerialAnalyzer(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOSerialAnalyzer>(); }
  const TPublishedClass* PublishedClass() const override;

  TWorkerSerialDecoder* SerialWorker() const { return FWorkerSerialDecoder; }
  TIOSerialAnalyzerPreset Preset() const { return FPreset; }
  // Writes the preset's settings to the worker; None only reports.
  void SetPreset(TIOSerialAnalyzerPreset value);
  // The unit of the first connected source, else the empty unit.
  QString LevelUnit();
  // What the last decoding could not tell of the rate (none found, several alike) or found changed
  // in the record, else empty.
  const QString& Status() const { return FStatus; }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  void SetResult(const TKXDataPtr& AData) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  // A single setting written through the block: the preset no longer describes the settings.
  template <class V>
  void WriteSetting(void (TWorkerSerialDecoder::*set)(V), V value);
  void UnitsChanged();
  QString RateStatus() const;
  void UpdateStatus();

  TWorkerSerialDecoder* FWorkerSerialDecoder;  // the block's worker, kept alive by it
  TIOSerialAnalyzerPreset FPreset = IOSerialAnalyzerPreset_None;
  QString FStatus;
};
