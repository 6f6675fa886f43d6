/*
 * The tests exercise the trigger values without any widget: conversion between numbers and text,
 * steppers, hysteresis levels, change reports and row visibility. Levels and hystereses are stored
 * as fractions of the range, so 0.5 is 50 %, and the absolute mode changes only how levels are
 * written and read. Hysteresis levels are derived from a level and a hysteresis, and writing one
 * works back to those two. Setters report through OnChanged when a stored value changes, at once
 * or at the end of the outermost update bracket.
 */
#include "instrumentui/triggerframes/trigger_properties_values.h"

#include "objectmodel/values/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A channel of -10 .. 10 V behind a 10:1 probe, levels shown in volts.
void MakeAbsoluteVolts(TTriggerPropertiesValues& v) {
  v.SetLevelModes(0b11);
  v.SetLevelMode(tlmAbsolute);
  v.SetRange(-10, 10);
  v.SetUnit(QStringLiteral("V"));
  v.SetProbeGain(10);
}

TEST(TriggerPropertiesValues, ShowsLevelsInPercentOrInTheChannelsUnitAndReadsThemBack) {
  TTriggerPropertiesValues v;
  EXPECT_EQ(v.PercentToText(0.5), "50.00 %");
  // Two decimals are kept, so 12.3456 % is rounded to 12.35 %.
  EXPECT_EQ(v.LevelToText(0.123456), "12.35 %");
  EXPECT_EQ(v.TimeToText(0.01), "10 ms");
  MakeAbsoluteVolts(v);
  // 0.75 of the range -10 .. 10 is 5 V at the input, and the probe gain of 10 makes it 50 V.
  EXPECT_EQ(v.LevelToText(0.75), "50 V");
  // Hystereses stay in percent in absolute mode.
  EXPECT_EQ(v.PercentToText(0.05), "5.00 %");
  double level = 0;
  ASSERT_TRUE(v.TextToLevel(QStringLiteral("50 V"), level));
  EXPECT_DOUBLE_EQ(level, 0.75);
  // A number without a unit is read in the channel's unit: -100 V divided by the gain of 10 is -10
  // V, the lower end of the range and so level 0.
  ASSERT_TRUE(v.TextToLevel(QStringLiteral("-100"), level));
  EXPECT_DOUBLE_EQ(level, 0.0);
}

TEST(TriggerPropertiesValues, PercentFollowsTheApplicationsDecimalSeparator) {
  const QChar before = DecimalSeparator();
  SetDecimalSeparator(QLatin1Char(','));
  TTriggerPropertiesValues v;
  const QString text = v.PercentToText(0.125);
  // The separator is shared by the whole process, so it is put back before the check, whatever the
  // result.
  SetDecimalSeparator(before);
  EXPECT_EQ(text, "12,50 %");
}

// A failing case expects the -1 that the test put into the variable beforehand, which shows that a
// rejected text leaves the output untouched.
struct TTextCase {
  const char* text;
  bool ok;
  double value;
};

TEST(TriggerPropertiesValues, TypedTextsThatGiveNoFiniteValueChangeNothing) {
  TTriggerPropertiesValues v;
  // Typed texts may carry a unit, a prefix or a calculation. "5m" is 0.005 %, so 5e-5 as a
  // fraction, while "1/0" has no finite result and is refused.
  const TTextCase percents[] = {{"50", true, 0.5},  {"50 %", true, 0.5}, {"5m", true, 5e-5},
                                {"abc", false, -1}, {"1/0", false, -1},  {"", false, -1}};
  for (const TTextCase& c : percents) {
    double value = -1;
    EXPECT_EQ(v.TextToPercent(QString::fromUtf8(c.text), value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
  const TTextCase times[] = {{"10 ms", true, 0.01}, {"2", true, 2}, {"s", false, -1}, {"0/0 s", false, -1}};
  for (const TTextCase& c : times) {
    double value = -1;
    EXPECT_EQ(v.TextToTime(QString::fromUtf8(c.text), value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

TEST(TriggerPropertiesValues, AnAbsoluteLevelNeedsARangeAndAProbeGain) {
  TTriggerPropertiesValues v;
  MakeAbsoluteVolts(v);
  double level = -1;
  // A gain of 0 or a range from 3 to 3 leaves no way back from volts to a fraction, so the text is
  // refused and level keeps its -1.
  v.SetProbeGain(0);
  EXPECT_FALSE(v.TextToLevel(QStringLiteral("5 V"), level));
  v.SetProbeGain(1);
  v.SetRange(3, 3);
  EXPECT_FALSE(v.TextToLevel(QStringLiteral("5 V"), level));
  EXPECT_EQ(level, -1);
}

struct TStepCase {
  double from;
  bool up;
  double to;
};

TEST(TriggerPropertiesValues, SteppersMoveLevelsOnAGridAndKeepHysteresesInRange) {
  // Levels step to multiples of 0.025: 0.51 goes down to 0.5 and not to 0.485. The step up from
  // 1.0 to 1.025 shows that stepping does not stop a level at the top of the range.
  const TStepCase levels[] = {{0.5, true, 0.525}, {0.5, false, 0.475}, {0.51, false, 0.5}, {1.0, true, 1.025}};
  for (const TStepCase& c : levels) {
    TTriggerPropertiesValues v;
    v.SetLevel(c.from);
    v.StepLevel(0, c.up);
    EXPECT_NEAR(v.Level(), c.to, 1e-12) << c.from << (c.up ? " up" : " down");
  }
  // Hystereses step by 0.01 and stay within 0 .. 1. Index 1 addresses Hysteresis2.
  const TStepCase hystereses[] = {{1.0, true, 1.0}, {0.0, false, 0.0}, {0.05, true, 0.06}};
  for (const TStepCase& c : hystereses) {
    TTriggerPropertiesValues v;
    v.SetHysteresis2(c.from);
    v.StepHysteresis(1, c.up);
    EXPECT_NEAR(v.Hysteresis2(), c.to, 1e-12) << c.from << (c.up ? " up" : " down");
  }
}

struct THysteresisLevelCase {
  TTriggerKind kind;
  double first, second;
};

TEST(TriggerPropertiesValues, HysteresisEdgesLieOnTheSideTheKindGives) {
  // Level 0.5, Level2 0.3, Hysteresis 0.1, Hysteresis2 0.05.
  const THysteresisLevelCase cases[] = {
      {tkRisingEdge, 0.4, 0.35},        {tkFallingEdge, 0.6, 0.35},  {tkAnyEdge, 0.6, 0.45},
      {tkEnterWindow, 0.6, 0.25},       {tkExitWindow, 0.4, 0.35},   {tkRuntPulsePositive, 0.4, 0.35},
      {tkRuntPulseNegative, 0.4, 0.35}, {tkPeriodRising, 0.4, 0.35}, {tkPulsePositive, 0.6, 0.35},
  };
  for (const THysteresisLevelCase& c : cases) {
    TTriggerPropertiesValues v;
    v.SetKind(c.kind);
    v.SetLevel(0.5);
    v.SetLevel2(0.3);
    v.SetHysteresis(0.1);
    v.SetHysteresis2(0.05);
    EXPECT_NEAR(v.HysteresisLevel(), c.first, 1e-12) << int(c.kind);
    EXPECT_NEAR(v.HysteresisLevel2(), c.second, 1e-12) << int(c.kind);
  }
  TTriggerPropertiesValues clamped;
  clamped.SetLevel(0.05);
  clamped.SetHysteresis(0.2);
  // 0.05 - 0.2 would be below the range, so the result is held at 0.
  EXPECT_EQ(clamped.HysteresisLevel(), 0.0);
}

TEST(TriggerPropertiesValues, WritingAHysteresisEdgeMovesTheHysteresisOrTheCrossedLevel) {
  TTriggerPropertiesValues v;
  v.SetLevel(0.5);
  v.SetHysteresisLevel(0.45);
  EXPECT_NEAR(v.Hysteresis(), 0.05, 1e-12);
  EXPECT_DOUBLE_EQ(v.Level(), 0.5);
  EXPECT_NEAR(v.HysteresisLevel(), 0.45, 1e-12);
  // 0.6 lies on the wrong side of level 0.5. A hysteresis cannot be negative, so the level moves
  // along to 0.6 and the hysteresis becomes 0.
  v.SetHysteresisLevel(0.6);
  EXPECT_DOUBLE_EQ(v.Level(), 0.6);
  EXPECT_EQ(v.Hysteresis(), 0.0);

  TTriggerPropertiesValues anyEdge;
  anyEdge.SetKind(tkAnyEdge);
  anyEdge.SetLevel(0.5);
  anyEdge.SetHysteresisLevel2(0.4);
  EXPECT_NEAR(anyEdge.Hysteresis2(), 0.1, 1e-12);
  // For any edge the second hysteresis level lies below Level, so writing 0.7 above it pushes
  // Level up, not Level2.
  anyEdge.SetHysteresisLevel2(0.7);
  EXPECT_DOUBLE_EQ(anyEdge.Level(), 0.7);
  EXPECT_EQ(anyEdge.Hysteresis2(), 0.0);

  TTriggerPropertiesValues runt;
  runt.SetKind(tkRuntPulsePositive);
  runt.SetLevel2(0.3);
  // A positive runt measures its first hysteresis upwards from Level2, so 0.2 crosses Level2 at
  // 0.3 and drags it down.
  runt.SetHysteresisLevel(0.2);
  EXPECT_DOUBLE_EQ(runt.Level2(), 0.2);
  EXPECT_EQ(runt.Hysteresis(), 0.0);
}

TEST(TriggerPropertiesValues, ChangesInsideABracketAreReportedOnceAtTheOutermostEnd) {
  TTriggerPropertiesValues v;
  int changes = 0;
  v.OnChanged = [&] { ++changes; };
  v.BeginUpdate();
  v.BeginUpdate();
  v.SetLevel(0.2);
  v.SetHysteresis(0.1);
  v.SetCondition(tcLongerThan);
  v.EndUpdate();
  EXPECT_EQ(changes, 0);
  v.EndUpdate();
  EXPECT_EQ(changes, 1);

  v.BeginUpdate();
  // The same values are written again, and a bracket without a real change must not report.
  v.SetLevel(0.2);
  v.SetHysteresis(0.1);
  v.SetKinds(0b11);  // the offered kinds are no value of the trigger
  v.EndUpdate();
  EXPECT_EQ(changes, 1);

  v.SetConditionTime(1e-3);  // outside a bracket: at once
  EXPECT_EQ(changes, 2);
  // NaN never equals: it is stored and reported every time.
  v.SetConditionTime(std::numeric_limits<double>::quiet_NaN());
  v.SetConditionTime(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(changes, 4);
  EXPECT_EQ(v.TimeToText(v.ConditionTime()), "- s");
}

TEST(TriggerPropertiesValues, EmptyKindsKeepTheKind) {
  TTriggerPropertiesValues v;
  v.SetKinds(0b111);
  v.SetKind(tkInWindow);
  v.SetKinds(0);
  EXPECT_EQ(v.Kind(), tkInWindow);
}

struct TRowCase {
  TTriggerKind kind;
  bool level2, hysteresis1, hysteresis2, lock;
};

// Every feature flag is switched on, so a hidden row is hidden by the kind alone. The last block
// turns this round: the kind uses a second level, but the trigger has none.
TEST(TriggerPropertiesValues, RowsShowWhatTheTriggerHasAndTheKindUses) {
  const TRowCase cases[] = {
      {tkRisingEdge, false, true, false, false},
      {tkInWindow, true, false, false, false},
      {tkAnyEdge, false, true, true, true},
      {tkEnterWindow, true, true, true, true},
      {tkPulseWidthEither, true, false, false, false},
      {tkRuntPulseEither, true, true, true, true},
      {tkRuntPulsePositive, true, true, false, false},
  };
  for (const TRowCase& c : cases) {
    TTriggerPropertiesValues v;
    v.SetKind(c.kind);
    v.SetHasLevel(true);
    v.SetHasLevel2(true);
    v.SetHasHysteresis(true);
    v.SetHasHysteresis2(true);
    v.SetHasAutoLevel(true);
    const TTriggerRowVisibility rows = v.RowVisibility();
    EXPECT_TRUE(rows.Level1) << int(c.kind);
    EXPECT_EQ(rows.Level2, c.level2) << int(c.kind);
    EXPECT_EQ(rows.Hysteresis1, c.hysteresis1) << int(c.kind);
    EXPECT_EQ(rows.HysteresisLevel1(), c.hysteresis1) << int(c.kind);
    EXPECT_EQ(rows.Hysteresis2, c.hysteresis2) << int(c.kind);
    EXPECT_EQ(rows.HysteresisLock, c.lock) << int(c.kind);
    EXPECT_TRUE(rows.AutoLevel) << int(c.kind);
    // Its flag is the one left unset above.
    EXPECT_FALSE(rows.AutoHysteresis) << int(c.kind);
  }
  TTriggerPropertiesValues without;
  without.SetKind(tkInWindow);
  without.SetHasLevel(true);
  EXPECT_FALSE(without.RowVisibility().Level2);
}

TEST(TriggerPropertiesValues, PeriodTimesShowTheirFrequencyAndConditionsNameTheirTimes) {
  TTriggerPropertiesValues v;
  EXPECT_EQ(v.FrequencyText(1e-3), "");
  v.SetKind(tkPeriodFalling);
  // The frequency is the reciprocal of the time, here 1 / 1 ms. A time of 0 has none and gives an
  // empty text, as do kinds that do not measure a period.
  EXPECT_EQ(v.FrequencyText(1e-3), "(1 kHz)");
  EXPECT_EQ(v.FrequencyText(0), "");
  v.SetCondition(tcOutside);
  EXPECT_EQ(v.ConditionTimeSuffix(0), " (t1)");
  EXPECT_EQ(v.ConditionTimeSuffix(1), " (t2)");
  // A condition with a single limit has only one time to name, so the second suffix is empty.
  v.SetCondition(tcShorterThan);
  EXPECT_EQ(v.ConditionTimeSuffix(0), QString::fromUtf8(" (\u0394t)"));
  EXPECT_EQ(v.ConditionTimeSuffix(1), "");
}

}  // namespace
