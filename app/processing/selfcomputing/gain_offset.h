#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Scales a signal: output = Gain * (input + InputOffset) + OutputOffset. The input offset can be
// neutralised (minus the mean of the current data), once or on the next new data; on spectra the
// gain can follow the bins per hertz, turning a spectrum into a spectral density.

#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_interfaces.h"

#include <memory>

class TKxChangedEventSinkMulti;

enum TAutoGainSetting : uint8_t { agOff, agSpec2Dens };

class TIOGainOffset : public TBufferedMIMO, public virtual IGainOffset {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{75CDE129-8BEC-4D01-87E6-C45719A50811}");
  static constexpr const char* kClassName = "TIOGainOffset";

  explicit TIOGainOffset(IInterface* controller);
  ~TIOGainOffset() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOGainOffset>(); }
  const TPublishedClass* PublishedClass() const override;

  double GetInputOffset() override { return FInputOffset; }
  double GetOutputOffset() override { return FOutputOffset; }
  double GetGain() override { return FGain; }
  void SetInputOffset(double AValue) override;
  void SetOutputOffset(double AValue) override;
  void SetGain(double AValue) override;
  TAutoGainSetting AutoGain() const { return FAutoGain; }
  // A value the output's domain does not allow becomes agOff.
  void SetAutoGain(TAutoGainSetting AValue);
  // Interface of this area; no caller in the program yet.
  uint32_t AutoNeutralizeInputOffsetCount() const { return FAutoNeutralizeInputOffsetCount; }
  void SetAutoNeutralizeInputOffsetCount(uint32_t AValue);
  void SetAutoNeutralizeInputOffset(bool AValue);
  // InputOffset := minus the mean of the source's current samples.
  void NeutralizeInputOffset();

  // With nfSummaryIfAvailable the formula, such as "2 * ( 0.5 + I ) + 1".
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomMIMO::GetName(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void ConnectEvents() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void NewData(ISource* source);
  void SetValue(double& field, double value, const char* item);
  // Inside a source change the flags join that change; outside they are pretended for source 0.
  void SourceNeedsChanges(uint32_t changes);
  QString ValueText(const char* item);

  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSinkUserInput;
  bool FAddChanges = false;
  uint32_t FAddedChanges = 0;
  double FInputOffset = 0;
  double FGain = 1;
  double FOutputOffset = 0;
  TAutoGainSetting FAutoGain = agOff;
  uint32_t FAutoNeutralizeInputOffsetCount = 0;
  bool FConnecting = false;  // the change that a new connection pretends is being handled
};
