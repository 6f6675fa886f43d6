/*
 * Works out where the settings file lies and lends out one in-memory store for it, counted by its
 * users. The first acquisition makes sure the file can be written, turning to a temporary copy
 * when it cannot, and fills the store from the file or from the cached parse. Further acquisitions
 * share that store until the count is back at zero. The state is one static object without a lock,
 * so calls must not overlap across threads. Finalizing clears it, and the next acquisition begins
 * again with the path.
 */
#include "core/resources/app_ini.h"

#include "core/resources/file_system_routines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

struct AppIniState {
  bool initialized = false;
  QString path;
  bool usingTemporaryCopy = false;
  int32_t refCount = 0;
  std::unique_ptr<TMemIniFile> store;
  // The last parse and the bytes it was made from: the file is read at every first acquisition,
  // dozens of times in a start, and parsed again only when its bytes differ, whoever changed it.
  QByteArray parsedBytes;
  std::unique_ptr<TMemIniFile> parsed;
};

AppIniState& State() {
  static AppIniState state;
  return state;
}

// A missing or unreadable file is no error: the caller gets a store built from no bytes that still
// bears the path.
std::unique_ptr<TMemIniFile> ReadStore(const QString& path) {
  AppIniState& s = State();
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    s.parsed.reset();
    return std::make_unique<TMemIniFile>(path, QByteArray());
  }
  QByteArray bytes = file.readAll();
  // The path is compared too: after a switch to the temporary copy the bytes can be the same while
  // the cached parse still bears the old file name.
  if (!s.parsed || s.parsed->FileName() != path || bytes != s.parsedBytes) {
    s.parsed = std::make_unique<TMemIniFile>(path, bytes);
    s.parsedBytes = std::move(bytes);
  }
  return std::make_unique<TMemIniFile>(*s.parsed);  // a copy: unsaved changes die with the store
}

bool IsReadOnly(const QString& path) {
  const QFileInfo info(path);
  // No owner write bit is the read-only attribute; an unwritable folder blocks the atomic save.
  return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable() ||
         !QFileInfo(info.absolutePath()).isWritable();
}

bool CreateEmptyFile(const QString& path) {
  if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  // NewOnly makes the open fail when the file exists by now, so its content is not truncated.
  return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

void SwitchToTemporaryCopy(QString original) {  // by value: it may be the path we replace
  AppIniState& s = State();
  s.path = CreateTempFileName();
  s.usingTemporaryCopy = true;
  if (s.path.isEmpty() || original.isEmpty()) return;
  // QFile::copy does not overwrite, so a file already at the temporary path has to go first.
  QFile::remove(s.path);
  // The copy takes over the permissions of its source, so one made from a read-only file needs the
  // owner's bits added.
  if (QFile::copy(original, s.path))
    QFile::setPermissions(s.path, QFile::permissions(s.path) | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
}

}  // namespace

QString ApplicationExePath() { return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath(); }

QString ApplicationExeFolder() { return EnsureTrailingBackslash(QFileInfo(ApplicationExePath()).absolutePath()); }

void InitializeAppIni() {
  AppIniState& s = State();
  const QString iniName = QFileInfo(ApplicationExePath()).completeBaseName() + QStringLiteral(".ini");
  const QString inWorkingFolder = EnsureTrailingBackslash(QDir::currentPath()) + iniName;
  const QString configFolder = ConfigHomeFolder();
  s.path = QFileInfo::exists(inWorkingFolder) || configFolder.isEmpty()
               ? inWorkingFolder
               : configFolder + QStringLiteral("/Lumetra/") + iniName;
  s.initialized = true;
}

void FinalizeAppIni() {
  AppIniState& s = State();
  // Must run before the path and the flag are cleared; without the flag the path is the user's own
  // file, which stays.
  if (s.usingTemporaryCopy && !s.path.isEmpty()) QFile::remove(s.path);
  s.store.reset();
  s.parsed.reset();
  s.parsedBytes.clear();
  s.refCount = 0;
  s.path.clear();
  s.usingTemporaryCopy = false;
  s.initialized = false;
}

TMemIniFile& AcquireAppIni() {
  AppIniState& s = State();
  if (!s.initialized) InitializeAppIni();
  if (s.refCount == 0) {
    // Once a temporary copy is in use it is kept until FinalizeAppIni, with its saved changes.
    if (!s.usingTemporaryCopy) {
      if (!QFileInfo::exists(s.path)) {
        if (!CreateEmptyFile(s.path)) SwitchToTemporaryCopy(QString());
      } else if (IsReadOnly(s.path)) {
        SwitchToTemporaryCopy(s.path);
      }
    }
    s.store = ReadStore(s.path);
  }
  ++s.refCount;
  return *s.store;
}

void ReleaseAppIni() {
  AppIniState& s = State();
  // A surplus release, such as one that comes after FinalizeAppIni has zeroed the count, is
  // ignored.
  if (s.refCount <= 0) return;
  if (--s.refCount == 0) s.store.reset();
}

QString AppIniFileName() {
  if (!State().initialized) InitializeAppIni();
  return State().path;
}

bool AppIniUsesTemporaryCopy() { return State().usingTemporaryCopy; }
