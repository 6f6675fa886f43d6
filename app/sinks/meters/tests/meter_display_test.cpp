/*
 * Covers the seven-segment meter display, from its start state to its painted pixels. A value set
 * on the display passes through the range, the choice of unit prefix and the digit layout into the
 * inner digit widget, and the tests compare the two ends of that path. Settings reach the display
 * through their own object, and the popup entries and count dialogs change the same counts as the
 * setters. Dialogs are answered by a scripted presenter.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <cmath>

#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/edit_form.h"
#include "objectmodel/values/number_texts.h"
#include "sinks/meters/segment_meter_display.h"
#include "sinks/meters/tests/meter_test_values.h"
#include "sinks/meters/tests/scripted_dialog_presenter.h"
#include "ui/value_segment_display.h"

namespace {

using metertest::kNaN;

// The strings are set up once for the suite, and CreateWnd runs before each test on a fresh
// display. Digits() gives the inner widget, which tells what is shown as opposed to what the
// display holds.
struct SegmentDisplayTest : ::testing::Test {
  static void SetUpTestSuite() { InitializeKXStrings(); }
  TMeterDisplaySegment display;
  void SetUp() override { display.CreateWnd(); }
  TMeterSegmentDisplay& Digits() const { return *display.SegmentDisplay(); }
};

TEST_F(SegmentDisplayTest, NewDisplayHasThePartsStartState) {
  EXPECT_TRUE(display.AutoRange());
  EXPECT_FALSE(display.AutoPrefix());
  EXPECT_EQ(display.SourceColor(), -1);
  EXPECT_EQ(display.MinValue(), 0);
  EXPECT_EQ(display.MaxValue(), 0);
  EXPECT_EQ(display.Resolution(), 0);
  EXPECT_EQ(display.Settings()->BackgroundColor(), 0);
  EXPECT_EQ(display.Settings()->DefaultColor(), 0xFFFFFF);
  EXPECT_EQ(display.Settings()->WarningColor(), 25855);
  EXPECT_EQ(display.DisplayType(), 0u);
  // The widget has one place more than the default count of 6 digits.
  EXPECT_EQ(Digits().DigitCount(), 7);
  EXPECT_EQ(Digits().DecimalCount(), 3);
  EXPECT_EQ(display.GetValue(), 0);
  EXPECT_EQ(display.CurrentColor(), 0xFFFFFF);
}

TEST_F(SegmentDisplayTest, EqualRangeEndsAreWidenedByAPicoUnit) {
  display.SetAutoRange(false);
  display.SetMaxValue(5);
  // The end set last keeps its value and the other gives way: the minimum of 5 pushes the maximum
  // to 5 + 1e-12. Setting the maximum to 5 again then pushes the minimum down to 5 - 1e-12, so the
  // range never becomes empty here.
  display.SetMinValue(5);
  EXPECT_EQ(display.MinValue(), 5);
  EXPECT_EQ(display.MaxValue(), 5 + 1e-12);
  display.SetMaxValue(5);
  EXPECT_EQ(display.MinValue(), 5 - 1e-12);
}

TEST_F(SegmentDisplayTest, AutoRangeOnlyWidensAndIgnoresNaN) {
  display.SetMinMaxValue(0, 1);
  display.SetValue(3);
  EXPECT_EQ(display.MaxValue(), 3);
  display.SetValue(-2);
  EXPECT_EQ(display.MinValue(), -2);
  // NaN must leave both ends alone, and 0.5 lies inside -2 to 3, so the range is the same after
  // both calls.
  display.SetValue(kNaN);
  display.SetValue(0.5);
  EXPECT_EQ(display.MinValue(), -2);
  EXPECT_EQ(display.MaxValue(), 3);
  display.SetAutoRange(false);
  display.SetValue(10);
  EXPECT_EQ(display.MaxValue(), 3);
}

TEST_F(SegmentDisplayTest, PrefixFollowsTheIntegerDigitsOrAutoPrefix) {
  display.SetAutoRange(false);
  display.SetValue(999);
  EXPECT_EQ(display.UnitFactor(), QString());
  // From 1000 on the first prefix group applies: the digits show 1, while GetValue still returns
  // the unscaled 1000.
  display.SetValue(1000);
  EXPECT_EQ(display.UnitFactor(), SIPrefixForExponentGroup(1));
  EXPECT_DOUBLE_EQ(Digits().Value(), 1);
  EXPECT_EQ(display.GetValue(), 1000);
  display.SetResolution(12);
  display.SetAutoPrefix(true);
  display.SetResolution(0);
  // 0.005 is 5 times ten to the power of -3, hence group -1. NaN has no magnitude, so the prefix
  // is empty and the digits receive the NaN itself.
  display.SetValue(0.005);
  EXPECT_EQ(display.UnitFactor(), SIPrefixForExponentGroup(-1));
  display.SetValue(kNaN);
  EXPECT_EQ(display.UnitFactor(), QString());
  EXPECT_TRUE(std::isnan(Digits().Value()));
}

TEST_F(SegmentDisplayTest, PrefixChangeRecomputesTheMinimumSize) {
  display.SetAutoRange(false);
  display.SetValueUnit(QStringLiteral("V"));
  const int before = display.MinWidth();
  int changes = 0;
  // Set after the unit, so that only the caption's change is counted.
  display.OnMinSizeChanged = [&](TCustomMeterDisplay*) { ++changes; };
  display.SetCaption(QStringLiteral("A much longer caption than the digits"));
  EXPECT_GT(display.MinWidth(), before);
  EXPECT_EQ(changes, 1);
}

TEST_F(SegmentDisplayTest, DigitCountReformatsWithoutChangingTheValue) {
  display.SetAutoRange(false);
  display.SetValue(12.5);
  // Eight digits make nine places in the widget. The later -1 means automatic and returns to
  // seven.
  display.SetDigitCount(8);
  EXPECT_EQ(Digits().DigitCount(), 9);
  EXPECT_EQ(display.GetValue(), 12.5);
  EXPECT_DOUBLE_EQ(Digits().Value(), 12.5);
  display.SetDigitCount(-1);
  EXPECT_EQ(Digits().DigitCount(), 7);
}

TEST_F(SegmentDisplayTest, IntegerValuesShowNoDecimalsAlsoWithAResolution) {
  display.SetValueIsInt(true);
  EXPECT_EQ(Digits().DecimalCount(), 0);
  // Range, resolution and value all come after the integer flag, and none of them may bring
  // decimals back.
  display.SetMinMaxValue(0, 100);
  display.SetResolution(12);
  display.SetValue(42);
  EXPECT_EQ(Digits().DecimalCount(), 0);
}

TEST_F(SegmentDisplayTest, AutoDigitCountMovesOnlyBetweenAutomaticAndDefault) {
  auto* settings = display.SegmentSettings();
  // Switching off turns the automatic -1 into the defaults 6 and 3, and switching on turns exactly
  // these back into -1. Counts of 7 and 2 are neither automatic nor default, so they survive both
  // switches.
  settings->SetAutoDigitCount(false);
  EXPECT_EQ(display.DigitCount(), 6);
  EXPECT_EQ(display.DecimalCount(), 3);
  settings->SetAutoDigitCount(true);
  EXPECT_EQ(display.DigitCount(), -1);
  EXPECT_EQ(display.DecimalCount(), -1);
  display.SetDigitCount(7);
  display.SetDecimalCount(2);
  settings->SetAutoDigitCount(false);
  settings->SetAutoDigitCount(true);
  EXPECT_EQ(display.DigitCount(), 7);
  EXPECT_EQ(display.DecimalCount(), 2);
}

TEST_F(SegmentDisplayTest, DefaultColourIsFollowedOnlyByDisplaysUsingIt) {
  // A display whose colour equals the old default counts as using it and moves along with the new
  // one. Red differs from the default, so it stays.
  display.SetDisplayColor(0xFFFFFF);
  display.Settings()->SetDefaultColor(0x00FF00);
  EXPECT_EQ(display.DisplayColor(), 0x00FF00);
  display.SetDisplayColor(0x0000FF);
  display.Settings()->SetDefaultColor(0x123456);
  EXPECT_EQ(display.DisplayColor(), 0x0000FF);
}

TEST_F(SegmentDisplayTest, AssignCopiesThroughTheSetters) {
  TMeterDisplaySegmentSettings source(nullptr);
  source.SetBackgroundColor(0x202020);
  source.SetAutoDigitCount(false);
  // Copying through the setters makes the changed auto digit count take effect in the display,
  // which a plain copy of the fields would not do.
  display.Settings()->Assign(source);
  EXPECT_EQ(display.Settings()->BackgroundColor(), 0x202020);
  EXPECT_EQ(display.DigitCount(), 6);
  // The display copies from source and keeps its own settings object, so the local may go out of
  // scope.
  display.SetSettings(&source);
  EXPECT_NE(display.Settings(), &source);
}

TEST_F(SegmentDisplayTest, WarningHintOnlyInsideTheSign) {
  display.resize(200, 100);
  display.SetWarning(QStringLiteral("overload"));
  QImage image(display.size(), QImage::Format_RGB32);
  // Rendering comes before the region is read, and again after the warning is cleared, so the hint
  // is checked against a painted frame.
  display.render(&image);
  ASSERT_FALSE(display.WarningRegion().isEmpty());
  display.UpdateHintAt(display.WarningRegion().boundingRect().center());
  EXPECT_EQ(display.toolTip(), QStringLiteral("overload"));
  display.UpdateHintAt(QPoint(1, 90));
  EXPECT_EQ(display.toolTip(), QString());
  display.SetWarning({});
  display.render(&image);
  display.UpdateHintAt(QPoint(190, 10));
  EXPECT_EQ(display.toolTip(), QString());
}

TEST_F(SegmentDisplayTest, RenderedFrameUsesTheValueColour) {
  display.SetSourceColor(RGBColor(0, 255, 0));
  display.resize(display.MinWidth(), display.MinHeight());
  QImage image(display.size(), QImage::Format_RGB32);
  display.render(&image);
  // The left edge at half height carries the frame in the source's colour, while the middle of the
  // second pixel row shows the black background.
  EXPECT_EQ(image.pixelColor(0, display.height() / 2), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(display.width() / 2, 1), QColor(0, 0, 0));
}

// One entry typed into a custom count dialog: decimals picks which of the two dialogs opens, and
// accepted says whether the input becomes the count.
struct PopupCase {
  const char* name;
  bool decimals;
  QString input;
  int32_t decimalsBefore;
  bool accepted;
};

TEST_F(SegmentDisplayTest, CustomCountDialogsCheckTheirRanges) {
  // Digits may go up to 20 and must exceed the decimals: with 3 decimals, 3 digits are refused and
  // 4 taken. Seen from the other side, 6 digits allow 5 decimals but not 6.
  const PopupCase cases[] = {{"digits 20", false, "20", 3, true},
                             {"digits 21", false, "21", 3, false},
                             {"digits 3 with 3 decimals", false, "3", 3, false},
                             {"digits 4 with 3 decimals", false, "4", 3, true},
                             {"decimals 5 of 6 digits", true, "5", 3, true},
                             {"decimals 6 of 6 digits", true, "6", 3, false}};
  for (const PopupCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new display for each case keeps an accepted count from shifting the limits of the next
    // one.
    TMeterDisplaySegment d;
    auto presenter = TScriptedDialogPresenter::Install();
    presenter->Script = [&](QDialog& dialog) {
      auto& form = dynamic_cast<TEditForm&>(dialog);
      EXPECT_TRUE(form.windowTitle().contains(QLatin1String(c.decimals ? "decimals" : "Digits")))
          << form.windowTitle().toStdString();
      form.Edit->setText(c.input);
      form.btOK->click();
      return form.result() == QDialog::Accepted;
    };
    QMenu menu;
    d.FillPopupMenu(&menu);
    (c.decimals ? d.actDecimalsCustom : d.actDigitsCustom)->trigger();
    const int32_t got = c.decimals ? d.DecimalCount() : d.DigitCount();
    // Checks both outcomes: a refused input must not turn up as the count.
    EXPECT_EQ(got == c.input.toInt(), c.accepted);
    SetDialogPresenter(nullptr);
  }
}

TEST_F(SegmentDisplayTest, PopupChecksAndPrefixEntry) {
  QMenu menu;
  display.FillPopupMenu(&menu);
  EXPECT_FALSE(display.actAutoPrefix->isEnabled());
  EXPECT_TRUE(display.actDigitsAuto->isChecked());
  EXPECT_TRUE(display.actColorSource->isChecked());
  display.actDigitsDefault->trigger();
  EXPECT_EQ(display.DigitCount(), 6);
  // The prefix entry is disabled without a resolution, so one is set and a second menu filled to
  // bring the action up to date before it is triggered.
  display.SetResolution(10);
  QMenu again;
  display.FillPopupMenu(&again);
  EXPECT_TRUE(display.actAutoPrefix->isEnabled());
  EXPECT_TRUE(display.actAutoPrefix->text().contains(QStringLiteral("prefix")))
      << display.actAutoPrefix->text().toStdString();
  display.actAutoPrefix->trigger();
  EXPECT_TRUE(display.AutoPrefix());
  EXPECT_EQ(menu.actions().size(), 4);
}

}  // namespace
