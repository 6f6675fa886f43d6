/*
 * Holds the values behind the trigger properties frame and turns them into texts and back. A
 * setter that finds a new value stores it first and then names the parts to show through OnShow,
 * whose receiver can read the new state at once. Values that belong to the trigger settings also
 * go through NoteChange, which calls OnChanged directly or, inside a bracket, leaves it to the
 * outermost EndUpdate. The hysteresis edges are not stored but computed from level and hysteresis,
 * and their setters work that sum backwards.
 */
#include "instrumentui/triggerframes/trigger_properties_values.h"

#include "instrumentui/triggerframes/trigger_kind_display.h"
#include "objectmodel/items/property_values.h"
#include "objectmodel/routines/value_stepping.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/number_texts.h"

#include <algorithm>
#include <cmath>

namespace {

// A fraction of the trigger range: over a range of -8 to 8 one step is 0.025 * 16 = 0.4.
constexpr double kLevelStep = 0.025;
constexpr double kStepTolerance = 1e-9;

double ClampFraction(double x) { return std::clamp(x, 0.0, 1.0); }

// A text with the first occurrence of a part removed.
QString WithoutFirst(QString text, const QString& part) {
  // A text without the part comes back as it was, so a unit may be typed or left out. From "500
  // mV" with the unit "V" the result is "500 m", and the prefix is left for the evaluator.
  if (part.isEmpty()) return text;
  const qsizetype at = text.indexOf(part);
  if (at >= 0) text.remove(at, part.size());
  return text;
}

bool EvaluateFinite(const QString& text, double& value) {
  // The result goes through a local, so the caller's value stays untouched when the evaluation
  // fails or gives infinity or NaN.
  double evaluated = 0;
  if (!TryEvaluateToFloat(text, evaluated) || !std::isfinite(evaluated)) return false;
  value = evaluated;
  return true;
}

// A value that was stored as NaN must still show without raising.
QString EngText(double x) { return FloatToEngString(x, 6, 3, std::isnan(x) ? kEngNaNAsDash : 0); }

bool ConditionTakesTimes(TTriggerCondition condition) { return condition == tcInside || condition == tcOutside; }

}  // namespace

void TTriggerPropertiesValues::EndUpdate() {
  --FUpdateCount;
  if (FUpdateCount == 0 && FChanged) {
    // Cleared before the call because the receiver may open a bracket of its own; with the flag
    // still set, the end of that bracket would report the same change again.
    FChanged = false;
    if (OnChanged) OnChanged();
  }
}

void TTriggerPropertiesValues::ShowFirstTime() {
  // The setters return early on an equal value, so each field is first given a different one
  // directly. The kind then really changes to tkRisingEdge, and the nonzero condition set really
  // changes to 0.
  FKind = tkPeriodFalling;
  SetKind(tkRisingEdge);
  FConditions = TTriggerConditions(1u << tcNone);
  SetConditions(0);
}

void TTriggerPropertiesValues::NoteChange() {
  if (FUpdateCount > 0)
    FChanged = true;
  else if (OnChanged)
    OnChanged();
}

void TTriggerPropertiesValues::Show(TTriggerShown what) const {
  if (OnShow) OnShow(what);
}

// Used for what the trigger offers, not for what the user chose, so it shows the rows again but
// notes no change to write back.
void TTriggerPropertiesValues::SetFlag(bool& flag, bool value) {
  if (flag == value) return;
  flag = value;
  Show(TTriggerShown::RowVisibility);
}

void TTriggerPropertiesValues::ShowLevels() {
  Show(TTriggerShown::Level1);
  Show(TTriggerShown::HysteresisLevel1);
  Show(TTriggerShown::Level2);
  Show(TTriggerShown::HysteresisLevel2);
}

void TTriggerPropertiesValues::SetID(uint32_t value) {
  if (FID == value) return;
  FID = value;
  Show(TTriggerShown::Explanation);
}

void TTriggerPropertiesValues::SetKind(TTriggerKind value) {
  if (FKind == value) return;
  FKind = value;
  Show(TTriggerShown::KindSelection);
  Show(TTriggerShown::Explanation);
  Show(TTriggerShown::HysteresisLevel1);
  Show(TTriggerShown::HysteresisLevel2);
  Show(TTriggerShown::ConditionTime1);
  Show(TTriggerShown::ConditionTime2);
  Show(TTriggerShown::SymbolConstraints);
  Show(TTriggerShown::RowPlaces);
  Show(TTriggerShown::RowVisibility);
  // The change is reported before the symbol is shown, so outside a bracket the symbol is drawn
  // after the receiver of OnChanged has reacted.
  NoteChange();
  Show(TTriggerShown::Symbol);
}

void TTriggerPropertiesValues::SetKinds(TTriggerKinds value) {
  if (FKinds == value) return;
  FKinds = value;
  Show(TTriggerShown::KindList);
  Show(TTriggerShown::Explanation);
  Show(TTriggerShown::SymbolConstraints);
  Show(TTriggerShown::Symbol);
}

void TTriggerPropertiesValues::SetLevelMode(TTriggerLevelMode value) {
  if (FLevelMode == value) return;
  FLevelMode = value;
  Show(TTriggerShown::LevelModeSelection);
  ShowLevels();
  NoteChange();
}

void TTriggerPropertiesValues::SetLevelModes(TTriggerLevelModes value) {
  if (FLevelModes == value) return;
  FLevelModes = value;
  Show(TTriggerShown::LevelModeList);
}

void TTriggerPropertiesValues::SetLevel(double value) {
  if (FLevel == value) return;
  FLevel = value;
  Show(TTriggerShown::Level1);
  Show(TTriggerShown::HysteresisLevel1);
  // For tkAnyEdge the second edge is measured from the first level, as HysteresisLevel2 computes
  // it, so it moves along.
  if (FKind == tkAnyEdge) Show(TTriggerShown::HysteresisLevel2);
  NoteChange();
}

void TTriggerPropertiesValues::SetLevel2(double value) {
  if (FLevel2 == value) return;
  FLevel2 = value;
  Show(TTriggerShown::Level2);
  // For tkRuntPulsePositive the first edge is measured from the second level, see HysteresisLevel;
  // the choice here must agree with that method.
  Show(FKind == tkRuntPulsePositive ? TTriggerShown::HysteresisLevel1 : TTriggerShown::HysteresisLevel2);
  NoteChange();
}

void TTriggerPropertiesValues::SetHysteresis(double value) {
  if (FHysteresis == value) return;
  FHysteresis = value;
  Show(TTriggerShown::Hysteresis1);
  Show(TTriggerShown::HysteresisLevel1);
  NoteChange();
}

void TTriggerPropertiesValues::SetHysteresis2(double value) {
  if (FHysteresis2 == value) return;
  FHysteresis2 = value;
  Show(TTriggerShown::Hysteresis2);
  Show(TTriggerShown::HysteresisLevel2);
  NoteChange();
}

void TTriggerPropertiesValues::SetHysteresesSymmetrical(bool value) {
  if (FHysteresesSymmetrical == value) return;
  FHysteresesSymmetrical = value;
  Show(TTriggerShown::HysteresesLock);
  NoteChange();
}

void TTriggerPropertiesValues::HysteresesLockToggled(bool down) {
  // There is no comparison and no Show here, because the button already displays the state it
  // reports.
  FHysteresesSymmetrical = down;
  NoteChange();
}

void TTriggerPropertiesValues::SetConditionTime(double value) {
  if (FConditionTime == value) return;
  FConditionTime = value;
  Show(TTriggerShown::ConditionTime1);
  NoteChange();
}

void TTriggerPropertiesValues::SetConditionTime2(double value) {
  if (FConditionTime2 == value) return;
  FConditionTime2 = value;
  Show(TTriggerShown::ConditionTime2);
  NoteChange();
}

void TTriggerPropertiesValues::SetCondition(TTriggerCondition value) {
  if (FCondition == value) return;
  FCondition = value;
  Show(TTriggerShown::ConditionSelection);
  Show(TTriggerShown::Explanation);
  Show(TTriggerShown::ConditionTimeLabels);
  Show(TTriggerShown::Symbol);
  NoteChange();
}

void TTriggerPropertiesValues::SetConditions(TTriggerConditions value) {
  if (FConditions == value) return;
  FConditions = value;
  Show(TTriggerShown::ConditionList);
  Show(TTriggerShown::Explanation);
  Show(TTriggerShown::SymbolConstraints);
  Show(TTriggerShown::RowPlaces);
  NoteChange();
}

// The gain enters only the absolute level texts, so in other modes nothing is shown again. Like
// range and unit it describes the channel and is not noted as a change.
void TTriggerPropertiesValues::SetProbeGain(double value) {
  if (FProbeGain == value) return;
  FProbeGain = value;
  if (FLevelMode == tlmAbsolute) ShowLevels();
}

void TTriggerPropertiesValues::SetRange(double dMin, double dMax) {
  if (FRangeMin == dMin && FRangeMax == dMax) return;
  FRangeMin = dMin;
  FRangeMax = dMax;
  ShowLevels();
}

void TTriggerPropertiesValues::SetUnit(const QString& sUnit) {
  if (FRangeUnit == sUnit) return;
  FRangeUnit = sUnit;
  ShowLevels();
}

// With a level of 0.5 and a hysteresis of 0.1 the edge is 0.4 for kinds that have it below the
// level and 0.6 for the others. A level of 0.95 with the same hysteresis above it is cut to 1.
double TTriggerPropertiesValues::HysteresisLevel() const {
  if (FKind == tkRuntPulsePositive) return ClampFraction(FLevel2 + FHysteresis);
  if (KindHasHysteresisBelowLevel(FKind)) return ClampFraction(FLevel - FHysteresis);
  return ClampFraction(FLevel + FHysteresis);
}

double TTriggerPropertiesValues::HysteresisLevel2() const {
  if (FKind == tkAnyEdge) return ClampFraction(FLevel - FHysteresis2);
  if (FKind == tkEnterWindow) return ClampFraction(FLevel2 - FHysteresis2);
  return ClampFraction(FLevel2 + FHysteresis2);
}

void TTriggerPropertiesValues::SetHysteresisLevel(double x) {
  BeginUpdate();
  if (FKind == tkRuntPulsePositive) {
    if (x < FLevel2) {
      SetHysteresis(0);
      SetLevel2(x);
    } else {
      SetHysteresis(std::min(x - FLevel2, 1.0));
    }
  } else {
    const bool below = KindHasHysteresisBelowLevel(FKind);
    if ((below && x > FLevel) || (!below && x < FLevel)) {
      SetHysteresis(0);
      SetLevel(x);
    } else {
      SetHysteresis(std::min(std::fabs(FLevel - x), 1.0));
    }
  }
  // Shown even if no setter found a difference, so a typed text that led to no new value is
  // replaced by the computed edge.
  Show(TTriggerShown::HysteresisLevel1);
  EndUpdate();
}

void TTriggerPropertiesValues::SetHysteresisLevel2(double x) {
  BeginUpdate();
  // Here the edge lies below the first level, so crossing means going above it: with a level of
  // 0.5, an edge of 0.7 moves the level to 0.7.
  if (FKind == tkAnyEdge) {
    if (x > FLevel) {
      SetLevel(x);
      SetHysteresis2(0);
    } else {
      SetHysteresis2(std::min(FLevel - x, 1.0));
    }
  } else {
    // The side must match HysteresisLevel2, which subtracts the hysteresis for tkEnterWindow and
    // adds it for the remaining kinds.
    const bool below = FKind == tkEnterWindow;
    if ((below && x > FLevel2) || (!below && x < FLevel2)) {
      SetHysteresis2(0);
      SetLevel2(x);
    } else {
      SetHysteresis2(std::min(std::fabs(FLevel2 - x), 1.0));
    }
  }
  Show(TTriggerShown::HysteresisLevel2);
  EndUpdate();
}

void TTriggerPropertiesValues::StepLevel(int index, bool up) {
  if (index == 0)
    SetLevel(StepToMultiple(FLevel, kLevelStep, up, kStepTolerance));
  else
    SetLevel2(StepToMultiple(FLevel2, kLevelStep, up, kStepTolerance));
}

// The clamp holds a stepped hysteresis within 0 to 1, the whole trigger range.
void TTriggerPropertiesValues::StepHysteresis(int index, bool up) {
  if (index == 0)
    SetHysteresis(ClampFraction(StepValue(FHysteresis, up, 0.01)));
  else
    SetHysteresis2(ClampFraction(StepValue(FHysteresis2, up, 0.01)));
}

// Steps the computed edge and hands it to the edge setter, so the crossing rule applies to steps
// too. With a level of 0.5 and the edge above it, a step to 0.625 stores a hysteresis of 0.125.
void TTriggerPropertiesValues::StepHysteresisLevel(int index, bool up) {
  if (index == 0)
    SetHysteresisLevel(StepToMultiple(HysteresisLevel(), kLevelStep, up, kStepTolerance));
  else
    SetHysteresisLevel2(StepToMultiple(HysteresisLevel2(), kLevelStep, up, kStepTolerance));
}

void TTriggerPropertiesValues::StepConditionTime(int index, bool up) {
  if (index == 0)
    SetConditionTime(StepValue(FConditionTime, up, 1e-9));
  else
    SetConditionTime2(StepValue(FConditionTime2, up, 1e-9));
}

QString TTriggerPropertiesValues::PercentToText(double x) const {
  // Six significant digits first, then two decimals, as a fixed-point format of precision 6.
  const double percent = QString::number(x * 100, 'g', 6).toDouble();
  // For x = 0.123456789 the first rounding gives 12.3457 and this one 12.35. QString::number
  // writes a point in any locale, hence the replacement that follows.
  QString text = QString::number(percent, 'f', 2);
  text.replace(QLatin1Char('.'), DecimalSeparator());
  return text + QStringLiteral(" %");
}

QString TTriggerPropertiesValues::LevelToText(double x) const {
  if (FLevelMode != tlmAbsolute) return PercentToText(x);
  // With a range of -8 to 8, a gain of 10 and x = 0.75 the shown number is (-8 + 0.75 * 16) * 10 =
  // 40. TextToLevel has to undo these steps in reverse order.
  return EngText((FRangeMin + x * (FRangeMax - FRangeMin)) * FProbeGain) + FRangeUnit;
}

QString TTriggerPropertiesValues::TimeToText(double t) const { return EngText(t) + QStringLiteral("s"); }

QString TTriggerPropertiesValues::FrequencyText(double t) const {
  // Written as !(t > 0) so that NaN is caught together with zero and negative times, before the
  // division.
  if ((FKind != tkPeriodRising && FKind != tkPeriodFalling) || !(t > 0)) return {};
  return QStringLiteral("(") + EngText(1 / t) + QStringLiteral("Hz)");
}

bool TTriggerPropertiesValues::TextToPercent(const QString& text, double& value) const {
  double percent = 0;
  if (!EvaluateFinite(WithoutFirst(text, QStringLiteral("%")), percent)) return false;
  // The text "25 %" gives 0.25. Numbers below 0 or above 100 pass through without a clamp.
  value = percent * 0.01;
  return true;
}

bool TTriggerPropertiesValues::TextToLevel(const QString& text, double& value) const {
  if (FLevelMode != tlmAbsolute) return TextToPercent(text, value);
  // Traps are masked: an empty range or a zero gain would give a value that is no level.
  if (FRangeMax == FRangeMin || FProbeGain == 0) return false;
  double shown = 0;
  if (!EvaluateFinite(WithoutFirst(text, FRangeUnit), shown)) return false;
  // Undoes LevelToText: 40 at a gain of 10 over -8 to 8 gives (4 + 8) / 16 = 0.75.
  const double level = (shown / FProbeGain - FRangeMin) / (FRangeMax - FRangeMin);
  // Even a finite input can overflow when it is divided by a very small gain or range.
  if (!std::isfinite(level)) return false;
  value = level;
  return true;
}

bool TTriggerPropertiesValues::TextToTime(const QString& text, double& value) const {
  return EvaluateFinite(WithoutFirst(text, QStringLiteral("s")), value);
}

// A row needs both sides: the trigger must offer the value and the current kind must use it. The
// lock joins two hystereses, so it needs both of their rows, and each automatic box follows the
// row it belongs to.
TTriggerRowVisibility TTriggerPropertiesValues::RowVisibility() const {
  TTriggerRowVisibility rows;
  rows.Level1 = FHasLevel;
  rows.Level2 = FHasLevel2 && KindHasSecondLevel(FKind);
  rows.Hysteresis1 = FHasHysteresis && KindHasFirstHysteresis(FKind);
  rows.Hysteresis2 = FHasHysteresis2 && KindHasSecondHysteresis(FKind);
  rows.HysteresisLock = rows.Hysteresis1 && rows.Hysteresis2;
  rows.AutoLevel = FHasAutoLevel && rows.Level1;
  rows.AutoHysteresis = FHasAutoHysteresis && rows.Hysteresis1;
  return rows;
}

QString TTriggerPropertiesValues::ConditionTimeSuffix(int index) const {
  // These two conditions are bounded by two times, so both labels get a number; the shorter and
  // longer conditions have one time, marked with a Greek delta (0x0394) and t.
  if (ConditionTakesTimes(FCondition)) return index == 0 ? QStringLiteral(" (t1)") : QStringLiteral(" (t2)");
  if ((FCondition == tcShorterThan || FCondition == tcLongerThan) && index == 0)
    return QStringLiteral(" (") + QChar(0x0394) + QStringLiteral("t)");
  return {};
}
