// The modal progress window: caption, steps, and that it goes when the work ends.

#include "services/progress_form.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressForm, ShowsItsStepsWhileTheWorkRuns) {
  TProgressForm form;
  form.ShowModalBegin(QStringLiteral("Building"), 2);
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(form.isModal());
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Building"));
  EXPECT_EQ(form.Steps(), 2);
  form.StepIt();
  EXPECT_EQ(form.Position(), 1);
  form.StepIt();
  form.StepIt();  // beyond the last step it stays full
  EXPECT_EQ(form.Position(), 2);
  form.ShowModalEnd();
  EXPECT_FALSE(form.isVisible());
}

}  // namespace
