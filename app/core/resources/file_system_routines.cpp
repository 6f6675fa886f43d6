/*
 * Wraps Qt and POSIX calls for paths, listings and temporary files, and derives the platform
 * folders from environment variables. Failure shows as an empty result or false, not as an
 * exception.
 */
#include "core/resources/file_system_routines.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

#include <cstdlib>

namespace {

constexpr qsizetype kMaxPathLength = 4096;

QString EnvFolder(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

// The variable's folder, else the home folder followed by fallback.
QString FolderOrHome(const char* variable, const char* fallback) {
  const QString value = EnvFolder(variable);
  // A variable that is set but empty counts as unset, so the home folder is tried next.
  if (!value.isEmpty()) return value;
  const QString home = EnvFolder("HOME");
  return home.isEmpty() ? QString() : home + QLatin1String(fallback);
}

}  // namespace

QString EnsureTrailingBackslash(const QString& path) {
  return path.isEmpty() || path.endsWith(u'/') ? path : path + u'/';
}

QStringList ListDirectory(const QString& folder, TScanDirOptions options, const QString& mask) {
  QStringList names;
  QDir dir(folder);
  // QDir takes an empty name as the current folder, so without this test an empty argument would
  // list that.
  if (folder.isEmpty() || !dir.exists()) return names;
  const QDir::Filters filters = QDir::AllEntries | QDir::System | QDir::Hidden;
  for (const QFileInfo& entry : dir.entryInfoList(QStringList{mask}, filters, QDir::Unsorted)) {
    const QString name = entry.fileName();
    const bool special = name == u"." || name == u"..";
    const bool isDir = entry.isDir();
    // "." and ".." also begin with a dot; they are spared here and decided by their own option
    // below. As they are directories, sdoExcludeDirectories drops them even when
    // sdoIncludeSpecialDirectories is set.
    if (name.startsWith(u'.') && !special && !(options & sdoIncludeHidden)) continue;
    if (isDir && (options & sdoExcludeDirectories)) continue;
    if (!isDir && (options & sdoExcludeFiles)) continue;
    if (special && !(options & sdoIncludeSpecialDirectories)) continue;
    names << name;
  }
  return names;
}

bool IsRelativePath(const QString& path) { return QDir::isRelativePath(path); }

bool MakeAbsolutePath(QString& path) {
  if (!IsRelativePath(path)) return true;
  const QString absolute = QDir::cleanPath(QDir::currentPath() + u'/' + path);
  // The path is assigned only after this check, so a failure leaves the caller's string unchanged.
  if (absolute.isEmpty() || absolute.size() > kMaxPathLength) return false;
  path = absolute;
  return true;
}

QString CreateTempFileName() {
  // mkstemp replaces the last six X in place, so of "KXXXXXXX" the leading "KX" stays.
  QByteArray pattern = QFile::encodeName(EnsureTrailingBackslash(TempFolder()) + QStringLiteral("KXXXXXXX"));
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  // Only the descriptor is closed; the file stays on disk, which reserves the name, and the caller
  // has to delete it.
  close(fd);
  return QFile::decodeName(pattern);
}

QString TempFolder() {
  const QString tmp = EnvFolder("TMPDIR");
  return tmp.isEmpty() ? QStringLiteral("/tmp") : tmp;
}

QString ConfigHomeFolder() { return FolderOrHome("XDG_CONFIG_HOME", "/.config"); }
QString DataHomeFolder() { return FolderOrHome("XDG_DATA_HOME", "/.local/share"); }
QString DocumentsFolder() { return FolderOrHome("XDG_DOCUMENTS_DIR", "/Documents"); }
