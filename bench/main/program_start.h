#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Starts of programs timed from their start to the first line they write: the program with the
// demo desktop (a record of the demo oscilloscope) to its first drawn trace, and a bare Qt
// program to its first paint, both afresh on the same platform plugin. The program's own settings
// ask nothing at the start.

#include <benchmark/benchmark.h>

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class QProcess;

// The demo desktop and the settings of a user who has answered the first run's questions.
struct TStartFolder {
  QTemporaryDir dir;
  QString desktop = dir.filePath(QStringLiteral("desk.kxs"));
  bool ready = false;

  TStartFolder();
  QProcessEnvironment Environment() const;
};

const TStartFolder& StartFolder();

// Each iteration starts the program and takes the time until it writes its first line; Start
// starts the process (by default, as it is).
void TimeToFirstLine(benchmark::State& state, const QString& program, const QStringList& arguments,
                     const std::function<void(QProcess& process)>& start = {});
