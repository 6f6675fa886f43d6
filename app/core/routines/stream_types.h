#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The seekable byte streams that chunk files and other binary formats are read from and
// written to: an abstract stream, a memory stream and a file stream.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <memory>
#include <stdexcept>

class EStreamError : public std::runtime_error {
 public:
  explicit EStreamError(const QString& message) : std::runtime_error(message.toStdString()) {}
};
class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
// Raised when the medium refuses a write or a size change (a read-only or full file).
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFOpenError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};

class TStream {
 public:
  virtual ~TStream() = default;
  virtual int64_t Size() const = 0;
  virtual void SetSize(int64_t size) = 0;
  virtual int64_t Position() const = 0;
  virtual void Seek(int64_t position) = 0;
  // Plain transfers: the count of bytes moved, which may be short.
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  virtual int64_t Write(const void* buffer, int64_t count) = 0;

  // Whole transfers: raise EReadError / EWriteError when short.
  void ReadBuffer(void* buffer, int64_t count);
  void WriteBuffer(const void* buffer, int64_t count);
  // Copies count bytes (all that remain from source's position when count < 0) from
  // source's position to this stream's position; the count copied.
  int64_t CopyFrom(TStream& source, int64_t count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(QByteArray data) : FData(std::move(data)) {}
  int64_t Size() const override { return FData.size(); }
  void SetSize(int64_t size) override;
  int64_t Position() const override { return FPosition; }
  void Seek(int64_t position) override { FPosition = position < 0 ? 0 : position; }
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;

  const QByteArray& Data() const { return FData; }
  // Saves the whole contents through TFileSaveStream, so a failure keeps the old file.
  // Raises EFCreateError or EWriteError.
  void SaveToFile(const QString& fileName) const;
  static std::unique_ptr<TMemoryStream> LoadFromFile(const QString& fileName);

 private:
  QByteArray FData;
  int64_t FPosition = 0;
};

// Writes go straight to the system, so a write the medium refuses (full, over a size limit,
// read-only) raises EWriteError with the system's message at that write, not later. A stream
// opened for reading reads ahead in blocks: chunk files are read in pieces of a few bytes
// (headers, attributes), each of which would otherwise cost a seek and a read of the system.
// Bytes appended to the file meanwhile are read; bytes rewritten in place under a block
// already read are not.
class TFileStream : public TStream {
 public:
  enum class Mode { Read, ReadWrite, Create };
  // Raises EFOpenError (EFCreateError for Mode::Create) when the file cannot be opened.
  TFileStream(const QString& fileName, Mode mode);
  int64_t Size() const override { return FFile.size(); }
  void SetSize(int64_t size) override;
  int64_t Position() const override { return FReadsAhead ? FPosition : FFile.pos(); }
  void Seek(int64_t position) override;
  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;

  // Makes the system put the written bytes on the disk; raises EWriteError when it cannot.
  void Flush();
  // Flush, then close; raises EWriteError. Dropping an open stream closes it unchecked.
  void Close();

 protected:
  // Over a descriptor the stream takes over, opened for reading and writing.
  TFileStream(const QString& fileName, int fileDescriptor);
  // Close for a stream whose bytes a Flush has just put on the disk; raises EWriteError.
  void CloseFlushed();
  // EWriteError naming the file the stream was made for.
  [[noreturn]] void RaiseWriteError(const QString& systemMessage) const;

 private:
  int64_t ReadAhead(char* buffer, int64_t count);

  // A file opened over a descriptor has no name of its own; messages name the one given.
  QString FFileName;
  QFile FFile;
  bool FReadsAhead = false;
  int64_t FPosition = 0;  // where a stream that reads ahead reads next
  QByteArray FAhead;      // the file's bytes from FAheadStart on
  int64_t FAheadStart = 0;
};
