#include "core/routines/file_save_stream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

constexpr int kTagDigits = 8;
// The program's own temporary files are "<target>.~lumetra-<tag>": a name no user's file is
// likely to have, so that a save may remove one that a save killed in its folder left behind.
// Earlier versions named them "<target>.~<tag>".
const QLatin1String kTemporaryMark(".~lumetra-");
const QLatin1String kEarlierTemporaryMark(".~");

QString SystemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A symbolic link stays a link: the file it points to is replaced.
QString ResolvedTarget(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.isSymLink() ? info.symLinkTarget() : fileName;
}

QByteArray Encoded(const QString& fileName) { return QFile::encodeName(fileName); }

QString TemporaryNameFor(const QString& target) {
  return target + kTemporaryMark +
         QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), kTagDigits, 16, QLatin1Char('0'));
}

bool IsTag(QStringView tag) {
  return tag.size() == kTagDigits &&
         std::all_of(tag.begin(), tag.end(), [](QChar c) { return c.isDigit() || (c >= u'a' && c <= u'f'); });
}

// A temporary file of a save into the folder: of the program's pattern whatever its target, or of
// the earlier pattern for the target about to be saved.
bool IsTemporaryName(const QString& entry, const QString& targetName) {
  const qsizetype mark = entry.lastIndexOf(kTemporaryMark);
  if (mark > 0 && IsTag(QStringView(entry).mid(mark + kTemporaryMark.size()))) return true;
  const QString earlier = targetName + kEarlierTemporaryMark;
  return entry.startsWith(earlier) && IsTag(QStringView(entry).mid(earlier.size()));
}

// Temporary files of saves into the folder that were killed before they finished. Every live save
// holds a lock on its file, so one that can be locked belongs to nobody; a file of another user,
// or one that is not a plain file, is never touched.
void RemoveStaleTemporaries(const QString& target) {
  const QFileInfo info(target);
  const QDir folder = info.absoluteDir();
  const QStringList entries =
      folder.entryList({QStringLiteral("*.~*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
  for (const QString& entry : entries) {
    if (!IsTemporaryName(entry, info.fileName())) continue;
    const QByteArray path = Encoded(folder.filePath(entry));
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {};
    struct stat named {};
    // Locked, the name must still be that file: it may have been renamed meanwhile.
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0 && named.st_dev == held.st_dev &&
        named.st_ino == held.st_ino)
      ::unlink(path.constData());
    ::close(fd);
  }
}

// A named temporary file is locked at once; one that a stale-file sweep removed in between is
// no longer linked and is made again. Where the file system has no locks it stays unlocked, and
// a sweep, which cannot lock it either, leaves it alone.
bool StillLinkedOnceLocked(int fd) {
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat st {};
  return ::fstat(fd, &st) == 0 && st.st_nlink > 0;
}

// Why something that is no plain file is not replaced by one (a device's node, a folder).
QString NotAFile(mode_t mode) {
  return S_ISDIR(mode) ? QStringLiteral("It is a folder, not a file.")
                       : QStringLiteral("It is a device or other special file, not a file.");
}

// Makes the rename itself durable. The new file is in place already, so a failure here is
// no failed save.
void SyncFolderOf(const QString& fileName) {
  const int fd = ::open(Encoded(QFileInfo(fileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

TFileSaveStream::TFileSaveStream(const QString& fileName, OnDrop onDrop)
    : TFileSaveStream(ResolvedTarget(fileName), CreateTemporaryBeside(ResolvedTarget(fileName)), onDrop) {}

TFileSaveStream::TFileSaveStream(QString target, TemporaryFile temporary, OnDrop onDrop)
    : TFileStream(target, temporary.second),
      FTarget(std::move(target)),
      FTemporary(std::move(temporary.first)),
      FDescriptor(temporary.second),
      FOnDrop(onDrop),
      FUncaughtAtCreation(std::uncaught_exceptions()) {}

// Created exclusively with the default permissions (the umask applies), or those of the file it
// is to replace, so that saving does not change who may read the file.
TFileSaveStream::TemporaryFile TFileSaveStream::CreateTemporaryBeside(const QString& target) {
  struct stat old {};
  const bool replaces = ::stat(Encoded(target).constData(), &old) == 0;
  if (replaces && !S_ISREG(old.st_mode))
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, NotAFile(old.st_mode)));
  RemoveStaleTemporaries(target);
  const auto created = [&](int fd) {
    if (replaces) ::fchmod(fd, old.st_mode & 07777);
    return fd;
  };
  const QByteArray folder = Encoded(QFileInfo(target).absolutePath());
  const int unnamed = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  if (unnamed >= 0) {
    ::flock(unnamed, LOCK_EX);  // held on through the name Commit gives it
    return {QString(), created(unnamed)};
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = TemporaryNameFor(target);
    const int fd = ::open(Encoded(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (StillLinkedOnceLocked(fd)) return {name, created(fd)};
      ::close(fd);
      continue;
    }
    if (errno != EEXIST) break;
  }
  throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, SystemMessage(errno)));
}

TFileSaveStream::~TFileSaveStream() {
  if (FFinished) return;
  if (FOnDrop == OnDrop::Commit && !FFailed && std::uncaught_exceptions() <= FUncaughtAtCreation) {
    try {
      Commit();
    } catch (...) {
      // Commit has removed the temporary file; the old file is kept.
    }
    return;
  }
  Discard();
}

void TFileSaveStream::Fail(const std::exception& e) {
  if (!FFailed) FFailure = QString::fromUtf8(e.what());
  FFailed = true;
}

void TFileSaveStream::SetSize(int64_t size) {
  try {
    TFileStream::SetSize(size);
  } catch (const std::exception& e) {
    Fail(e);
    throw;
  }
}

int64_t TFileSaveStream::Write(const void* buffer, int64_t count) {
  try {
    return TFileStream::Write(buffer, count);
  } catch (const std::exception& e) {
    Fail(e);
    throw;
  }
}

// An unnamed file gets a temporary name beside the target; rename then replaces the target in
// one step, which linking cannot.
void TFileSaveStream::NameTemporary() {
  const QByteArray descriptorPath = "/proc/self/fd/" + QByteArray::number(FDescriptor);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QString name = TemporaryNameFor(FTarget);
    const QByteArray path = Encoded(name);
    int linked = ::linkat(AT_FDCWD, descriptorPath.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
    if (linked != 0 && errno == ENOENT)  // no /proc: linking a descriptor itself needs a privilege
      linked = ::linkat(FDescriptor, "", AT_FDCWD, path.constData(), AT_EMPTY_PATH);
    if (linked == 0) {
      FTemporary = name;
      return;
    }
    if (errno != EEXIST) break;
  }
  RaiseWriteError(SystemMessage(errno));
}

void TFileSaveStream::Commit() {
  if (FFinished) return;
  try {
    if (FFailed) throw EWriteError(FFailure);
    // The bytes go to the disk while an unnamed file still has no name, so that it has one only
    // from the link to the rename: a save killed while its file is flushed leaves nothing behind.
    // The rename is made durable by the folder's flush.
    Flush();
    if (FTemporary.isEmpty()) NameTemporary();
    // The lock goes with the last descriptor: held on until the rename, so that a save into the
    // folder starting meanwhile does not take the finished file for a stale one.
    const int lock = ::dup(FDescriptor);
    const auto unlock = qScopeGuard([lock] {
      if (lock >= 0) ::close(lock);
    });
    CloseFlushed();
    if (std::rename(Encoded(FTemporary).constData(), Encoded(FTarget).constData()) != 0)
      RaiseWriteError(SystemMessage(errno));
    FFinished = true;
    SyncFolderOf(FTarget);
  } catch (...) {
    Discard();
    throw;
  }
}

// The descriptor closes with the stream; a name goes now.
void TFileSaveStream::Discard() {
  FFinished = true;
  if (!FTemporary.isEmpty()) ::unlink(Encoded(FTemporary).constData());
}
