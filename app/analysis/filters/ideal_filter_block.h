#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A brick-wall filter in the frequency domain: every block of the source is transformed as a
// whole, the bins outside the pass band are zeroed and the spectrum is transformed back. Blocks
// are filtered on their own. The transform plans are kept for blocks of the same size and
// buffers of the same alignment class.

#include "analysis/spectra/kept_dft_plan.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_interfaces.h"

#include <memory>
#include <vector>

class TKxChangedEventSinkMulti;

class TIOIdealFilter : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{44017E8F-86F1-4CBE-A4DC-5D4D7D755881}");
  static constexpr const char* kClassName = "TIOIdealFilter";

  explicit TIOIdealFilter(IInterface* controller);
  ~TIOIdealFilter() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOIdealFilter>(); }
  const TPublishedClass* PublishedClass() const override;

  TFilterIIRResponse Response() const { return FResponse; }
  void SetResponse(TFilterIIRResponse value);
  double CutoffFrequency() const { return FCutoffFrequency; }
  void SetCutoffFrequency(double value);
  double CenterFrequency() const { return FCenterFrequency; }
  void SetCenterFrequency(double value);
  double Bandwidth() const { return FBandwidth; }
  void SetBandwidth(double value);

  // How many forward and inverse plans the block has made; lets tests watch the plans' reuse.
  int32_t ForwardPlansCreated() const { return FDFTPlan.Created(); }
  int32_t InversePlansCreated() const { return FIDFTPlan.Created(); }

  bool Compatible(ISource* source) override;
  // With nfSummaryIfAvailable: the cutoff frequency, or the centre with the bandwidth.
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return TCustomMIMO::GetName(); }

 protected:
  void CreateObjects() override;
  void ConnectEvents() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  bool IsBandResponse() const;
  void UpdateVisibility();
  void UpdateImageIndex();
  void FreePlans();
  void NewData(ISource* source);
  void ZeroStopBand(double df);
  void SettingChanged(const char* item);

  std::unique_ptr<TKxChangedEventSinkMulti> FChangedEventSinkUserInput;
  TFilterIIRResponse FResponse = 0;
  double FCutoffFrequency = 100000;
  double FCenterFrequency = 100000;
  double FBandwidth = 10000;
  TKeptDFTPlan FDFTPlan;
  TKeptDFTPlan FIDFTPlan;
  std::vector<double> FComplexData;  // n / 2 + 1 complex bins as pairs
};
