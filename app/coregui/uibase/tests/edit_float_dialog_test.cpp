/*
 * Checks EditFloatDialog in two ways: through a scripted presenter that inspects the form and
 * answers it, and through a real modal run answered by a timer. In both, the caller's value
 * changes only when the input is confirmed and lies within the limits.
 */
#include "coregui/uibase/edit_float_dialog.h"

#include "coregui/tests/scripted_dialog_presenter.h"
#include "coregui/uibase/edit_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(EditFloatDialog, TheFormGoesThroughTheDialogPresenter) {
  TScopedDialogPresenter presenter;
  QString shown;
  presenter->OnDialog = [&](QDialog& dialog) {
    const auto& form = dynamic_cast<TEditForm&>(dialog);
    EXPECT_EQ(form.windowTitle(), "Enter mass [kg]");
    EXPECT_EQ(form.FMin, 0.01);
    EXPECT_EQ(form.FMax, 100000);
    shown = form.Edit->text();
    return AnswerEditForm(dialog, "6");
  };
  double value = 3;
  EXPECT_TRUE(EditFloatDialog("Enter mass [kg]", 0.01, 100000, value));
  EXPECT_EQ(value, 6);
  EXPECT_EQ(shown, "3");
  // Replaces the handler for the second run: 7 would be within the limits, but the form is not
  // confirmed, so the value stays 6.
  presenter->OnDialog = [](QDialog& dialog) { return AnswerEditForm(dialog, "7", false); };
  EXPECT_FALSE(EditFloatDialog("Enter mass [kg]", 0.01, 100000, value));
  EXPECT_EQ(value, 6);
}

// Types into the shown form and presses OK, then Cancel when the form is still open.
void AnswerForm(const QString& text) {
  // The dialog call blocks, so the answer is queued beforehand and runs inside the modal event
  // loop. The text is captured by value because AnswerForm has returned by then.
  QTimer::singleShot(0, [text] {
    auto* form = qobject_cast<TEditForm*>(QApplication::activeModalWidget());
    ASSERT_TRUE(form);
    form->Edit->setText(text);
    form->btOK->click();
    if (form->isVisible()) form->btCancel->click();
  });
}

TEST(EditFloatDialog, TheFormTakesOnlyANumberWithinTheLimits) {
  struct Case {
    const char* typed;
    bool confirmed;
    double value;
  };
  // The upper limit itself is accepted. 0.001 is below 0.01 and "abc" is no number, so both leave
  // the initial 7.
  const Case cases[] = {{"12.5", true, 12.5}, {"0.001", false, 7}, {"abc", false, 7}, {"100000", true, 100000}};
  for (const auto& c : cases) {
    double value = 7;
    AnswerForm(c.typed);
    EXPECT_EQ(EditFloatDialog("Mass", 0.01, 100000, value), c.confirmed) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

}  // namespace
