/*
 * Builds whole transfers and stream copying on the virtual Read and Write, and supplies a memory
 * stream and a file stream beneath them. The memory stream keeps a byte array and a position. The
 * file stream leaves its position to an unbuffered QFile, except in Read mode, where FPosition and
 * the block in FAhead take over and the file itself is moved only when ReadAhead needs more bytes.
 * Close syncs the file to the disk before closing it.
 */
#include "core/routines/stream_types.h"

#include "core/routines/file_save_stream.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <vector>

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count > 0 && Read(buffer, count) != count) throw EReadError(QStringLiteral("Stream read error"));
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count > 0 && Write(buffer, count) != count) throw EWriteError(QStringLiteral("Stream write error"));
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // The max turns a source already positioned past its end into a copy of 0 bytes.
  if (count < 0) count = std::max<int64_t>(0, source.Size() - source.Position());
  constexpr int64_t kBufferSize = 1048576;
  std::vector<char> buffer(static_cast<size_t>(std::min(count, kBufferSize)));
  int64_t done = 0;
  while (done < count) {
    const int64_t n = std::min<int64_t>(count - done, kBufferSize);
    // This throws before the write, so a source that ends early leaves the earlier blocks copied
    // and nothing of the short one.
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    done += n;
  }
  return done;
}

void TMemoryStream::SetSize(int64_t size) {
  const qsizetype old = FData.size();
  FData.resize(size);
  // New bytes are zero so that nothing of earlier allocations shows through.
  if (size > old) std::memset(FData.data() + old, 0, size - old);
  if (FPosition > size) FPosition = size;
}

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  // Seek may leave FPosition beyond the end; the clamp then gives 0, as it does for a negative
  // count, so a read never moves the position back.
  const int64_t n = std::clamp<int64_t>(FData.size() - FPosition, 0, std::max<int64_t>(count, 0));
  if (n > 0) std::memcpy(buffer, FData.constData() + FPosition, n);
  FPosition += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // After a seek past the end, SetSize fills the hole with zeros: with 4 bytes of data and
  // position 10, writing 2 bytes gives 12, of which 4 to 9 are zero.
  if (FPosition + count > FData.size()) SetSize(FPosition + count);
  std::memcpy(FData.data() + FPosition, buffer, count);
  FPosition += count;
  return count;
}

void TMemoryStream::SaveToFile(const QString& fileName) const {
  TFileSaveStream file(fileName);
  file.WriteBuffer(FData.constData(), FData.size());
  file.Commit();
}

std::unique_ptr<TMemoryStream> TMemoryStream::LoadFromFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  return std::make_unique<TMemoryStream>(file.readAll());
}

namespace {
// Larger reads go to the system directly.
constexpr int64_t kReadAheadSize = 65536;
}  // namespace

TFileStream::TFileStream(const QString& fileName, Mode mode)
    : FFileName(fileName), FFile(fileName), FReadsAhead(mode == Mode::Read) {
  const QIODevice::OpenMode access = mode == Mode::Read        ? QIODevice::ReadOnly
                                     : mode == Mode::ReadWrite ? QIODevice::ReadWrite
                                                               : QIODevice::ReadWrite | QIODevice::Truncate;
  if (!FFile.open(access | QIODevice::Unbuffered)) {
    const QString text = mode == Mode::Create ? QStringLiteral("Cannot create file \"%1\". %2")
                                              : QStringLiteral("Cannot open file \"%1\". %2");
    if (mode == Mode::Create) throw EFCreateError(text.arg(fileName, FFile.errorString()));
    throw EFOpenError(text.arg(fileName, FFile.errorString()));
  }
}

TFileStream::TFileStream(const QString& fileName, int fileDescriptor) : FFileName(fileName), FFile(fileName) {
  // The descriptor belongs to the stream from here on: AutoCloseHandle closes it with the file,
  // and a failed open closes it below, so the caller must not close it in either case.
  if (!FFile.open(fileDescriptor, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
    ::close(fileDescriptor);
    throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, FFile.errorString()));
  }
}

void TFileStream::RaiseWriteError(const QString& systemMessage) const {
  throw EWriteError(QStringLiteral("Cannot write file \"%1\". %2").arg(FFileName, systemMessage));
}

void TFileStream::SetSize(int64_t size) {
  const int64_t pos = FFile.pos();
  if (!FFile.resize(size)) RaiseWriteError(FFile.errorString());
  // Keeps the position unless the file shrank below it: position 100 with a new size of 40 becomes
  // 40.
  FFile.seek(std::min(pos, size));
}

void TFileStream::Seek(int64_t position) {
  // When reading ahead, a seek only records the target, so short hops inside the block cost no
  // system call.
  if (FReadsAhead)
    FPosition = std::max<int64_t>(position, 0);
  else
    FFile.seek(std::max<int64_t>(position, 0));
}

// Serves what it can from FAhead, then asks the file once for the rest. With a full block starting
// at 0, reading 100 bytes at 65500 copies 36 from it, loads a new block at 65536 and copies the
// other 64.
int64_t TFileStream::ReadAhead(char* buffer, int64_t count) {
  int64_t done = 0;
  const int64_t offset = FPosition - FAheadStart;
  if (offset >= 0 && offset < FAhead.size()) {
    done = std::min<int64_t>(count, FAhead.size() - offset);
    std::memcpy(buffer, FAhead.constData() + offset, done);
  }
  if (done < count && FFile.seek(FPosition + done)) {
    const int64_t rest = count - done;
    // A direct read leaves FAhead and FAheadStart alone, so they still describe the same range of
    // the file.
    if (rest >= kReadAheadSize) {
      done += std::max<qint64>(FFile.read(buffer + done, rest), 0);
    } else {
      FAhead.resize(kReadAheadSize);
      // Cutting the block to the bytes really read, 0 on an error, keeps later lookups from taking
      // leftover contents as file data.
      FAhead.resize(std::max<qint64>(FFile.read(FAhead.data(), kReadAheadSize), 0));
      FAheadStart = FPosition + done;
      const int64_t n = std::min<int64_t>(rest, FAhead.size());
      std::memcpy(buffer + done, FAhead.constData(), n);
      done += n;
    }
  }
  FPosition += done;
  return done;
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  if (FReadsAhead) return ReadAhead(static_cast<char*>(buffer), count);
  const qint64 n = FFile.read(static_cast<char*>(buffer), count);
  // An error shows as 0 bytes, which ReadBuffer turns into EReadError.
  return n < 0 ? 0 : n;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  // A short write is followed by another, which reports the system's reason for stopping.
  for (int64_t done = 0; done < count;) {
    const qint64 n = FFile.write(static_cast<const char*>(buffer) + done, count - done);
    // Zero counts as a failure too, or the loop would never end.
    if (n <= 0) RaiseWriteError(FFile.errorString());
    done += n;
  }
  return count;
}

void TFileStream::Flush() {
  if (!FFile.isOpen()) return;
  // EINVAL is let through because fsync gives it for files that cannot be synced, such as pipes.
  if (::fsync(FFile.handle()) != 0 && errno != EINVAL) RaiseWriteError(QString::fromLocal8Bit(std::strerror(errno)));
}

void TFileStream::Close() {
  if (!FFile.isOpen()) return;
  // When this throws, the file is still open and Close can be called again.
  Flush();
  CloseFlushed();
}

void TFileStream::CloseFlushed() {
  if (!FFile.isOpen()) return;
  FFile.close();  // leaves an error only when the system's close failed
  if (FFile.error() != QFileDevice::NoError) RaiseWriteError(FFile.errorString());
}
