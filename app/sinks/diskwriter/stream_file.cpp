/*
 * Writes a file in blocks that either complete or are cut back. WriteBlock notes the file's
 * length, runs the caller's function on the collecting stream and flushes it; on failure CutBack
 * restores the kept words and the old length, and later blocks are refused. Close moves the file
 * to its final name, while Discard deletes it.
 */
#include "sinks/diskwriter/stream_file.h"

#include "sinks/diskwriter/block_write_stream.h"

#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "sinks/datafiles/id_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {}

// Returns the factory by reference, so assigning to it affects the files created afterwards.
TStreamFileFactory& StreamFileFactory() {
  static TStreamFileFactory factory = [](const QString& fileName) -> std::unique_ptr<TStream> {
    return std::make_unique<TFileStream>(fileName, TFileStream::Mode::Create);
  };
  return factory;
}

// A dot counts only behind the last slash: "/data.v1/run" with ".tmp" gives "/data.v1/run.tmp". A
// name ending in a dot has no suffix and gets the extension appended.
QString ChangeFileExtension(const QString& fileName, const QString& extension) {
  const QFileInfo info(fileName);
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot > slash && !info.suffix().isEmpty()) return fileName.left(dot) + extension;
  return fileName + extension;
}

bool MoveFileNoReplace(const QString& from, const QString& to) {
  // Close calls this for files without a temporary name too, where both names are equal.
  if (from == to) return true;
  const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
  if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
  // Only an unsupported call leads to the fallback; an existing target is a final refusal.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // File systems without the no-replace rename: a hard link refuses an existing target too.
  if (::link(source.constData(), target.constData()) != 0) return false;
  ::unlink(source.constData());
  return true;
}

TStreamFile::TStreamFile(const QString& finalName, bool useTemporary) : FFinalName(finalName), FWrittenName(finalName) {
  if (useTemporary) {
    // The second check accepts a file that vanished in the meantime: removal failed, but nothing
    // is in the way.
    if (QFileInfo::exists(finalName) && !QFile::remove(finalName) && QFileInfo::exists(finalName))
      throw std::runtime_error(FormatIDText(KXID_CANNOT_OPEN_FILE, {finalName}).toStdString());
    FWrittenName = ChangeFileExtension(finalName, QStringLiteral(".tmp"));
  }
  FStream = StreamFileFactory()(FWrittenName);
  FBlock = std::make_unique<TBlockWriteStream>(*FStream);
  // Opened after the factory has created the file, as the call itself creates none. On failure it
  // stays -1 and Reserve does nothing.
  FReserveHandle = ::open(QFile::encodeName(FWrittenName).constData(), O_WRONLY | O_CLOEXEC);
}

void TStreamFile::Reserve(int64_t bytes) {
  if (FReserveHandle >= 0 && bytes > 0) ::fallocate(FReserveHandle, FALLOC_FL_KEEP_SIZE, FBlock->Size(), bytes);
}

void TStreamFile::CloseReserveHandle() {
  if (FReserveHandle >= 0) ::close(FReserveHandle);
  FReserveHandle = -1;
}

TStreamFile::~TStreamFile() {
  try {
    Close();
  } catch (...) {
    // Closing reports nothing; the file keeps what its completed blocks hold.
  }
}

TStream& TStreamFile::Stream() { return *FBlock; }

int64_t TStreamFile::Size() const { return FBlock ? FBlock->Size() : 0; }

uint32_t TStreamFile::ReadWord(int64_t position) {
  uint32_t le = 0;
  FBlock->Seek(position);
  FBlock->ReadBuffer(&le, 4);
  return qFromLittleEndian(le);
}

void TStreamFile::KeepWord(int64_t position) {
  // Words at or past the block's start disappear with the cut, so just earlier ones are
  // remembered, and the first value kept for a position wins.
  if (!FInBlock || position >= FBlockStart) return;
  for (const auto& kept : FKeptWords)
    if (kept.first == position) return;
  FKeptWords.emplace_back(position, ReadWord(position));
}

void TStreamFile::PatchWord(int64_t position, uint32_t value) {
  KeepWord(position);
  const uint32_t le = qToLittleEndian(value);
  FBlock->Seek(position);
  FBlock->WriteBuffer(&le, 4);
}

bool TStreamFile::WriteBlock(const std::function<bool()>& write) {
  if (FFailed || !FStream) return false;
  FInBlock = true;
  // Bytes written outside a block, if any, belong to this one.
  FBlockStart = FBlock->FileSize();
  FKeptWords.clear();
  bool ok = false;
  try {
    FBlock->Flush();
    ok = write();
    // Flushed inside the try block, so that an error which appears when the collected bytes reach
    // the file also fails the block.
    if (ok) FBlock->Flush();
  } catch (const std::exception& e) {
    FError = QString::fromUtf8(e.what());
    ok = false;
  } catch (...) {
    ok = false;
  }
  if (!ok) CutBack();
  FInBlock = false;
  FKeptWords.clear();
  return ok;
}

void TStreamFile::CutBack() {
  FFailed = true;
  try {
    // Restored newest first, so a word kept twice ends at its oldest value.
    for (auto it = FKeptWords.rbegin(); it != FKeptWords.rend(); ++it) {
      const uint32_t le = qToLittleEndian(it->second);
      // Goes to the underlying stream directly, as the collecting stream may still hold bytes of
      // the failed block.
      FStream->Seek(it->first);
      FStream->WriteBuffer(&le, 4);
    }
    FStream->SetSize(FBlockStart);
  } catch (...) {
    // A medium that refuses even this keeps the counted sizes; the reader sees the earlier blocks.
  }
  // What the block left collected is dropped, never written after the cut.
  FBlock->Reset();
}

void TStreamFile::Close() {
  if (!FStream) return;
  if (FInBlock) CutBack();
  CloseReserveHandle();
  // Taking the stream out first makes a repeated Close return at once, even if this one throws.
  // The object itself lives on in the local pointer for the flush below.
  std::unique_ptr<TStream> stream = std::move(FStream);
  std::exception_ptr failure;
  try {
    FBlock->Flush();
    if (auto* file = dynamic_cast<TFileStream*>(stream.get())) file->Close();
  } catch (...) {
    // Held back until the streams are released and the move has been tried, then raised again.
    failure = std::current_exception();
  }
  FBlock.reset();
  stream.reset();
  MoveFileNoReplace(FWrittenName, FFinalName);
  if (failure) std::rethrow_exception(failure);
}

// Drops the collecting stream before the stream it writes to. With FStream null, the destructor's
// Close has nothing left to do.
void TStreamFile::Discard() {
  CloseReserveHandle();
  FBlock.reset();
  FStream.reset();
  QFile::remove(FWrittenName);
}
