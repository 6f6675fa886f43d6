#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The program started as a script starts it: "lumetra -console" with the given parameters, in a
// temporary folder that holds its settings and is its working folder; what it wrote to the
// standard error stream, its exit code and how long it took come back.

#include <QByteArrayList>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

struct ConsoleRun {
  int exitCode = -1;
  QByteArray errors;
  qint64 milliseconds = 0;
};

// The error lines of a run's standard error stream: those that begin with the program's name and
// no label of another kind ("warning: ", "question: ", "note: ").
inline QByteArrayList ErrorLines(const QByteArray& errors) {
  QByteArrayList lines;
  for (const QByteArray& line : errors.split('\n')) {
    if (!line.startsWith("lumetra: ")) continue;
    const QByteArray rest = line.mid(9);
    if (!rest.startsWith("warning: ") && !rest.startsWith("question: ") && !rest.startsWith("note: ")) lines << line;
  }
  return lines;
}

// A run that has not ended after waitMs is killed and fails the test.
inline ConsoleRun RunConsole(const QTemporaryDir& dir, const QStringList& arguments, int waitMs = 120000) {
  QProcess process;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
    environment.insert(QString::fromLatin1(variable), dir.filePath(QString::fromLatin1(variable)));
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));  // the program needs no display of its own accord
  process.setProcessEnvironment(environment);
  process.setWorkingDirectory(dir.path());
  QElapsedTimer clock;
  clock.start();
  process.start(QStringLiteral(LUMETRA_EXECUTABLE), QStringList{QStringLiteral("-console")} + arguments);
  const bool ended = process.waitForFinished(waitMs);
  EXPECT_TRUE(ended) << "the console run did not end within " << waitMs << " ms";
  if (!ended) {
    process.kill();
    process.waitForFinished();
  }
  ConsoleRun run;
  run.milliseconds = clock.elapsed();
  run.exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.errors = process.readAllStandardError();
  return run;
}
