/*
 * Times a program from its launch until a whole line of its standard output can be read. The
 * folder with the demo desktop and the settings is built once, on first use, and shared by the
 * timed runs. The process that writes the desktop and the timed ones get the same environment, so
 * both use the same configuration folder.
 */
#include "program_start.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <chrono>

namespace {

constexpr int kStartLimitMs = 60000;

// The limit holds for each wait, not for the sum: output without a newline starts another 60 s.
bool WaitForLine(QProcess& process) {
  while (!process.canReadLine())
    if (!process.waitForReadyRead(kStartLimitMs)) return false;
  return true;
}

}  // namespace

TStartFolder::TStartFolder() {
  QProcess writer;
  writer.setProcessEnvironment(Environment());
  writer.start(QStringLiteral(LUMETRA_DEMO_DESKTOP), {desktop});
  ready = writer.waitForFinished(kStartLimitMs) && writer.exitCode() == 0 && QFile::exists(desktop);
  const QString settings = dir.filePath(QStringLiteral("config/Lumetra"));
  QDir().mkpath(settings);
  QFile ini(settings + QStringLiteral("/lumetra-first-trace-probe.ini"));
  ready = ready && ini.open(QIODevice::WriteOnly) &&
          ini.write("[CheckForUpdates]\nEnabled=0\n[UsageStatistics]\nEnabled=0\n") > 0;
}

QProcessEnvironment TStartFolder::Environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // A platform the caller has set is kept; otherwise the runs need no display.
  if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
  return environment;
}

const TStartFolder& StartFolder() {
  static const TStartFolder folder;
  return folder;
}

void TimeToFirstLine(benchmark::State& state, const QString& program, const QStringList& arguments,
                     const std::function<void(QProcess& process)>& start) {
  const TStartFolder& folder = StartFolder();
  if (!folder.ready) {
    state.SkipWithError("the demo desktop could not be written");
    return;
  }
  for (auto _ : state) {
    QProcess process;
    process.setProcessEnvironment(folder.Environment());
    process.setProgram(program);
    process.setArguments(arguments);
    const auto begin = std::chrono::steady_clock::now();
    if (start)
      start(process);
    else
      process.start();
    const bool drew = WaitForLine(process);
    const auto drawn = std::chrono::steady_clock::now();
    if (!drew) {
      state.SkipWithError("the program drew nothing");
      process.kill();
    }
    state.SetIterationTime(std::chrono::duration<double>(drawn - begin).count());
    // The exit lies outside the measured time, but is awaited so that one run's process does not
    // overlap the next run's start.
    if (!process.waitForFinished(kStartLimitMs)) process.kill();
    process.waitForFinished();
  }
}
