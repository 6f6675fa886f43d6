#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program from an argument vector, never through a shell: standard input from
// /dev/null, no descriptor above 2 inherited, in the given working folder (the current one when
// empty). The program is found along PATH when its name has no slash.

#include <QString>
#include <QStringList>

struct TStartedCommand {
  int pid = -1;
  int pidfd = -1;  // readable once the process has ended
  QString error;   // why it did not start; empty when it did
};

TStartedCommand StartCommandProcess(const QStringList& arguments, const QString& workingDirectory);

// Collects the ended process and closes its descriptor.
void ReapCommandProcess(TStartedCommand& command);
