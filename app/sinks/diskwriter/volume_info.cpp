/*
 * Asks the file system behind a path how much room it has and how large a file may grow there.
 * Both queries go through ExistingFolder, which swaps a path that is no folder for its parent, so
 * a file still to be created can be asked about.
 */
#include "sinks/diskwriter/volume_info.h"

#include <QFile>
#include <QFileInfo>

#include <limits>
#include <sys/statfs.h>
#include <sys/statvfs.h>

namespace {
constexpr long kMsdosMagic = 0x4d44;  // vfat and msdos

QByteArray ExistingFolder(const QString& path) {
  QFileInfo info(path);
  QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
  return QFile::encodeName(folder);
}
}  // namespace

int64_t FreeDiskSpaceOf(const QString& folder) {
  struct statvfs st {};
  if (::statvfs(ExistingFolder(folder).constData(), &st) != 0) return -1;
  // Blocks times block size can pass 64 bits, so the product is taken in 128 and then capped.
  const unsigned __int128 bytes = static_cast<unsigned __int128>(st.f_bavail) * st.f_frsize;
  return bytes > static_cast<unsigned __int128>(std::numeric_limits<int64_t>::max())
             ? std::numeric_limits<int64_t>::max()
             : int64_t(bytes);
}

int64_t MaxFileSizeOfVolume(const QString& path) {
  struct statfs st {};
  if (::statfs(ExistingFolder(path).constData(), &st) != 0) return kFATMaxFileSize;
  if (long(st.f_type) == kMsdosMagic) return kFATMaxFileSize;
  return std::numeric_limits<int64_t>::max();
}
