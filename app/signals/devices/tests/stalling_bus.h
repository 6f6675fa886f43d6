#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A system bus of the tests' own that takes every connection and then stalls at a chosen step of
// the greeting: it never speaks, it answers the authentication's first line alone ("OK <guid>"),
// or it completes the greeting (the descriptor passing agreed as well) and never answers Hello
// or anything after it. It counts the connections it took and those their client closed.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class TStallingBus {
 public:
  enum class TStep { Silent, FirstLine, Greeting };

  explicit TStallingBus(TStep step) : FStep(step) {
    const QByteArray path = FFolder.filePath(QStringLiteral("bus")).toLocal8Bit();
    FAddress = QStringLiteral("unix:path=") + QString::fromLocal8Bit(path);
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), where.sun_path);
    FListening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::bind(FListening, reinterpret_cast<const sockaddr*>(&where), sizeof(where)) != 0 ||
        ::listen(FListening, 8) != 0 || ::pipe2(FStop, O_CLOEXEC) != 0)
      return;
    FServer = std::thread([this] { Serve(); });
  }
  ~TStallingBus() {
    if (FServer.joinable()) {
      const char byte = 0;
      [[maybe_unused]] const ssize_t told = ::write(FStop[1], &byte, 1);
      FServer.join();
    }
    for (const int fd : {FListening, FStop[0], FStop[1]})
      if (fd >= 0) ::close(fd);
  }
  TStallingBus(const TStallingBus&) = delete;
  TStallingBus& operator=(const TStallingBus&) = delete;

  const QString& Address() const { return FAddress; }
  // Whether a client connected and every connection taken has been closed by its client,
  // waiting for it at most `within`.
  bool ClientsClosedAll(std::chrono::milliseconds within) {
    std::unique_lock guard(FLock);
    return FChanged.wait_for(guard, within, [this] { return FTaken > 0 && FClosed == FTaken; });
  }

 private:
  struct TClient {
    int fd;
    QByteArray received;
    bool answeredAuth = false, answeredDescriptors = false;
  };

  // Answers what the step allows of the lines received so far.
  void Answer(TClient& client) {
    auto send = [&](const char* line) { ::send(client.fd, line, std::char_traits<char>::length(line), MSG_NOSIGNAL); };
    if (FStep == TStep::Silent) return;
    const qsizetype auth = client.received.indexOf("AUTH ");
    if (!client.answeredAuth && auth >= 0 && client.received.indexOf("\r\n", auth) >= 0) {
      send("OK 0123456789abcdef0123456789abcdef\r\n");
      client.answeredAuth = true;
    }
    if (FStep == TStep::Greeting && client.answeredAuth && !client.answeredDescriptors &&
        client.received.contains("NEGOTIATE_UNIX_FD\r\n")) {
      send("AGREE_UNIX_FD\r\n");
      client.answeredDescriptors = true;
    }
  }

  void Serve() {
    std::vector<TClient> clients;
    for (;;) {
      std::vector<pollfd> waits{{FStop[0], POLLIN, 0}, {FListening, POLLIN, 0}};
      for (const TClient& client : clients) waits.push_back({client.fd, POLLIN, 0});
      if (::poll(waits.data(), nfds_t(waits.size()), -1) < 0 || waits[0].revents != 0) break;
      if ((waits[1].revents & POLLIN) != 0) {
        if (const int fd = ::accept4(FListening, nullptr, nullptr, SOCK_CLOEXEC); fd >= 0) {
          clients.push_back({fd, {}});
          std::lock_guard guard(FLock);
          ++FTaken;
        }
      }
      for (std::size_t i = 0; i + 2 < waits.size(); ++i) {
        TClient& client = clients[i];
        if (client.fd < 0 || waits[i + 2].revents == 0) continue;
        char buffer[512];
        const ssize_t got = ::recv(client.fd, buffer, sizeof(buffer), 0);
        if (got > 0) {
          client.received.append(buffer, got);
          Answer(client);
          continue;
        }
        ::close(client.fd);
        client.fd = -1;
        std::lock_guard guard(FLock);
        ++FClosed;
        FChanged.notify_all();
      }
      clients.erase(std::remove_if(clients.begin(), clients.end(), [](const TClient& c) { return c.fd < 0; }),
                    clients.end());
    }
    for (const TClient& client : clients) ::close(client.fd);
  }

  const TStep FStep;
  QTemporaryDir FFolder;
  QString FAddress;
  int FListening = -1;
  int FStop[2] = {-1, -1};
  std::thread FServer;
  std::mutex FLock;
  std::condition_variable FChanged;
  int FTaken = 0, FClosed = 0;
};
