#include "coregui/uibase/own_form.h"

#include "coregui/resources/small_controls.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

TEST(OwnForm, AlwaysOnTopActionFollowsTheWindowAndClosingDeletesIt) {
  QPointer<TOwnForm> form = new TOwnForm;
  form->show();
  EXPECT_FALSE(form->AlwaysOnTop());
  form->AlwaysOnTopAction()->trigger();
  EXPECT_TRUE(form->AlwaysOnTop());
  EXPECT_TRUE(form->isVisible());
  form->SetAlwaysOnTop(false);
  EXPECT_FALSE(form->AlwaysOnTopAction()->isChecked());
  form->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(form.isNull());
}
