/*
 * Answers a Yes/No question from the settings if an answer is stored under its key, otherwise
 * through the installed presenter or the dialog presenter. A new answer is written back only on
 * request, and settings errors never stop the question.
 */
#include "sinks/datafiles/save_questions.h"

#include "core/resources/app_ini.h"
#include "coregui/uibase/dialog_presenter.h"

#include <utility>

namespace {

const QString kAnswers = QStringLiteral("Answers");

TSaveQuestionPresenter& QuestionPresenter() {
  static TSaveQuestionPresenter presenter;
  return presenter;
}

bool AskPresenter(const QString& text, bool offerToRemember, bool& remember) {
  TMessageRequest request{text, TMessageKind::Confirmation, Buttons({mbYes, mbNo})};
  request.WithCheckBox = offerToRemember;
  const bool yes = DialogPresenter().ShowMessage(request) == mrYes;
  remember = offerToRemember && request.Checked;
  return yes;
}

}  // namespace

TSaveQuestionPresenter SetSaveQuestionPresenter(TSaveQuestionPresenter presenter) {
  return std::exchange(QuestionPresenter(), std::move(presenter));
}

bool AskSaveQuestion(const QString& text, const QString& rememberKey) {
  if (!rememberKey.isEmpty()) {
    try {
      const int32_t stored = TAppIniAccess()->ReadInteger(kAnswers, rememberKey, 0);
      // Any other stored value, including the default 0 for a missing key, leads to asking.
      if (stored == mrYes || stored == mrNo) return stored == mrYes;
    } catch (...) {
      // Without the settings file nothing is remembered.
    }
  }
  bool remember = false;
  const bool yes =
      QuestionPresenter() ? QuestionPresenter()(text, remember) : AskPresenter(text, !rememberKey.isEmpty(), remember);
  // An installed presenter can set remember even without a key; the key test then keeps the answer
  // from being stored.
  if (remember && !rememberKey.isEmpty()) {
    try {
      TAppIniAccess ini;
      ini->WriteInteger(kAnswers, rememberKey, yes ? mrYes : mrNo);
      ini->UpdateFile();
    } catch (...) {
      // The answer still counts for this question.
    }
  }
  return yes;
}
