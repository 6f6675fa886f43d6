/*
 * Joins the texts of IDs into a message, shows it through the dialog presenter and returns the
 * button chosen. The same ID list makes the key under which an answer is remembered. Where the
 * caller asks for it, an answer kept until exit is looked up first, then the one in the INI file,
 * and a stored answer is returned without showing the dialog.
 */
#include "coregui/uibase/message_dialogs.h"

#include <QHash>
#include <QStringList>

#include "core/objects/exception.h"
#include "core/resources/app_ini.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/values/text_format.h"

namespace {

const QString kAnswersSection = QStringLiteral("Answers");

// Answers kept until the program ends.
QHash<QString, int32_t>& TemporaryAnswers() {
  static QHash<QString, int32_t> answers;
  return answers;
}

// Takes the request by value, so what the presenter changes in it is lost; MessageDlgCheck needs
// the state of the box back and calls the presenter itself.
int32_t ShowRequest(TMessageRequest request) { return DialogPresenter().ShowMessage(request); }

}  // namespace

QString TextOfIDs(const QList<uint32_t>& ids, const QString& separator) {
  QStringList texts;
  for (uint32_t id : ids) texts.append(UIString(id));
  return texts.join(separator);
}

// The order counts: 5 and 12 give "5,12", while 12 and 5 give another key.
QString AnswerKey(const QList<uint32_t>& ids) {
  QStringList numbers;
  for (uint32_t id : ids) numbers.append(QString::number(id));
  return numbers.join(u',');
}

int32_t MessageDlgIDs(const QList<uint32_t>& ids, TMessageKind kind, TMsgDlgButtons buttons, int32_t helpCtx,
                      const QVariantList& args, bool rememberAnswer, bool rememberUntilExit, const QString& separator) {
  const QString key = AnswerKey(ids);
  if (rememberUntilExit) {
    // The args are not part of the key, so the answer also holds for the same IDs with other
    // values.
    if (const auto found = TemporaryAnswers().constFind(key); found != TemporaryAnswers().cend()) return *found;
  }
  QString text = TextOfIDs(ids, separator);
  if (!args.isEmpty()) text = FormatText(text, args);
  int32_t result = mrNone;
  if (rememberAnswer) {
    TAppIniAccess ini;
    result = ini->ReadInteger(kAnswersSection, key, kNoStoredAnswer);
    if (result == kNoStoredAnswer) {
      bool checked = false;
      result = MessageDlgCheck(text, kind, buttons, helpCtx, -1, -1, checked);
      if (checked) {
        ini->WriteInteger(kAnswersSection, key, result);
        ini->UpdateFile();
      }
    }
  } else {
    TMessageRequest request{text, kind, buttons, helpCtx};
    result = ShowRequest(request);
  }
  // Also keeps an answer read from the INI file, which then outlasts ForgetAnswer until the
  // program ends.
  if (rememberUntilExit) TemporaryAnswers().insert(key, result);
  return result;
}

void ForgetAnswer(const QList<uint32_t>& ids) {
  TAppIniAccess ini;
  ini->DeleteKey(kAnswersSection, AnswerKey(ids));
  ini->UpdateFile();
}

int32_t MessageDlgCheck(const QString& text, TMessageKind kind, TMsgDlgButtons buttons, int32_t helpCtx, int32_t x,
                        int32_t y, bool& checked) {
  TMessageRequest request{text, kind, buttons, helpCtx, QPoint(x, y)};
  request.WithCheckBox = buttons != 0;
  request.Checked = request.WithCheckBox && checked;
  const int32_t result = DialogPresenter().ShowMessage(request);
  checked = request.WithCheckBox && request.Checked;
  return result;
}

int32_t MessageDlgText(const QString& text, TMessageKind kind, TMsgDlgButtons buttons) {
  return ShowRequest(TMessageRequest{text, kind, buttons});
}

void ShowExceptionMessage(const std::exception& e) {
  // Exceptions of the program's own type give their message directly; what() of others is read as
  // UTF-8.
  const auto* own = dynamic_cast<const Exception*>(&e);
  MessageDlgText(own ? own->Message() : QString::fromUtf8(e.what()), TMessageKind::Error);
}
