/*
 * Checks the image list that tool dialogs share and how a dialog behaves from its first showing to
 * its close button. The main form is a local widget registered for the whole process, so it must
 * be unregistered before it goes out of scope.
 */
#include "coregui/uibase/own_dialog.h"

#include "coregui/objects/global_image_lists.h"
#include "coregui/uibase/dpi_scaling.h"

#include "coregui/uibase/application_help.h"
#include "coregui/uibase/main_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QWindow>

#include <memory>

#include <gtest/gtest.h>

namespace {

TEST(OwnDialog, ToolDialogsShareOneListOfTheMainIconsAt24ScaledPixels) {
  TPNGImageList* images = GetOwnDialogImages();
  EXPECT_EQ(GetOwnDialogImages(), images);
  const int size = ScaleImageSize(24);
  EXPECT_EQ(images->Height(), size);
  ASSERT_EQ(images->Count(), 456);
  // 455 is the last index of 456, in range only because the count was asserted before.
  EXPECT_EQ(images->Image(455), TGlobalImageLists::GetImageList(size, size)->Image(455));
}

}  // namespace

namespace {

// A dialog starts in front of the main window and stays a dialog: its close button ends a modal
// run with result 1 and frees nothing by itself.
TEST(OwnDialog, StartsAlwaysOnTopAndItsCloseButtonEndsAModalRunWithResultOne) {
  QWidget main;
  SetApplicationMainForm(&main);
  main.show();
  auto dialog = std::make_unique<TOwnDialog>();
  EXPECT_TRUE(dialog->AlwaysOnTop());
  EXPECT_TRUE(dialog->chkAlwaysOnTop->isChecked());
  dialog->show();
  // A widget has a window handle only once its native window exists, which show() sees to.
  ASSERT_NE(dialog->windowHandle(), nullptr);
  EXPECT_EQ(dialog->windowHandle()->transientParent(), main.windowHandle());
  // Switching off also removes the transient parent, so the dialog no longer floats over the main
  // window.
  dialog->chkAlwaysOnTop->setChecked(false);
  EXPECT_FALSE(dialog->AlwaysOnTop());
  EXPECT_EQ(dialog->windowHandle()->transientParent(), nullptr);
  EXPECT_EQ(dialog->btHelp->isEnabled(), ApplicationHelpAvailable());
  // Modality is only set as a flag, without exec(), so the test does not block and can click the
  // button itself.
  dialog->setModal(true);
  dialog->btClose->click();
  EXPECT_EQ(dialog->result(), 1);
  // The dialog is closed but still exists; the unique_ptr frees it.
  EXPECT_FALSE(dialog->isVisible());
  SetApplicationMainForm(nullptr);
}

}  // namespace
