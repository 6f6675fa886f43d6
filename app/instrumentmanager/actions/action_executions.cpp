#include "instrumentmanager/actions/action_executions.h"

#include "core/routines/stream_types.h"
#include "instrumentmanager/actions/action_parameters.h"
#include "instrumentmanager/actions/tray_balloon.h"
#include "coregui/uibase/send_mail.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

bool TFiringHoldOff::CanFire(double holdOffSeconds) const {
  if (!(holdOffSeconds > 0) || !FFired.isValid()) return true;
  return Now() >= FFired.addMSecs(int64_t(std::llround(holdOffSeconds * 1000)));
}

void ShowCountedTrayBalloon(const QString& title, const QString& text) {
  ShowTrayBalloon(title, RepeatedBalloonText(TrayIcon().BalloonText(), text));
}

void AppendActionLogLine(const QString& fileName, const QString& line) {
  QFile file(fileName);
  const bool existed = file.exists();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
    const QString text =
        existed ? QStringLiteral("Cannot open file \"%1\". %2") : QStringLiteral("Cannot create file \"%1\". %2");
    if (existed) throw EFOpenError(text.arg(fileName, file.errorString()));
    throw EFCreateError(text.arg(fileName, file.errorString()));
  }
  const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
  if (file.write(bytes) != bytes.size())
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

void SendActionMail(const QString& subject, const QString& body, const QString& attachment, const QString& address) {
  TMailMessage message;
  message.Subject = subject;
  message.Body = body;
  if (!attachment.isEmpty() && QFileInfo(attachment).isFile()) message.Attachment = attachment;
  message.RecipientName = address;
  message.RecipientAddress = address;
  message.ShowDialog = false;
  SendMail(message);
}
