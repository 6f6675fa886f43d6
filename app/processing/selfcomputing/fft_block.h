#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The amplitude spectrum of a time signal: the record (all, post- or pre-samples) is windowed,
// transformed and its first half of bins published as magnitudes, scaled so that a sine of
// amplitude A on a bin shows A there. The transform length follows the source's length; a
// length the transform cannot take is lowered to the longest one that works, and the user is
// told.

#include "graph/values/std_measurements.h"
#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_enums.h"
#include "signals/signal_interfaces.h"

#include <memory>

class TFourierTransformer;
class TAlignedArrayDouble;

class TIOFFT : public TBufferedMIMO, public virtual IFFT {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{B092F0E1-12F5-40EA-B8AC-687D82203AAA}");
  static constexpr const char* kClassName = "TIOFFT";
  // The longest record that is transformed.
  static constexpr int64_t kMaxTransformLength = 134217728;

  explicit TIOFFT(IInterface* controller);
  ~TIOFFT() override;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOFFT>(); }
  const TPublishedClass* PublishedClass() const override;

  // IFFT
  TWindowType GetWindowType() override { return FWindowType; }
  void SetWindowType(TWindowType value) override;

  TWindowType WindowType() const { return FWindowType; }
  double WindowGaussianParamAlpha() const { return FWindowParam1; }
  void SetWindowGaussianParamAlpha(double value);
  bool LimitTo2Powers() const { return FLimitTo2Powers; }
  void SetLimitTo2Powers(bool value);
  TMeasurementDataRange MeasurementDataRange() const { return FMeasurementDataRange; }
  void SetMeasurementDataRange(TMeasurementDataRange value);
  // The transform length N; the output holds N div 2 bins.
  int32_t TransformLength() const;

  bool Compatible(ISource* source) override;
  // Fills the output from the source's current data.
  void CalculateSpectrum(ISource* source);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  // Asked before each length is tried; raising EFourierSize refuses it as the transform would.
  // Lets tests refuse lengths the transform itself would take.
  virtual void CheckTransformLength(int32_t /*length*/) {}

 private:
  int64_t RequestedLength(ISource* source) const;
  void AdjustTransformLength(int32_t length);
  void SetUpLength(int32_t length);
  void LoadSamples(ISource* source, int32_t count);
  void PretendSourceChange(uint32_t changes);

  std::unique_ptr<TFourierTransformer> FTransformer;
  TWindowType FWindowType = wtRectangle;
  double FWindowParam1 = 0;
  std::unique_ptr<TAlignedArrayDouble> FFFTData;
  bool FLimitTo2Powers = false;
  TMeasurementDataRange FMeasurementDataRange = mdrPostSamplesOnly;
};
