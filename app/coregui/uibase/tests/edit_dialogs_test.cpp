/*
 * Drives the ready-made input dialogs for integers, floats, text and passwords without a user.
 * Each dialog function runs its form through the installed presenter, and TTypingPresenter fills
 * in the edit, clicks a button and records what the form showed and which messages came up. The
 * tests then compare the returned flag, the caller's variable and the recorded messages. Except
 * for passwords, a refused or cancelled dialog must leave the variable as it was.
 */
#include "coregui/uibase/edit_dialogs.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_float_dialog.h"
#include "coregui/uibase/edit_form.h"

namespace {

// Types into the edit form and presses OK; a refused input keeps the form open, which is then
// cancelled. Messages are recorded.
struct TTypingPresenter : TDialogPresenter {
  QString typed;
  bool pressOK = true;
  QString shownText, title;
  bool echoPassword = false;
  QStringList errors;
  int32_t ShowMessage(TMessageRequest& request) override {
    errors.append(request.Text);
    return mrOk;
  }
  bool ExecuteDialog(QDialog& dialog) override {
    auto& form = dynamic_cast<TEditForm&>(dialog);
    // Read before the typed text replaces it, since this is the only moment when the initial
    // content can be seen.
    shownText = form.Edit->text();
    title = form.windowTitle();
    echoPassword = form.Edit->echoMode() == QLineEdit::Password;
    form.Edit->setText(typed);
    (pressOK ? form.btOK : form.btCancel)->click();
    // A refused OK leaves the form without an Accepted result. Rejecting it here stands for the
    // user giving up, so no test hangs on an open form.
    if (form.result() != QDialog::Accepted) form.reject();
    return form.result() == QDialog::Accepted;
  }
};

// Swaps the global string table for one with known texts, because the tests compare whole
// messages, and puts the former table back afterwards. The presenter is global too and has to be
// cleared after each test.
class EditDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = std::move(UIStrings);
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_ENTER_A_WHOLE_NUMBER, "Enter a whole number.");
    UIStrings->AddItem(KXID_ENTER_A_NUMBER, "Enter a number.");
    UIStrings->AddItem(KXID_ALLOWED_RANGE, "Allowed range: %s to %s.");
    UIStrings->AddItem(KXID_INVALID_VALUE, "Invalid value \"%s\".");
    UIStrings->AddItem(KXID_PASSWORD, "Password");
    SetDialogPresenter(presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    UIStrings = std::move(saved);
  }
  std::unique_ptr<TKXIDWideStrings> saved;
  std::shared_ptr<TTypingPresenter> presenter = std::make_shared<TTypingPresenter>();
};

TEST_F(EditDialogs, IntegerInputIsCheckedAgainstTheRange) {
  struct Case {
    const char* typed;
    int64_t min, max;
    bool accepted;
    int64_t value;
    const char* error;
  };
  // Input is evaluated as an expression, so "2*50" gives 100, which the inclusive upper bound
  // still accepts. A refused 101 leaves the value at its initial 5. The last row needs more than
  // 32 bits.
  const Case cases[] = {
      {"12", 0, 100, true, 12, ""},
      {"2*50", 0, 100, true, 100, ""},
      {"101", 0, 100, false, 5, "Allowed range: 0 to 100."},
      {"-7000000000", 0, 0, true, -7000000000, ""},  // equal bounds: no range
  };
  for (const auto& c : cases) {
    presenter->typed = c.typed;
    presenter->errors.clear();
    int64_t value = 5;
    EXPECT_EQ(EditIntDialog("Count", c.min, c.max, value), c.accepted) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
    // value(0) yields an empty string when no message was recorded, so accepted rows need no
    // separate check.
    EXPECT_EQ(presenter->errors.value(0), c.error) << c.typed;
  }
  EXPECT_EQ(presenter->shownText, "5");
  EXPECT_EQ(presenter->title, "Count");
}

TEST_F(EditDialogs, AnInputTheEvaluatorRefusesNamesTheInputAndTheExpectedKind) {
  presenter->typed = "abc";
  int64_t value = 5;
  EXPECT_FALSE(EditIntDialog("Count", 1, 9, value));
  ASSERT_EQ(presenter->errors.size(), 1);
  EXPECT_TRUE(presenter->errors[0].startsWith("Invalid value \"")) << presenter->errors[0].toStdString();
  // Only the start and the end of the message are compared; the evaluator's own explanation in
  // between may vary.
  EXPECT_TRUE(presenter->errors[0].endsWith(" Enter a whole number. [1..9]")) << presenter->errors[0].toStdString();
}

TEST_F(EditDialogs, TheFloatLowerBoundIsRoundedToTheDecimals) {
  struct Case {
    double min;
    const char* typed;
    bool accepted;
  };
  // The last argument below asks for one decimal. A minimum of 0.26 becomes 0.3, so 0.27 is
  // refused although it exceeds 0.26; 0.04 becomes 0, so 0 is accepted.
  const Case cases[] = {{0.26, "0.27", false}, {0.26, "0.3", true}, {0.04, "0", true}, {0.04, "1.01", false}};
  for (const auto& c : cases) {
    presenter->typed = c.typed;
    double value = 0.5;
    EXPECT_EQ(EditFloatDialog("Level", c.min, 1, value, nullptr, 1), c.accepted) << c.min << " " << c.typed;
  }
}

TEST_F(EditDialogs, TheFloatFieldStartsFixedOrGeneral) {
  // Two decimals would turn 0.0004 into 0.00 and lose the value, so it is shown in general form. A
  // real zero keeps the fixed form, -1 decimals asks for the general form, and NaN gives an empty
  // field.
  const struct {
    double value;
    int32_t decimals;
    const char* text;
  } cases[] = {{0.0004, 2, "0.0004"}, {0, 2, "0.00"},   {-3.14159, 2, "-3.14"},
               {2.5, 2, "2.50"},      {2.5, -1, "2.5"}, {std::numeric_limits<double>::quiet_NaN(), 2, ""}};
  for (const auto& c : cases) EXPECT_EQ(FloatEditText(c.value, c.decimals), c.text) << c.value;
  presenter->pressOK = false;
  double value = 0.0004;
  QString text;
  EXPECT_FALSE(EditFloatDialogText("Level", 0, 0, value, text, nullptr, 2));
  EXPECT_EQ(presenter->shownText, "0.0004");
  EXPECT_EQ(value, 0.0004);
}

TEST_F(EditDialogs, TextDialogRunsTheValidatorWhichMayRewriteTheInput) {
  presenter->typed = "  name ";
  QString text = "old";
  // The validator gets the input by reference and may change it. An empty return value accepts the
  // input; anything else is shown as the error and keeps the dialog open.
  auto trimmer = [](QString& input) {
    input = input.trimmed();
    return input.isEmpty() ? QStringLiteral("Empty") : QString();
  };
  EXPECT_TRUE(EditTextDialog("Name", text, nullptr, trimmer));
  EXPECT_EQ(text, "name");
  presenter->typed = "   ";
  // Trimming leaves nothing, so the validator refuses, and text keeps "name" from the first call.
  EXPECT_FALSE(EditTextDialog("Name", text, nullptr, trimmer));
  EXPECT_EQ(text, "name");
  EXPECT_EQ(presenter->errors, QStringList{"Empty"});
}

TEST_F(EditDialogs, PasswordDialogsClearTheirVariableAndHideTheInput) {
  presenter->typed = "sécret";
  QString password = "left over";
  EXPECT_TRUE(InputPasswordDialog(password));
  EXPECT_EQ(password, "sécret");
  EXPECT_TRUE(presenter->echoPassword);
  EXPECT_EQ(presenter->title, "Password");
  QByteArray bytes;
  EXPECT_TRUE(InputPasswordDialogA(bytes));
  EXPECT_EQ(bytes, QString("sécret").toUtf8());
  presenter->pressOK = false;
  // The variable still holds the password from the first call. Unlike the other dialogs, a
  // cancelled one must leave it empty and not restore the old content.
  EXPECT_FALSE(InputPasswordDialog(password));
  EXPECT_TRUE(password.isEmpty());
}

}  // namespace
