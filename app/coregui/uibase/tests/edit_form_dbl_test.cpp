/*
 * Checks the form with two edit fields, from the checks on each value to those on the pair and the
 * layout. A test sets types, ranges and callbacks on a form and passes it to Answer, which runs it
 * through the installed presenter; the presenter types both texts, presses OK and keeps the
 * messages and final texts. Checks run in order, the first value, then the second, then both
 * together, and an invalid first value ends the run with a single message.
 */
#include "coregui/uibase/edit_form_dbl.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/validators.h"

namespace {

// Types both values and presses OK, as a user would; a refused answer stays open and is then
// cancelled. Messages are recorded.
struct TTwoValueTypingPresenter : TDialogPresenter {
  QString first, second;
  QStringList messages;
  QStringList after;  // the two texts when the form closed
  int32_t ShowMessage(TMessageRequest& request) override {
    messages << request.Text;
    return mrOk;
  }
  bool ExecuteDialog(QDialog& dialog) override {
    auto& form = dynamic_cast<TEditFormDbl&>(dialog);
    // A test may answer the same form twice. Without this, an Accepted result from the first run
    // would hide a refusal in the second.
    form.setResult(QDialog::Rejected);  // as a new modal run starts
    form.Edit1->setText(first);
    form.Edit2->setText(second);
    form.btOK->click();
    // Noted before Cancel is clicked, as a form still open after OK means that the answer was
    // refused.
    const bool open = form.result() != QDialog::Accepted;
    if (open) form.btCancel->click();
    // Read after the run because validators may rewrite or swap the texts.
    after = {form.Edit1->text(), form.Edit2->text()};
    return !open;
  }
};

class EditFormDbl : public ::testing::Test {
 protected:
  void SetUp() override { SetDialogPresenter(presenter); }
  void TearDown() override { SetDialogPresenter(nullptr); }
  // True when the form closed with OK.
  bool Answer(TEditFormDbl& form, const QString& first, const QString& second) {
    presenter->first = first;
    presenter->second = second;
    // The presenter lives for the whole test, so messages of an earlier answer must not count for
    // this one.
    presenter->messages.clear();
    return DialogPresenter().ExecuteDialog(form);
  }
  std::shared_ptr<TTwoValueTypingPresenter> presenter = std::make_shared<TTwoValueTypingPresenter>();
};

TEST_F(EditFormDbl, SecondValueIsCheckedAgainstItsTypeAndRange) {
  struct Case {
    TValidateType type;
    double min2, max2;
    const char* typed;
    bool accepted;
    const char* message;  // a part of the message shown
  };
  // For integers a fractional range shrinks to the whole numbers inside it: 1.5..9.5 becomes 2..9,
  // so both 1 and 10 are refused, and the message shows the narrowed bounds. With vtNone the range
  // is ignored, and equal bounds switch it off.
  const Case cases[] = {
      {vtInteger, 1.5, 9.5, "5", true, ""},
      {vtInteger, 1.5, 9.5, "1", false, "Allowed range: 2 to 9."},
      {vtInteger, 1.5, 9.5, "10", false, "Allowed range: 2 to 9."},
      {vtInteger, 1.5, 9.5, "x", false, "Enter a whole number. [2..9]"},
      {vtInteger, 3, 3, "1000", true, ""},  // equal bounds: no range
      {vtFloat, 0.5, 2.5, "2.5", true, ""},
      {vtFloat, 0.5, 2.5, "2.6", false, "Allowed range: 0.5 to 2.5."},
      {vtFloat, 0, 0, "-1e300", true, ""},
      {vtNone, 1, 2, "anything", true, ""},
  };
  for (const auto& c : cases) {
    TEditFormDbl form;
    form.ValidateType2 = c.type;
    form.Min2 = c.min2;
    form.Max2 = c.max2;
    EXPECT_EQ(Answer(form, "first", c.typed), c.accepted) << c.typed;
    if (c.accepted) {
      EXPECT_TRUE(presenter->messages.isEmpty()) << c.typed;
    } else {
      ASSERT_EQ(presenter->messages.size(), 1) << c.typed;
      EXPECT_TRUE(presenter->messages[0].contains(c.message)) << presenter->messages[0].toStdString();
    }
  }
}

TEST_F(EditFormDbl, AWrongExpressionShowsWhereItFailedWhyAndTheHint) {
  TEditFormDbl form;
  form.ValidateType2 = vtFloat;
  form.Min2 = 1;
  form.Max2 = 2;
  EXPECT_FALSE(Answer(form, "", "3+*"));
  ASSERT_EQ(presenter->messages.size(), 1);
  const QString& message = presenter->messages[0];
  // The quoted input is compared only up to "3+", so the test leaves open how the place of the
  // error is marked after it.
  EXPECT_TRUE(message.startsWith("Invalid value \"3+")) << message.toStdString();
  EXPECT_TRUE(message.endsWith(" Enter a number. [1..2]")) << message.toStdString();
}

TEST_F(EditFormDbl, AnInvalidFirstValueIsAllThatIsShown) {
  TEditFormDbl form;
  form.ValidateType1 = vtInteger;
  form.ValidateType2 = vtInteger;
  // One counter serves both callbacks, so zero at the end proves that neither the check of the
  // second value nor the check of the pair was reached.
  int secondChecks = 0;
  form.OnValidate2 = [&](QString&, QString&) { ++secondChecks; };
  form.OnValidateAll = [&](TEditFormDbl*) { return ++secondChecks, QString(); };
  EXPECT_FALSE(Answer(form, "x", "y"));
  ASSERT_EQ(presenter->messages.size(), 1);
  EXPECT_TRUE(presenter->messages[0].contains("Enter a whole number.")) << presenter->messages[0].toStdString();
  EXPECT_EQ(secondChecks, 0);
}

TEST_F(EditFormDbl, SecondValidatorMayRewriteOrRefuse) {
  TEditFormDbl form;
  form.ValidateType2 = vtInteger;
  form.Min2 = 1;
  form.Max2 = 100;
  // Takes the message first and the text second, both by reference. Changing the text replaces the
  // field's content, as with "0x10", which becomes 16; setting the message refuses the input.
  form.OnValidate2 = [](QString& message, QString& text) {
    if (text == "0x10")
      text = "16";
    else if (text != "16")
      message = "Only sixteen.";
  };
  // A valid number with a type check passes: the type's hint is no refusal.
  EXPECT_TRUE(Answer(form, "", "0x10"));
  EXPECT_EQ(presenter->after[1], "16");
  // 17 is a whole number within 1..100, so only the callback can have refused it.
  EXPECT_FALSE(Answer(form, "", "17"));
  EXPECT_EQ(presenter->messages, QStringList{"Only sixteen."});
}

TEST_F(EditFormDbl, MaxMinValidatorSwapsAndRefuses) {
  struct Case {
    const char* first;
    const char* second;
    bool accepted;
    QStringList after;
    const char* message;
  };
  // The larger value belongs in the first field: 1, 5 is turned into 5, 1 and accepted, while 5, 1
  // stays. Refused pairs keep their texts.
  const Case cases[] = {
      {"1", "5", true, {"5", "1"}, ""},
      {"5", "1", true, {"5", "1"}, ""},
      {"5", "5", false, {"5", "5"}, "The values must differ."},
      {"x", "5", false, {"x", "5"}, "Enter valid numbers."},
  };
  for (const auto& c : cases) {
    TEditFormDbl form;
    form.OnValidateAll = TValidators::ValidateMaxMinForm;
    EXPECT_EQ(Answer(form, c.first, c.second), c.accepted) << c.first;
    EXPECT_EQ(presenter->after, c.after) << c.first;
    EXPECT_EQ(presenter->messages, c.accepted ? QStringList{} : QStringList{c.message}) << c.first;
  }
}

TEST_F(EditFormDbl, TimeValidatorsReadDurationsAndAbsoluteTimes) {
  struct Case {
    bool absolute;
    const char* first;
    const char* second;
    const char* message;  // empty when accepted
  };
  // Values are compared, not texts: "90" and "1:30" are the same duration and are refused as
  // equal. A day part such as "2d" is not accepted in a duration. For absolute times, half a
  // second is enough to make the two differ.
  const Case cases[] = {
      {false, "1:30", "2:00", ""},
      {false, "90", "1:30", "The values must differ."},
      {false, "1:x0", "2:00", "Invalid value \"1:x0\"."},
      {false, "1:00", "2d 1:00", "Invalid value \"2d 1:00\"."},
      {true, "2020-01-02 03:04:05", "2020-01-02 03:04:05.5", ""},
      {true, "2020-01-02 03:04:05", "2020-01-02 03:04:05", "The values must differ."},
      {true, "yesterday", "2020-01-02 03:04:05", "Invalid value \"yesterday\"."},
  };
  for (const auto& c : cases) {
    TEditFormDbl form;
    form.OnValidateAll = c.absolute ? TValidators::ValidateMinMaxDateTimeForm : TValidators::ValidateMinMaxTimeForm;
    const bool accepted = Answer(form, c.first, c.second);
    // An empty expected message doubles as the mark of an accepted row.
    EXPECT_EQ(accepted, *c.message == 0) << c.first << " " << c.second;
    EXPECT_EQ(presenter->messages, accepted ? QStringList{} : QStringList{c.message}) << c.first << " " << c.second;
    EXPECT_EQ(presenter->after, (QStringList{c.first, c.second}));  // never reordered
  }
}

TEST_F(EditFormDbl, LabelsAlignTheEditsAfterTheWiderOne) {
  TEditFormDblChk form;
  EXPECT_EQ(form.GetLabelText(0), "Label1");
  EXPECT_EQ(form.GetLabelText(1), "Label2");
  EXPECT_EQ(form.CheckBox->text(), "CheckBox");
  EXPECT_EQ(form.ValidateType2, vtNone);
  // Taken before the labels change, to show later that the edits give way on the left while their
  // right edge stays put.
  const int right = form.Edit2->geometry().right();
  form.SetLabelText(1, "A much longer second label:");
  // Set after the long label on purpose: a short text in the other label must not pull the edits
  // back to the left.
  form.SetLabelText(0, "Min:");
  // Only 0 and 1 name a label. Another index is ignored when setting and gives an empty text when
  // reading.
  form.SetLabelText(2, "ignored");
  EXPECT_EQ(form.GetLabelText(2), "");
  const int x = form.Label1->x() + std::max(form.Label1->width(), form.Label2->width()) + 5;
  EXPECT_EQ(form.Edit1->x(), x);
  EXPECT_EQ(form.Edit2->x(), x);
  EXPECT_EQ(form.Edit2->geometry().right(), right);
  form.show();
  EXPECT_FALSE(form.btSelect->isVisible());
  EXPECT_GE(form.Edit1->x(), form.Label2->geometry().right() + 1 + 8);
  // From here the order from top to bottom is checked: second edit, check box, button panel, with
  // no overlap.
  EXPECT_LT(form.Edit2->geometry().bottom(), form.CheckBox->y());
  EXPECT_LT(form.CheckBox->geometry().bottom(), form.Panel1->y());
  form.hide();
}

}  // namespace
