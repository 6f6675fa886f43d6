#include "instrumentmanager/standalone/folder_tasks.h"

#include "core/objects/exception.h"
#include "core/resources/text_ids.h"
#include "instrumentmanager/standalone/status_database.h"
#include "objectmodel/values/text_format.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

[[noreturn]] void RaiseCannotCreate(const QString& path) {
  const QString format = TextOrDefault(KXID_CANNOT_CREATE_FILE_1001B1, QStringLiteral("Cannot create file \"%s\"."));
  throw Exception(FormatText(format, {QDir::toNativeSeparators(path)}));
}

bool IsMeasurementFileName(const QString& name) { return name.endsWith(QLatin1String(".kxs")); }

// Copies into a new file, flushed to disk before it counts as written.
bool CopyFileFlushed(const QByteArray& source, const QByteArray& target) {
  const int in = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  const int out = ::fstat(in, &info) == 0
                      ? ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777)
                      : -1;
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      ok = errno == EINTR;
      continue;
    }
    for (ssize_t done = 0; ok && done < n;) {
      const ssize_t w = ::write(out, buffer + done, size_t(n - done));
      if (w < 0)
        ok = errno == EINTR;
      else
        done += w;
    }
  }
  ok = ok && ::fsync(out) == 0;
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  if (!ok && out >= 0) ::unlink(target.constData());
  return ok;
}

}  // namespace

bool MoveStandaloneFile(const QString& source, const QString& target) {
  const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(target);
  if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
  // File systems without that rename get a hard link, which never replaces a target either.
  if (errno == EINVAL && ::link(from.constData(), to.constData()) == 0) return ::unlink(from.constData()) == 0;
  if (errno != EXDEV) return false;
  return CopyFileFlushed(from, to) && ::unlink(from.constData()) == 0;
}

void MoveStandaloneFolder(const QString& oldFolder, const QString& newFolder, const QStringList& ownTemporaryNames) {
  const QDir oldDir(oldFolder);
  if (!oldDir.exists())
    throw Exception(FormatText(QStringLiteral("%s: %s"),
                               {QDir::toNativeSeparators(oldFolder), QString::fromLocal8Bit(std::strerror(ENOENT))}));
  const QFileInfoList entries =
      oldDir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  QStringList own;
  bool holdsOthers = false;
  for (const QFileInfo& entry : entries) {
    const QString name = entry.fileName();
    const bool ours = entry.isFile() && !entry.isSymLink() &&
                      (IsMeasurementFileName(name) || name == QLatin1String(TStandaloneStatusDatabase::kFileName) ||
                       ownTemporaryNames.contains(name));
    if (ours)
      own << name;
    else
      holdsOthers = true;
  }
  const QByteArray target = QFile::encodeName(newFolder);
  if (!QFileInfo::exists(newFolder)) {
    if (!holdsOthers && std::rename(QFile::encodeName(oldFolder).constData(), target.constData()) == 0) return;
    if (!QDir().mkpath(newFolder)) RaiseCannotCreate(newFolder);
  }
  const QDir newDir(newFolder);
  for (const QString& name : own) {
    const QString targetFile = newDir.filePath(name);
    if (QFileInfo::exists(targetFile)) continue;
    if (!MoveStandaloneFile(oldDir.filePath(name), targetFile)) RaiseCannotCreate(targetFile);
  }
  // Fails, as intended, while anything is left in it.
  QDir().rmdir(oldFolder);
}

QStringList ScanStandaloneFolder(const QString& folder, bool allowCreateDir) {
  const QDir dir(folder);
  if (!dir.exists()) {
    if (!allowCreateDir) {
      const QString format =
          TextOrDefault(KXID_THE_FOLDER_DOES_NOT_EXIST, QStringLiteral("The folder \"%s\" does not exist."));
      throw Exception(FormatText(format, {QDir::toNativeSeparators(folder)}));
    }
    if (!QDir().mkpath(folder)) RaiseCannotCreate(folder);
    return {};
  }
  QStringList names;
  for (const QFileInfo& entry : dir.entryInfoList({QStringLiteral("*.kxs")}, QDir::Files | QDir::Hidden | QDir::System))
    if (entry.isFile() && !entry.isSymLink() && IsMeasurementFileName(entry.fileName())) names << entry.fileName();
  return names;
}
