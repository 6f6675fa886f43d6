#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The generator model every concrete generator derives from: a complete copy of its generator
// and trigger settings in memory, a capability record (fg_limits.h) that says what the model can
// do, every read answered from the copy, every write checked against the record and the present
// state, and the accepted changes handed to the hardware layer through ApplySettings.

#include "generator/fg_limits.h"
#include "generator/trigger_fg.h"
#include "instruments/trigger_outputs.h"

#include <array>
#include <memory>
#include <vector>

class TKxTimerOneShot;

struct TGeneratorTriggerInputLimits {
  uint32_t dwID = 0;
  int64_t nTriggerKinds = 0;
};

struct TGeneratorTriggerOutputLimits {
  uint32_t dwID = 0;
  TTriggerOutputEvents toeTriggerEvents = 0;
};

class TValidFG : public TCustomTriggerFG {
 public:
  // The model is the built-in one whose short name the path names best; without one the record
  // is empty (all defaults) unless AdjustInitINI fills it. Outputs are of outputClass, plain
  // stored outputs by default. A malformed record raises the evaluator's error.
  explicit TValidFG(QString path, TTriggerOutputClass outputClass = nullptr);

  TGeneratorType GeneratorType() const { return FGeneratorType; }
  const TGeneratorLimits& Limits() const { return FLimits; }
  const TMemIniFile& InitINI() const { return *FInitINI; }
  bool IsDataSizeModeDependent() const { return FIsDataSizeModeDependent; }
  const std::vector<TGeneratorTriggerInputLimits>& TriggerInputLimits() const { return FTriggerInputLimits; }
  const std::vector<TGeneratorTriggerOutputLimits>& TriggerOutputLimits() const { return FTriggerOutputLimits; }
  bool TriggerInputImplicitlyEnabled() const { return FTriggerInputImplicitlyEnabled; }
  // The interval of the running burst timer in milliseconds; 0 when it does not run.
  uint32_t BurstTimerInterval() const;

  // Bit 0 of the code: read (0) or write (1); bits 8..15 the group (8 generator, 1 trigger);
  // bits 16..23 the entry.
  int64_t GetNativeSupports(uint32_t code) override;

  // Checks a value before an extension writes it: 1 when it was changed, else 0. A signal type
  // of 0 is the current one.
  HRESULT VerifySignalFrequency(double& frequency, uint32_t signalType);
  HRESULT VerifySampleFrequencyArbitrary(double& frequency);

  HRESULT PutTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t n) override;
  HRESULT GetTriggerInputCurrent(TSettingIndex setting, int32_t index, int64_t& n) override;

 protected:
  ~TValidFG() override;
  void AfterConstruction() override;
  void CreateObjects() override;
  void InitObjects() override;
  HRESULT DoGetCurrent(TSettingIndex setting, int64_t& n) override;
  HRESULT DoSetCurrent(TSettingIndex setting, int64_t n) override;
  // The pre-check and rule of a write with the present state (for the hardware generator with
  // the library's verify calls), which change nothing.
  HRESULT DryRunCurrent(TSettingIndex setting, int64_t& n) override;
  void SettingsChanging(TCustomSettings* sender) override;
  void TriggerChanged(int32_t index, TSettingMask changes) override;
  // A generator without a built-in record also stores its record ("INI ", Windows-1252).
  uint32_t SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) override;

  virtual void TimerElapsed();
  virtual void AdjustInitINI(TMemIniFile& /*ini*/) {}
  virtual int64_t GetStandardDataSize(TGeneratorSignalType type, TGeneratorMode mode, int64_t resolution,
                                      double symmetry);
  // Each clips n in place and answers true when it changed it.
  virtual bool VerifyFrequency(int64_t& n, TGeneratorMode mode, TGeneratorSignalType type, double width);
  virtual bool VerifyAmplitude(int64_t& n, TGeneratorSignalType type, double offset, bool outputInvert);
  virtual bool VerifyOffset(int64_t& n, TGeneratorSignalType type, double amplitude, bool outputInvert);
  virtual bool VerifySymmetry(int64_t& n, TGeneratorSignalType type);
  virtual bool VerifyPhase(int64_t& n, TGeneratorSignalType type);
  virtual bool VerifyEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry, double width,
                              double otherEdgeTime);
  virtual bool VerifyLeadingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry,
                                     double width, double otherEdgeTime);
  virtual bool VerifyTrailingEdgeTime(int64_t& n, TGeneratorSignalType type, double frequency, double symmetry,
                                      double width, double otherEdgeTime);
  virtual bool VerifyWidth(int64_t& n, TGeneratorSignalType type, double frequency);
  virtual bool VerifyDataSize(int64_t& n, TGeneratorMode mode);
  virtual void DataSizeArbitraryChanged(int64_t /*n*/) {}
  // Group 0: generator settings, 1: trigger settings; index -1 the generator, else an input.
  virtual void ApplySettings(int32_t /*group*/, int32_t /*index*/, TSettingMask /*changes*/) {}
  virtual HRESULT CheckDataSizeArbitrary(int64_t& n);

  // Hands the changes of an entry to ApplySettings while the output is on (or at once with
  // FImmediateHardwareUpdate), else keeps them pending.
  void ApplyChanges(int32_t group, int32_t index, TSettingMask changes);

  // The stored generator value of index i.
  int64_t& GeneratorValue(TSettingIndex i) { return FValues[0][0][i & 63]; }
  // The stored value of index i of a trigger input's group, by its index as ApplySettings has it.
  int64_t& TriggerInputValue(int32_t index, TSettingIndex i) { return FValues[size_t(index + 1)][1][i & 63]; }
  TGeneratorSignalType CurrentSignalType();
  TGeneratorMode CurrentMode();

  bool FImmediateHardwareUpdate = false;
  bool FCanHandleBurstComplete = false;

 private:
  using TSettingValues = std::array<int64_t, 64>;

  void SetUpFromRecord();
  void ReadTriggerLimits();
  void CreateTriggerObjects();
  void SetInitialValues();
  void InitialSignalType();

  // Validation steps of DoSetCurrent (fg validation file).
  HRESULT PreCheck(TSettingIndex setting, int64_t& n);
  void React(TSettingIndex setting, int64_t n);
  void CommonTail(TSettingIndex setting, uint64_t burstModesBefore);
  void Store(TSettingIndex setting, int64_t n);
  void ReportChanged(TSettingMask mask);
  bool FrequencyRule(int64_t& n, TGeneratorMode mode);
  bool AmplitudeRule(int64_t& n);
  bool OffsetRule(int64_t& n);
  bool LeadingEdgeRule(int64_t& n);
  bool TrailingEdgeRule(int64_t& n);
  bool WidthRule(int64_t& n);
  // The signal frequency in hertz: the frequency, or in gmSampleFrequency the sample frequency
  // per generated period.
  double SignalFrequency();
  uint64_t AvailableBurstModesNow();
  void SwitchMode(TGeneratorMode mode);
  void SignalTypeChanged(TGeneratorSignalType type);
  void UpdateBurstCountSettings();
  void UpdateOffsetLimits();
  void UpdateAmplitudeMax();
  void UpdateFrequencyLimits(TGeneratorMode mode);
  void UpdateWidthLimits();
  void UpdateEdgeTimeLimits();
  void ScaleEdgeTimesToFit();
  void ApplyTriggerInputRule();
  void StartBurstTimer(int64_t periods);

  QString FPath;
  TTriggerOutputClass FTriggerOutputClass;
  TGeneratorType FGeneratorType = gtNone;
  TGeneratorLimits FLimits;
  std::unique_ptr<TMemIniFile> FInitINI;
  bool FIsDataSizeModeDependent = false;
  // Per entry: generator readable, generator writable, trigger readable, trigger writable.
  std::vector<std::array<TSettingMask, 4>> FNativeSupports;
  // Per entry: the generator values and the trigger values.
  std::vector<std::array<TSettingValues, 2>> FValues;
  std::vector<TGeneratorTriggerInputLimits> FTriggerInputLimits;
  bool FTriggerInputImplicitlyEnabled = false;
  std::vector<TGeneratorTriggerOutputLimits> FTriggerOutputLimits;
  int64_t FOtherFrequencyValue = 0;
  // Per entry: accepted changes of the generator and the trigger group not yet applied.
  std::vector<std::array<TSettingMask, 2>> FChangeBackup;
  std::unique_ptr<TKxTimerOneShot> FTimer;
};
