#include "coregui/uibase/own_form.h"

#include "coregui/objects/global_image_lists.h"
#include "coregui/objects/kx_image_list.h"
#include "coregui/resources/small_controls.h"

#include <QImage>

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

TEST(OwnForm, AlwaysOnTopActionShowsItsIconFromTheSharedImages) {
  EXPECT_TRUE(TOwnForm().AlwaysOnTopAction()->icon().isNull());  // no icons drawn yet
  TGlobalImageLists::SetFiller([](TKxImageList* list) {
    for (int i = 0; i < 2; ++i) {
      QImage image(list->Width(), list->Height(), QImage::Format_ARGB32);
      image.fill(i == 1 ? Qt::red : Qt::blue);
      list->Add(image);
    }
  });
  TOwnForm form;
  EXPECT_FALSE(form.AlwaysOnTopAction()->icon().isNull());
  TGlobalImageLists::SetFiller(nullptr);
}
