#include "instrumentmanager/send_mail.h"

#include "core/objects/exception.h"
#include "objectmodel/values/text_format.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

// The codes of the simple mail interface that these failures stand for.
constexpr int32_t kMapiFailure = 2, kMapiLoginFailure = 3;

[[noreturn]] void RaiseMailError(const char* code, int32_t number) {
  throw Exception(FormatText(QStringLiteral("Error sending mail. MAPI error code %s (%d)"),
                             {QString::fromLatin1(code), number}));
}

bool SendWithMailProgram(const TMailMessage& message) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) RaiseMailError("MAPI_E_LOGIN_FAILURE", kMapiLoginFailure);
  // The mail program's window stays with the user; nothing waits for it.
  if (!QProcess::startDetached(program, MailProgramArguments(message))) RaiseMailError("MAPI_E_FAILURE", kMapiFailure);
  return true;
}

TMailSender& Sender() {
  static TMailSender sender;
  return sender;
}

}  // namespace

QStringList MailProgramArguments(const TMailMessage& message) {
  QStringList arguments;
  if (!message.Subject.isEmpty()) arguments << QStringLiteral("--subject") << message.Subject;
  if (!message.Body.isEmpty()) arguments << QStringLiteral("--body") << message.Body;
  if (!message.Attachment.isEmpty()) arguments << QStringLiteral("--attach") << message.Attachment;
  if (!message.RecipientAddress.isEmpty()) arguments << QStringLiteral("mailto:") + message.RecipientAddress;
  return arguments;
}

bool SendMail(const TMailMessage& message) {
  return Sender() ? Sender()(message) : SendWithMailProgram(message);
}

TMailSender SetMailSender(TMailSender sender) {
  TMailSender previous = std::move(Sender());
  Sender() = std::move(sender);
  return previous;
}
