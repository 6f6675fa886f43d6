/*
 * Drives the dialog both ways. What the setters write must show in the controls, and what the user
 * changes there must come back through the getters, so the controls themselves hold the state. Key
 * events sent to the description editor then show that typing keeps the dialog open and Escape
 * rejects it.
 */
#include "coregui/routines/check_save_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include "coregui/uibase/dpi_scaling.h"

TEST(CheckSaveDialog, ReadsAndWritesItsControlsDirectly) {
  TCheckSaveDialog dialog;
  dialog.SetCheckText("Save with data");
  dialog.SetChecked(true);
  dialog.SetDescription("Line 1\nLine 2");
  EXPECT_EQ(dialog.CheckBox()->text(), "Save with data");
  EXPECT_TRUE(dialog.CheckBox()->isChecked());
  dialog.CheckBox()->click();  // the user clears the box and edits the text
  dialog.DescriptionMemo()->setPlainText("Edited");
  EXPECT_FALSE(dialog.Checked());
  EXPECT_EQ(dialog.Description(), "Edited");
  EXPECT_EQ(dialog.DescriptionMemo()->parentWidget()->height(), ScaleForDpi(100));
}

TEST(CheckSaveDialog, EscapeInTheDescriptionCancelsTheDialog) {
  TCheckSaveDialog dialog;
  dialog.open();
  ASSERT_TRUE(dialog.isVisible());
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(dialog.DescriptionMemo(), &typed);
  EXPECT_TRUE(dialog.isVisible());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Sent to the editor, which has the focus while a description is typed, and not to the dialog
  // itself.
  QApplication::sendEvent(dialog.DescriptionMemo(), &escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}
