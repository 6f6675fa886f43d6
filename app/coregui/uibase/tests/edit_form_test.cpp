/*
 * Checks DPI scaling against a formula worked out in the test, then the single-value form: its
 * captions, its defaults, its layout and the select button, which appears only when a handler is
 * set.
 */
#include "coregui/uibase/edit_form.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dpi_scaling.h"

TEST(ScaleForDpi, ScalesFrom96PixelsPerInchRoundingHalvesAwayFromZero) {
  const double ppi = std::round(QGuiApplication::primaryScreen()->logicalDotsPerInch());
  for (int32_t v : {0, 1, 7, 100, 300, -3, -300}) {
    const double exact = v * ppi / 96;
    // Rounds the magnitude and then restores the sign. At 144 pixels per inch, 7 gives 10.5 and so
    // 11, while -3 gives -4.5 and so -5.
    EXPECT_EQ(ScaleForDpi(v), int32_t(std::copysign(std::floor(std::fabs(exact) + 0.5), exact))) << v;
  }
}

TEST(EditForm, StartsWithTranslatedButtonsAndShowsTheSelectButtonOnlyWithAHandler) {
  UIStrings = std::make_unique<TKXIDWideStrings>();
  UIStrings->AddItem(KXID_OK, "OK");
  UIStrings->AddItem(KXID_CANCEL, "Cancel");
  TEditForm form;
  // The table is dropped right after construction, so the form must have taken its captions by
  // then.
  UIStrings.reset();
  EXPECT_EQ(form.btOK->text(), "OK");
  EXPECT_EQ(form.btCancel->text(), "Cancel");
  EXPECT_EQ(form.FValidateType, vtNone);
  EXPECT_EQ(form.FMin, 0.0);
  EXPECT_EQ(form.FMax, 0.0);

  form.show();
  EXPECT_FALSE(form.btSelect->isVisible());
  EXPECT_EQ(form.Edit->width(), form.width() - 2 * form.Edit->x());
  EXPECT_EQ(form.focusWidget(), form.Edit);
  form.hide();

  int selects = 0;
  // The handler writes the new text through the reference, and returning true makes the form close
  // as accepted.
  form.OnSelect = [&](QString& text) {
    ++selects;
    text = "picked";
    return true;
  };
  // The form was hidden before the handler was set; showing it again is what brings up the select
  // button.
  form.show();
  ASSERT_TRUE(form.btSelect->isVisible());
  EXPECT_LT(form.Edit->geometry().right(), form.btSelect->x());
  form.btSelect->click();
  EXPECT_EQ(selects, 1);
  EXPECT_EQ(form.Edit->text(), "picked");
  EXPECT_EQ(form.result(), QDialog::Accepted);  // a made selection closes with OK
  // OK and Cancel sit side by side around the panel's centre.
  EXPECT_EQ(form.btOK->geometry().right() + 1, form.Panel1->width() / 2 - 2);
  EXPECT_EQ(form.btCancel->x(), form.Panel1->width() / 2 + 2);
}
