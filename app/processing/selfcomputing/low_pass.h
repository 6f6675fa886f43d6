#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A first-order low-pass filter: y = y_prev * e + Gain * (1 - e) * x with
// e = exp(-2 pi FilterFrequency / SampleFrequency). The last output value carries over to data
// that continue a stream, so a stream is filtered without a jump between its parts.

#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_interfaces.h"

#include <memory>

class TKxChangedEventSinkMulti;

class TIOLowPass : public TBufferedMIMO, public virtual ILowPass {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{7E5AC515-D59A-40F6-A598-D7EB3F6C6732}");
  static constexpr const char* kClassName = "TIOLowPass";

  explicit TIOLowPass(IInterface* controller);
  ~TIOLowPass() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOLowPass>(); }
  const TPublishedClass* PublishedClass() const override;

  double FilterFrequency() const { return FFilterFrequency; }
  void SetFilterFrequency(double value);
  double Gain() const { return FGain; }
  void SetGain(double value);

  bool Compatible(ISource* source) override;
  // With nfSummaryIfAvailable: the frequency, and the gain when it is not 1.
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
  void NewData(ISource* source, uint32_t changes);
  void SettingChanged(uint32_t pretended, const char* item);

  double FFilterFrequency = 1000;
  double FGain = 1;
  double FLastValue = 0;
  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSinkUserInput;
};
