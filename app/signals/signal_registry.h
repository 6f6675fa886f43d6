#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Every class the user can place in the signal-flow graph, known by class GUID: the object menus
// list the entries and create objects from them, loading a stored graph recreates each object
// from its chunk, and entries are walked by index.

#include "core/iff/iff_stream.h"
#include "signals/custom_signal.h"
#include "signals/events/multicast_event.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

// Where the object menu places an entry.
namespace signal_kind {
constexpr uint32_t Source = 1;
constexpr uint32_t Sink = 2;
constexpr uint32_t InputOutput = 3;
}  // namespace signal_kind

// What earlier areas ask of a class they cannot name, given with its registration.
enum TSignalCapability : uint32_t {
  // A protocol decoder: its output is shown in windows of its own (a data grid, an analyzer),
  // never as a trace, so its settings window offers none.
  scOutputInOwnWindows = 1u << 0,
  // Opens a window of its own for its settings (the EMI block's, J1939's), and neither it nor
  // its outputs get the settings window every other block has.
  scOwnSettingsWindow = 1u << 1,
};
using TSignalCapabilities = uint32_t;

using TCreateSignal = std::function<ComPtr<ISignal>(const QUuid& classGuid)>;

struct TInternalSignalInfo {
  QUuid ClassGUID;
  QString Name;
  uint32_t dwType = 0;
  int32_t nLocationIndex = 0;  // 0 a class of the program, -1 made by a creator function
  const TSignalClass* ClassType = nullptr;
  TCreateSignal CreateSignal;
  int32_t nImageIndex = -1;
  QList<uint32_t> categories;  // text IDs
  TSignalCapabilities Capabilities = 0;
};

class TAvailableSignals : public TOwnInterfacedObject {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{4CDB11A0-9AC5-4D6D-86A8-C1B97D98C99B}");
  using TOnCreateSignalFromIFFStream =
      std::function<ComPtr<ISignal>(TAvailableSignals* sender, TIFFStream* iff, PChunkItem chunk, uint32_t options)>;

  TAvailableSignals() : TOwnInterfacedObject(nullptr) {}
  QUuid ClassGUID() const override { return kClassGUID; }

  // The first registration of a class GUID wins; later ones change nothing and fire nothing.
  void AddLocalSignal(const TSignalClass& classType, const QString& name, uint32_t type, int32_t imageIndex,
                      const QList<uint32_t>& categories = {}, TSignalCapabilities capabilities = 0);
  void AddSignal(const QUuid& classGuid, TCreateSignal createSignal, const QString& name, uint32_t type,
                 int32_t imageIndex, const QList<uint32_t>& categories, TSignalCapabilities capabilities = 0);

  // A new object of the class, not yet in the active-object list; null when none can be made.
  ComPtr<ISignal> CreateSignal(const QUuid& classGuid);
  // Creates the object named by the chunk's "CLID" child and loads it from the chunk; an
  // unregistered class is left to OnCreateSignalFromIFFStream.
  ComPtr<ISignal> CreateSignalFromIFFStream(TIFFStream* iff, PChunkItem chunk, uint32_t options);
  // Empty for an unregistered GUID or an entry made by a creator function.
  QString GetSignalClassName(const QUuid& classGuid) const;
  int32_t SignalCount() const { return int32_t(FSignals.size()); }
  TInternalSignalInfo GetSignalInfo(int32_t index) const { return FSignals.at(size_t(index)); }
  // What the registration gave the class; none and -1 for an unregistered GUID.
  TSignalCapabilities GetCapabilities(const QUuid& classGuid) const;
  int32_t GetImageIndex(const QUuid& classGuid) const;

  // Fires after a class joined; the menus of creatable objects offer it at once.
  TMultiCastEvent<TAvailableSignals*> OnSignalAdded;
  TOnCreateSignalFromIFFStream OnCreateSignalFromIFFStream;

 private:
  int32_t IndexOf(const QUuid& classGuid) const;
  void Append(TInternalSignalInfo info);

  std::vector<TInternalSignalInfo> FSignals;
};

// The program's registry, created on first use.
TAvailableSignals& AvailableSignals();
// Whether the class of object (IControlledObject) is registered in the program's registry with
// the capability.
bool HasSignalCapability(IInterface* object, TSignalCapability capability);

// Puts another registry (null: an empty one) in the program's place and hands back the one it
// replaced, so a test can run with exactly the classes it registers and give the program's
// registry back at its end.
ComPtr<TAvailableSignals> ReplaceAvailableSignals(const ComPtr<TAvailableSignals>& registry);

// Start-up registration: collected first, moved into the registry with their names from the
// text table when the application initialises (TransferRegisteredSignals; tests may move them
// into a registry of their own).
void RegisterLocalSignal(const TSignalClass& classType, uint32_t nameId, uint32_t type, int32_t imageIndex,
                         const QList<uint32_t>& categories, TSignalCapabilities capabilities = 0);
// A pending registration under a literal name (used when there is no text ID).
void RegisterLocalSignal(const TSignalClass& classType, const QString& name, uint32_t type, int32_t imageIndex,
                         const QList<uint32_t>& categories, TSignalCapabilities capabilities = 0);
void TransferRegisteredSignals(TAvailableSignals& registry = AvailableSignals());

// The graph classes this build holds, by class name: each area's start-up adds its own, and the
// program's registration table names the classes it registers. A class that shares its name
// with another one goes in under its module-qualified name ("ioSlice.TIOSlice"). A key added
// again keeps its first class.
void CatalogueSignalClass(const TSignalClass& classType);
void CatalogueSignalClass(const QString& key, const TSignalClass& classType);
// Null when no area added the key.
const TSignalClass* FindCataloguedSignalClass(const QString& key);
// Every catalogued class once, in the order of its first key.
std::vector<const TSignalClass*> CataloguedSignalClasses();
