/*
 * Sends mails without a dialog through an SMTP server by way of libcurl. The installed sender
 * reads the settings for each such mail, SmtpMessageText builds the complete message in memory,
 * and SendSmtpMail hands it to libcurl, which fetches it piece by piece through ReadMailUpload.
 * Failures at any stage become mail codes passed to RaiseMapiError, which must not return, since
 * the code after it relies on the checked condition. Header texts outside printable ASCII are
 * encoded, and bodies and attachments travel in Base64.
 */
#include "instrumentmanager/actions/smtp_mail.h"

#include "core/platform/curl_library.h"
#include "core/resources/app_ini.h"
#include "coregui/uibase/send_mail.h"
#include "instrumentmanager/actions/protected_secrets.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QUuid>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

const QString kMailSection = QStringLiteral("Mail");
constexpr int32_t kMailFailure = 2;
constexpr int32_t kMailLogonFailure = 3;
constexpr int32_t kMailAttachmentNotFound = 11;
constexpr int32_t kMailUnknownRecipient = 14;
constexpr int32_t kMailNetworkFailure = 23;
constexpr int32_t kMailInvalidRecipients = 25;
// A connect that takes longer fails; so does a transfer that moves nothing for the stall time.
constexpr long kMailConnectTimeoutS = 60;
constexpr long kMailStallTimeoutS = 30;

// Printable ASCII only. A line break is below 0x20 and so fails the test, which sends the text to
// the encoder and keeps it from starting a new header line.
bool IsPlainHeaderText(const QString& text) {
  for (QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
  return true;
}

// RFC 2047 encoded words of at most 45 bytes of UTF-8 each (a word stays below 76 characters),
// cut between characters and folded onto lines of their own.
QByteArray EncodedWords(const QString& text) {
  QByteArray words;
  QByteArray chunk;
  auto flush = [&] {
    if (chunk.isEmpty()) return;
    if (!words.isEmpty()) words += "\r\n ";
    words += "=?UTF-8?B?" + chunk.toBase64() + "?=";
    chunk.clear();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A surrogate pair is converted as one character, since half a pair has no UTF-8 form of its
    // own. The loop adds one itself, so only length - 1 is added below.
    qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QByteArray bytes = text.mid(i, length).toUtf8();
    // Flushing before the character is added keeps it whole. Of 23 characters with two bytes each,
    // 22 fill the first word with 44 bytes; the next would make 46, so it opens a second word.
    if (chunk.size() + bytes.size() > 45) flush();
    chunk += bytes;
    i += length - 1;
  }
  flush();
  return words;
}

// A plain text goes out unchanged unless it contains the opening of an encoded word, which a mail
// reader would try to decode, or is long. The 900 keeps the unfolded line, with its header name,
// under the 998 characters a mail line may have; encoded words are folded and have no such limit.
QByteArray UnstructuredHeader(const QString& text) {
  return IsPlainHeaderText(text) && text.size() <= 900 && !text.contains(QStringLiteral("=?")) ? text.toLatin1()
                                                                                               : EncodedWords(text);
}

// A plain name becomes a quoted string, in which quotes and backslashes need a backslash in front:
// Lab "A" is written as "Lab \"A\"". Encoded words must stand outside quotes, or readers would
// show them undecoded.
QByteArray MailDisplayName(const QString& name) {
  if (!IsPlainHeaderText(name) || name.contains(QStringLiteral("=?"))) return EncodedWords(name);
  QByteArray quoted = "\"";
  for (QChar c : name) {
    if (c == u'"' || c == u'\\') quoted += '\\';
    quoted += char(c.unicode());
  }
  return quoted + '"';
}

// Addresses are placed between angle brackets in the headers and in the envelope, so a bracket or
// line break inside one would end it early. This is no full syntax check; the server judges the
// rest.
void CheckMailAddress(const QString& address) {
  if (address.isEmpty()) RaiseMapiError(kMailInvalidRecipients);
  for (QChar c : address)
    if (c.unicode() < 0x20 || c == u'<' || c == u'>' || c.unicode() == 0x7F) RaiseMapiError(kMailInvalidRecipients);
}

QByteArray MailboxHeader(const QString& name, const QString& address) {
  return MailDisplayName(name.isEmpty() ? address : name) + " <" + address.toUtf8() + '>';
}

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray lines;
  // 100 bytes encode to 136 characters and give lines of 76 and 60. Empty data gives no line at
  // all.
  for (qsizetype i = 0; i < encoded.size(); i += 76) lines += encoded.mid(i, 76) + "\r\n";
  return lines;
}

// Begins with its own header lines and the blank line that ends them, so it can follow the message
// headers directly or a boundary line within a multipart message.
QByteArray TextPart(const QString& body) {
  return "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         Base64Lines(body.toUtf8());
}

QByteArray AttachmentFileNameParameter(const QString& fileName) {
  if (IsPlainHeaderText(fileName) && !fileName.contains(u'"') && !fileName.contains(u'\\'))
    return "filename=\"" + fileName.toLatin1() + '"';
  // A name with quotes, backslashes or other characters than printable ASCII uses the extended
  // form, which states its character set and percent-encodes the bytes.
  return "filename*=UTF-8''" + QUrl::toPercentEncoding(fileName);
}

QByteArray AttachmentPart(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) RaiseMapiError(kMailAttachmentNotFound);
  const QByteArray data = file.readAll();
  // A read that breaks off is reported like a missing file, so a truncated attachment is not sent.
  if (file.error() != QFileDevice::NoError) RaiseMapiError(kMailAttachmentNotFound);
  return "Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: "
         "attachment; " +
         AttachmentFileNameParameter(QFileInfo(path).fileName()) + "\r\n\r\n" + Base64Lines(data);
}

struct TMailUpload {
  QByteArray text;
  qsizetype sent = 0;
};

// Called by libcurl until it returns 0, which marks the end of the message. With 10 bytes left and
// room for 4 it delivers 4, 4, 2 and then 0.
size_t ReadMailUpload(char* buffer, size_t size, size_t count, void* userData) {
  auto* upload = static_cast<TMailUpload*>(userData);
  const size_t length = std::min(size * count, size_t(upload->text.size() - upload->sent));
  std::memcpy(buffer, upload->text.constData() + upload->sent, length);
  upload->sent += qsizetype(length);
  return length;
}

int32_t MailCodeOfCurlResult(CURLcode result, const char* errorText) {
  switch (result) {
    // Separates a refused logon and connection trouble from other failures, so that the user
    // learns where to look. errorText is read only for a failed send and must be the buffer given
    // to the handle.
    case CURLE_LOGIN_DENIED: return kMailLogonFailure;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR: return kMailNetworkFailure;
    // libcurl reports a refused recipient as a failed send naming the RCPT command.
    case CURLE_SEND_ERROR: return std::strncmp(errorText, "RCPT", 4) == 0 ? kMailUnknownRecipient : kMailFailure;
    default: return kMailFailure;
  }
}

}  // namespace

TSmtpSettings ReadSmtpSettings() {
  TAppIniAccess ini;
  TSmtpSettings settings;
  settings.Server = ini->ReadString(kMailSection, QStringLiteral("Server"), QString()).trimmed();
  // The structure's own initial value serves as the default here and for STARTTLS, so an absent
  // entry leaves it unchanged.
  settings.Port = ini->ReadInteger(kMailSection, QStringLiteral("Port"), settings.Port);
  settings.RequireStartTLS = ini->ReadBool(kMailSection, QStringLiteral("STARTTLS required"), settings.RequireStartTLS);
  settings.User = ini->ReadString(kMailSection, QStringLiteral("User"), QString());
  settings.Password = ReadProtectedString(*ini, kMailSection, QStringLiteral("Password"));
  settings.SenderAddress = ini->ReadString(kMailSection, QStringLiteral("Sender address"), QString()).trimmed();
  return settings;
}

void WriteSmtpSettings(const TSmtpSettings& settings) {
  TAppIniAccess ini;
  ini->WriteString(kMailSection, QStringLiteral("Server"), settings.Server);
  ini->WriteInteger(kMailSection, QStringLiteral("Port"), settings.Port);
  ini->WriteBool(kMailSection, QStringLiteral("STARTTLS required"), settings.RequireStartTLS);
  ini->WriteString(kMailSection, QStringLiteral("User"), settings.User);
  WriteProtectedString(*ini, kMailSection, QStringLiteral("Password"), settings.Password);
  ini->WriteString(kMailSection, QStringLiteral("Sender address"), settings.SenderAddress);
  // Must follow the last value, so that the file is written with all of them.
  ini->UpdateFile();
}

QByteArray SmtpMessageText(const TMailMessage& message, const QString& senderAddress, const QDateTime& date) {
  // Both addresses are checked before any text is built or the attachment is read.
  CheckMailAddress(message.RecipientAddress);
  CheckMailAddress(senderAddress);
  QByteArray text = "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
  text += "From: " + MailboxHeader(message.SenderName, senderAddress) + "\r\n";
  text += "To: " + MailboxHeader(message.RecipientName, message.RecipientAddress) + "\r\n";
  if (!message.Subject.isEmpty()) text += "Subject: " + UnstructuredHeader(message.Subject) + "\r\n";
  text += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@lumetra>\r\n";
  text += "MIME-Version: 1.0\r\n";
  // Without an attachment the text part is the whole body and needs no boundary. An empty body
  // still yields the part's headers, while in the multipart case below an empty body is left out.
  if (message.Attachment.isEmpty()) return text + TextPart(message.Body);
  // The encoded bodies cannot contain this boundary, because the standard Base64 alphabet has no
  // underscore.
  const QByteArray boundary = "=_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
  text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  if (!message.Body.isEmpty()) text += "--" + boundary + "\r\n" + TextPart(message.Body);
  text += "--" + boundary + "\r\n" + AttachmentPart(message.Attachment);
  return text + "--" + boundary + "--\r\n";
}

void SendSmtpMail(const TMailMessage& message, const TSmtpSettings& settings) {
  if (settings.Server.isEmpty()) RaiseMapiError(-ENOENT);
  // The message's own sender goes first, then the configured address, then the user name. If all
  // are empty, the address check in SmtpMessageText raises the error.
  const QString sender = !message.SenderAddress.isEmpty()    ? message.SenderAddress
                         : !settings.SenderAddress.isEmpty() ? settings.SenderAddress
                                                             : settings.User;
  // Built before libcurl is loaded, so a bad address or an unreadable attachment is reported
  // without any connection being made. The structure must outlive the transfer, as libcurl keeps a
  // pointer to it.
  TMailUpload upload{SmtpMessageText(message, sender, QDateTime::currentDateTime()), 0};

  QString loadError;
  const TCurlLibrary* libcurl = LoadCurlLibrary(loadError);
  if (!libcurl) RaiseMapiError(kMailFailure, loadError);
  std::unique_ptr<CURL, decltype(libcurl->easy_cleanup)> curl(libcurl->easy_init(), libcurl->easy_cleanup);
  if (!curl) RaiseMapiError(kMailFailure);
  // libcurl does not copy this list, so it has to stay alive until easy_perform has returned.
  std::unique_ptr<curl_slist, decltype(libcurl->slist_free_all)> recipients(
      libcurl->slist_append(nullptr, ('<' + message.RecipientAddress.toUtf8() + '>').constData()),
      libcurl->slist_free_all);
  const QByteArray url = "smtp://" + settings.Server.toUtf8() + ':' + QByteArray::number(settings.Port);
  const QByteArray from = '<' + sender.toUtf8() + '>';
  const QByteArray user = settings.User.toUtf8();
  const QByteArray password = settings.Password.toUtf8();
  char errorText[CURL_ERROR_SIZE] = {};
  CURL* handle = curl.get();
  libcurl->easy_setopt(handle, CURLOPT_URL, url.constData());
  // Keeps libcurl from using signals for its timeouts, which would affect the whole process and
  // not just this transfer.
  libcurl->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  libcurl->easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText);
  // CURLUSESSL_ALL makes the transfer fail when the server offers no TLS, which is reported as a
  // network failure. CURLUSESSL_TRY goes on without it.
  libcurl->easy_setopt(handle, CURLOPT_USE_SSL, long(settings.RequireStartTLS ? CURLUSESSL_ALL : CURLUSESSL_TRY));
  // Without a user name no logon is attempted, as for a server that accepts mail without one.
  if (!user.isEmpty()) {
    libcurl->easy_setopt(handle, CURLOPT_USERNAME, user.constData());
    libcurl->easy_setopt(handle, CURLOPT_PASSWORD, password.constData());
  }
  libcurl->easy_setopt(handle, CURLOPT_MAIL_FROM, from.constData());
  libcurl->easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
  libcurl->easy_setopt(handle, CURLOPT_READFUNCTION, ReadMailUpload);
  libcurl->easy_setopt(handle, CURLOPT_READDATA, &upload);
  libcurl->easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  libcurl->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, kMailConnectTimeoutS);
  // Less than 1 byte per second over the stall time ends the transfer. There is no limit on the
  // total time, so a large attachment on a slow line can finish.
  libcurl->easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  libcurl->easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kMailStallTimeoutS);
  const CURLcode result = libcurl->easy_perform(handle);
  if (result != CURLE_OK) RaiseMapiError(MailCodeOfCurlResult(result, errorText));
}

void InstallSmtpMailSender() {
  SetMailSender([](const TMailMessage& message) {
    if (message.ShowDialog) return SendMailWithMailProgram(message);
    // Reading the settings per mail lets a change take effect with the next one. A failure leaves
    // by exception, so reaching the return means the transfer succeeded.
    SendSmtpMail(message, ReadSmtpSettings());
    return true;
  });
}
