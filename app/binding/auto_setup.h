#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Automatic setup of an oscilloscope while it measures: each new data set of the trigger
// channel adjusts the ranges (through the channels' auto ranging), the sample frequency, the
// record length, the trigger time-out, level and hysteresis for the next measurement. A single
// setup stops by itself after three stable data sets and gives up after 50 or when the record
// would last too long; a continuous setup runs until it is stopped.

#include "persistence/kx_object_ex.h"
#include "signals/settings/instrument_interfaces.h"

#include <functional>
#include <memory>
#include <vector>

class TInstrumentRef;
class IChannelSettings;

enum TSetupKind : uint8_t { skSampleFrequency, skRecordLength, skRange, skTrigTimeOut, skTrigLevel, skTrigHyst };
using TSetupKinds = uint8_t;  // bit n: kind n
constexpr TSetupKinds SetupKindBit(TSetupKind kind) { return TSetupKinds(1u << kind); }
constexpr TSetupKinds kAllSetupKinds = 63;
enum TSetupMode : uint8_t { smOff, smContinuous, smAutoStop };
enum TSetupStrategy : uint8_t { ssOnce, ssTwoStep };
enum TSetupPhase : uint8_t { spAmplitude1, spAmplitude2, spTimeBase };
enum TRangeDirection : uint8_t { rdUnknown, rdUp, rdDown };

class TAutoSetup : public TKxObjectEx {
 public:
  explicit TAutoSetup(IInterface* AController = nullptr);
  TFourChars GetChunkTypeID() override { return "HWAS"; }
  const TPublishedClass* PublishedClass() const override;
  QString GetName(int32_t nDepth, TNameFlags options) override;
  QString GetName() override { return GetName(0, 0); }

  ComPtr<IInstrument> Instrument() const;
  // Raises for an instrument that cannot trigger; a running setup goes on.
  void SetInstrument(IInstrument* AInstrument);
  void Start(bool bAutoStop);
  // Ends a running setup and keeps what it found.
  void Stop();
  // Ends a running setup and restores what it changed, but the measure mode.
  void Cancel();
  // Makes the kinds and maximum times the defaults of every setup and saves them.
  void SetAsDefault();

  TSetupMode Mode() const;
  void SetMode(TSetupMode value);
  TSetupKinds SetupKinds() const { return FSetupKinds; }
  void SetSetupKinds(TSetupKinds value);
  // Interface of this area; no caller in the program yet.
  TSetupStrategy SetupStrategy() const { return FSetupStrategy; }
  void SetSetupStrategy(TSetupStrategy value) { FSetupStrategy = value; }
  double MeasureTimeMaxOnce() const { return FMeasureTimeMaxOnce; }
  void SetMeasureTimeMaxOnce(double value);
  double MeasureTimeMaxContinuous() const { return FMeasureTimeMaxContinuous; }
  void SetMeasureTimeMaxContinuous(double value);
  bool Busy() const { return FBusy; }
  int32_t ChannelNr() const { return FChannelNr; }
  TSetupPhase SetupPhase() const { return FSetupPhase; }
  uint32_t TryCount() const { return FTryCount; }

  // Fired whenever the setup starts or ends.
  std::function<void(TAutoSetup* sender)> OnChanged;

 protected:
  ~TAutoSetup() override;
  void CreateObjects() override;

 private:
  QString TracePrefix() const;
  void SetBusy(bool value);
  void Restart();
  void Iterate(TSettingMask changes);
  void EndAmplitudePhases(double& smin, double& smax, double& rmin, double& rmax);
  bool StepTimeBase(IInstrumentSettings* S, bool longer, TSetupKinds kinds, int64_t threshold, double tmax);
  void DetachChannelHandler();
  void RestoreAutoRanging(bool keepTriggerChannelOn);
  static void OnChannelDataChanged(void* data, IInterface* sender, uint64_t mask);

  std::unique_ptr<TInstrumentRef, void (*)(TInstrumentRef*)> FInstrumentRef;
  bool FBusy = false;
  TSetupKinds FSetupKinds = kAllSetupKinds;
  TSetupKinds FCurrentSetupKinds = 0;
  TSetupStrategy FSetupStrategy = ssTwoStep;
  TSetupStrategy FCurrentSetupStrategy = ssOnce;
  TSetupPhase FSetupPhase = spAmplitude1;
  double FMeasureTimeMaxOnce = 2.0;
  double FMeasureTimeMaxContinuous = 0.5;
  int32_t FChannelNr = 0;
  double FLastRange = 0;
  bool FAutoStop = false;
  uint32_t FTryCount = 0;
  uint32_t FStableCount = 0;
  double FSignalMin = 0, FSignalMax = 0;
  double FRange1 = 0;
  double FSrcMin1 = 0, FSrcMax1 = 0;
  TRangeDirection FRangeDirection = rdUnknown;
  int64_t FMeasuringCount = 0;
  double FSampleFrequency = 0;
  int64_t FDataSize = 0;
  std::vector<double> FRanges;
  std::vector<bool> FAutoRanging;
  double FTimeOut = 0;
  double FTrigLevel = 0, FTrigHyst = 0;
  int64_t FSourceOR = 0, FSourceAND = 0;
  ComPtr<IChannelSettings> FHandlerPlane;  // where the data handler is registered
};

// The unit-wide defaults every new setup takes; the setters apply them to every live setup.
// Interface of this area; no caller in the program yet.
TSetupKinds GetAutoSetupDefaultSetupKinds();
void SetAutoSetupDefaultSetupKinds(TSetupKinds value);
// Interface of this area; no caller in the program yet.
double GetAutoSetupDefaultMeasureTimeMaxOnce();
void SetAutoSetupDefaultMeasureTimeMaxOnce(double value);
// Interface of this area; no caller in the program yet.
double GetAutoSetupDefaultMeasureTimeMaxContinuous();
void SetAutoSetupDefaultMeasureTimeMaxContinuous(double value);
// Writes the defaults to the settings file's section "AutoSetup"; the reading is the inverse.
void SaveAutoSetupDefaults();
// Stops every setup bound to AInstrument.
void StopAutoSetupOf(IInstrument* AInstrument);

// Trigger events in values[start .. count - 1] around level L with hysteresis H, at most 10.
int32_t CountTriggerEvents(const double* values, int64_t count, int64_t start, double L, double H, bool rising);
