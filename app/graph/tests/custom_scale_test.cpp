/*
 * Checks how a scale maps between its full range, its visible window and positions from 0 to 1,
 * and what builds on that: label texts, pixel lookups and the saved axis chunk. SetMinMaxVal sets
 * the full range, and SetMinMaxVisible then places the window as fractions of it, in logarithms on
 * a log axis. Labels, pixels and the chunk all work from those two, so the tests set the range
 * before the window. Refused input must leave the earlier state in place, which many checks rely
 * on.
 */
#include "graph/custom_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

namespace {

TEST(CustomScale, RangeChangesIgnoreEmptyAndReversedRanges) {
  TCustomScale scale;
  scale.SetMinMaxVal(0, 150000);
  ASSERT_EQ(scale.TextFormat(), tfScaledNoUnit);
  int changes = 0;
  // Attached after the first range, so the count covers only the calls below. An unchanged range
  // must stay as silent as an empty or reversed one.
  scale.OnChanged = [&](TCustomMinMax*) { ++changes; };
  scale.SetMinMaxVal(5, 5);
  scale.SetMinMaxVal(6, 5);
  scale.SetMinMaxVal(0, 150000);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(scale.MinVal(), 0);
  EXPECT_EQ(scale.MaxVal(), 150000);
  EXPECT_EQ(scale.TextFormat(), tfScaledNoUnit);
  // An accepted change picks the text format anew: 99 has two digits before the dot and fits the
  // fixed format.
  scale.SetMaxVal(99);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(scale.TextFormat(), tfFixed);
  EXPECT_EQ(scale.BeforeDot(), 2);
}

TEST(CustomScale, MapsWindowsOnLinearAndLogarithmicAxes) {
  TCustomScale scale;
  scale.SetMinMaxVal(0, 10);
  scale.SetMinMaxVisible(2, 4);
  EXPECT_DOUBLE_EQ(scale.Bounds().rLow, 0.2);
  EXPECT_DOUBLE_EQ(scale.Bounds().rHigh, 0.4);
  EXPECT_DOUBLE_EQ(scale.ValueAtPos(0.5), 3);
  // Zooming out reaches beyond the full range.
  scale.SetMinMaxVisible(-10, 20);
  EXPECT_DOUBLE_EQ(scale.MinVisible(), -10);
  // The window spans 30 and starts 10 below zero, so zero lies at 10 / 30.
  EXPECT_DOUBLE_EQ(scale.ToVisiblePosClamped(0), 1.0 / 3);

  scale.SetMinMaxVal(1, 1000);
  // Opens the window fully before the switch, so that a third of it is one of the three decades
  // from 1 to 1000.
  scale.SetMinMaxVisible(1, 1000);
  scale.SetAxisType(atLog);
  EXPECT_NEAR(scale.ValueAtPos(1.0 / 3), 10, 1e-9);
  // The start falls back to 1, and the end lies at log10(100) / 3 = 2/3 of the range.
  scale.SetMinMaxVisible(0, 100);  // a non-positive start is the full range's start
  EXPECT_NEAR(scale.Bounds().rLow, 0, 1e-12);
  EXPECT_NEAR(scale.Bounds().rHigh, 2.0 / 3, 1e-12);
  scale.SetMinMaxVisible(1, -5);  // no logarithm: the window stays
  EXPECT_NEAR(scale.Bounds().rHigh, 2.0 / 3, 1e-12);
  // Switching the type keeps the visible values of a partial window.
  scale.SetAxisType(atLinear);
  EXPECT_NEAR(scale.MinVisible(), 1, 1e-9);
  EXPECT_NEAR(scale.MaxVisible(), 100, 1e-9);
}

TEST(CustomScale, LogAxisWithoutPositiveMaximumMapsLinearly) {
  TCustomScale scale;
  scale.SetMinMaxVal(-10, -1);
  scale.SetAxisType(atLog);
  // The midpoint of -10 and -1, although the axis type is logarithmic.
  EXPECT_DOUBLE_EQ(scale.ValueAtPos(0.5), -5.5);
  scale.SetMinMaxVisible(-8, -2);
  EXPECT_NEAR(scale.MinVisible(), -8, 1e-12);
}

TEST(CustomScale, PixelPositions) {
  TCustomScale vertical;
  vertical.resize(30, 200);
  double pos = -1;
  EXPECT_FALSE(vertical.GetPosAtPx(50, pos));
  vertical.SetMinMaxVal(0, 100);
  // Pixel rows count downwards, so the minimum sits on the last of the 200 rows and the maximum on
  // row 0.
  EXPECT_EQ(vertical.nMinBarPos(), 199);
  EXPECT_EQ(vertical.nMaxBarPos(), 0);
  // Half a pixel's worth: 100 over 200 pixels is 0.5 a pixel.
  EXPECT_DOUBLE_EQ(vertical.ScaleValueUncertainty(), 100.0 / 400);
}

TEST(CustomScale, ValueAtAPixelIsTheValueAtItsPosition) {
  TCustomScale vertical;
  vertical.resize(30, 200);
  vertical.SetMinMaxVal(0, 100);
  double value = -1;
  EXPECT_FALSE(vertical.GetValueAtPx(50, value)) << "only a horizontal scale maps pixels";
  EXPECT_EQ(value, -1);
  struct THorizontalScale : TCustomScale {
    THorizontalScale() { SetOrientation(ooHorizontal); }
  } horizontal;
  horizontal.resize(200, 30);
  horizontal.SetMinMaxVal(0, 100);
  // Without spaces at the ends the range fills all 200 pixels, so pixel 50 reads 25.
  horizontal.SetSpaces(0, 0);
  struct Case {
    int px;
    bool found;
    double value;
  };
  // Both ends count as inside, even 200, one past the last pixel column. A refused pixel leaves
  // the caller's value untouched, hence the reset to -1 in each round.
  for (const Case& c :
       {Case{0, true, 0}, Case{50, true, 25}, Case{200, true, 100}, Case{-1, false, -1}, Case{201, false, -1}}) {
    value = -1;
    EXPECT_EQ(horizontal.GetValueAtPx(c.px, value), c.found) << c.px;
    EXPECT_DOUBLE_EQ(value, c.value) << c.px;
  }
}

TEST(CustomScale, LabelTextsByFormat) {
  TCustomScale scale;
  scale.resize(30, 100);  // two volts a pixel: whole numbers
  // LabelText takes a position in the visible window. A new scale runs from -200 to 200, so 0.75
  // stands for 100 and 1 for 200, which in seconds reads 3:20.
  EXPECT_EQ(scale.LabelText(0), QStringLiteral("-200.00"));
  EXPECT_EQ(scale.LabelText(0.5), QStringLiteral("0.00"));
  scale.SetTextFormat(tfScaled);
  EXPECT_EQ(scale.LabelText(0.75), ValueWithUnitToUIString(QStringLiteral("100"), UnitVolt));
  // Time needs the seconds unit; on volts it writes engineering texts with the unit.
  scale.SetTextFormat(tfTime);
  EXPECT_EQ(scale.LabelText(0.75), ValueWithUnitToUIString(QStringLiteral("100"), UnitVolt));
  scale.SetUnit_(UnitSecond);
  EXPECT_EQ(scale.LabelText(1), QStringLiteral("3:20"));
  // Degrees follow the angle grid when one is set.
  scale.SetTextFormat(tfDegrees);
  // The callback ignores the position, so the label depends on the step alone: 181.3 snaps to 180
  // with steps of 90 and of 22.5 (8 * 22.5), and the fractional step adds a decimal.
  scale.SetOnGetAngleAt([](double) { return 181.3; });
  scale.SetAngleStepSize(90);
  scale.SetAngleUnit(UnitDegree);
  EXPECT_TRUE(scale.ScaleGrid());
  EXPECT_EQ(scale.LabelText(0.3), ValueWithUnitToUIString(QStringLiteral("180"), UnitDegree));
  scale.SetAngleStepSize(22.5);
  EXPECT_EQ(scale.LabelText(0.3), ValueWithUnitToUIString(QStringLiteral("180.0"), UnitDegree));
}

// The trigger moment on time axes as records of 999.998 s/div and 2.083 ms/div with 20 %
// pre-samples span them, where the grid's line at zero lands a hair beside it.
TEST(CustomScale, ALabelWithinHalfAPixelOfZeroReadsZero) {
  struct Case {
    const char* what;
    double min, max, residue;
  };
  // The residues lie far below half a pixel: 9999.98 s over 1270 pixels makes that about 3.9 s,
  // and 20.833 ms about 8.2 microseconds.
  const Case kCases[] = {{"999.998 s/div", -1999.996, 7999.984, 4e-6},
                         {"2.083 ms/div", -4.1666e-3, 16.6664e-3, 80e-9},
                         {"2.083 ms/div, below zero", -4.1666e-3, 16.6664e-3, -80e-9}};
  const std::string zero = ValueWithUnitToUIString(QStringLiteral("0"), UnitSecond).toStdString();
  for (const Case& c : kCases) {
    TCustomScale scale;
    scale.resize(30, 1270);
    scale.SetUnit_(UnitSecond);
    scale.SetTextFormat(tfTime);
    scale.SetMinMaxVal(c.min, c.max);
    // Turns a value into its position, as LabelText expects one.
    const auto at = [&](double value) { return scale.LabelText((value - c.min) / (c.max - c.min)).toStdString(); };
    EXPECT_EQ(at(c.residue), zero) << c.what;
    // A pixel away from zero is a value of its own.
    EXPECT_NE(at(2 * scale.ScaleValueUncertainty()), zero) << c.what;
  }
  // Volts alike.
  TCustomScale volts;
  volts.resize(30, 100);
  volts.SetTextFormat(tfScaled);
  // On the range of 400 V, 1e-9 is 0.4 microvolts, while half a pixel is 2 V.
  EXPECT_EQ(volts.LabelText(0.5 + 1e-9).toStdString(),
            ValueWithUnitToUIString(QStringLiteral("0"), UnitVolt).toStdString());
}

// A memory chunk file with one scale saved into it.
struct SavedScale {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = nullptr;

  void Save(TCustomScale& scale) {
    chunk = iff->Root();
    bool parent = true;
    scale.SaveToIFFStream(iff.get(), chunk, parent, 0);
  }
  // Needs a Save first, since the chunk is null until then.
  bool Has(const TFourChars& id) { return TIFFHelper(iff.get(), chunk).Contains(id); }
};

TEST(CustomScale, AxisChunkRoundTrip) {
  TCustomScale linear;
  linear.SetMinMaxVal(0, 50);
  linear.SetMinMaxVisible(10, 20);
  SavedScale saved;
  saved.Save(linear);
  EXPECT_FALSE(saved.Has("BNDS"));
  // The default of 9 tells a stored 0 from a missing entry.
  EXPECT_EQ(TIFFHelper(saved.iff.get(), saved.chunk).ReadDWORD("FIXR", 9), 0u);
  TCustomScale fromLinear;
  // The file holds no range for this scale, so the target needs its own before the window can come
  // out as 10.
  fromLinear.SetMinMaxVal(0, 50);
  fromLinear.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  EXPECT_DOUBLE_EQ(fromLinear.MinVisible(), 10);
  EXPECT_FALSE(fromLinear.RangeFixed());

  TCustomScale log;
  log.SetMinMaxVal(1, 1e4);
  log.SetAxisType(atLog);
  SavedScale savedLog;
  savedLog.Save(log);
  TCustomScale fromLog;
  // This target is given no range: its maximum of 1e4 comes from the file, and the range counts as
  // fixed after loading.
  fromLog.LoadFromIFFStream(savedLog.iff.get(), savedLog.chunk, 0);
  EXPECT_EQ(fromLog.AxisType(), atLog);
  EXPECT_TRUE(fromLog.RangeFixed());
  EXPECT_EQ(fromLog.MaxVal(), 1e4);
}

TEST(CustomScale, DamagedAxisChunkKeepsTheRangeAndLoadsAWindowAsAnyChange) {
  struct Case {
    double window[2];
    double range[2];
    uint32_t axisType;
    double visible[2];
  };
  // Each row gives the stored window, range and axis type, then the visible values expected on the
  // target's 0..10. The reversed window 0.8, 0.2 loads as 2..8, and the empty one leaves the
  // earlier 2..4.
  const Case cases[] = {
      {{NAN, 0.5}, {INFINITY, 3}, 7, {0, 10}},       // a damaged window loads the full one
      {{0.8, 0.2}, {3, -3}, 2, {2, 8}},              // ordered
      {{0.3, 0.3}, {NAN, NAN}, 0xFFFFFFFF, {2, 4}},  // empty: refused
  };
  for (const auto& c : cases) {
    TCustomScale source;
    SavedScale saved;
    // Saving a sound scale first provides a real chunk, whose entries are then overwritten with
    // the damaged values.
    saved.Save(source);
    TIFFHelper h(saved.iff.get(), saved.chunk);
    h.Write("VISR", c.window, sizeof c.window);
    h.Write("BNDS", c.range, sizeof c.range);
    h.WriteDWORD("AXTY", c.axisType);
    TCustomScale target;
    // Range and window differ from a new scale's, so that values kept from before the load can be
    // told from defaults.
    target.SetMinMaxVal(0, 10);
    target.SetMinMaxVisible(2, 4);
    target.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
    EXPECT_EQ(target.MinVal(), 0);
    EXPECT_EQ(target.MaxVal(), 10);
    EXPECT_DOUBLE_EQ(target.MinVisible(), c.visible[0]);
    EXPECT_DOUBLE_EQ(target.MaxVisible(), c.visible[1]);
    EXPECT_EQ(target.AxisType(), atLinear);
  }
}

}  // namespace
