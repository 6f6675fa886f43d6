#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Stream sockets named by a file path (AF_UNIX). The client side blocks up to a deadline, for a
// start that asks another process before its event loop runs; the listening side makes a socket
// file that only this user may open.

#include <QString>

#include <cstddef>
#include <cstdint>

class QDeadlineTimer;

// An open descriptor, closed with its owner.
class TSocketHandle {
 public:
  TSocketHandle() = default;
  explicit TSocketHandle(int fd) : FFd(fd) {}
  TSocketHandle(TSocketHandle&& other) noexcept;
  TSocketHandle& operator=(TSocketHandle&& other) noexcept;
  TSocketHandle(const TSocketHandle&) = delete;
  TSocketHandle& operator=(const TSocketHandle&) = delete;
  ~TSocketHandle();

  int Fd() const { return FFd; }
  bool IsOpen() const { return FFd >= 0; }
  void Close();

 private:
  int FFd = -1;
};

enum class TSocketIo : uint8_t {
  Done,
  TimedOut,  // still connected: the peer did not keep up before the deadline
  Lost,      // the peer closed the connection, or it failed
};

// Connects to the socket file at path; a closed handle when nobody listens there, or when the
// listener's queue of connections stays full until the deadline.
TSocketHandle ConnectLocalSocket(const QString& path, const QDeadlineTimer& deadline);
TSocketIo SendAll(int fd, const char* data, size_t size, const QDeadlineTimer& deadline);
TSocketIo ReceiveExactly(int fd, char* data, size_t size, const QDeadlineTimer& deadline);

// Listens, without blocking, on a new socket file at path that only this user may open; a closed
// handle when the path is taken, too long or in a folder that cannot be written.
TSocketHandle ListenLocalSocket(const QString& path);
