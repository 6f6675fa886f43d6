#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The one way to save a whole file: the bytes go to a temporary file in the target's folder,
// which replaces the target only when everything was written and flushed (Commit). Until then
// the old file stays as it was; a stream dropped without a commit removes its temporary file.
// Where the file system allows, the temporary file has no name until Commit has made its bytes
// durable, so a process that is killed while saving leaves nothing behind but for the moment
// between naming the file and renaming it; elsewhere it is "<target>.~lumetra-xxxxxxxx"
// throughout. A named one is locked while a stream holds it, and the next save into the folder
// removes one that nobody holds.
//
//   TFileSaveStream file(fileName);
//   file.WriteBuffer(data, size);   // EWriteError when the medium refuses
//   file.Commit();                  // EWriteError; the old file is then kept

#include "core/routines/stream_types.h"

#include <utility>

class TFileSaveStream : public TFileStream {
 public:
  // What dropping the stream without Commit does. Commit serves owners that close a stream by
  // dropping it (a chunk file reader that owns its stream): the save is committed unless a
  // write failed or an exception is unwinding; a failing commit then keeps the old file quietly.
  enum class OnDrop { Discard, Commit };

  // Raises EFCreateError when no temporary file can be made beside the target, or when the target
  // is a folder or a device.
  explicit TFileSaveStream(const QString& fileName, OnDrop onDrop = OnDrop::Discard);
  ~TFileSaveStream() override;
  TFileSaveStream(const TFileSaveStream&) = delete;
  TFileSaveStream& operator=(const TFileSaveStream&) = delete;

  void SetSize(int64_t size) override;
  int64_t Write(const void* buffer, int64_t count) override;

  // Flushes, closes and renames the temporary file over the target. Raises EWriteError, after an
  // earlier failed write the error of that write; the target then stays as it was and the
  // temporary file goes.
  void Commit();
  bool WriteFailed() const { return FFailed; }

  const QString& FileName() const { return FTarget; }
  // Empty while the temporary file has no name.
  const QString& TemporaryFileName() const { return FTemporary; }

 private:
  using TemporaryFile = std::pair<QString, int>;  // name (empty when unnamed) and open descriptor
  TFileSaveStream(QString target, TemporaryFile temporary, OnDrop onDrop);
  static TemporaryFile CreateTemporaryBeside(const QString& target);
  void NameTemporary();
  void Fail(const std::exception& e);
  void Discard();

  QString FTarget;
  QString FTemporary;
  int FDescriptor;
  OnDrop FOnDrop;
  int FUncaughtAtCreation;
  bool FFailed = false;
  QString FFailure;
  bool FFinished = false;
};
