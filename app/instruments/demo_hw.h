#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The oscilloscope that exists without hardware: the full settings, validation and triggering
// of the valid instrument, measuring on a one-shot timer. A model of each channel's signal
// decides when the trigger fires; the channels then generate their data. Coupled demo
// instruments leave their timing to a demo coupler.

#include "instruments/valid_hw_kxdata.h"
#include "signals/demo_interfaces.h"
#include "signals/function_generator_interfaces.h"

#include <functional>
#include <memory>

class TDemoChannel;
class TKxTimerOneShot;
class TObjectRef;

class TDemoHW : public TValidHWKXData, public virtual IDemoInstrument {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{3E0C2F47-8B1D-4A6E-9C55-7D2A1B6E4F08}");
  using TClock = std::function<double()>;

  // clock: seconds of a steady clock; GetTimeSeconds unless a test gives its own.
  explicit TDemoHW(const QString& description, TClock clock = {});
  QUuid ClassGUID() const override { return kClassGUID; }
  // None while the object has no number of its own.
  uint32_t GetNumber() override { return TKXObject::GetNumber() == 0 ? 0 : TValidHWKXData::GetNumber(); }
  ComPtr<IEnumDevice> GetEnumDevice() override;

  // IDemoInstrument
  TScopeType GetScopeType() override { return ScopeType(); }
  ComPtr<IDemoCoupler> GetCoupler() override { return FCoupler; }
  void SetCoupler(IDemoCoupler* ACoupler) override;
  double GetStartTime() override { return FStartTime; }
  void SetStartTime(double ATime) override { FStartTime = ATime; }
  double GetTriggerTime() override { return FTriggerTime; }
  void SetTriggerTime(double ATime) override { FTriggerTime = ATime; }
  double ComputeTriggerTime() override;
  void FinishMeasurement(double ATime) override;

  double TriggerTimeOfStart() const { return FTriggerTimeOfStart; }
  // The generator whose settings the first channel may follow; null for none, also once the
  // generator has gone away.
  const ComPtr<IFunctionGenerator>& DemoGenerator() const { return FDemoGenerator; }
  void SetDemoGenerator(IFunctionGenerator* AGenerator);
  // The first channel takes the generator's settings while it follows the generator.
  void ApplyGeneratorSettings();
  TKxTimerOneShot* MeasuringTimer() const { return FTimer.get(); }
  TDemoChannel* DemoChannel(int32_t index) const;
  // Restarts a running block series so that a changed signal is seen at once.
  void RestartOnSignalChange();
  // The timer's interval for the running measurement (ms); none when it stays off.
  std::optional<uint32_t> TimerInterval();

  void DoStart() override;
  bool Stop() override;
  void ForceTrigger() override;
  bool IsTriggered() override;
  int64_t GetValidPreSampleCount() override;

 protected:
  ~TDemoHW() override;
  bool GetOwnInterface(const QUuid& iid, void** obj) override;
  // Once the description is read: the demo's names and device record.
  void CreateObjects() override;
  void ReadCapabilities(int32_t index) override;
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

 private:
  double Now() const { return FClock(); }
  void ArmTimer();
  void FillDeviceRecord();
  void TimerElapsed();
  void DemoGeneratorHiding() { SetDemoGenerator(nullptr); }
  double ChannelTriggerTime(int32_t channel);
  static void GeneratorChanged(void* data, IInterface* sender, uint64_t mask);
  TNotifySettingMask GeneratorHandler() { return {this, &TDemoHW::GeneratorChanged}; }

  TClock FClock;
  std::unique_ptr<TKxTimerOneShot> FTimer;
  ComPtr<IDemoCoupler> FCoupler;
  ComPtr<IInterface> FCoupling;
  std::unique_ptr<TObjectRef, void (*)(TObjectRef*)> FDemoGeneratorObjectRef;
  ComPtr<IFunctionGenerator> FDemoGenerator;
  ComPtr<IFGSettings> FGeneratorSettings;  // the settings the handler is attached to
  double FStartTime = 0;
  double FTriggerTime = 0;
  double FTriggerTimeOfStart = 0;
};

// Makes the demo copies that instruments hand out as their Clone.
void InstallDemoCloneFactory();
