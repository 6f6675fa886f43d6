/*
 * Tests the password manager alone, the two modal dialogs alone, and finally both joined by the
 * registration. The dialog calls block until the dialog closes, so each test first queues an
 * answer that runs inside the dialog's event loop and then makes the call. The fixture fills the
 * global text table the dialogs take their captions from, and the last test cleans up the
 * process-wide manager it changed.
 */
#include "binding/password_dialogs.h"
#include "binding/password_manager.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/edit_form.h"
#include "coregui/uibase/new_password_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <functional>

namespace {
TEST(PasswordManager, CachesOnlyWhatTheCallerStores) {
  TPasswordManager manager;
  // The old text shows that a failed request empties the variable instead of leaving it as it was.
  QString password = "stale";
  EXPECT_FALSE(manager.TryGetPassword("srv", password, "Server"));
  EXPECT_EQ(password, "");

  int asked = 0;
  // The handler counts its calls; the count is how the test tells a stored password from one that
  // was asked for again.
  manager.OnPasswordRequired = [&](const QString& id, const QString& description, QString& typed) {
    ++asked;
    EXPECT_EQ(id, "srv");
    EXPECT_EQ(description, "Server");
    typed = "typed";
    return true;
  };
  EXPECT_TRUE(manager.TryGetPassword("srv", password, "Server"));
  EXPECT_EQ(password, "typed");
  EXPECT_TRUE(manager.TryGetPassword("srv", password, "Server"));
  EXPECT_EQ(asked, 2);  // a typed password is not cached by itself

  manager.SetPassword("srv", "stored");
  EXPECT_TRUE(manager.TryGetPassword("srv", password, "Server"));
  EXPECT_EQ(password, "stored");
  // Still 2: the stored password was returned without calling the handler.
  EXPECT_EQ(asked, 2);

  password = "stale";
  EXPECT_FALSE(manager.TryGetNewPassword(password, "x"));
  EXPECT_EQ(password, "");
  manager.OnNewPasswordRequired = [](const QString&, QString& typed) {
    typed = "new";
    return true;
  };
  EXPECT_TRUE(manager.TryGetNewPassword(password, "x"));
  EXPECT_EQ(password, "new");
  // The process-wide manager shares nothing with the local one: it neither has the password stored
  // for srv nor a handler to ask.
  EXPECT_EQ(GetPasswordManager().TryGetPassword("srv", password, ""), false);
}

// Runs answer on the dialog once it is shown modally.
void AnswerDialog(std::function<void(QWidget*)> answer) {
  // A timer of 0 ms fires when an event loop next runs, which here is the dialog's own. It must
  // therefore be queued before the blocking call. The ASSERT leaves only this lambda, so answer is
  // not run without a dialog.
  QTimer::singleShot(0, [answer] {
    QWidget* dialog = QApplication::activeModalWidget();
    ASSERT_NE(dialog, nullptr);
    answer(dialog);
  });
}

class PasswordDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must be in place before a dialog is made, as the captions and the error text expected below
    // are these entries.
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_PASSWORD_FOR, "Password for %s");
    UIStrings->AddItem(KXID_PASSWORD, "Password");
    UIStrings->AddItem(KXID_PASSWORD_1003AB, "New password");
    UIStrings->AddItem(KXID_THE_PASSWORDS_DIFFER, "The passwords differ.");
  }
  void TearDown() override { UIStrings.reset(); }
};

TEST_F(PasswordDialogs, TheOneFieldDialogEchoesStarsAndGivesTheTextOnOK) {
  QString caption;
  AnswerDialog([&](QWidget* w) {
    auto* form = qobject_cast<TEditForm*>(w);
    ASSERT_NE(form, nullptr);
    caption = form->windowTitle();
    EXPECT_EQ(form->Edit->echoMode(), QLineEdit::Password);
    // The echo mode alone leaves the character to the style, so the star is checked separately.
    EXPECT_EQ(form->Edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, form->Edit), '*');
    form->Edit->setText("s3cret");
    form->btOK->click();
  });
  QString password;
  EXPECT_TRUE(TPasswordProviderDialog::TryGetPassword("id", "Lab server", password));
  EXPECT_EQ(password, "s3cret");
  // The description takes the place of %s; with an empty one the caption is the plain
  // KXID_PASSWORD text, as the second half shows.
  EXPECT_EQ(caption, "Password for Lab server");

  AnswerDialog([&](QWidget* w) {
    caption = w->windowTitle();
    qobject_cast<TEditForm*>(w)->Edit->setText("ignored");
    qobject_cast<TEditForm*>(w)->btCancel->click();
  });
  // Cancel drops the typed text and also empties the s3cret left from the first call.
  EXPECT_FALSE(TPasswordProviderDialog::TryGetPassword("id", "", password));
  EXPECT_EQ(password, "");
  EXPECT_EQ(caption, "Password");
}

TEST_F(PasswordDialogs, TheNewPasswordDialogStaysOpenWhileTheFieldsDiffer) {
  bool stayedOpen = false;
  QString error;
  AnswerDialog([&](QWidget* w) {
    auto* form = qobject_cast<TNewPasswordForm*>(w);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Label1->text(), "New password:");
    EXPECT_EQ(form->Edit2->echoMode(), QLineEdit::Password);
    form->Edit1->setText("one");
    form->Edit2->setText("two");
    form->btOK->click();
    // click() runs its handlers before it returns, so the form's state can be read right here,
    // while the dialog is still being executed.
    stayedOpen = form->isVisible();
    error = form->lbError->text();
    // With both fields equal the second OK closes the dialog, which lets the blocked call below
    // return.
    form->Edit2->setText("one");
    form->btOK->click();
  });
  QString password;
  EXPECT_TRUE(TPasswordProviderDialog::TryGetNewPassword("Lab", password));
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(error, "The passwords differ.");
  EXPECT_EQ(password, "one");

  AnswerDialog([](QWidget* w) { qobject_cast<TNewPasswordForm*>(w)->btOK->click(); });
  EXPECT_TRUE(TPasswordProviderDialog::TryGetNewPassword("", password));  // two empty fields are equal
  EXPECT_EQ(password, "");
}

TEST_F(PasswordDialogs, RegisteredDialogsAnswerTheManager) {
  RegisterPasswordDialogs();
  AnswerDialog([](QWidget* w) {
    qobject_cast<TEditForm*>(w)->Edit->setText("pw");
    qobject_cast<TEditForm*>(w)->btOK->click();
  });
  QString password;
  EXPECT_TRUE(GetPasswordManager().TryGetPassword("new-id", password, "Lab"));
  EXPECT_EQ(password, "pw");
  // The manager outlives this test. Handlers left in it would open a dialog in a later test that
  // expects no answer.
  GetPasswordManager().OnPasswordRequired = nullptr;
  GetPasswordManager().OnNewPasswordRequired = nullptr;
}
}  // namespace
