// SPDX-License-Identifier: GPL-3.0-or-later
// Appending a chunk whose data a writer streams in: written once, counted in afterwards.

#include "core/iff/iff_exceptions.h"
#include "core/iff/iff_stream.h"

#include <QtEndian>

#include <cstring>
#include <limits>

// Writes the header with its declared size first, lets writer add the data, then compares how far
// the stream grew with dwSize. The enclosing sizes and the item tree change after that comparison
// has passed, so they never describe data of a wrong length.
PChunkItem TIFFStream::AppendChunkFromWriter(PChunkItem AParent, const TFourChars& sID, uint32_t dwSize,
                                             const std::function<void(TStream& stream)>& writer) {
  constexpr int64_t kHeader = 8;
  CheckNotNil(AParent);
  if (AParent != FRoot && !IsStdChunkID(AParent->sID))
    throw EIFFError(QStringLiteral("IFF chunks can only be added to standard chunks."));
  // A lower sibling at any level up to the root means that chunks lie behind AParent, and data
  // added at the stream's end would not be inside it.
  for (PChunkItem a = AParent; a && a != FRoot; a = a->pParent)
    if (a->pLower) throw EIFFError(QStringLiteral("IFF chunk data can only be streamed in at the end of the stream."));
  const int64_t position = FStream->Size();
  const int64_t growth = kHeader + PaddedSize(dwSize);
  for (PChunkItem a = AParent; a && a != FRoot; a = a->pParent) {
    // Only the direct parent must end exactly at the stream's end; for the outer containers this
    // loop checks just the 32-bit size limit, before anything is written.
    if (a->nPosition + kHeader + int64_t{GetChunkSize(a)} != position && a == AParent)
      throw EIFFError(QStringLiteral("IFF chunk data can only be streamed in at the end of the stream."));
    if (int64_t{GetChunkSize(a)} + growth > std::numeric_limits<uint32_t>::max())
      throw EIFFError(QStringLiteral("IFF chunk cannot grow beyond 4294967295 bytes."));
  }

  char header[8];
  std::memcpy(header, sID.c, 4);
  const uint32_t le = qToLittleEndian(dwSize);
  std::memcpy(header + 4, &le, 4);
  WriteAt(position, header, 8);
  writer(*FStream);
  const int64_t written = FStream->Size() - position - kHeader;
  // With position 100 and dwSize 5 the stream must be 113 bytes long here; the pad byte follows
  // below and makes it 114, matching a growth of 14.
  if (written != dwSize)
    throw EIFFError(QStringLiteral("IFF chunk data of %1 bytes was streamed in as %2 bytes.").arg(dwSize).arg(written));
  if (dwSize & 1) {
    const char pad = 0;
    WriteAt(position + kHeader + dwSize, &pad, 1);
  }
  for (PChunkItem a = AParent; a && a != FRoot; a = a->pParent) AddToSize(a, growth);

  PChunkItem item = NewItem(position, sID, AParent);
  if (PChunkItem last = LastChild(AParent))
    last->pLower = item;
  else
    AParent->pDeeper = item;
  if (AParent == FRoot && AParent->pDeeper == item) DoNewRoot();
  return item;
}
