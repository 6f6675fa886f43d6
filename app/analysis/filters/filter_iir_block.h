#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The IIR filter block: Butterworth, Chebyshev I and II designs of order 1..50 as low, high,
// band pass or band stop, and second-order notch and peak filters, designed and run by the math
// library. The design is kept until a setting changes; the delay lines continue across blocks
// that continue one another and start settled on the first sample of any other block.

#include "processing/selfcomputing/classic_block.h"
#include "signals/events/multicast_event.h"
#include "signals/signal_interfaces.h"

#include <memory>

class TKxChangedEventSinkMulti;
struct korvex_m_filter_state;

class TIOFilterIIR : public TBufferedMIMO, public virtual IIOFilterIIR {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{309C7112-B43D-46C2-B82C-87EBFE14403F}");
  static constexpr const char* kClassName = "TIOFilterIIR";
  static constexpr uint8_t kMaxOrder = 50;

  explicit TIOFilterIIR(IInterface* controller);
  ~TIOFilterIIR() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOFilterIIR>(); }
  const TPublishedClass* PublishedClass() const override;

  // IIOFilterIIR
  TFilterIIRResponse GetResponse() override { return FResponse; }
  TFilterIIRAlgorithm GetAlgorithm() override { return FAlgorithm; }
  uint8_t GetOrder() override { return FOrder; }
  double GetCutoffFrequency() override { return FCutoffFrequency; }
  double GetCenterFrequency() override { return FCenterFrequency; }
  double GetBandwidth() override { return FBandwidth; }
  double GetPassbandRipple() override { return FPassbandRipple; }
  double GetStopbandAttenuation() override { return FStopbandAttenuation; }
  bool GetFreqZ(int32_t nCount, bool bLogarithmic, bool bDegrees, TIOFilterIIR_FreqZ& FreqZ) override;
  bool GetZPK(TIOFilterIIR_ZPK& ZPK) override;
  TMultiCastEvent<IIOFilterIIR*>& OnChanged() override { return FChangedEvent; }
  void ChangedEventAdd(const TChangedHandler& handler) override;
  void ChangedEventRemove(const TChangedHandler& handler) override;
  void Delete() override { TCustomMIMO::Delete(); }

  // The algorithms a response offers.
  static TFilterIIRAlgorithms GetAlgorithms(TFilterIIRResponse response);
  TFilterIIRAlgorithms GetAlgorithms() const { return GetAlgorithms(FResponse); }
  double GetCutoffFrequencyMax() const { return FCutoffFrequencyMax; }
  double GetCenterFrequencyMax() const { return FCenterFrequencyMax; }
  double GetBandwidthMax() const { return FBandwidthMax; }
  double GetSampleRate() const { return FSampleRate; }

  void SetResponse(TFilterIIRResponse value);
  void SetAlgorithm(TFilterIIRAlgorithm value);
  void SetOrder(int32_t value);
  void SetCutoffFrequency(double value);
  void SetCenterFrequency(double value);
  void SetBandwidth(double value);
  void SetPassbandRipple(double value);
  void SetStopbandAttenuation(double value);
  // A rate that is not positive and finite keeps the previous one.
  void SetSampleRate(double value);

  bool Compatible(ISource* source) override;
  // With nfSummaryIfAvailable: the cutoff frequency, or the centre with the bandwidth.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomMIMO::GetName(); }

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void ConnectEvents() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  bool IsBandResponse() const;
  void UpdateFilter();
  void UpdateLimits();
  void UpdateImageIndex();
  void DesignFilter();
  void FreeFilterState();
  void NewData(ISource* source, uint32_t changes);
  // Stores a clamped value; false when it stays the same or is not a number.
  bool StoreClamped(double& field, double value, double low, double high);

  TMultiCastEvent<IIOFilterIIR*> FChangedEvent;
  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSinkUserInput;
  TFilterIIRResponse FResponse = 0;
  TFilterIIRAlgorithm FAlgorithm = FilterIIRAlgorithm_Butterworth;
  uint8_t FOrder = 1;
  double FCutoffFrequency = 250000;
  double FCenterFrequency = 250000;
  double FBandwidth = 100000;
  double FPassbandRipple = 0.1;
  double FStopbandAttenuation = 3;
  double FCutoffFrequencyMax = 0;
  double FCenterFrequencyMax = 0;
  double FBandwidthMax = 0;
  korvex_m_filter_state* FState = nullptr;
  double FSampleRate = 1e9;
};
