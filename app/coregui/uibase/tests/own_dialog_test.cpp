#include "coregui/uibase/own_dialog.h"

#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"

#include "coregui/resources/small_controls.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(OwnDialog, ToolDialogsShareOneListOfTheMainIconsAt24ScaledPixels) {
  TPNGImageList* images = GetOwnDialogImages();
  EXPECT_EQ(GetOwnDialogImages(), images);
  const int size = ScaleImageSize(24);
  EXPECT_EQ(images->Height(), size);
  ASSERT_EQ(images->Count(), 456);
  EXPECT_EQ(images->Image(455), TGlobalImageLists::GetImageList(size, size)->Image(455));
}

}  // namespace

namespace {

// A dialog starts in front of the main window; its box and its action follow each other, and the
// close button frees it.
TEST(OwnDialog, StartsAlwaysOnTopWithTheBoxBoundToItsActionAndFreesItselfOnClose) {
  QPointer<TOwnDialog> dialog = new TOwnDialog;
  EXPECT_TRUE(dialog->AlwaysOnTop());
  EXPECT_TRUE(dialog->chkAlwaysOnTop->isChecked());
  dialog->chkAlwaysOnTop->setChecked(false);
  EXPECT_FALSE(dialog->AlwaysOnTop());
  EXPECT_FALSE(dialog->AlwaysOnTopAction()->isChecked());
  dialog->AlwaysOnTopAction()->setChecked(true);
  EXPECT_TRUE(dialog->chkAlwaysOnTop->isChecked());
  EXPECT_EQ(dialog->btHelp->isEnabled(), dialog->ActionHelp()->isEnabled());
  dialog->show();
  dialog->btClose->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull());
}

}  // namespace
