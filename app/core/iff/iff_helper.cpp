#include "core/iff/iff_helper.h"

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_stream.h"

#include <QDateTime>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
TFourChars LanguageChunkID(uint16_t language) {
  TFourChars id;
  id.c[0] = static_cast<char>(language & 0xFF);
  id.c[1] = static_cast<char>(language >> 8);
  return id;
}

QByteArray GuidBytes(const QUuid& g) {
  QByteArray raw(16, Qt::Uninitialized);
  qToLittleEndian<uint32_t>(g.data1, raw.data());
  qToLittleEndian<uint16_t>(g.data2, raw.data() + 4);
  qToLittleEndian<uint16_t>(g.data3, raw.data() + 6);
  std::memcpy(raw.data() + 8, g.data4, 8);
  return raw;
}
}  // namespace

PChunkItem TIFFHelper::Find(const TFourChars& AID) const { return FIFF->FindChunkIn(FChunk, {AID}, 1); }

bool TIFFHelper::Contains(const TFourChars& AID) const { return Find(AID) != nullptr; }

void TIFFHelper::Remove(const TFourChars& AID) { FIFF->RemoveChunkFrom(FChunk, AID); }

uint32_t TIFFHelper::GetSize(const TFourChars& AID) const {
  PChunkItem item = Find(AID);
  return item ? FIFF->GetHeldChunkSize(item) : 0;
}

PChunkItem TIFFHelper::Write(const TFourChars& AID, const void* Buf, uint32_t dwSize, bool bReplaceIfPresent) {
  return FIFF->WriteChunkIn(FChunk, AID, Buf, dwSize, bReplaceIfPresent);
}

bool TIFFHelper::Read(const TFourChars& AID, void* OutBuf, uint32_t dwSize) {
  return FIFF->ReadChunkData(Find(AID), OutBuf, dwSize, 0);
}

uint32_t TIFFHelper::ReadN(const TFourChars& AID, void* OutBuf, uint32_t dwSize) {
  return FIFF->ReadChunkDataN(Find(AID), OutBuf, dwSize, 0);
}

PChunkItem TIFFHelper::WriteStream(const TFourChars& AID, TStream& AStream, int64_t nSize, bool bReplaceIfPresent) {
  if (nSize < 0) nSize = std::max<int64_t>(0, AStream.Size() - AStream.Position());
  if (nSize > std::numeric_limits<uint32_t>::max())
    throw EIFFError(QStringLiteral("IFF chunk data cannot hold more than 4294967295 bytes."));
  const auto size = static_cast<uint32_t>(nSize);
  PChunkItem item = bReplaceIfPresent ? Find(AID) : nullptr;
  if (item)
    FIFF->SetChunkSize(item, size);
  else
    item = FIFF->AddChunkIn(FChunk, AID, size);
  FIFF->SetStreamPosition(item, 0);
  FIFF->Stream()->CopyFrom(AStream, nSize);
  return item;
}

int64_t TIFFHelper::CopyOut(PChunkItem item, TStream& AStream, int64_t nSize) {
  const int64_t size = FIFF->GetChunkSize(item);
  // A request beyond the chunk stops at its end instead of copying the chunks behind it.
  const int64_t count = nSize <= 0 ? size : std::min(nSize, size);
  if (count == 0) return 0;
  FIFF->SetStreamPosition(item, 0);
  return AStream.CopyFrom(*FIFF->Stream(), count);
}

int64_t TIFFHelper::ReadStream(const TFourChars& AID, TStream& AStream, int64_t nSize) {
  PChunkItem item = Find(AID);
  return item ? CopyOut(item, AStream, nSize) : -1;
}

int64_t TIFFHelper::ReadStream(const TFourChars& AID, std::span<const uint16_t> LanguageIDs, TStream& AStream,
                               int64_t nSize) {
  PChunkItem group = FIFF->FindStdChunkIn(FChunk, {iffid::RIFF, AID}, 1);
  if (!group) return -1;
  for (uint16_t language : LanguageIDs)
    if (PChunkItem item = FIFF->FindChunkIn(group, {LanguageChunkID(language)}, 1))
      return CopyOut(item, AStream, nSize);
  return -1;
}

template <typename T>
PChunkItem TIFFHelper::WriteValue(const TFourChars& AID, T Value, bool bReplaceIfPresent) {
  const T le = qToLittleEndian(Value);
  return Write(AID, &le, sizeof le, bReplaceIfPresent);
}

template <typename T>
T TIFFHelper::ReadValue(const TFourChars& AID, T Default) {
  T le{};
  return Read(AID, &le, sizeof le) ? qFromLittleEndian(le) : Default;
}

PChunkItem TIFFHelper::WriteWordBool(const TFourChars& AID, bool Value, bool bReplaceIfPresent) {
  return WriteValue<uint16_t>(AID, Value ? 0xFFFF : 0, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteLongBool(const TFourChars& AID, bool Value, bool bReplaceIfPresent) {
  return WriteValue<uint32_t>(AID, Value ? 0xFFFFFFFFu : 0, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteWord(const TFourChars& AID, uint16_t Value, bool bReplaceIfPresent) {
  return WriteValue(AID, Value, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteDWORD(const TFourChars& AID, uint32_t Value, bool bReplaceIfPresent) {
  return WriteValue(AID, Value, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteLongInt(const TFourChars& AID, int32_t Value, bool bReplaceIfPresent) {
  return WriteValue(AID, Value, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteInt64(const TFourChars& AID, int64_t Value, bool bReplaceIfPresent) {
  return WriteValue(AID, Value, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteUInt64(const TFourChars& AID, uint64_t Value, bool bReplaceIfPresent) {
  return WriteValue(AID, Value, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteSingle(const TFourChars& AID, float Value, bool bReplaceIfPresent) {
  return WriteValue(AID, Value, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteDouble(const TFourChars& AID, double Value, bool bReplaceIfPresent) {
  return WriteValue(AID, Value, bReplaceIfPresent);
}
PChunkItem TIFFHelper::WriteGUID(const TFourChars& AID, const QUuid& Value, bool bReplaceIfPresent) {
  const QByteArray raw = GuidBytes(Value);
  return Write(AID, raw.constData(), 16, bReplaceIfPresent);
}

PChunkItem TIFFHelper::KeepEmpty(const TFourChars& AID, bool bReplaceIfPresent) {
  if (PChunkItem item = bReplaceIfPresent ? Find(AID) : nullptr) {
    FIFF->SetChunkSize(item, 0);
    return item;
  }
  return FIFF->AddChunkIn(FChunk, AID, 0);
}

PChunkItem TIFFHelper::WriteWS(const TFourChars& AID, const QString& Value, bool bReplaceIfPresent) {
  if (Value.isEmpty()) return KeepEmpty(AID, bReplaceIfPresent);
  QByteArray raw(Value.size() * 2, Qt::Uninitialized);
  qToLittleEndian<char16_t>(Value.utf16(), Value.size(), raw.data());
  return Write(AID, raw.constData(), static_cast<uint32_t>(raw.size()), bReplaceIfPresent);
}

PChunkItem TIFFHelper::WriteAnsiString(const TFourChars& AID, const QByteArray& Value, bool bReplaceIfPresent) {
  if (Value.isEmpty()) return KeepEmpty(AID, bReplaceIfPresent);
  return Write(AID, Value.constData(), static_cast<uint32_t>(Value.size()), bReplaceIfPresent);
}

bool TIFFHelper::ReadWordBool(const TFourChars& AID, bool Default) {
  return ReadValue<uint16_t>(AID, Default ? 1 : 0) != 0;
}
bool TIFFHelper::ReadLongBool(const TFourChars& AID, bool Default) {
  return ReadValue<uint32_t>(AID, Default ? 1 : 0) != 0;
}
uint16_t TIFFHelper::ReadWord(const TFourChars& AID, uint16_t Default) { return ReadValue(AID, Default); }
uint32_t TIFFHelper::ReadDWORD(const TFourChars& AID, uint32_t Default) { return ReadValue(AID, Default); }
int32_t TIFFHelper::ReadLongInt(const TFourChars& AID, int32_t Default) { return ReadValue(AID, Default); }
int64_t TIFFHelper::ReadInt64(const TFourChars& AID, int64_t Default) { return ReadValue(AID, Default); }
uint64_t TIFFHelper::ReadUInt64(const TFourChars& AID, uint64_t Default) { return ReadValue(AID, Default); }
float TIFFHelper::ReadSingle(const TFourChars& AID, float Default) { return ReadValue(AID, Default); }
double TIFFHelper::ReadDouble(const TFourChars& AID, double Default) { return ReadValue(AID, Default); }

QUuid TIFFHelper::ReadGUID(const TFourChars& AID, const QUuid& Default) {
  char raw[16];
  if (!Read(AID, raw, 16)) return Default;
  QUuid g;
  g.data1 = qFromLittleEndian<uint32_t>(raw);
  g.data2 = qFromLittleEndian<uint16_t>(raw + 4);
  g.data3 = qFromLittleEndian<uint16_t>(raw + 6);
  std::memcpy(g.data4, raw + 8, 8);
  return g;
}

bool TIFFHelper::TryReadWS(const TFourChars& AID, QString& AValue) { return FIFF->ReadChunkDataWS(Find(AID), AValue); }

QString TIFFHelper::ReadWS(const TFourChars& AID, const QString& Default) {
  QString value;
  return TryReadWS(AID, value) ? value : Default;
}

QString TIFFHelper::ReadWS(const TFourChars& AID, std::span<const uint16_t> LanguageIDs, const QString& Default) {
  PChunkItem group = FIFF->FindStdChunkIn(FChunk, {iffid::RIFF, AID}, 1);
  if (!group) return Default;
  for (uint16_t language : LanguageIDs) {
    QString value;
    if (FIFF->ReadChunkDataWS(FIFF->FindChunkIn(group, {LanguageChunkID(language)}, 1), value)) return value;
  }
  return Default;
}

QByteArray TIFFHelper::ReadAnsiString(const TFourChars& AID, const QByteArray& Default) {
  PChunkItem item = Find(AID);
  if (!item) return Default;
  // Takes what the stream delivers: a chunk cut short by the end of the file gives its bytes.
  TStream* stream = FIFF->Stream();
  const int64_t data = item->nPosition + kChunkHeaderSize;
  const int64_t available = std::clamp<int64_t>(stream->Size() - data, 0, FIFF->GetChunkSize(item));
  QByteArray text(available, Qt::Uninitialized);
  stream->Seek(data);
  text.resize(stream->Read(text.data(), available));
  return text;
}

int64_t TIFFHelper::ReadTimeStamp(const TFourChars& AID, int64_t Default) {
  PChunkItem item = Find(AID);
  if (!item || FIFF->GetChunkSize(item) == 0) return Default;
  const QString text = QString::fromLatin1(ReadAnsiString(AID, {}));
  QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!stamp.isValid()) throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  if (stamp.timeSpec() == Qt::LocalTime) stamp.setTimeSpec(Qt::UTC);
  return stamp.toSecsSinceEpoch();
}

PChunkItem TIFFHelper::WriteWord(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, uint16_t Value,
                                 bool bReplaceIfPresent) {
  return TIFFHelper(AIFF, AChunk).WriteWord(AID, Value, bReplaceIfPresent);
}

uint16_t TIFFHelper::ReadWord(TIFFStream* AIFF, PChunkItem AChunk, const TFourChars& AID, uint16_t Default) {
  return TIFFHelper(AIFF, AChunk).ReadWord(AID, Default);
}
