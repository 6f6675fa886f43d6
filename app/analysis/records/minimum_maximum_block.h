#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Holds, for every sample position of a repeated record, the highest or lowest value seen since
// the last clearing, like a peak hold or an envelope. A fall-off factor lets a held value move
// that fraction of the way towards each newer value that does not exceed it.

#include "analysis/records/custom_saver_mimo.h"

#include <cstdint>

enum TMinimumMaximum : uint8_t { mmMin, mmMax };

PTypeInfo TypeInfoMinimumMaximum();

class TIOMinimumMaximum : public TCustomSaverMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{FA64236F-6305-4E84-AFE4-893E94633F88}");
  static constexpr const char* kClassName = "TIOMinimumMaximum";

  explicit TIOMinimumMaximum(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIOMinimumMaximum>(); }
  const TPublishedClass* PublishedClass() const override;

  TMinimumMaximum Mode() const { return FMode; }
  // A new mode clears the held values, except while loading.
  void SetMode(TMinimumMaximum value);
  // Interface of this area; no caller in the program yet.
  double FallOffFactor() const { return FFallOffFactor; }
  // Clamped to 0 .. 1; a NaN changes nothing. The held values stay.
  void SetFallOffFactor(double value);

 protected:
  void CreateObjects() override;
  void NewData(ISource* source) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  TMinimumMaximum FMode = mmMax;
  double FFallOffFactor = 0;
};
