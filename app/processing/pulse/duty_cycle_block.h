#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The duty cycle of a pulse signal as a classic block: one Float64 time signal in, the duty
// cycle in percent at every input sample out, normal (active high) or inverted (active low),
// with an automatic time-out. Phase and counts carry over continuation blocks.

#include "processing/pulse/duty_cycle_tracker.h"
#include "processing/selfcomputing/classic_block.h"

class TIODutyCycle;

class IIODutyCycle : public virtual IInterface {
 public:
  static constexpr QUuid IID = KxGuid("{64A7832D-FF86-4FB1-83C4-CE385B84DFE7}");
  virtual TIODutyCycle* GetIO() = 0;

 protected:
  ~IIODutyCycle() = default;
};

class TIODutyCycle : public TBufferedMIMO, public virtual IIODutyCycle {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{62B31113-1A4E-4662-ACDF-DC23D6629845}");
  static constexpr const char* kClassName = "TIODutyCycle";

  explicit TIODutyCycle(IInterface* controller);
  const TSignalClass& SignalClass() const override { return SignalClassOf<TIODutyCycle>(); }
  const TPublishedClass* PublishedClass() const override;
  TIODutyCycle* GetIO() override { return this; }

  double Level() const { return FLevel; }
  double Hysteresis() const { return FHysteresis; }
  bool AutoDetectLevels() const { return FAutoDetectLevels; }
  TDutyType DutyType() const { return FDutyType; }
  double TimeOut() const { return FTimeOut; }
  void SetLevel(double value);  // switches the automatic levels off
  void SetHysteresis(double value);
  void SetAutoDetectLevels(bool value);
  void SetDutyType(TDutyType value);
  void SetTimeOut(double value);  // -1 (automatic) or at least 0; others are ignored
  QString SourceUnit();
  const TDutyCycleTracker& Tracker() const { return FTracker; }

  bool Compatible(ISource* source) override;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  void CreateObjects() override;
  void SourceConnected() override;
  void SourceDisconnected() override;
  void SourceChanged(ISource* source, uint32_t changes) override;
  uint32_t LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  void Compute(ISource* source);
  void Recompute();
  void UnitsChanged();
  // Stores a setting inside a bracket of the output's changes and reports it.
  template <class V>
  void Change(V& field, V value, const char* item, bool recompute);

  TDutyType FDutyType = dtNormal;
  bool FInStream = false;
  double FTimeOut = -1;
  double FLevel = 2;
  double FHysteresis = 0.1;
  bool FAutoDetectLevels = true;
  bool FLevelsAutoDetected = false;
  TDutyCycleTracker FTracker;
};
