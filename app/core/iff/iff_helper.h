#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Typed value chunks: one small data chunk per value, found by its ID among the direct children
// of a parent chunk, written with replace-if-present and read with a default.

#include "core/iff/chunk_item.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <span>

class TIFFStream;
class TStream;

class TIFFHelper {
 public:
  // Binds to a stream and parent chunk without owning or counting them.
  TIFFHelper(TIFFStream* AIFF, PChunkItem AChunk) : FIFF(AIFF), FChunk(AChunk) {}
  void SetIFFChunk(TIFFStream* AIFF, PChunkItem AChunk) {
    FIFF = AIFF;
    FChunk = AChunk;
  }

  bool Contains(const TFourChars& AID) const;
  void Remove(const TFourChars& AID);
  uint32_t GetSize(const TFourChars& AID) const;

  PChunkItem Write(const TFourChars& AID, const void* Buf, uint32_t dwSize, bool bReplaceIfPresent = true);
  bool Read(const TFourChars& AID, void* OutBuf, uint32_t dwSize);
  uint32_t ReadN(const TFourChars& AID, void* OutBuf, uint32_t dwSize);
  // nSize -1: the rest of AStream from its position.
  // Interface of this area; no caller in the program yet.
  PChunkItem WriteStream(const TFourChars& AID, TStream& AStream, int64_t nSize, bool bReplaceIfPresent = true);
  // -1 when the value is missing; otherwise the count copied (nSize 0: the whole data).
  // Interface of this area; no caller in the program yet.
  int64_t ReadStream(const TFourChars& AID, TStream& AStream, int64_t nSize);
  int64_t ReadStream(const TFourChars& AID, std::span<const uint16_t> LanguageIDs, TStream& AStream, int64_t nSize);

  PChunkItem WriteWordBool(const TFourChars& AID, bool Value, bool bReplaceIfPresent = true);
  PChunkItem WriteLongBool(const TFourChars& AID, bool Value, bool bReplaceIfPresent = true);
  PChunkItem WriteWord(const TFourChars& AID, uint16_t Value, bool bReplaceIfPresent = true);
  PChunkItem WriteDWORD(const TFourChars& AID, uint32_t Value, bool bReplaceIfPresent = true);
  PChunkItem WriteLongInt(const TFourChars& AID, int32_t Value, bool bReplaceIfPresent = true);
  PChunkItem WriteInt64(const TFourChars& AID, int64_t Value, bool bReplaceIfPresent = true);
  PChunkItem WriteUInt64(const TFourChars& AID, uint64_t Value, bool bReplaceIfPresent = true);
  // Interface of this area; no caller in the program yet.
  PChunkItem WriteSingle(const TFourChars& AID, float Value, bool bReplaceIfPresent = true);
  PChunkItem WriteDouble(const TFourChars& AID, double Value, bool bReplaceIfPresent = true);
  PChunkItem WriteGUID(const TFourChars& AID, const QUuid& Value, bool bReplaceIfPresent = true);
  PChunkItem WriteWS(const TFourChars& AID, const QString& Value, bool bReplaceIfPresent = true);
  PChunkItem WriteAnsiString(const TFourChars& AID, const QByteArray& Value, bool bReplaceIfPresent = true);

  bool ReadWordBool(const TFourChars& AID, bool Default);
  bool ReadLongBool(const TFourChars& AID, bool Default);
  uint16_t ReadWord(const TFourChars& AID, uint16_t Default);
  uint32_t ReadDWORD(const TFourChars& AID, uint32_t Default);
  int32_t ReadLongInt(const TFourChars& AID, int32_t Default);
  int64_t ReadInt64(const TFourChars& AID, int64_t Default);
  uint64_t ReadUInt64(const TFourChars& AID, uint64_t Default);
  // Interface of this area; no caller in the program yet.
  float ReadSingle(const TFourChars& AID, float Default);
  double ReadDouble(const TFourChars& AID, double Default);
  QUuid ReadGUID(const TFourChars& AID, const QUuid& Default);
  bool TryReadWS(const TFourChars& AID, QString& AValue);
  QString ReadWS(const TFourChars& AID, const QString& Default);
  QString ReadWS(const TFourChars& AID, std::span<const uint16_t> LanguageIDs, const QString& Default);
  QByteArray ReadAnsiString(const TFourChars& AID, const QByteArray& Default);
  // Seconds since 1970-01-01 00:00:00 UTC of an ISO 8601 text (a text without offset counts
  // as UTC); raises EConvertError for a text that is no date and time.
  // Interface of this area; no caller in the program yet.
  int64_t ReadTimeStamp(const TFourChars& AID, int64_t Default);

  static PChunkItem WriteWord(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, uint16_t Value,
                              bool bReplaceIfPresent = true);
  static uint16_t ReadWord(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, uint16_t Default);

 private:
  PChunkItem Find(const TFourChars& AID) const;
  PChunkItem KeepEmpty(const TFourChars& AID, bool bReplaceIfPresent);
  int64_t CopyOut(PChunkItem item, TStream& AStream, int64_t nSize);
  template <typename T>
  PChunkItem WriteValue(const TFourChars& AID, T Value, bool bReplaceIfPresent);
  template <typename T>
  T ReadValue(const TFourChars& AID, T Default);

  TIFFStream* FIFF;
  PChunkItem FChunk;
};
