/*
 * Hands a message to an installed sender or, without one, to the desktop's mail program through
 * xdg-email. SendMail picks the route, and the fallback turns the message into an argument list
 * and starts the program detached. Failures on that route become an EMapiError whose text is
 * looked up by code.
 */
#include "coregui/uibase/send_mail.h"

#include "objectmodel/values/text_format.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cerrno>
#include <cstring>

namespace {

constexpr int32_t kMapiFailure = 2;
// No mail program found: the negated system error of the failed lookup.
constexpr int32_t kNoMailProgram = -ENOENT;

// The slot is built on first use, so a sender can be installed even during static initialization.
// It starts empty, which selects the mail program.
TMailSender& Sender() {
  static TMailSender sender;
  return sender;
}

// Code 2 gives "Error sending mail. MAPI error code MAPI_E_FAILURE (2)".
QString MapiErrorMessage(int32_t code) {
  return FormatText(QStringLiteral("Error sending mail. MAPI error code %s (%d)"), {MapiErrorText(code), code});
}

}  // namespace

void RaiseMapiError(int32_t code) { throw EMapiError(MapiErrorMessage(code), code); }

void RaiseMapiError(int32_t code, const QString& reason) {
  throw EMapiError(MapiErrorMessage(code) + QStringLiteral(": ") + reason, code);
}

bool SendMailWithMailProgram(const TMailMessage& message) {
  // Only the compose window is offered; a mail sent without it needs an installed sender.
  if (!message.ShowDialog) RaiseMapiError(kNoMailProgram);
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (program.isEmpty()) RaiseMapiError(kNoMailProgram);
  // The mail program's window stays with the user; nothing waits for it.
  if (!QProcess::startDetached(program, MailProgramArguments(message))) RaiseMapiError(kMapiFailure);
  // True says that the process started; its later exit status is not seen here.
  return true;
}

QString MapiErrorText(int64_t code) {
  // The code is the index, so the order matters and the null at 7 must stay to keep
  // "MAPI_E_TOO_MANY_SESSIONS" at 8.
  static const char* const names[] = {
      "SUCCESS_SUCCESS",
      "MAPI_USER_ABORT",
      "MAPI_E_FAILURE",
      "MAPI_E_LOGON_FAILURE",
      "MAPI_E_DISK_FULL",
      "MAPI_E_INSUFFICIENT_MEMORY",
      "MAPI_E_ACCESS_DENIED",
      nullptr,
      "MAPI_E_TOO_MANY_SESSIONS",
      "MAPI_E_TOO_MANY_FILES",
      "MAPI_E_TOO_MANY_RECIPIENTS",
      "MAPI_E_ATTACHMENT_NOT_FOUND",
      "MAPI_E_ATTACHMENT_OPEN_FAILURE",
      "MAPI_E_ATTACHMENT_WRITE_FAILURE",
      "MAPI_E_UNKNOWN_RECIPIENT",
      "MAPI_E_BAD_RECIPTYPE",
      "MAPI_E_NO_MESSAGES",
      "MAPI_E_INVALID_MESSAGE",
      "MAPI_E_TEXT_TOO_LARGE",
      "MAPI_E_INVALID_SESSION",
      "MAPI_E_TYPE_NOT_SUPPORTED",
      "MAPI_E_AMBIGUOUS_RECIPIENT",
      "MAPI_E_MESSAGE_IN_USE",
      "MAPI_E_NETWORK_FAILURE",
      "MAPI_E_INVALID_EDITFIELDS",
      "MAPI_E_INVALID_RECIPS",
      "MAPI_E_NOT_SUPPORTED",
  };
  // The lower bound of -2147483647 keeps the negated code within int.
  if (code < 0 && code >= -int64_t(INT32_MAX)) return QString::fromLocal8Bit(std::strerror(int(-code)));
  // Valid indexes run from 0 to 26; the hole at 7 falls through to the unknown text.
  if (code >= 0 && code < int64_t(std::size(names)) && names[code]) return QString::fromLatin1(names[code]);
  return QStringLiteral("Unknown error code");
}

QStringList MailProgramArguments(const TMailMessage& message) {
  QStringList arguments;
  // An empty field drops its option too: with only a subject "Hi" the list is "--subject", "Hi".
  if (!message.Subject.isEmpty()) arguments << QStringLiteral("--subject") << message.Subject;
  if (!message.Body.isEmpty()) arguments << QStringLiteral("--body") << message.Body;
  if (!message.Attachment.isEmpty()) arguments << QStringLiteral("--attach") << message.Attachment;
  if (!message.RecipientAddress.isEmpty()) arguments << QStringLiteral("mailto:") + message.RecipientAddress;
  return arguments;
}

bool SendMail(const TMailMessage& message) { return Sender() ? Sender()(message) : SendMailWithMailProgram(message); }

TMailSender SetMailSender(TMailSender sender) {
  // A moved-from std::function has no specified content, so the assignment that follows is what
  // gives the slot a definite value again.
  TMailSender previous = std::move(Sender());
  Sender() = std::move(sender);
  return previous;
}
