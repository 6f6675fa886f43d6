#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The single-sided amplitude spectrum of one record over a linear time axis: windowed (the
// window normalised so that a sine keeps its amplitude), transformed and taken as magnitudes,
// scaled so that a sine of amplitude A on a bin shows A there and bin 0 shows the mean. The
// Nyquist bin is not part of the result. Plan and buffer are kept while the length stays.

#include <memory>

#include "objectmodel/items/published_class.h"
#include "signals/signal_enums.h"
#include "workers/worker_base.h"

class TFourierTransformer;
class TAlignedArrayDouble;

class TWorkerFourier : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerFourier();
  ~TWorkerFourier() override;
  const TPublishedClass* PublishedClass() const override;

  // A worker made for one record with the given window; everything else at its defaults.
  static TKXDataPtr Perform(const TKXDataPtr& AData, TWindowType AWindowType);
  // The transform length for a record of ALength samples: the largest power of two not above it
  // when ALimitTo2Powers, else the length itself.
  static int64_t TransformLengthFor(int64_t ALength, bool ALimitTo2Powers);

  TWindowType WindowType() const { return FWindowType; }
  void SetWindowType(TWindowType AValue);
  double WindowGaussianParamAlpha() const { return FWindowParam1; }
  void SetWindowGaussianParamAlpha(double AValue);
  bool LimitTo2Powers() const { return FLimitTo2Powers; }
  void SetLimitTo2Powers(bool AValue) { FLimitTo2Powers = AValue; }
  int32_t FFTInputLength() const { return FFFTInputLength; }
  TFourierTransformer& Transformer() const { return *FTransformer; }

  TKXDataPtr GetEmptyResult() override;

 protected:
  void DoProcess() override;
  virtual void SetFFTInputLength(int32_t Value);

 private:
  void PrepareTransform();
  // 1 / mean of the window at the current length: the window is divided by its coherent gain
  // (folded into the conversion), so that a sine on a bin keeps its amplitude exactly.
  double WindowMeanReciprocal();

  struct TWindowKey {
    int32_t Count = 0;
    TWindowType Type = wtRectangle;
    double Alpha = 0;
    bool operator==(const TWindowKey&) const = default;
  };

  std::unique_ptr<TFourierTransformer> FTransformer;
  TWindowType FWindowType = wtRectangle;
  double FWindowParam1 = 0;
  bool FLimitTo2Powers = false;
  int32_t FFFTInputLength = 0;
  std::unique_ptr<TAlignedArrayDouble> FFFTData;
  double FFFTScale = 0;
  TWindowKey FWindowKey;
  double FWindowMeanReciprocal = 1;
};
