#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Multiplies a time record by a window function, optionally normalised by the window's
// amplitude correction. The window itself comes from the Fourier layer's window routine.

#include "processing/selfcomputing/classic_block.h"
#include "signals/signal_enums.h"

class TIOWindow : public TBufferedMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{CB2681FB-18F0-410D-A844-52DB9FF11C79}");
  static constexpr const char* kClassName = "TIOWindow";

  explicit TIOWindow(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOWindow>(); }
  const TPublishedClass* PublishedClass() const override;

  TWindowType WindowType() const { return FWindowType; }
  void SetWindowType(TWindowType value);
  double WindowGaussianParamAlpha() const { return FWindowParam1; }
  // Takes effect with the next recomputation.
  void SetWindowGaussianParamAlpha(double value);
  bool Normalization() const { return FNormalization; }
  void SetNormalization(bool value);

  bool Compatible(ISource* source) override;

 protected:
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void Recompute();
  void NewData(ISource* source);

  TWindowType FWindowType = wtHanning;
  double FWindowParam1 = 0;
  bool FNormalization = false;
};
