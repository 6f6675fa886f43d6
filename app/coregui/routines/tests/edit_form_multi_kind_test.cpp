/*
 * Exercises an input form whose value can be entered in one of several kinds, each with its own
 * range, unit and number type. The fixture sets up two kinds, and Switch plays the user who types
 * a text and clicks a radio button. The cases cover the layout for a kind count, the conversion of
 * a value on a switch, and the chosen kind kept in the application's ini file.
 */
#include "coregui/routines/edit_form_multi_kind.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/resources/app_ini.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/dpi_scaling.h"

namespace {

class EditFormMultiKind : public AppEnvironmentTest {
 protected:
  // Seconds as a float from 0 to 10 and samples as an integer from 0 to 1000.
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // Sizes Kinds, so it has to come before the entries are filled in.
    form.SetKindCount(2);
    form.Kinds[0] = {"Time", 0, 10, "s", vtFloat};
    form.Kinds[1] = {"Samples", 0, 1000, "Sa", vtInteger};
    form.SetCurrentKind(0);
  }
  // As the user types a value and picks a kind.
  QString Switch(const QString& text, int32_t kind) {
    form.Edit->setText(text);
    form.KindRadios()[kind]->click();
    return form.Edit->text();
  }
  TEditFormMultiKnd form;
};

}  // namespace

TEST_F(EditFormMultiKind, FitsItsHeightAndRadioButtonsToTheKindCount) {
  form.SetKindCount(3);
  ASSERT_EQ(form.KindRadios().size(), 3);
  // Each kind takes 20 units: going from three to two lowers the height from 133 to 113 and the
  // edit's top from 68 to 48.
  EXPECT_EQ(form.height(), ScaleForDpi(133));
  EXPECT_EQ(form.Edit->y(), ScaleForDpi(68));
  form.SetKindCount(2);
  EXPECT_EQ(form.KindRadios().size(), 2);
  EXPECT_EQ(form.Kinds.size(), 2);
  EXPECT_EQ(form.height(), ScaleForDpi(113));
  EXPECT_EQ(form.Edit->y(), ScaleForDpi(48));

  form.show();
  EXPECT_EQ(form.KindRadios()[0]->text(), "Time [s]");
  EXPECT_EQ(form.KindRadios()[1]->text(), "Samples [Sa]");
}

TEST_F(EditFormMultiKind, CarriesTheValueOverToTheSamePlaceInTheNewRange) {
  form.SetAutoConvert(true);
  // 2.5 lies a quarter of the way through 0 to 10, and a quarter of 0 to 1000 is 250.
  EXPECT_EQ(Switch("2.5", 1), "250");
  EXPECT_EQ(form.CurrentKind(), 1);
  EXPECT_EQ(form.FMax, 1000.0);
  EXPECT_EQ(form.FValidateType, vtInteger);
  EXPECT_TRUE(form.KindRadios()[1]->isChecked());
  EXPECT_EQ(Switch("1000/4", 0), "2.5");  // typed values are expressions
  EXPECT_EQ(Switch("0.0125", 1), "1");    // 1.25 rounds half to even
  EXPECT_EQ(Switch("38", 0), "0.38");
  EXPECT_EQ(Switch("0.0375", 1), "4");
  // A text that gives no number stays as typed, yet the kind still changes.
  EXPECT_EQ(Switch("no number", 0), "no number");
  EXPECT_EQ(form.CurrentKind(), 0);
}

TEST_F(EditFormMultiKind, WithoutAutoConvertOnlyTheRangeChanges) {
  EXPECT_EQ(Switch("2.5", 1), "2.5");
  EXPECT_EQ(form.FMin, 0.0);
  EXPECT_EQ(form.FMax, 1000.0);
  // Out of range and the current kind: nothing happens.
  form.SetCurrentKind(5);
  form.SetCurrentKind(-1);
  EXPECT_EQ(form.CurrentKind(), 1);
}

TEST_F(EditFormMultiKind, RemembersTheKindChosenWithOK) {
  struct Case {
    const char* stored;  // nullptr: no value
    int32_t kind;
  };
  // With two kinds a stored 5 names none, so the form keeps kind 0, as it does without an entry.
  const Case cases[] = {{nullptr, 0}, {"5", 0}, {"1", 1}};
  for (const Case& c : cases) {
    {
      TAppIniAccess ini;
      ini->EraseSection("Input kinds");
      if (c.stored) ini->WriteString("Input kinds", "Sweep", c.stored);
      ini->UpdateFile();
    }
    form.SetCurrentKind(0);
    form.SetIniInputKindID("Sweep");
    EXPECT_EQ(form.CurrentKind(), c.kind) << (c.stored ? c.stored : "none");
  }

  // The last case left both the form and the ini at kind 1, so picking kind 0 and cancelling must
  // leave the 1 stored.
  form.KindRadios()[0]->click();
  form.btCancel->click();
  EXPECT_EQ(TAppIniAccess()->ReadInteger("Input kinds", "Sweep", -1), 1);
  form.Edit->setText("0.5");  // OK closes only for a value in range
  form.btOK->click();
  EXPECT_EQ(TAppIniAccess()->ReadInteger("Input kinds", "Sweep", -1), 0);
  EXPECT_TRUE(ReadFile(AppIniFileName()).contains("Sweep=0"));
}
