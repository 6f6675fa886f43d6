/*
 * Takes an exclusive flock on the lock file and remembers the outcome in FTried and FHandle, so a
 * later Lock or Ensure only reports the first attempt.
 */
#include "main/standalone_monitor_lock.h"

#include "core/objects/exception.h"
#include "core/resources/app_folders.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString GetStandaloneMonitorFileName() {
  const QString folder = GetAppFolders().AutoFiles();
  return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("StandaloneInstrumentsMonitor.kxm"));
}

TStandaloneMonitorLock::~TStandaloneMonitorLock() {
  // Closing the descriptor gives up the flock.
  if (FHandle >= 0) ::close(FHandle);
}

bool TStandaloneMonitorLock::Lock() {
  if (FTried) return FHandle >= 0;
  FTried = true;
  if (FLockFileName.isEmpty()) return false;
  // Its folder is made at the start, but may have been cleared away since.
  QDir().mkpath(QFileInfo(FLockFileName).absolutePath());
  // O_CLOEXEC keeps a program started from here from inheriting the descriptor and so holding the
  // lock after this object is gone.
  const int handle = ::open(QFile::encodeName(FLockFileName).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (handle < 0) return false;
  // LOCK_NB makes a lock held elsewhere fail at once instead of waiting.
  if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
    ::close(handle);
    return false;
  }
  FHandle = handle;
  return true;
}

void TStandaloneMonitorLock::Ensure() {
  if (!Lock()) throw Exception(UIString(KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN));
}
