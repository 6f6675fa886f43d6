#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Converts a signal to a logarithmic one: y = Gain * log_Base(x) + Offset, samples <= 0 giving
// -1000. Presets set base, gain, offset and unit for the usual decibel scales; editing base, gain
// or offset by hand leaves the preset but keeps the values.

#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_enums.h"
#include "signals/signal_interfaces.h"

class TIOLog : public TBufferedMIMO, public virtual ILog {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6B0E646D-6742-4295-B5B5-CA1E45334F95}");
  static constexpr const char* kClassName = "TIOLog";

  explicit TIOLog(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOLog>(); }
  const TPublishedClass* PublishedClass() const override;

  TIOLogPreset Preset() const { return FPreset; }
  void SetPreset(TIOLogPreset value);
  double Gain() const { return FGain; }
  void SetGain(double value);
  double Base() const { return FBase; }
  void SetBase(double value);
  double Offset() const { return FOffset; }
  void SetOffset(double value);
  // Interface of this area; no caller in the program yet.
  double Impedance() const { return FImpedance; }
  void SetImpedance(double value);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void InitObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  double Logarithm(double x) const;
  void NewData(ISource* source);
  void SetValue(double& field, double value, const char* item);
  void SetDBmOffset();
  void ClearPreset();
  void UpdateUnit();
  void UpdateName();
  void UpdateItems();

  TIOLogPreset FPreset = IOLogPreset_None;
  double FGain = 20;
  double FBase = 10;
  double FOffset = 0;
  double FImpedance = 50;
  bool FBlockResetPreset = false;
};
