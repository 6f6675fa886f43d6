/*
 * Keeps three stores: a pending list filled at start-up, the registry that creates objects by
 * class GUID, and a separate catalogue of classes by text key. RegisterLocalSignal only collects;
 * TransferRegisteredSignals must run before those classes can be created or found in a registry.
 * Lookups by GUID go through IndexOf, and additions go through Append, which keeps GUIDs unique.
 * The stores hold pointers to TSignalClass objects, not copies, so these must outlive them.
 */
#include "signals/signal_registry.h"

#include "core/iff/iff_helper.h"
#include "core/objects/common_interfaces.h"
#include "core/resources/kx_strings.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

struct TRegisterLocalSignalInfo {
  const TSignalClass* ClassType;
  uint32_t dwNameID;
  QString sName;  // used when dwNameID is 0
  uint32_t dwType;
  int32_t nImageIndex;
  QList<uint32_t> categories;
  TSignalCapabilities capabilities;
};

// The list is built on the first call, so a registration made while static objects are still being
// initialised finds it ready. Catalogue works the same way.
std::vector<TRegisterLocalSignalInfo>& PendingSignals() {
  static std::vector<TRegisterLocalSignalInfo> pending;
  return pending;
}

QHash<QString, const TSignalClass*>& Catalogue() {
  static QHash<QString, const TSignalClass*> catalogue;
  return catalogue;
}

}  // namespace

int32_t TAvailableSignals::IndexOf(const QUuid& classGuid) const {
  for (size_t i = 0; i < FSignals.size(); ++i)
    if (FSignals[i].ClassGUID == classGuid) return int32_t(i);
  return -1;
}

void TAvailableSignals::Append(TInternalSignalInfo info) {
  // This check keeps each GUID at one index at most, which lets IndexOf stop at its first match.
  // The event below fires after the entry is stored, so a handler can already look the class up.
  if (IndexOf(info.ClassGUID) >= 0) return;
  FSignals.push_back(std::move(info));
  OnSignalAdded.Fire(this);
}

void TAvailableSignals::AddLocalSignal(const TSignalClass& classType, const QString& name, uint32_t type,
                                       int32_t imageIndex, const QList<uint32_t>& categories,
                                       TSignalCapabilities capabilities) {
  // The values follow the field order of TInternalSignalInfo; the 0 is nLocationIndex, which
  // CreateSignal requires before it uses ClassType.
  Append({classType.ClassGUID, name, type, 0, &classType, nullptr, imageIndex, categories, capabilities});
}

void TAvailableSignals::AddSignal(const QUuid& classGuid, TCreateSignal createSignal, const QString& name,
                                  uint32_t type, int32_t imageIndex, const QList<uint32_t>& categories,
                                  TSignalCapabilities capabilities) {
  // Here nLocationIndex is -1 and ClassType is null, so the creator function is the only way to
  // make an object.
  Append({classGuid, name, type, -1, nullptr, std::move(createSignal), imageIndex, categories, capabilities});
}

TSignalCapabilities TAvailableSignals::GetCapabilities(const QUuid& classGuid) const {
  const int32_t index = IndexOf(classGuid);
  // Zero has no capability bit set, so an unregistered class fails every capability test.
  return index < 0 ? 0 : FSignals[size_t(index)].Capabilities;
}

int32_t TAvailableSignals::GetImageIndex(const QUuid& classGuid) const {
  const int32_t index = IndexOf(classGuid);
  return index < 0 ? -1 : FSignals[size_t(index)].nImageIndex;
}

ComPtr<ISignal> TAvailableSignals::CreateSignal(const QUuid& classGuid) {
  const int32_t index = IndexOf(classGuid);
  if (index < 0) return nullptr;
  const TInternalSignalInfo& info = FSignals[size_t(index)];
  // A creator function takes precedence and is handed the GUID, so one function can serve several
  // classes.
  if (info.CreateSignal) return info.CreateSignal(classGuid);
  if (info.nLocationIndex != 0 || !info.ClassType || !info.ClassType->Create) return nullptr;
  return info.ClassType->Create();
}

ComPtr<ISignal> TAvailableSignals::CreateSignalFromIFFStream(TIFFStream* iff, PChunkItem chunk, uint32_t options) {
  if (!iff || !chunk) return nullptr;
  TIFFHelper helper(iff, chunk);
  // Exactly 16 bytes: a missing or shorter identity chunk names no class (and asks no hook).
  if (helper.GetSize("CLID") < 16) return nullptr;
  // The hook below is reached for an unregistered class and also when a registered one yields no
  // object. An object made here is loaded from the whole chunk, not just from its identity child.
  if (ComPtr<ISignal> signal = CreateSignal(helper.ReadGUID("CLID", QUuid()))) {
    signal->LoadFromIFFStream(iff, chunk, options);
    return signal;
  }
  return OnCreateSignalFromIFFStream ? OnCreateSignalFromIFFStream(this, iff, chunk, options) : nullptr;
}

QString TAvailableSignals::GetSignalClassName(const QUuid& classGuid) const {
  const int32_t index = IndexOf(classGuid);
  if (index < 0 || !FSignals[size_t(index)].ClassType) return QString();
  return FSignals[size_t(index)].ClassType->ClassName;
}

namespace {

// Returns a reference to the pointer itself, so that ReplaceAvailableSignals can swap the registry
// in place.
TAvailableSignals*& ProgramRegistry() {
  static TAvailableSignals* registry = [] {
    auto* r = NewObject<TAvailableSignals>();
    r->_AddRef();  // the program's own reference, for its whole life
    return r;
  }();
  return registry;
}

}  // namespace

// The caller gets a plain reference without a count of its own; one kept across
// ReplaceAvailableSignals still means the earlier registry.
TAvailableSignals& AvailableSignals() { return *ProgramRegistry(); }

bool HasSignalCapability(IInterface* object, TSignalCapability capability) {
  const ComPtr<IControlledObject> controlled = QueryAs<IControlledObject>(object);
  return controlled && (AvailableSignals().GetCapabilities(controlled->GetClassGUID()) & capability);
}

ComPtr<TAvailableSignals> ReplaceAvailableSignals(const ComPtr<TAvailableSignals>& registry) {
  // Taking this reference before the release below keeps the count from reaching zero, so the old
  // registry survives until the caller has it.
  ComPtr<TAvailableSignals> previous(ProgramRegistry());
  previous->_Release();  // the program's own reference passes to the caller
  TAvailableSignals* next = registry ? registry.get() : NewObject<TAvailableSignals>();
  next->_AddRef();
  ProgramRegistry() = next;
  return previous;
}

void RegisterLocalSignal(const TSignalClass& classType, uint32_t nameId, uint32_t type, int32_t imageIndex,
                         const QList<uint32_t>& categories, TSignalCapabilities capabilities) {
  PendingSignals().push_back({&classType, nameId, QString(), type, imageIndex, categories, capabilities});
}

void RegisterLocalSignal(const TSignalClass& classType, const QString& name, uint32_t type, int32_t imageIndex,
                         const QList<uint32_t>& categories, TSignalCapabilities capabilities) {
  PendingSignals().push_back({&classType, 0, name, type, imageIndex, categories, capabilities});
}

void TransferRegisteredSignals(TAvailableSignals& registry) {
  // The pending list is emptied before the loop starts. A second call therefore transfers nothing
  // twice, and a registration made by an OnSignalAdded handler during the loop waits for the next
  // transfer instead of disturbing the iteration.
  for (const TRegisterLocalSignalInfo& info : std::exchange(PendingSignals(), {})) {
    // Text IDs are resolved only now, because the text table need not be ready when a class
    // registers.
    const QString name = info.dwNameID != 0 ? UIString(info.dwNameID) : info.sName;
    registry.AddLocalSignal(*info.ClassType, name, info.dwType, info.nImageIndex, info.categories, info.capabilities);
  }
}

void CatalogueSignalClass(const TSignalClass& classType) { CatalogueSignalClass(classType.ClassName, classType); }

void CatalogueSignalClass(const QString& key, const TSignalClass& classType) {
  if (!Catalogue().contains(key)) Catalogue().insert(key, &classType);
}

const TSignalClass* FindCataloguedSignalClass(const QString& key) { return Catalogue().value(key, nullptr); }

std::vector<const TSignalClass*> CataloguedSignalClasses() {
  QStringList keys = Catalogue().keys();
  // QHash hands out its keys in no fixed order; sorting makes the result repeatable.
  keys.sort();
  std::vector<const TSignalClass*> classes;
  for (const QString& key : keys) {
    const TSignalClass* classType = Catalogue().value(key);
    // A class may stand under several keys. With A and C naming class X and B naming Y, the result
    // is X, Y.
    if (std::find(classes.begin(), classes.end(), classType) == classes.end()) classes.push_back(classType);
  }
  return classes;
}
