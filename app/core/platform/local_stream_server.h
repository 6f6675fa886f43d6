#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// A listening local socket and its connections, served on the main thread's event loop. Nothing
// here blocks: a peer that sends nothing, too much or garbage cannot hold up the program.

#include "core/platform/local_stream_socket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QSocketNotifier;

class TLocalStreamConnection : public QObject {
 public:
  TLocalStreamConnection(TSocketHandle socket, QObject* parent);
  ~TLocalStreamConnection() override;

  int Fd() const { return FSocket.Fd(); }
  bool IsOpen() const { return FSocket.IsOpen(); }
  // What arrived and was not taken yet; the owner removes what it has handled.
  QByteArray& Received() { return FReceived; }
  // Called after each arrival of at most kReadChunk bytes, never while a call still runs.
  std::function<void()> OnReceived;
  // Sends at once. A peer that lets the socket's buffer fill instead of reading its answers is
  // dropped: false, and the connection is closed.
  bool Send(const QByteArray& bytes);
  // Ends the connection; the object is freed once control is back in the event loop.
  void Close();

  // One arrival: a peer that keeps sending is read in turns with the program's other events.
  static constexpr qsizetype kReadChunk = 64 * 1024;

 private:
  void ReadChunk();

  TSocketHandle FSocket;
  QSocketNotifier* FReadable;
  QByteArray FReceived;
};

class TLocalStreamServer : public QObject {
 public:
  explicit TLocalStreamServer(QObject* parent = nullptr);
  ~TLocalStreamServer() override;

  // Listens on a new socket file at path (see ListenLocalSocket); false also while listening.
  bool Listen(const QString& path);
  bool IsListening() const { return FListener.IsOpen(); }
  // Stops listening and removes the socket file; connections already taken stay.
  void Close();
  // Each accepted connection, a child of the server.
  std::function<void(TLocalStreamConnection& connection)> OnConnection;

 private:
  void AcceptPending();

  TSocketHandle FListener;
  QSocketNotifier* FAcceptable = nullptr;
  QString FPath;
};
