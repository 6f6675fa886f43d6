#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Handing a message to the user's mail program: it opens its compose window with the subject,
// body, attachment and recipient filled in, and the user completes and sends the message.

#include "core/objects/exception.h"

#include <QString>

#include <functional>

// A mail that was not handed over; ErrorCode is the simple mail interface's result code, or a
// negated system error code.
class EMapiError : public Exception {
 public:
  EMapiError(QString message, int32_t code) : Exception(std::move(message)), ErrorCode(code) {}
  int32_t ErrorCode;
};

// The name of a result code of the simple mail interface; a negative code gives the system's text
// of the negated error.
QString MapiErrorText(int64_t code);
// Raises EMapiError for the code with its text.
[[noreturn]] void RaiseMapiError(int32_t code);
// The same with what went wrong behind the code appended: "...MAPI_E_FAILURE (2): <reason>".
[[noreturn]] void RaiseMapiError(int32_t code, const QString& reason);

struct TMailMessage {
  QString Subject;
  QString Body;
  QString Attachment;  // a file path; empty for none
  QString SenderName, SenderAddress;
  QString RecipientName, RecipientAddress;
  bool ShowDialog = true;
};

// True when the mail program took the message, false when the user aborted. Raises EMapiError
// "Error sending mail. MAPI error code %s (%d)" when there is no mail program or it fails.
bool SendMail(const TMailMessage& message);

// Replaces the mail program (tests install a fake one); an empty sender restores the system's.
// Returns the sender it replaces.
using TMailSender = std::function<bool(const TMailMessage& message)>;
TMailSender SetMailSender(TMailSender sender);
// The system's road, which an installed sender takes for a mail with the dialog.
bool SendMailWithMailProgram(const TMailMessage& message);

// The arguments the system's mail program ("xdg-email") gets for the message: options, then the
// recipient as a "mailto:" address when there is one. They are passed as a list, never through a
// shell, and no text of the message can be taken for an option.
QStringList MailProgramArguments(const TMailMessage& message);
