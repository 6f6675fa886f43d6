#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The FlexRay decoder chain on one differential channel: level detection (idle and 1 bits at
// 0 V, 0 bits negative, unless inverted), the bit rate measured from the edges and snapped to
// 2.5, 5 or 10 Mbit/s when close to one, and the frame decoding.

#include "decoders/flexray/section_to_flexray_worker.h"

#include "objectmodel/items/published_class.h"

class TWorkerDetectLevels;
class TWorkerBitDuration;

// The rate a measurement gives: the current rate or a standard one within 2 %, else the measure.
double SnappedFlexRayBaudrate(double AMeasured, double ACurrent, bool ASnap);

class TWorkerFlexRayDecoder : public TKXDataWorkerSISO, public TPublishedObject {
 public:
  TWorkerFlexRayDecoder();
  ~TWorkerFlexRayDecoder() override;
  const TPublishedClass* PublishedClass() const override;

  double Level() const;
  double Hysteresis() const;
  bool Invert() const;
  // The level's sign follows Invert: negative without, positive with.
  void SetLevels(double ALevel, double AHysteresis, bool AInvert);
  void SetLevel(double value) { SetLevels(value, Hysteresis(), Invert()); }
  void SetHysteresis(double value) { SetLevels(Level(), value, Invert()); }
  void SetInvert(bool value) { SetLevels(Level(), Hysteresis(), value); }
  double Baudrate() const;
  // Switches the rate detection off; values that are not finite or below 1 are refused.
  void SetBaudrate(double value);
  bool AutoDetectBaudrate() const { return FAutoDetectBaudrate; }
  void SetAutoDetectBaudrate(bool value);
  bool AutoDetectBaudrateSnap() const { return FAutoDetectBaudrateSnap; }
  void SetAutoDetectBaudrateSnap(bool value);
  TFlexRayChannel Channel() const;
  void SetChannel(TFlexRayChannel value);
  bool AutoDetectChannel() const;
  void SetAutoDetectChannel(bool value);

  TKXDataPtr GetEmptyResult() override;
  void InvalidateCache() override;

 protected:
  void DoProcess() override;

 private:
  ComPtr<TWorkerDetectLevels> FWorkerDetectLevels;
  ComPtr<TWorkerBitDuration> FWorkerBitDuration;
  ComPtr<TWorkerSectionToFlexRay> FWorkerSectionToFlexRay;
  bool FAutoDetectBaudrate = false;
  bool FAutoDetectBaudrateSnap = false;
  bool FBaudrateAutoDetected = false;
};
