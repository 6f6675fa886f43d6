/*
 * Asks questions through a scripted presenter that answers with a preset button, and checks the
 * texts it is shown and the answers returned. An answer ticked to be remembered goes into the
 * settings under a key made from the text IDs, and a later call with the same IDs returns it
 * without asking. Answers kept until exit live apart from the settings. The rest covers the
 * defaults used without a presenter and the message form itself, which is built but not shown.
 */
#include "coregui/uibase/message_dialogs.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

#include "core/resources/kx_strings.h"
#include "core/resources/tests/app_environment.h"
#include "core/resources/text_ids.h"
#include "coregui/uibase/widget_dialog_presenter.h"

namespace {

// Answers with a fixed button and ticks the remember box when asked to.
struct TScriptedPresenter : TDialogPresenter {
  int32_t answer = mrYes;
  bool tick = false;
  QList<TMessageRequest> shown;
  int32_t ShowMessage(TMessageRequest& request) override {
    // The tick travels back to the caller in the request, so it is set before the copy for the
    // test is taken.
    request.Checked = tick;
    shown.append(request);
    return answer;
  }
  bool ExecuteDialog(QDialog&) override { return false; }
};

class MessageDialogs : public AppEnvironmentTest {
 protected:
  void SetUp() override {
    AppEnvironmentTest::SetUp();
    // The global texts are swapped for a small set of its own, so the expected wording doesn't
    // depend on a loaded language. TearDown moves the old ones back before the base class cleans
    // up.
    saved = std::move(UIStrings);
    UIStrings = std::make_unique<TKXIDWideStrings>();
    UIStrings->AddItem(KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP,
                       "The measurement could not keep up with its sample rate.");
    UIStrings->AddItem(KXID_MEASURED_SAMPLES_WERE_LOST, "Measured samples of %s were lost.");
    UIStrings->AddItem(KXID_YES, "Yes");
    UIStrings->AddItem(KXID_NO, "No");
    UIStrings->AddItem(KXID_DO_NOT_SHOW_THIS_AGAIN, "Do not ask again");
    SetDialogPresenter(presenter);
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    UIStrings = std::move(saved);
    AppEnvironmentTest::TearDown();
  }
  int32_t StoredAnswer(const QString& key) {
    TAppIniAccess ini;
    // The default makes a missing entry read as kNoStoredAnswer.
    return ini->ReadInteger("Answers", key, kNoStoredAnswer);
  }
  std::unique_ptr<TKXIDWideStrings> saved;
  std::shared_ptr<TScriptedPresenter> presenter = std::make_shared<TScriptedPresenter>();
  const TMsgDlgButtons yesNo = Buttons({mbYes, mbNo});
};

TEST_F(MessageDialogs, TextsAreJoinedFilledAndAnsweredByThePresenter) {
  presenter->answer = mrNo;
  // The first text has no placeholder, so "CH1" fills the %s of the second. The two are joined by
  // a line break.
  EXPECT_EQ(MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP, KXID_MEASURED_SAMPLES_WERE_LOST},
                          TMessageKind::Confirmation, yesNo, 0, {"CH1"}),
            mrNo);
  ASSERT_EQ(presenter->shown.size(), 1);
  EXPECT_EQ(presenter->shown[0].Text,
            "The measurement could not keep up with its sample rate.\nMeasured samples of CH1 were lost.");
  EXPECT_FALSE(presenter->shown[0].WithCheckBox);
}

TEST_F(MessageDialogs, AnAnswerTickedToBeRememberedIsStoredUnderTheIDsInOrder) {
  presenter->tick = true;
  presenter->answer = mrNo;
  EXPECT_EQ(MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP, KXID_MEASURED_SAMPLES_WERE_LOST},
                          TMessageKind::Confirmation, yesNo, 0, {}, true),
            mrNo);
  EXPECT_TRUE(presenter->shown[0].WithCheckBox);
  // The key lists the IDs in the order given, separated by a comma.
  EXPECT_EQ(StoredAnswer("1049355,1049356"), mrNo);
  // The presenter would now say yes, so the mrNo below can only be the stored answer.
  presenter->answer = mrYes;
  EXPECT_EQ(MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP, KXID_MEASURED_SAMPLES_WERE_LOST},
                          TMessageKind::Confirmation, yesNo, 0, {}, true),
            mrNo);
  EXPECT_EQ(presenter->shown.size(), 1);  // not asked again
  // The same IDs in reverse order make a different key, so this counts as a new question and the
  // presenter's yes comes back.
  EXPECT_EQ(MessageDlgIDs({KXID_MEASURED_SAMPLES_WERE_LOST, KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP},
                          TMessageKind::Confirmation, yesNo, 0, {}, true),
            mrYes);
  EXPECT_EQ(presenter->shown.size(), 2);

  ForgetAnswer({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP, KXID_MEASURED_SAMPLES_WERE_LOST});
  EXPECT_EQ(StoredAnswer("1049355,1049356"), kNoStoredAnswer);
  // With the answer forgotten the question is asked again, but without the tick nothing new is
  // stored.
  presenter->tick = false;
  EXPECT_EQ(MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP, KXID_MEASURED_SAMPLES_WERE_LOST},
                          TMessageKind::Confirmation, yesNo, 0, {}, true),
            mrYes);
  EXPECT_EQ(StoredAnswer("1049355,1049356"), kNoStoredAnswer);  // box not ticked
}

TEST_F(MessageDialogs, AnEditedAnswerThatIsNoNumberAsksAgain) {
  {
    // The inner block ends this access to the settings before the question is asked.
    TAppIniAccess ini;
    ini->WriteString("Answers", "1049355", "yes please");
  }
  presenter->answer = mrNo;
  // An entry that isn't a number counts as no answer, so the presenter's mrNo is returned.
  EXPECT_EQ(MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP}, TMessageKind::Confirmation, yesNo, 0, {}, true),
            mrNo);
  EXPECT_EQ(presenter->shown.size(), 1);
}

TEST_F(MessageDialogs, WithoutAButtonNoAnswerIsStored) {
  presenter->tick = true;
  // Starts as true and the presenter ticks too, yet false must come back: without a button there
  // is nothing to remember and no box is offered.
  bool checked = true;
  MessageDlgCheck("text", TMessageKind::Information, 0, 0, -1, -1, checked);
  EXPECT_FALSE(checked);
  EXPECT_FALSE(presenter->shown[0].WithCheckBox);
  MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP}, TMessageKind::Information, 0, 0, {}, true);
  EXPECT_EQ(StoredAnswer("1049355"), kNoStoredAnswer);
}

TEST_F(MessageDialogs, AnswersKeptUntilExitAreNotWrittenAndOutliveForgetting) {
  presenter->answer = mrNo;
  // No other test here uses this pair. That matters because the answer survives ForgetAnswer and
  // would otherwise decide a later test's question.
  const QList<uint32_t> ids{KXID_MEASURED_SAMPLES_WERE_LOST, KXID_USER_PRESET_WORKSETS};
  // The last two arguments turn off storing in the settings and turn on keeping the answer until
  // exit.
  EXPECT_EQ(MessageDlgIDs(ids, TMessageKind::Confirmation, yesNo, 0, {}, false, true), mrNo);
  presenter->answer = mrYes;
  ForgetAnswer(ids);
  // The earlier no returns although the presenter has changed to yes, and the count below shows it
  // wasn't asked.
  EXPECT_EQ(MessageDlgIDs(ids, TMessageKind::Confirmation, yesNo, 0, {}, false, true), mrNo);
  EXPECT_EQ(presenter->shown.size(), 1);
  EXPECT_EQ(StoredAnswer(AnswerKey(ids)), kNoStoredAnswer);
}

TEST_F(MessageDialogs, WithoutPresenterMessagesGetTheirDefaultAnswer) {
  SetDialogPresenter(nullptr);
  // Nobody can be asked, so the answer follows from the buttons: mrOk when none are named, mrYes
  // for yes and no, mrAbort for abort and retry.
  EXPECT_EQ(MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP}), mrOk);
  EXPECT_EQ(MessageDlgIDs({KXID_THE_MEASUREMENT_COULD_NOT_KEEP_UP}, TMessageKind::Confirmation, yesNo), mrYes);
  EXPECT_EQ(MessageDlgText("x", TMessageKind::Warning, Buttons({mbAbort, mbRetry})), mrAbort);
  QStringList notices;
  // Set apart from the dialog presenter, this handler still receives the text when there is no
  // dialog presenter.
  SetMessagePresenter([&](TMessageKind, const QString& text) { notices.append(text); });
  MessageDlgText("notice");
  EXPECT_EQ(notices, QStringList{"notice"});
}

TEST_F(MessageDialogs, TheMessageFormHasLocalizedButtonsWithResultsAndTheRememberBox) {
  TMessageRequest request{"Text", TMessageKind::Confirmation, yesNo};
  request.WithCheckBox = true;
  request.Checked = true;
  std::unique_ptr<QMessageBox> form(CreateMessageForm(request));
  // The buttons are found by object name, not by their caption, which comes from the text table.
  auto* yes = form->findChild<QPushButton*>("Yes");
  auto* no = form->findChild<QPushButton*>("No");
  ASSERT_TRUE(yes && no);
  EXPECT_EQ(yes->text(), "Yes");
  EXPECT_EQ(no->property("modalResult").toInt(), mrNo);
  ASSERT_TRUE(form->checkBox());
  EXPECT_TRUE(form->checkBox()->isChecked());
  EXPECT_EQ(form->checkBox()->text(), "Do not ask again");
  // The form must be at least 20 wider than the box needs, so that its caption isn't cut off.
  EXPECT_GE(form->minimumWidth(), form->checkBox()->minimumWidth() + 20);
}

}  // namespace
