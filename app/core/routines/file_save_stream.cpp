#include "core/routines/file_save_stream.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace {

QString SystemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A symbolic link stays a link: the file it points to is replaced.
QString ResolvedTarget(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.isSymLink() ? info.symLinkTarget() : fileName;
}

// Makes the rename itself durable. The new file is in place already, so a failure here is
// no failed save.
void SyncFolderOf(const QString& fileName) {
  const int fd = ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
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
      FOnDrop(onDrop),
      FUncaughtAtCreation(std::uncaught_exceptions()) {}

// Created exclusively with the default permissions (the umask applies), or those of the file it
// is to replace, so that saving does not change who may read the file.
TFileSaveStream::TemporaryFile TFileSaveStream::CreateTemporaryBeside(const QString& target) {
  struct stat old {};
  const bool replaces = ::stat(QFile::encodeName(target).constData(), &old) == 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const uint tag = QRandomGenerator::global()->generate();
    const QString name = target + QStringLiteral(".~%1").arg(tag, 8, 16, QLatin1Char('0'));
    const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      if (replaces) ::fchmod(fd, old.st_mode & 07777);
      return {name, fd};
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

void TFileSaveStream::SetSize(int64_t size) {
  try {
    TFileStream::SetSize(size);
  } catch (...) {
    FFailed = true;
    throw;
  }
}

int64_t TFileSaveStream::Write(const void* buffer, int64_t count) {
  try {
    return TFileStream::Write(buffer, count);
  } catch (...) {
    FFailed = true;
    throw;
  }
}

void TFileSaveStream::Commit() {
  if (FFinished) return;
  try {
    if (FFailed) RaiseWriteError(QStringLiteral("An earlier write failed."));
    Close();
    if (std::rename(QFile::encodeName(FTemporary).constData(), QFile::encodeName(FTarget).constData()) != 0)
      RaiseWriteError(SystemMessage(errno));
    FFinished = true;
    SyncFolderOf(FTarget);
  } catch (...) {
    Discard();
    throw;
  }
}

// The descriptor closes with the stream; the name goes now.
void TFileSaveStream::Discard() {
  FFinished = true;
  ::unlink(QFile::encodeName(FTemporary).constData());
}
