#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the application's chunk files from disk, plain or enciphered, and telling their kind
// before a loader touches them.

#include <QString>
#include <cstdint>
#include <memory>

#include "core/iff/iff_stream.h"
#include "core/objects/four_chars.h"
#include "core/routines/stream_types.h"

// File open modes, passed through unchanged: create, or an access in the low two bits plus a
// request to deny other writers.
constexpr uint16_t fmCreate = 0xFF00;
constexpr uint16_t fmOpenRead = 0x0000;
constexpr uint16_t fmOpenWrite = 0x0001;
constexpr uint16_t fmOpenReadWrite = 0x0002;
constexpr uint16_t fmShareDenyWrite = 0x0020;

// The stream class of the application's own data and chunk files: a file stream that other code
// can tell apart from any other stream. Write-only access opens for reading and writing, and
// the deny-writers request has no counterpart on this platform's files.
class TKxFileStream : public TFileStream {
 public:
  TKxFileStream(const QString& FileName, uint16_t Mode);
  // The name the stream was opened with.
  const QString& FileName() const { return FFileName; }

 private:
  QString FFileName;
};

bool FileModeAllowsWriting(uint16_t Mode);

// True for a "RIFF" chunk file; Kind receives its form type (the inner one of an enciphered
// file whose key is known). Raises EFOpenError when the file exists but cannot be opened.
bool ReadIFFFileKind(const QString& FileName, TFourChars& Kind);
bool IsIFFFileOfKind(const QString& FileName, const TChunkIDArray& Kinds);

// The stream to read the file's chunks from, at position 0: the file itself, or the deciphered
// body of an enciphered file whose key is known; null when the file is no chunk file. With
// fmCreate: a new, empty TFileSaveStream that replaces the file when it is dropped, unless a
// write failed or it is dropped by an exception; the old file stays until then.
std::unique_ptr<TStream> OpenIFFFileStream(const QString& FileName, uint16_t Mode);

// A chunk file reader that owns its stream; null when OpenIFFFileStream gives none. Exceptions
// of a damaged chunk tree pass out.
ComPtr<TIFFStream> OpenIFFFile(const QString& FileName, uint16_t Mode = fmOpenRead | fmShareDenyWrite);
ComPtr<TIFFStream> OpenIFFFile(const QString& FileName, TIFFStreamNotify OnNewRoot, TIFFStreamNotify OnRootOpened,
                               uint16_t Mode = fmOpenRead | fmShareDenyWrite);
// The whole file in memory, never finalised, no kind check and no deciphering; null on any failure.
ComPtr<TIFFStream> OpenIFFFileInMemory(const QString& FileName, TIFFStreamNotify OnNewRoot,
                                       TIFFStreamNotify OnRootOpened);
