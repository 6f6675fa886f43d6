/*
 * Exercises the gauge and text displays of a meter through their setters, with no signal source
 * attached. The gauge tests send a range or value into the display and read it back both there and
 * in the needle meter behind it, so the two must agree. The range dialog runs for real under a
 * scripted presenter that types and clicks in the user's place. The text tests look at the string
 * held, the string shown, the colour and the height.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/resources/kx_strings.h"
#include "coregui/resources/small_controls.h"
#include "coregui/uibase/edit_form_dbl.h"
#include "sinks/meters/gauge_meter_display.h"
#include "sinks/meters/needle_meter.h"
#include "sinks/meters/tests/meter_test_values.h"
#include "sinks/meters/tests/scripted_dialog_presenter.h"
#include "sinks/meters/text_meter_display.h"

namespace {

using metertest::kNaN;

TEST(GaugeDisplayTest, NewGaugeHasItsRingColoursAndFollowsTheSource) {
  TMeterDisplayGauge gauge;
  EXPECT_EQ(gauge.DisplayType(), 1u);
  // Colours are blue-green-red, so the outer two rings are red and the three between them green.
  EXPECT_EQ(gauge.AnaMeter()->BGColors, (QList<TColor>{0x0000FF, 0x008000, 0x008000, 0x008000, 0x0000FF}));
  gauge.SetSourceColor(0x123456);
  EXPECT_EQ(gauge.CurrentColor(), 0x123456);
}

TEST(GaugeDisplayTest, AutoRangeWideningReachesTheNeedleLabels) {
  TMeterDisplayGauge gauge;
  gauge.SetMinMaxValue(0, 1);
  // A new gauge has its automatic range on: 4 lies above 0 to 1, so the upper end moves to 4 and
  // takes the user range along.
  gauge.SetValue(4);
  EXPECT_EQ(gauge.MaxValue(), 4);
  EXPECT_EQ(gauge.AnaMeter()->MaxValue(), 4);
  EXPECT_EQ(gauge.AnaMeter()->LabelStrings().back(), QStringLiteral("4"));
  EXPECT_EQ(gauge.UserRangeMax(), 4);
  EXPECT_EQ(gauge.GetValue(), 4);
}

struct RangeAnswer {
  QString first, second;
};

TEST(GaugeDisplayTest, RangeDialogSwapsEndsAndRefusesEqualOnes) {
  InitializeKXStrings();
  TMeterDisplayGauge gauge;
  gauge.SetMinMaxValue(0, 1);
  auto presenter = TScriptedDialogPresenter::Install();
  RangeAnswer answer{"10", "0"};
  bool stayedOpen = false;
  // Answers and result are captured by reference, so changing answer steers the next dialog. A
  // form that refuses its input has no Accepted result after the click.
  presenter->Script = [&](QDialog& dialog) {
    auto& form = dynamic_cast<TEditFormDbl&>(dialog);
    form.Edit1->setText(answer.first);
    form.Edit2->setText(answer.second);
    form.btOK->click();
    stayedOpen = form.result() != QDialog::Accepted;
    return !stayedOpen;
  };
  QMenu menu;
  gauge.FillPopupMenu(&menu);
  gauge.actRangeUserDefined->trigger();
  // The ends 10 and 0 come back sorted as 0 to 10, and choosing an own range switches the
  // automatic one off.
  EXPECT_FALSE(gauge.AutoRange());
  EXPECT_EQ(gauge.UserRangeMin(), 0);
  EXPECT_EQ(gauge.UserRangeMax(), 10);
  EXPECT_EQ(gauge.AnaMeter()->MaxValue(), 10);

  answer = {"3", "3"};
  gauge.actRangeUserDefined->trigger();
  EXPECT_TRUE(stayedOpen);
  ASSERT_FALSE(presenter->Messages.isEmpty());
  EXPECT_TRUE(presenter->Messages.last().contains(QStringLiteral("differ")))
      << presenter->Messages.last().toStdString();
  EXPECT_EQ(gauge.UserRangeMax(), 10);

  // While the user range holds, the new range does not reach the needle; it is remembered and
  // applied once the automatic range returns.
  gauge.SetMinMaxValue(-5, 5);
  EXPECT_EQ(gauge.AnaMeter()->MinValue(), 0);
  gauge.actRangeAuto->trigger();
  EXPECT_EQ(gauge.AnaMeter()->MinValue(), -5);
  // The script refers to locals of this test, so the presenter goes before they do.
  SetDialogPresenter(nullptr);
}

TEST(TextDisplayTest, NoValueShowsADashAndTheUnit) {
  TMeterDisplayText text;
  text.SetValueUnit(QStringLiteral("V"));
  text.SetValue(kNaN);
  EXPECT_EQ(text.GetDisplayStr(), QStringLiteral("- V"));
  text.SetValueUnit({});
  EXPECT_EQ(text.GetDisplayStr(), QStringLiteral("-"));
}

TEST(TextDisplayTest, FreeTextStaysUntilTheNextValue) {
  TMeterDisplayText text;
  text.SetDisplayStr(QStringLiteral("open"));
  // Neither a range nor a unit may replace the free text; only a new value does.
  text.SetMinMaxValue(0, 10);
  text.SetValueUnit(QStringLiteral("A"));
  EXPECT_EQ(text.GetDisplayStr(), QStringLiteral("open"));
  text.SetValue(2);
  EXPECT_NE(text.GetDisplayStr(), QStringLiteral("open"));
  EXPECT_TRUE(text.GetDisplayStr().endsWith(u'A'));
}

TEST(TextDisplayTest, LongTextIsShortenedWithAnEllipsis) {
  TMeterDisplayText text;
  text.SetDisplayStr(QStringLiteral("a very long text that cannot fit into one hundred pixels"));
  const QString shown = text.ShownText();
  EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
  EXPECT_LT(shown.size(), text.GetDisplayStr().size());
}

TEST(TextDisplayTest, CurrentColourIsTheSourceColourAndHeightStaysFixed) {
  TMeterDisplayText text;
  text.SetSourceColor(0x00FF00);
  text.SetDisplayColor(0x0000FF);
  EXPECT_EQ(text.CurrentColor(), 0x00FF00);
  text.CreateWnd();
  EXPECT_GE(text.MaxHeight(), text.MinHeight());
  EXPECT_GE(text.MaxHeight(), TMeterDisplayText::kFixedHeight);
}

}  // namespace
