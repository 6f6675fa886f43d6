#include "coregui/uibase/edit_float_dialog.h"

#include "coregui/uibase/edit_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

TEST(EditFloatDialog, AnInstalledPresenterAnswers) {
  QString asked;
  SetEditFloatPresenter([&](const QString& caption, double min, double max, double& value) {
    asked = caption;
    EXPECT_EQ(min, 0.01);
    EXPECT_EQ(max, 100000);
    value *= 2;
    return true;
  });
  double value = 3;
  EXPECT_TRUE(EditFloatDialog("Enter mass [kg]", 0.01, 100000, value));
  EXPECT_EQ(value, 6);
  EXPECT_EQ(asked, "Enter mass [kg]");
  SetEditFloatPresenter(nullptr);
}

// Types into the shown form and presses OK, then Cancel when the form is still open.
void AnswerForm(const QString& text) {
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
  const Case cases[] = {{"12.5", true, 12.5}, {"0.001", false, 7}, {"abc", false, 7}, {"100000", true, 100000}};
  for (const auto& c : cases) {
    double value = 7;
    AnswerForm(c.typed);
    EXPECT_EQ(EditFloatDialog("Mass", 0.01, 100000, value), c.confirmed) << c.typed;
    EXPECT_EQ(value, c.value) << c.typed;
  }
}

}  // namespace
