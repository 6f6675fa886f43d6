/*
 * Checks the layout of a comment dialog's button panel and the text selection made when the dialog
 * is activated, on widgets that are not shown.
 */
#include "graph/comment_dialog_handlers.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <gtest/gtest.h>

TEST(CommentDialogHandlers, ButtonsSitFourPixelsApartAroundTheMiddle) {
  QWidget panel;
  panel.resize(201, 30);
  auto* ok = new QPushButton(&panel);
  auto* cancel = new QPushButton(&panel);
  ok->setGeometry(0, 3, 60, 24);
  cancel->setGeometry(0, 3, 70, 24);
  // Half of 201 is 100 in integers: ok ends at 38 + 60 = 98 and cancel starts at 102.
  CommentEditResize(&panel);
  EXPECT_EQ(ok->x(), 100 - 60 - 2);
  EXPECT_EQ(cancel->x(), 100 + 2);
  EXPECT_EQ(cancel->x() - (ok->x() + ok->width()), 4);
  EXPECT_EQ(ok->y(), 3);
  CommentEditResize(nullptr);
}

TEST(CommentDialogHandlers, TheFirstMemoGetsItsTextSelected) {
  QWidget form;
  auto* first = new QPlainTextEdit(QStringLiteral("old comment"), &form);
  auto* second = new QPlainTextEdit(QStringLiteral("other"), &form);
  CommentDialogActivate(&form);
  EXPECT_EQ(first->textCursor().selectedText(), QStringLiteral("old comment"));
  EXPECT_FALSE(second->textCursor().hasSelection());
}
