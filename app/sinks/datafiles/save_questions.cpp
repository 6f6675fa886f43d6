#include "sinks/datafiles/save_questions.h"

#include "core/resources/app_ini.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

namespace {

const QString kAnswers = QStringLiteral("Answers");
constexpr int32_t kYes = 6, kNo = 7;

TSaveQuestionPresenter& QuestionPresenter() {
  static TSaveQuestionPresenter presenter;
  return presenter;
}

bool ShowBox(const QString& text, bool& remember) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), text, QMessageBox::Yes | QMessageBox::No);
  auto* keep = new QCheckBox(QApplication::translate("SaveQuestions", "Do not ask again"), &box);
  box.setCheckBox(keep);
  const bool yes = box.exec() == QMessageBox::Yes;
  remember = keep->isChecked();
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
      if (stored == kYes || stored == kNo) return stored == kYes;
    } catch (...) {
      // Without the settings file nothing is remembered.
    }
  }
  bool remember = false;
  const bool yes = QuestionPresenter() ? QuestionPresenter()(text, remember) : ShowBox(text, remember);
  if (remember && !rememberKey.isEmpty()) {
    try {
      TAppIniAccess ini;
      ini->WriteInteger(kAnswers, rememberKey, yes ? kYes : kNo);
      ini->UpdateFile();
    } catch (...) {
      // The answer still counts for this question.
    }
  }
  return yes;
}
