#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-over between two starts of the program. The running instance listens on a local
// socket named after its executable's path and its session, in the user's runtime folder and
// open to the user alone; both ends refuse a peer that runs as another user. The runtime folder
// is the same for every session of the user, so a start in another session (another display)
// finds no instance there and opens a window of its own. A message carries a data kind and
// its bytes (kind 0: the parameters as UTF-16 text, one per line) and is answered with a
// 64-bit result, which the sender waits for at most kAnswerWaitMs. A lock file beside the socket
// makes deciding which start listens, and giving the name back, one step at a time.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

#include <sys/types.h>

class TLocalStreamConnection;
class TLocalStreamServer;

constexpr uint64_t kCopyDataParams = 0;
constexpr uint64_t kCopyDataGeneratorSettings = 0x8000;
// The answer to a data kind nobody handles, and to a message the receiver refuses.
constexpr int64_t kCopyDataNotHandled = -1;
constexpr uint32_t kMaxHandOverBytes = 1u << 20;
constexpr int kAnswerWaitMs = 10000;
// A connection that sends nothing for this long while its message is incomplete is dropped, so
// partial messages cannot hold memory and connections for ever.
constexpr int kHandOverIdleMs = 3000;

// Reads the user of the process at the other end of a connected local socket; false when it
// cannot be told. The kernel's answer (SO_PEERCRED) unless a test installs another reader to
// present a peer of another user; null restores the kernel's. Returns the reader it replaces.
using TPeerUidReader = bool (*)(int fd, uid_t& uid);
TPeerUidReader SetPeerUidReader(TPeerUidReader reader);

// The session this start belongs to: the login manager's session id where it is set
// ($XDG_SESSION_ID), else the display's name ($WAYLAND_DISPLAY, else $DISPLAY); empty when none is.
QString StartSession();
// The socket path of the instance started from exePath in session.
QString InstanceServerName(const QString& exePath, const QString& session);
// The parameters a kind 0 message carries; false for a text that is no whole UTF-16 text.
bool DecodeParamsText(const QByteArray& data, QString& text);

class TInstanceServer : public QObject {
  Q_OBJECT

 public:
  using TDataHandler = std::function<int64_t(const QByteArray& data)>;

  explicit TInstanceServer(QObject* parent = nullptr);
  ~TInstanceServer() override;

  // Removes a stale socket of that name and listens; false when it cannot.
  bool Listen(const QString& name);
  // Stops listening and frees the name, under the guard's lock (also done on destruction).
  void Close();
  void SetDataHandler(uint64_t kind, TDataHandler handler);
  // Asked by a second start that handed over its parameters.
  std::function<void()> OnRestoreAndRaise;

 private:
  void Accept(TLocalStreamConnection& connection);
  void Read(TLocalStreamConnection& connection);

  TLocalStreamServer* FServer;
  QString FName;
  std::map<uint64_t, TDataHandler> FHandlers;
};

enum class TReply : uint8_t {
  Answered,
  Gone,      // nobody listens (or another user does), or the instance closed before it answered
  NoAnswer,  // the instance took the message but did not answer in time
  Refused,   // the message is larger than kMaxHandOverBytes and was not sent
};

// Sends one message to the instance listening on name and waits for its answer.
TReply SendCopyData(const QString& name, uint64_t kind, const QByteArray& data, int64_t& result);
inline bool Answered(TReply reply) { return reply == TReply::Answered; }
// The parameters (without the program path) joined, each followed by CR LF, as kind 0; with no
// parameters nothing is sent and the result is 1.
// Interface of this area; no caller in the program yet.
TReply SendParamsToInstance(const QString& name, const QStringList& params, int64_t& result);

enum class TGuardResult : uint8_t {
  Primary,     // this start listens now (or could not, and runs alone)
  HandedOver,  // the running instance took the parameters and shows itself: this start ends
  NoAnswer,    // the running instance did not answer in time: this start ends with an error
};

// The single-instance guard of a start without "-console": when an instance listens, hands it
// the parameters and asks it to show itself; otherwise listens through server. An instance that
// closes while a start hands over makes that start try again.
TGuardResult CheckPreviousInstance(const QString& name, const QStringList& params, TInstanceServer& server);
