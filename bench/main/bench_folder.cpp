/*
 * Picks the parent folder for benchmark output and flushes its file system.
 */
#include "bench_folder.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

QString BenchFolderTemplate(const char* name) {
  const QString root =
      qEnvironmentVariableIsEmpty("LUMETRA_BENCH_DIR") ? QDir::tempPath() : qEnvironmentVariable("LUMETRA_BENCH_DIR");
  return root + u'/' + QLatin1String(name) + QStringLiteral("-XXXXXX");
}

void WriteBackAll(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
  // A folder that cannot be opened is passed over silently, and nothing is flushed.
  if (fd < 0) return;
  ::syncfs(fd);
  ::close(fd);
}
