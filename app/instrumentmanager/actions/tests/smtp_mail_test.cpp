/*
 * Sends real mails over SMTP to a small server thread on the loopback address and checks what
 * arrives. The server follows a script that says what it offers and accepts, and keeps the login,
 * the recipient and the message text. A Python script then parses the stored message, so the mail
 * format is judged by a separate reader. Further tests cover the stored settings, the protection
 * of the password and the result code each failure gives. The sender and the network library's
 * name are global, so the tests that change them set them back.
 */
#include "instrumentmanager/actions/smtp_mail.h"

#include "core/platform/curl_library.h"
#include "core/resources/tests/app_environment.h"
#include "coregui/uibase/send_mail.h"
#include "instrumentmanager/actions/protected_secrets.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// A one-connection SMTP server on 127.0.0.1 that takes what it is told to and keeps the message.
class TSmtpSink {
 public:
  // The defaults let every step succeed. The failure table fills these fields by position, so
  // their order matters.
  struct TScript {
    bool offerAuth = true;
    bool acceptLogin = true;
    bool acceptRecipient = true;
  };

  // The socket is already listening when the constructor returns, so a client may connect at once,
  // even before the thread reaches accept.
  explicit TSmtpSink(TScript script) : script_(script) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(listener_, 1);
    // The port was left at zero, which makes the system choose a free one; it has to be asked for
    // after binding.
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~TSmtpSink() {
    ::shutdown(listener_, SHUT_RDWR);
    // Shutting the listener down wakes a thread still waiting in accept, so the join also ends
    // when no client ever came. With a client connected, it waits for QUIT or the end of the
    // connection. The descriptor is closed only after that, when the thread no longer uses it.
    thread_.join();
    ::close(listener_);
  }
  int Port() const { return port_; }
  // Read once the send has returned.
  std::string message, credentials, recipient;

 private:
  void Serve() {
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) return;
    client_ = client;
    Send("220 sink ready");
    std::string line;
    while (ReadLine(line)) {
      // Only the first four characters decide, in upper case as the client sends them.
      const std::string verb = line.substr(0, 4);
      if (verb == "EHLO") {
        // In a reply of several lines all but the last have a hyphen after the code. Without the
        // AUTH line the client sees no login method.
        Send(script_.offerAuth ? "250-sink\r\n250 AUTH PLAIN" : "250 sink");
      } else if (verb == "AUTH") {
        // "AUTH PLAIN " is 11 characters long, and what follows is the login data. A client that
        // sends the bare command gets an empty 334 prompt and gives the data on the next line.
        credentials = line.size() > 11 ? line.substr(11) : std::string();
        if (credentials.empty()) {
          Send("334 ");
          ReadLine(credentials);
        }
        Send(script_.acceptLogin ? "235 accepted" : "535 refused");
      } else if (verb == "MAIL") {
        Send("250 sender ok");
      } else if (verb == "RCPT") {
        // Skips the 8 characters of "RCPT TO:", so the angle brackets stay part of the kept
        // recipient.
        recipient = line.substr(8);
        Send(script_.acceptRecipient ? "250 recipient ok" : "550 no such user");
      } else if (verb == "DATA") {
        // The text ends at a line holding a single dot. Lines that begin with a dot arrive with it
        // doubled, so "..first line" is kept as ".first line". ReadLine removed the line ends, so
        // CR LF is added again.
        Send("354 go on");
        while (ReadLine(line) && line != ".") message += (line.rfind("..", 0) == 0 ? line.substr(1) : line) + "\r\n";
        Send("250 queued");
      } else if (verb == "QUIT") {
        Send("221 bye");
        break;
      } else {
        Send("250 ok");
      }
    }
    ::close(client);
  }
  // Reads byte by byte, so nothing beyond the line end is taken from the socket. One CR before the
  // LF is removed. When the connection ends, the result is false even if part of a line has come
  // in.
  bool ReadLine(std::string& line) {
    line.clear();
    char c;
    while (::recv(client_, &c, 1, 0) == 1) {
      if (c == '\n') {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      line += c;
    }
    return false;
  }
  // MSG_NOSIGNAL keeps a client that has already hung up from ending the whole test process with
  // SIGPIPE.
  void Send(const std::string& reply) {
    const std::string text = reply + "\r\n";
    ::send(client_, text.data(), text.size(), MSG_NOSIGNAL);
  }

  TScript script_;
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Any error output from the script fails the test. Output that is not a JSON object gives an empty
// object, so the later checks fail too.
QJsonObject ReadMailWithPython(const QString& fileName) {
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(LUMETRA_ACTIONS_READERS "/read_mail.py"), fileName});
  EXPECT_TRUE(python.waitForFinished(10000));
  EXPECT_EQ(python.readAllStandardError(), "");
  return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

// Zero means the mail was sent; exceptions of other types pass through to the test.
int32_t MailErrorCode(const TMailMessage& message, const TSmtpSettings& settings) {
  try {
    SendSmtpMail(message, settings);
  } catch (const EMapiError& e) {
    return e.ErrorCode;
  }
  return 0;
}

class SmtpMail : public AppEnvironmentTest {
 protected:
  // STARTTLS is off because the sink only speaks plain SMTP.
  TSmtpSettings LocalSettings(int port) const {
    TSmtpSettings settings;
    settings.Server = QStringLiteral("127.0.0.1");
    settings.Port = port;
    settings.RequireStartTLS = false;
    settings.User = QStringLiteral("lab");
    settings.Password = QStringLiteral("s3cret");
    settings.SenderAddress = QStringLiteral("scope@lab.example");
    return settings;
  }
  QJsonObject Received(const TSmtpSink& sink) {
    const QString fileName = Path("tmp/received.eml");
    WriteFile(fileName, QByteArray::fromStdString(sink.message));
    return ReadMailWithPython(fileName);
  }
  static TMailMessage EventMail() {
    TMailMessage message;
    message.RecipientName = message.RecipientAddress = QStringLiteral("lab@example.org");
    message.ShowDialog = false;
    return message;
  }
};

}  // namespace

TEST_F(SmtpMail, TheSettingsSectionCarriesTheServerAndAProtectedPassword) {
  TSmtpSettings settings = LocalSettings(2525);
  WriteSmtpSettings(settings);
  const QByteArray ini = ReadFile(AppIniFileName());
  EXPECT_TRUE(ini.contains("[Mail]"));
  EXPECT_TRUE(ini.contains("Server=127.0.0.1"));
  EXPECT_FALSE(ini.contains("s3cret")) << "the password is never written in clear text";
  FinalizeAppIni();
  const TSmtpSettings read = ReadSmtpSettings();
  EXPECT_EQ(read.Server, settings.Server);
  EXPECT_EQ(read.Port, 2525);
  EXPECT_FALSE(read.RequireStartTLS);
  EXPECT_EQ(read.User, "lab");
  EXPECT_EQ(read.Password, "s3cret");
  EXPECT_EQ(read.SenderAddress, "scope@lab.example");

  // A section that names only a server gets port 587 and required STARTTLS. The 2525 and the false
  // written earlier must not show through, so FinalizeAppIni is called between replacing the file
  // and reading it.
  WriteFile(ConfigIni(), "[Mail]\nServer=mail.example\n");
  FinalizeAppIni();
  const TSmtpSettings defaults = ReadSmtpSettings();
  EXPECT_EQ(defaults.Port, 587);
  EXPECT_TRUE(defaults.RequireStartTLS);
}

TEST_F(SmtpMail, StoredSecretsDecipherOnlyUnderTheUsersKey) {
  const QString stored = ProtectSecret(QStringLiteral("p\u00e4ss word"));
  EXPECT_FALSE(stored.contains(QStringLiteral("ss word")));
  EXPECT_NE(stored, ProtectSecret(QStringLiteral("p\u00e4ss word"))) << "each value gets a nonce of its own";
  EXPECT_EQ(UnprotectSecret(stored), QStringLiteral("p\u00e4ss word"));
  struct stat status {};
  ASSERT_EQ(::stat(QFile::encodeName(SecretKeyFileName()).constData(), &status), 0);
  // The mask drops the file type bits. Only the owner may read or write the key file, which exists
  // once ProtectSecret has run.
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  // Text without the "aes-gcm:" mark is passed through as it is. With the mark, anything that
  // cannot be decoded or fails its check gives an empty string and no exception.
  const struct {
    QString stored;
    QString secret;
  } cases[] = {
      {QStringLiteral("plain old"), QStringLiteral("plain old")},  // clear text of an older file
      {QString(), QString()},
      {stored.left(stored.size() - 4) + QStringLiteral("AAAA"), QString()},  // altered
      {QStringLiteral("aes-gcm:"), QString()},
      {QStringLiteral("aes-gcm:!!not base64!!"), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(UnprotectSecret(c.stored), c.secret) << c.stored.toStdString();

  // The key lives only in this file, so a stored value is lost for good once the file is removed.
  QFile::remove(SecretKeyFileName());
  EXPECT_EQ(UnprotectSecret(stored), QString()) << "another key cannot read it";
}

TEST_F(SmtpMail, AnEventMailArrivesWithItsAttachmentAndLogin) {
  TSmtpSink sink({});
  // Binary on purpose: it starts with a zero byte and holds a line with a single dot, which would
  // end the message if sent raw. The length therefore comes from sizeof less the terminator, 11
  // bytes, as a string length would stop at 0.
  static constexpr char kAttachment[] = "\x00\x01\xfe\r\n.\r\nend";
  const QByteArray bytes(kAttachment, sizeof kAttachment - 1);
  WriteFile(Path("tmp/measurement.kxs"), bytes);
  TMailMessage message = EventMail();
  message.Body = QStringLiteral(".first line\r\nvalue 3 \u00b5s");
  message.Attachment = Path("tmp/measurement.kxs");
  SendSmtpMail(message, LocalSettings(sink.Port()));

  // A PLAIN login is a zero byte, the user, a zero byte and the password: 1 + 3 + 1 + 6 = 11
  // bytes. The length is given because the first zero would otherwise end the literal.
  EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(sink.credentials)), QByteArray("\0lab\0s3cret", 11));
  EXPECT_EQ(sink.recipient, "<lab@example.org>");
  const QJsonObject mail = Received(sink);
  EXPECT_FALSE(mail["header_names"].toArray().contains("subject")) << "no subject line for an empty subject";
  EXPECT_EQ(mail["to_name"].toString(), "lab@example.org") << "the address is the display name";
  EXPECT_EQ(mail["to_address"].toString(), "lab@example.org");
  EXPECT_EQ(mail["from_address"].toString(), "scope@lab.example");
  EXPECT_EQ(mail["body"].toString(), message.Body) << "a leading dot and the line break arrive as they were";
  const QJsonArray attachments = mail["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0]["name"].toString(), "measurement.kxs");
  EXPECT_EQ(attachments[0]["hex"].toString().toLatin1(), bytes.toHex());
  EXPECT_TRUE(mail["defects"].toArray().isEmpty());
}

TEST_F(SmtpMail, ASubjectWithLineBreaksStaysOneHeader) {
  TSmtpSink sink({});
  TMailMessage message = EventMail();
  // Written raw, these breaks would start a Bcc header and then the body. The reader must get the
  // whole text back as the subject, breaks included, so they have to be encoded.
  message.Subject = QStringLiteral("Done\r\nBcc: other@example.org\r\n\r\nbody \u00e4");
  SendSmtpMail(message, LocalSettings(sink.Port()));
  const QJsonObject mail = Received(sink);
  EXPECT_EQ(mail["subject"].toString(), message.Subject);
  EXPECT_FALSE(mail["header_names"].toArray().contains("bcc"));
}

TEST_F(SmtpMail, FailuresGiveTheirResultCodes) {
  // The address and attachment cases have no server listening, yet give 25 and 11 and not the 23
  // of a failed connection. This fixes the order: both are checked before anything is sent or
  // connected.
  const struct {
    const char* what;
    TSmtpSink::TScript script;
    bool listening;
    QString server;
    bool requireStartTLS;
    QString recipient;
    QString attachment;
    int32_t code;
  } cases[] = {
      {"login refused", {true, false, true}, true, "127.0.0.1", false, "lab@example.org", "", 3},
      {"recipient refused", {true, true, false}, true, "127.0.0.1", false, "lab@example.org", "", 14},
      {"no server set", {}, false, "", false, "lab@example.org", "", -2},
      {"nothing listens", {}, false, "127.0.0.1", false, "lab@example.org", "", 23},
      {"STARTTLS required but not offered", {}, true, "127.0.0.1", true, "lab@example.org", "", 23},
      {"a line break in the address", {}, false, "127.0.0.1", false, "lab@example.org\r\nRCPT TO:<x@y>", "", 25},
      {"an angle bracket in the address", {}, false, "127.0.0.1", false, "lab@example.org> <x@y", "", 25},
      {"no address", {}, false, "127.0.0.1", false, "", "", 25},
      {"an unreadable attachment", {}, false, "127.0.0.1", false, "lab@example.org", "missing.kxs", 11},
  };
  for (const auto& c : cases) {
    // Made anew for each case, as a sink serves one connection; its destructor joins the thread at
    // the end of the round.
    std::unique_ptr<TSmtpSink> sink;
    int port = 1;  // nothing listens there on this machine
    if (c.listening) {
      sink = std::make_unique<TSmtpSink>(c.script);
      port = sink->Port();
    }
    TSmtpSettings settings = LocalSettings(port);
    settings.Server = c.server;
    settings.RequireStartTLS = c.requireStartTLS;
    TMailMessage message = EventMail();
    message.RecipientAddress = c.recipient;
    // Without this condition an empty name would turn into the path of the tmp folder itself.
    if (!c.attachment.isEmpty()) message.Attachment = Path("tmp/") + c.attachment;
    EXPECT_EQ(MailErrorCode(message, settings), c.code) << c.what;
  }
}

TEST_F(SmtpMail, ANetworkLibraryThatCannotBeLoadedFailsTheMailAndSaysWhichOne) {
  // The call returns the name used so far, which is put back before the checks. The library is
  // loaded at run time, so a wrong name shows up only when a mail is sent.
  const std::string installed = ReplaceCurlLibraryFileName("libcurl-absent.so.4");
  QString message;
  int32_t code = 0;
  try {
    SendSmtpMail(EventMail(), LocalSettings(1));
  } catch (const EMapiError& e) {
    message = e.Message();
    code = e.ErrorCode;
  }
  ReplaceCurlLibraryFileName(installed);
  // Code 2 and not 23, although nothing listens on port 1 either: the library fails before a
  // connection is tried.
  EXPECT_EQ(code, 2);
  EXPECT_EQ(message,
            "Error sending mail. MAPI error code MAPI_E_FAILURE (2): \"libcurl-absent.so.4\" could not be loaded");
}

TEST_F(SmtpMail, TheInstalledSenderTakesTheMailSettings) {
  TSmtpSink sink({});
  // The message itself carries no server data. The installed sender has to find the sink's port in
  // the stored settings, so they are written before the mail is sent.
  WriteSmtpSettings(LocalSettings(sink.Port()));
  InstallSmtpMailSender();
  TMailMessage message = EventMail();
  message.Subject = QStringLiteral("Measurement done");
  EXPECT_TRUE(SendMail(message));
  // Leaves no sender behind for tests that expect none.
  SetMailSender(nullptr);
  EXPECT_EQ(Received(sink)["subject"].toString(), "Measurement done");
}
