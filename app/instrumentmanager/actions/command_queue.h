#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Runs queued command lines one after another in the background and keeps those that have not
// run yet in a small database, so that they run after the next start. A command line is an
// argument vector in the quoting of command_line.h; no shell ever runs. Main thread only.

#include <QString>

#include <memory>

class TCmdQueue {
 public:
  // The queue kept in the database file at that path; nothing is opened yet.
  explicit TCmdQueue(QString databasePath);
  // Stops waiting for a running command (the process goes on) and removes the database file
  // when no command is left in it.
  ~TCmdQueue();
  TCmdQueue(const TCmdQueue&) = delete;
  TCmdQueue& operator=(const TCmdQueue&) = delete;

  // Appends the command (the working folder may be empty: the current one) and kicks the queue.
  // Database errors raise.
  void AddCmd(const QString& command, const QString& workingDirectory);
  // Starts the oldest queued command unless one runs; without a database file, does nothing and
  // creates none. Database errors raise.
  void Kick();
  bool IsRunning() const;

 private:
  void CommandEnded();

  struct TState;
  std::unique_ptr<TState> FState;
};

// The process-wide queue, its database "CmdQueue.db" in the folder of the automatic files, or the
// one installed in its place.
TCmdQueue& CmdQueue();
// Puts a queue in the process-wide one's place (null brings it back); returns the one replaced.
TCmdQueue* InstallCmdQueue(TCmdQueue* queue);
