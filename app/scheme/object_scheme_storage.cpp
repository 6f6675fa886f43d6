// SPDX-License-Identifier: GPL-3.0-or-later
// The scheme's order of objects in a chunk file, keyed by the desktop's storage keys.

#include "scheme/object_scheme.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "signals/object_storage_key_mapper.h"

namespace {

const TFourChars kOSHS{"OSHS"}, kOSH{"OSH "}, kOBJK{"OBJK"};

}  // namespace

uint32_t TObjectScheme::SaveToIFFStream(TIFFStream* stream, PChunkItem parent, IObjectStorageKeyMapper& mapper) const {
  PChunkItem order = stream->AddStdChunkIn(parent, iffid::RIFF, kOSHS);
  QByteArray key;
  for (int32_t i = 0; i < GetObjectsCount(); ++i) {
    const ComPtr<IInterface> object = GetObject(i);
    if (!object || !mapper.TryGetStorageKey(object.get(), key)) continue;
    PChunkItem entry = stream->AddStdChunkIn(order, iffid::RIFF, kOSH);
    TIFFHelper(stream, entry).Write(kOBJK, key.constData(), uint32_t(key.size()));
  }
  return 0;
}

uint32_t TObjectScheme::LoadFromIFFStream(TIFFStream* stream, PChunkItem parent, IObjectStorageKeyMapper& mapper) {
  const PChunkItem order = stream->FindStdChunkIn(parent, {iffid::RIFF, kOSHS}, 1);
  if (!order) return 0;
  int32_t placed = 0;
  for (PChunkItem entry = stream->FindStdChunkIn(order, {iffid::RIFF, kOSH}, 1); entry;
       entry = stream->FindStdChunkBelow(entry, {iffid::RIFF, kOSH}, 1)) {
    const PChunkItem keyChunk = stream->FindChunkIn(entry, {kOBJK}, 1);
    if (!keyChunk) continue;
    const QByteArray key = stream->ReadHeldChunkData(keyChunk);
    if (key.isEmpty()) continue;
    ComPtr<IInterface> object;
    // An object stored twice keeps its first place.
    if (!mapper.TryGetObject(key, object) || IndexOf(object.get()) < placed) continue;
    // Each stored object follows the one placed before it; the first goes to the front.
    const ComPtr<IInterface> target = GetObject(placed == 0 ? 0 : placed - 1);
    const bool before = placed == 0;
    if (IndexOf(object.get()) != placed) {
      Move(object.get(), target.get(), before);
      if (OnObjectMoved) OnObjectMoved(this, object.get(), target.get(), before);
    }
    ++placed;
  }
  SetSchemeOrigin(QPoint(0, 0));
  return 0;
}
