#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the trigger properties frame without its controls: every setter compares, stores
// and names the parts of the frame that must show the new value, and notes a change; changes
// inside an update bracket are reported once, when the outermost bracket ends. Levels and
// hystereses are fractions of the trigger range; in absolute level mode they are shown in the
// channel's unit.

#include "signals/settings/trigger_enums.h"

#include <QString>

#include <cstdint>
#include <functional>

// What the frame shows again after a value changed.
enum class TTriggerShown : uint8_t {
  Level1,
  Level2,
  Hysteresis1,
  Hysteresis2,
  HysteresisLevel1,
  HysteresisLevel2,
  ConditionTime1,
  ConditionTime2,
  KindSelection,
  KindList,
  LevelModeList,
  LevelModeSelection,
  ConditionList,
  ConditionSelection,
  ConditionTimeLabels,
  HysteresesLock,
  Explanation,
  SymbolConstraints,
  RowPlaces,
  RowVisibility,
  Symbol,
};

struct TTriggerRowVisibility {
  bool Level1 = false, Level2 = false, Hysteresis1 = false, Hysteresis2 = false;
  bool HysteresisLock = false, AutoLevel = false, AutoHysteresis = false;
  bool HysteresisLevel1() const { return Hysteresis1; }
  bool HysteresisLevel2() const { return Hysteresis2; }
};

class TTriggerPropertiesValues {
 public:
  std::function<void(TTriggerShown)> OnShow;
  std::function<void()> OnChanged;

  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  // Shows every part once, through the kind and conditions setters (a new frame).
  void ShowFirstTime();

  uint32_t ID() const { return FID; }
  void SetID(uint32_t value);
  TTriggerKind Kind() const { return FKind; }
  void SetKind(TTriggerKind value);
  TTriggerKinds Kinds() const { return FKinds; }
  void SetKinds(TTriggerKinds value);
  TTriggerLevelMode LevelMode() const { return FLevelMode; }
  void SetLevelMode(TTriggerLevelMode value);
  TTriggerLevelModes LevelModes() const { return FLevelModes; }
  void SetLevelModes(TTriggerLevelModes value);
  double Level() const { return FLevel; }
  void SetLevel(double value);
  double Level2() const { return FLevel2; }
  void SetLevel2(double value);
  double Hysteresis() const { return FHysteresis; }
  void SetHysteresis(double value);
  double Hysteresis2() const { return FHysteresis2; }
  void SetHysteresis2(double value);
  bool HysteresesSymmetrical() const { return FHysteresesSymmetrical; }
  void SetHysteresesSymmetrical(bool value);
  // The lock button has toggled already: its new state is the value, and the change is noted.
  void HysteresesLockToggled(bool down);
  double ConditionTime() const { return FConditionTime; }
  void SetConditionTime(double value);
  double ConditionTime2() const { return FConditionTime2; }
  void SetConditionTime2(double value);
  TTriggerCondition Condition() const { return FCondition; }
  void SetCondition(TTriggerCondition value);
  TTriggerConditions Conditions() const { return FConditions; }
  void SetConditions(TTriggerConditions value);

  bool HasLevel() const { return FHasLevel; }
  void SetHasLevel(bool value) { SetFlag(FHasLevel, value); }
  bool HasLevel2() const { return FHasLevel2; }
  void SetHasLevel2(bool value) { SetFlag(FHasLevel2, value); }
  bool HasAutoLevel() const { return FHasAutoLevel; }
  void SetHasAutoLevel(bool value) { SetFlag(FHasAutoLevel, value); }
  bool HasHysteresis() const { return FHasHysteresis; }
  void SetHasHysteresis(bool value) { SetFlag(FHasHysteresis, value); }
  bool HasHysteresis2() const { return FHasHysteresis2; }
  void SetHasHysteresis2(bool value) { SetFlag(FHasHysteresis2, value); }
  bool HasAutoHysteresis() const { return FHasAutoHysteresis; }
  void SetHasAutoHysteresis(bool value) { SetFlag(FHasAutoHysteresis, value); }
  // Whether any level or hysteresis exists: a trigger without is digital.
  bool HasLevelsOrHystereses() const { return FHasLevel || FHasLevel2 || FHasHysteresis || FHasHysteresis2; }

  double ProbeGain() const { return FProbeGain; }
  void SetProbeGain(double value);
  double RangeMin() const { return FRangeMin; }
  double RangeMax() const { return FRangeMax; }
  void SetRange(double dMin, double dMax);
  const QString& Unit() const { return FRangeUnit; }
  void SetUnit(const QString& sUnit);

  // The hysteresis edges, clamped to 0 .. 1. Writing one moves its hysteresis, or, when it
  // crossed its level, moves the level there with no hysteresis.
  double HysteresisLevel() const;
  double HysteresisLevel2() const;
  void SetHysteresisLevel(double x);
  void SetHysteresisLevel2(double x);

  // The steppers of the rows (0 the first value, 1 the second).
  void StepLevel(int index, bool up);
  void StepHysteresis(int index, bool up);
  void StepHysteresisLevel(int index, bool up);
  void StepConditionTime(int index, bool up);

  QString PercentToText(double x) const;
  QString LevelToText(double x) const;
  QString TimeToText(double t) const;
  // "(1 kHz)" beside a period trigger's time; empty for other kinds and times not above 0.
  QString FrequencyText(double t) const;
  // False, and the value untouched, for texts that give no finite value (and in absolute mode
  // for an empty range or a zero probe gain).
  bool TextToPercent(const QString& text, double& value) const;
  bool TextToLevel(const QString& text, double& value) const;
  bool TextToTime(const QString& text, double& value) const;

  TTriggerRowVisibility RowVisibility() const;
  // The suffixes of the condition-time labels for the current condition.
  QString ConditionTimeSuffix(int index) const;

 private:
  void NoteChange();
  void Show(TTriggerShown what) const;
  void SetFlag(bool& flag, bool value);
  void ShowLevels();

  int32_t FUpdateCount = 0;
  bool FChanged = false;
  double FRangeMin = 0, FRangeMax = 0;
  QString FRangeUnit;
  uint32_t FID = 0;
  TTriggerKind FKind = tkRisingEdge;
  TTriggerKinds FKinds = 0;
  double FConditionTime = 0, FConditionTime2 = 0;
  double FHysteresis = 0, FHysteresis2 = 0;
  TTriggerLevelModes FLevelModes = 0;
  TTriggerLevelMode FLevelMode = tlmRelative;
  double FLevel = 0, FLevel2 = 0;
  bool FHysteresesSymmetrical = false;
  TTriggerCondition FCondition = tcNone;
  TTriggerConditions FConditions = 0;
  bool FHasLevel = false, FHasLevel2 = false, FHasAutoLevel = false;
  bool FHasHysteresis = false, FHasHysteresis2 = false, FHasAutoHysteresis = false;
  double FProbeGain = 1.0;
};
