#pragma once
// The hand-over between two starts of the program. The running instance listens on a local
// socket named after its executable's path, in the user's runtime folder and open to the user
// alone; both ends refuse a peer that runs as another user. A message carries a data kind and
// its bytes (kind 0: the parameters as UTF-16 text, one per line) and is answered with a
// 64-bit result, which the sender waits for.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class QLocalServer;
class QLocalSocket;

constexpr uint64_t kCopyDataParams = 0;
constexpr uint64_t kCopyDataGeneratorSettings = 0x8000;
// The answer to a data kind nobody handles, and to a message the receiver refuses.
constexpr int64_t kCopyDataNotHandled = -1;
constexpr uint32_t kMaxHandOverBytes = 1u << 20;

// The socket path of the instance started from exePath.
QString InstanceServerName(const QString& exePath);

class TInstanceServer : public QObject {
  Q_OBJECT

 public:
  using TDataHandler = std::function<int64_t(const QByteArray& data)>;

  explicit TInstanceServer(QObject* parent = nullptr);
  ~TInstanceServer() override;

  // Removes a stale socket of that name and listens; false when it cannot.
  bool Listen(const QString& name);
  void SetDataHandler(uint64_t kind, TDataHandler handler);
  // Asked by a second start that handed over its parameters.
  std::function<void()> OnRestoreAndRaise;

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QLocalServer* FServer;
  std::map<uint64_t, TDataHandler> FHandlers;
};

// Sends one message to the instance listening on name and waits for its answer. False when no
// instance answers (none listens, another user's, time-out).
bool SendCopyData(const QString& name, uint64_t kind, const QByteArray& data, int64_t& result);
// The parameters (without the program path) joined, each followed by CR LF, as kind 0; with no
// parameters nothing is sent and the result is 1.
bool SendParamsToInstance(const QString& name, const QStringList& params, int64_t& result);
// Asks the instance to restore and raise its window.
bool AskInstanceToRaise(const QString& name);

// The single-instance guard of a start without "-console": when an instance listens, hands it
// the parameters and asks it to show itself, and answers true (this start then ends). Otherwise
// starts listening through server and answers false.
bool HandOverToRunningInstance(const QString& name, const QStringList& params, TInstanceServer& server);
