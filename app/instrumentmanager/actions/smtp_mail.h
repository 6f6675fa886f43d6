#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Mails sent without the mail program's window go straight to an SMTP server given by the INI
// section "Mail". Subjects and addresses come from substituted texts, so the message's header
// lines are written in encoded form and an address cannot add a header.

#include <QByteArray>
#include <QString>

#include <cstdint>

struct TMailMessage;
class QDateTime;

struct TSmtpSettings {
  QString Server;
  int32_t Port = 587;
  bool RequireStartTLS = true;
  QString User;
  QString Password;
  QString SenderAddress;
};

// Section "Mail" of the shared INI store; the password is stored protected.
TSmtpSettings ReadSmtpSettings();
void WriteSmtpSettings(const TSmtpSettings& settings);

// The message as it goes to the server. Raises EMapiError 25 for an address that is empty or holds
// a line break, "<" or ">", and 11 for an attachment that cannot be read.
QByteArray SmtpMessageText(const TMailMessage& message, const QString& senderAddress, const QDateTime& date);

// Raises EMapiError: -2 without a server, 3 for a refused login, 14 for a refused recipient, 23 for
// connection and TLS failures, 2 for anything else.
void SendSmtpMail(const TMailMessage& message, const TSmtpSettings& settings);

// Makes SendMail deliver mails without the dialog through SMTP; a mail with the dialog still goes
// to the mail program.
void InstallSmtpMailSender();
