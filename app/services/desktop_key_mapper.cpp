#include "services/desktop_key_mapper.h"

#include "core/iff/iff_load_save.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "signals/connection_list.h"
#include "signals/graph_signals.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"
#include "signals/signal_interfaces.h"
#include "signals/source_sink.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr int32_t kShortKeySize = 24, kPersistentKeySize = 32, kGuidSize = 16;
constexpr TFourChars kCMPS{"CMPS"}, kCMP{"CMP "}, kOBJK{"OBJK"};

// A GUID in the memory layout of Windows: three little-endian groups, then eight bytes.
QByteArray GuidBytes(const QUuid& guid) {
  QByteArray raw(kGuidSize, Qt::Uninitialized);
  qToLittleEndian<uint32_t>(guid.data1, raw.data());
  qToLittleEndian<uint16_t>(guid.data2, raw.data() + 4);
  qToLittleEndian<uint16_t>(guid.data3, raw.data() + 6);
  std::memcpy(raw.data() + 8, guid.data4, 8);
  return raw;
}

QUuid GuidOf(const char* raw) {
  uchar tail[8];
  std::memcpy(tail, raw + 8, 8);
  return QUuid(qFromLittleEndian<uint32_t>(raw), qFromLittleEndian<uint16_t>(raw + 4),
               qFromLittleEndian<uint16_t>(raw + 6), tail[0], tail[1], tail[2], tail[3], tail[4], tail[5], tail[6],
               tail[7]);
}

QByteArray ShortKey(const QUuid& kind, int32_t index, int32_t subIndex) {
  QByteArray key = GuidBytes(kind);
  key.resize(kShortKeySize);
  qToLittleEndian<int32_t>(index, key.data() + 16);
  qToLittleEndian<int32_t>(subIndex, key.data() + 20);
  return key;
}

[[noreturn]] void InvalidKey() {
  throw Exception(QStringLiteral("TDesktopObjectStorageKeyMapper.TryGetObject Invalid AStorageKey"));
}

}  // namespace

TDesktopObjectStorageKeyMapper::TDesktopObjectStorageKeyMapper(IMSMO* msmo, const TCustomObjectIndices* indices)
    : TOwnInterfacedObject(nullptr), FMSMO(msmo), FIndices(indices) {}

bool TDesktopObjectStorageKeyMapper::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IObjectRegister::IID) return Provide<IObjectRegister>(this, obj);
  if (iid == ICompanionObjectsRegister::IID) return Provide<ICompanionObjectsRegister>(this, obj);
  if (iid == IObjectStorageKeyMapper::IID) return Provide<IObjectStorageKeyMapper>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

void TDesktopObjectStorageKeyMapper::RegisterObject(IInterface* AObject) {
  FObjectRegister.append(ComPtr<IInterface>(AObject));
}

ComPtr<IInterface> TDesktopObjectStorageKeyMapper::SubObject(int32_t index) const {
  return FMSMO && index >= 0 && index < FMSMO->GetSubObjectCount() ? FMSMO->GetSubObject(index) : nullptr;
}

int32_t TDesktopObjectStorageKeyMapper::CurrentIndex(int32_t stored) const {
  return FIndices ? FIndices->GetCurrentIndex(stored) : stored;
}

int32_t TDesktopObjectStorageKeyMapper::CurrentSubIndex(int32_t stored, int32_t storedSub) const {
  return FIndices ? FIndices->GetCurrentSubIndex(stored, storedSub) : storedSub;
}

void TDesktopObjectStorageKeyMapper::AddCompanion(IInterface* AObject, IInterface* ACompanionObject,
                                                  const QUuid& ACompanionClassGUID) {
  const int32_t count = FMSMO ? FMSMO->GetSubObjectCount() : 0;
  for (int32_t i = 0; i < count; ++i)
    if (SameObject(FMSMO->GetSubObject(i).get(), AObject)) {
      FCompanions.push_back({ACompanionClassGUID, i, -1, ComPtr<IInterface>(ACompanionObject)});
      return;
    }
}

bool TDesktopObjectStorageKeyMapper::TryGetStorageKey(IInterface* AObject, QByteArray& AStorageKey) {
  AStorageKey.clear();
  if (!AObject) return false;
  const int32_t count = FMSMO ? FMSMO->GetSubObjectCount() : 0;
  if (QueryAs<IProxy>(AObject))
    for (int32_t i = 0; i < count; ++i)
      if (const ComPtr<IGraphSignals> graph = QueryAs<IGraphSignals>(FMSMO->GetSubObject(i).get()))
        if (SameObject(graph->GetGraphSinkProxy().get(), AObject)) {
          AStorageKey = ShortKey(kProxyKey, i, -1);
          return true;
        }
  for (int32_t i = 0; i < count; ++i) {
    const ComPtr<IInterface> member = FMSMO->GetSubObject(i);
    if (SameObject(member.get(), AObject)) {
      AStorageKey = ShortKey(kSubObjectKey, i, -1);
      return true;
    }
    if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(member.get()))
      for (int32_t j = 0; j < container->GetOutputCount(); ++j)
        if (SameObject(container->GetOutput(j).get(), AObject)) {
          AStorageKey = ShortKey(kSubObjectKey, i, j);
          return true;
        }
  }
  if (QueryAs<ITrigger>(AObject))
    for (int32_t i = 0; i < count; ++i) {
      const ComPtr<IInterface> member = FMSMO->GetSubObject(i);
      if (QueryAs<IInstrument>(member.get()) && SameObject(QueryAs<ITrigger>(member.get()).get(), AObject)) {
        AStorageKey = ShortKey(kTriggerKey, i, -1);
        return true;
      }
    }
  for (const TMSMOCompanionObject& companion : FCompanions)
    if (SameObject(companion.CompanionObject.get(), AObject)) {
      AStorageKey = ShortKey(companion.Header, companion.ObjectIndex, companion.SubIndex);
      return true;
    }
  for (const ComPtr<IInterface>& registered : FObjectRegister)
    if (SameObject(registered.get(), AObject))
      if (const ComPtr<IPersistentObject> persistent = QueryAs<IPersistentObject>(AObject)) {
        AStorageKey = GuidBytes(kPersistentKey) + GuidBytes(persistent->GetPersistentID());
        return true;
      }
  return false;
}

bool TDesktopObjectStorageKeyMapper::TryGetObject(const QByteArray& AStorageKey, ComPtr<IInterface>& AObject) {
  AObject = nullptr;
  if (AStorageKey.size() < kGuidSize) return false;
  const QUuid kind = GuidOf(AStorageKey.constData());
  if (kind == kPersistentKey) {
    if (AStorageKey.size() != kPersistentKeySize) InvalidKey();
    const QUuid id = GuidOf(AStorageKey.constData() + kGuidSize);
    for (const ComPtr<IInterface>& registered : FObjectRegister)
      if (const ComPtr<IPersistentObject> persistent = QueryAs<IPersistentObject>(registered.get()))
        if (persistent->GetPersistentID() == id) {
          AObject = registered;
          break;
        }
    return AObject != nullptr;
  }
  if (AStorageKey.size() != kShortKeySize) InvalidKey();
  const int32_t storedIndex = qFromLittleEndian<int32_t>(AStorageKey.constData() + 16);
  const int32_t storedSub = qFromLittleEndian<int32_t>(AStorageKey.constData() + 20);
  if (kind == kSubObjectKey || kind == kTriggerKey || kind == kProxyKey) {
    const int32_t i = CurrentIndex(storedIndex);
    if (i == -1) return false;
    ComPtr<IInterface> object = SubObject(i);
    if (object && storedSub != -1) {
      const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object.get());
      const int32_t j = CurrentSubIndex(storedIndex, storedSub);
      object = container && j >= 0 && j < container->GetOutputCount()
                   ? ComPtr<IInterface>(container->GetOutput(j).get())
                   : nullptr;
    }
    if (object && kind == kTriggerKey) object = ComPtr<IInterface>(QueryAs<ITrigger>(object.get()).get());
    if (object && kind == kProxyKey) {
      const ComPtr<IGraphSignals> graph = QueryAs<IGraphSignals>(object.get());
      object = graph ? ComPtr<IInterface>(graph->GetGraphSinkProxy().get()) : nullptr;
    }
    AObject = object;
    return AObject != nullptr;
  }
  int32_t i = CurrentIndex(storedIndex);
  int32_t j = -1;
  if (storedSub != -1) {
    j = CurrentSubIndex(storedIndex, storedSub);
    if (j == -1) i = -1;
  }
  if (i == -1) return false;
  for (const TMSMOCompanionObject& companion : FCompanions)
    if (companion.Header == kind && companion.ObjectIndex == i && companion.SubIndex == j) {
      AObject = companion.CompanionObject;
      break;
    }
  return AObject != nullptr;
}

void LoadCompanions(TIFFStream* AIFF, PChunkItem AChunk, TDesktopObjectStorageKeyMapper& AMapper) {
  PChunkItem companions = AIFF->FindStdChunkIn(AChunk, {iffid::RIFF, kCMPS}, 1);
  if (!companions) return;
  for (PChunkItem chunk = companions->pDeeper; chunk; chunk = chunk->pLower) {
    if (chunk->sID != iffid::RIFF || chunk->sTypeID != kCMP) continue;
    PChunkItem keyChunk = AIFF->FindChunkIn(chunk, {kOBJK});
    if (!keyChunk) continue;
    const QByteArray key = AIFF->ReadHeldChunkData(keyChunk);
    ComPtr<IInterface> object;
    if (!AMapper.TryGetObject(key, object)) continue;
    if (const ComPtr<IIFFLoadSave> loadable = QueryAs<IIFFLoadSave>(object.get()))
      loadable->LoadFromIFFStream(AIFF, chunk, 0);
  }
}

void SaveCompanionObjects(TIFFStream* AIFF, PChunkItem AChunk, TDesktopObjectStorageKeyMapper& AMapper) {
  PChunkItem companions = nullptr;
  for (int32_t i = 0; i < AMapper.GetCompanionCount(); ++i) {
    const ComPtr<IInterface> companion = AMapper.GetCompanion(i);
    const ComPtr<IIFFLoadSave> writer = QueryAs<IIFFLoadSave>(companion.get());
    QByteArray key;
    if (!writer || !AMapper.TryGetStorageKey(companion.get(), key)) continue;
    if (!companions) companions = AIFF->AddStdChunkIn(AChunk, iffid::RIFF, kCMPS);
    PChunkItem entry = AIFF->AddStdChunkIn(companions, iffid::RIFF, kCMP);
    AIFF->WriteChunkIn(entry, kOBJK, key.constData(), uint32_t(key.size()), false);
    bool first = false;
    writer->SaveToIFFStream(AIFF, entry, first, 0);
  }
}
