/*
 * Drives the range dialogs of TCustomScale without a user: a presenter put in the user's place
 * fills the edit form, clicks OK and records what the form showed and reported. The tests set up a
 * scale, create a TypedAnswer, call EditVisibleRange or EditFullRange and read the limits back.
 * The TypedAnswer has to exist before the dialog is opened, because its constructor installs the
 * presenter and its destructor removes it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "coregui/uibase/dialog_presenter.h"
#include "coregui/uibase/edit_form_dbl.h"
#include "graph/custom_scale.h"
#include "objectmodel/values/unit_constants.h"

namespace {

// Answers the form with the given texts, as a user typing them and pressing OK would; a refused
// answer is cancelled after its message.
struct TypedAnswer {
  struct TPresenter : TDialogPresenter {
    QString first, second;
    QStringList shown;
    QString error;
    bool accepted = false;
    bool uncheck = false;
    int32_t ShowMessage(TMessageRequest& request) override {
      error = request.Text;
      return mrOk;
    }
    bool ExecuteDialog(QDialog& dialog) override {
      auto& form = dynamic_cast<TEditFormDbl&>(dialog);
      // Read before the fields are overwritten, so shown keeps the values the form proposed.
      shown = {form.Edit->text(), form.Edit2->text()};
      form.Edit->setText(first);
      form.Edit2->setText(second);
      if (auto* chk = dynamic_cast<TEditFormDblChk*>(&form); chk && uncheck) chk->CheckBox->setChecked(false);
      // click() runs the OK handling before it returns, so result() is already decided; refused
      // input leaves it short of Accepted.
      form.btOK->click();
      accepted = form.result() == QDialog::Accepted;
      return accepted;
    }
  };
  std::shared_ptr<TPresenter> presenter = std::make_shared<TPresenter>();
  // These references bind to fields of presenter, which must therefore stay declared above them.
  QStringList& shown = presenter->shown;
  QString& error = presenter->error;
  bool& accepted = presenter->accepted;
  bool& uncheck = presenter->uncheck;
  TypedAnswer(const QString& first, const QString& second) {
    presenter->first = first;
    presenter->second = second;
    SetDialogPresenter(presenter);
  }
  ~TypedAnswer() { SetDialogPresenter(nullptr); }
};

TEST(ScaleRangeDialogs, VisibleRangeOfAVerticalScaleAsksMaximumFirst) {
  TCustomScale scale;
  scale.SetMinMaxVal(0, 100);
  TypedAnswer answer(QStringLiteral("40"), QStringLiteral("10"));
  scale.EditVisibleRange();
  EXPECT_EQ(answer.shown[0].toDouble(), 100);
  EXPECT_EQ(answer.shown[1].toDouble(), 0);
  EXPECT_DOUBLE_EQ(scale.MinVisible(), 10);
  EXPECT_DOUBLE_EQ(scale.MaxVisible(), 40);
}

TEST(ScaleRangeDialogs, RefusedInputKeepsTheRanges) {
  // One range without width and one text that is no number.
  const std::pair<const char*, const char*> cases[] = {{"5", "5"}, {"abc", "4"}};
  for (auto [first, second] : cases) {
    TCustomScale scale;
    scale.SetMinMaxVal(0, 100);
    TypedAnswer answer(QString::fromUtf8(first), QString::fromUtf8(second));
    scale.EditVisibleRange();
    EXPECT_FALSE(answer.accepted) << first;
    EXPECT_FALSE(answer.error.isEmpty()) << first;
    EXPECT_DOUBLE_EQ(scale.MaxVisible(), 100) << first;
  }
}

TEST(ScaleRangeDialogs, TimeScalesTakeDurations) {
  TCustomScale scale;
  scale.SetUnit_(UnitSecond);
  scale.SetMinMaxVal(0, 600);
  scale.SetTextFormat(tfTime);
  // The maximum comes first here too: 2:00 is 120 s and 1:30 is 90 s.
  TypedAnswer answer(QStringLiteral("2:00"), QStringLiteral("1:30"));
  scale.EditVisibleRange();
  EXPECT_DOUBLE_EQ(scale.MinVisible(), 90);
  EXPECT_DOUBLE_EQ(scale.MaxVisible(), 120);
}

TEST(ScaleRangeDialogs, FullRangeOrdersTheValuesAndSetsTheFixedFlag) {
  TCustomScale scale;
  {
    TypedAnswer answer(QStringLiteral("3"), QStringLiteral("-7"));
    scale.EditFullRange();
  }
  EXPECT_EQ(scale.MinVal(), -7);
  EXPECT_EQ(scale.MaxVal(), 3);
  EXPECT_TRUE(scale.RangeFixed());
  TypedAnswer answer(QStringLiteral("1"), QStringLiteral("2"));
  // The values are still taken when the box is cleared; only the fixed flag goes.
  answer.uncheck = true;
  scale.EditFullRange();
  EXPECT_FALSE(scale.RangeFixed());
  EXPECT_EQ(scale.MaxVal(), 2);
}

}  // namespace
