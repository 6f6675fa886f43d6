/*
 * Owns the watched instruments and acts as their host: it supplies pools, folder and name checks,
 * joins their measurements in one list and keeps the last selection. Instruments call back for
 * added measurements, changed counts and events, from which it derives its status prefix and fires
 * its own actions. CreateInstrument is the one way an instrument enters the list, and it does not
 * start it; a kick follows once the settings are in place. Loading therefore creates all
 * instruments first and kicks them afterwards. CreateObjects must have run before the other
 * methods are used.
 */
#include "instrumentmanager/standalone/standalone_instruments_monitor.h"

#include "binding/device_locations.h"
#include "core/iff/iff_stream.h"
#include "core/objects/exception.h"
#include "core/objects/object_references.h"
#include "core/resources/app_folders.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/tasks/string_poster.h"
#include "coregui/uibase/app_status.h"
#include "instrumentmanager/actions/tray_balloon.h"
#include "instrumentmanager/standalone/instrument_name_rules.h"
#include "instrumentmanager/standalone/instrument_web_routines.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/standalone_event_actions.h"
#include "instrumentmanager/standalone/standalone_instrument.h"
#include "instrumentmanager/standalone/standalone_names.h"
#include "instrumentmanager/standalone/standalone_status.h"
#include "instrumentmanager/standalone/standalone_task_pools.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "instrumentmanager/standalone_monitor.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "objectmodel/routines/general_routines.h"
#include "objectmodel/values/text_format.h"
#include "signals/events/source_events.h"
#include "sinks/files/object_file_routines.h"

#include <QDir>
#include <QFileInfo>

namespace {

constexpr int32_t kMonitorImageIndex = 205;

// The result carries no reference of its own, so it is good only while the list or the caller
// holds the object. It is null for an object that is not implemented by TStandaloneInstrument.
TStandaloneInstrument* AsStandaloneInstrument(IInterface* object) {
  const ComPtr<IStandaloneInstrument> instrument = QueryAs<IStandaloneInstrument>(object);
  return dynamic_cast<TStandaloneInstrument*>(instrument.get());
}

// One folder level; the parent must exist.
bool EnsureMonitorFolder(const QString& folder) { return QDir(folder).exists() || QDir().mkdir(folder); }

}  // namespace

// The list and the two selection references start empty with their deleters and are filled in
// CreateObjects. This is why some methods test them for null.
TStandaloneInstrumentsMonitor::TStandaloneInstrumentsMonitor(IInterface* controller)
    : TKxObjectEx(controller),
      FSourceEvents(std::make_unique<TSourceEventsSrc>(OwnUnknown(), ConnectionPoints())),
      FInstruments(nullptr, FreeReferences),
      FLastSelectedMeasurement(nullptr, FreeReference),
      FLastSelectedStandaloneMeasurements(nullptr, FreeReference) {
  FImageIndex = kMonitorImageIndex;
  TKxObjectEx::SetName(UIString(KXID_STANDALONE_INSTRUMENTS_MONITOR));
  SetHelpContext(1);
}

TStandaloneInstrumentsMonitor::~TStandaloneInstrumentsMonitor() = default;

bool TStandaloneInstrumentsMonitor::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IStandaloneInstrumentsMonitor::IID) return Provide<IStandaloneInstrumentsMonitor>(this, obj);
  // The monitor offers this interface itself, so it can stand as the selected set of measurements
  // just like a single instrument.
  if (iid == IStandaloneMeasurements::IID) return Provide<IStandaloneMeasurements>(this, obj);
  return TKxObjectEx::GetOwnInterface(iid, obj);
}

const TPublishedClass* TStandaloneInstrumentsMonitor::PublishedClass() const {
  // Built on the first call and shared by all objects of the class, so the accessors take the
  // object as an argument. The names must match those registered as items in CreateObjects.
  static const TPublishedClass cls = [] {
    using M = TStandaloneInstrumentsMonitor;
    TPublishedClass c(QStringLiteral("TStandaloneInstrumentsMonitor"));
    c.Publish<M>()
        .Property("Measurements",
                  [](const M& m) { return ComPtr<IInterface>(static_cast<IMeasurements*>(m.FMeasurements.get())); })
        .Property(
            "Enabled", [](const M& m) { return m.FEnabled; }, [](M& m, bool v) { m.SetEnabled(v); })
        .Property(
            "MeasurementsPath", [](const M& m) { return m.FMeasurementsPath; },
            [](M& m, const QString& v) { m.SetMeasurementsPath(v); })
        .Property("MeasurementsFullPath", [](const M& m) { return m.MeasurementsFullPathOf(m.FMeasurementsPath); })
        .Property("EventActions",
                  [](const M& m) { return ComPtr<IInterface>(static_cast<IEventActions*>(m.FEventActions.get())); })
        .Method("Add", &M::Add);
    return c;
  }();
  return &cls;
}

void TStandaloneInstrumentsMonitor::CreateObjects() {
  TKxObjectEx::CreateObjects();
  SetNumber(0);
  FInstruments.reset(new TObjectReferences(true));
  FOnInstrumentAdded = std::make_unique<TMultiCastEvent<IStandaloneInstrumentsMonitor*, IStandaloneInstrument*>>();
  FOnLastSelectedMeasurementChanged = std::make_unique<TMultiCastEvent<IStandaloneInstrumentsMonitor*>>();
  FOnLastSelectedMeasurementLocalAvailable = std::make_unique<TMultiCastEvent<IStandaloneInstrumentsMonitor*>>();
  FOnLastSelectedStandaloneMeasurementsChanged = std::make_unique<TMultiCastEvent<IStandaloneInstrumentsMonitor*>>();
  FMeasurements =
      ComPtr<TMeasurementsMulti>(NewObject<TMeasurementsMulti>(static_cast<IStandaloneInstrumentsMonitor*>(this)));
  // Changes to the combined list take the same way as those reported by an instrument: the item is
  // marked changed and the record is cleared.
  FMeasurements->OnMeasurementsChanged = [this](TMeasurementsBase*) { MeasurementsChanged(); };
  FEventActions = ComPtr<TEventActionsStandaloneInstruments>(
      NewObject<TEventActionsStandaloneInstruments>(static_cast<IStandaloneInstrumentsMonitor*>(this)));
  FEventActions->OnItemsChanged = [this](TCustomEventActions*) {
    InterfaceItems()->Changed(QStringLiteral("EventActions"));
  };
  FEventActions->OnGetTestContext = [this](TEventActionStandaloneInstruments* action) {
    return GetTestContext(action);
  };
  FMeasurements->OnDeleteAll = [this](TMeasurementsBase*) { DeleteAllMeasurements(); };

  TKxInterfaceItemListObject* items = InterfaceItems();
  items->RegisterInterfaceItem(this, "Measurements", KXID_STANDARD_MEASUREMENTS, kUICategorySettings);
  // A value set by name goes through SetEnabled, so it also locks the folder item and updates the
  // instruments.
  dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(this, "Enabled", KXID_ENABLED, kUICategorySettings))
      ->AddAttributeIsStored(true);
  items->RegisterInterfaceItem(this, "Add", KXID_ADD_STANDALONE_INSTRUMENT, kUICategorySettings);
  auto* path = dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "MeasurementsPath", KXID_MEASUREMENTS_FOLDER, kUICategorySettings));
  path->AddAttributeIsStored(true);
  path->AddAttributeIsPath(true);
  items->RegisterInterfaceItem(this, "MeasurementsFullPath", KXID_CURRENT_MEASUREMENTS_FOLDER, kUICategorySettings);
  dynamic_cast<TKxPropertyObject*>(
      items->RegisterInterfaceItem(this, "EventActions", KXID_EVENT_ACTIONS, kUICategorySettings))
      ->AddAttributeIsStored(true);
  items->SetAdvanced(QStringList{QStringLiteral("MeasurementsPath"), QStringLiteral("MeasurementsFullPath"),
                                 QStringLiteral("EventActions")},
                     true);
  // The folder setting is locked while watching.
  items->SetEnabled(QStringLiteral("MeasurementsPath"), !FEnabled);
  FLastSelectedMeasurement.reset(new TObjectRef());
  FLastSelectedStandaloneMeasurements.reset(new TObjectRef());
  // Needs the selection reference and its event, both made above, since it stores the selection
  // and fires the event at once.
  Select();
  FPools = std::make_unique<TStandaloneTaskPools>();
}

void TStandaloneInstrumentsMonitor::BeforeDestruction() {
  // The handlers are taken off first, so that lists coming apart below no longer report to a
  // monitor that is being dismantled.
  FEventActions->OnItemsChanged = nullptr;
  FMeasurements->OnMeasurementsChanged = nullptr;
  FLastSelectedMeasurement.reset();
  FLastSelectedStandaloneMeasurements.reset();
  // The instruments go before the pools that run their tasks.
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
    if (TStandaloneInstrument* instrument = InstrumentAt(i)) instrument->SetHost(nullptr);
  // From here on GetInstrumentsCount gives 0, so loops over the instruments, such as the one in
  // UpdateStatusPrefix, find nothing to visit.
  FInstruments.reset();
  TKxObjectEx::BeforeDestruction();
}

QString TStandaloneInstrumentsMonitor::GetName(int32_t depth, TNameFlags options) {
  const QString name = TKxObjectEx::GetName(depth, options);
  // The symbols are added only when the caller asks for them, so lookups and messages can use the
  // plain name.
  return (options & nfStatusPrefix) ? FStatusPrefix + name : name;
}

// ---- Instruments

ComPtr<TStandaloneInstrument> TStandaloneInstrumentsMonitor::CreateInstrument() {
  ComPtr<TStandaloneInstrument> instrument(NewObject<TStandaloneInstrument>(nullptr));
  // The order matters: the instrument is listed and has its host before it is named, and listeners
  // hear of it only when it bears a unique name. Being in the list does no harm to the uniqueness
  // test, because ClaimsOfOthers leaves out the instrument in question.
  FInstruments->Add(static_cast<IStandaloneInstrument*>(instrument.get()));
  instrument->SetHost(this);
  TStandaloneInstrument* raw = instrument.get();
  instrument->SetName(
      UniqueStandaloneDefaultName(UIString(KXID_STANDALONE_INSTRUMENT),
                                  [this, raw](const QString& name) { return IsUniqueInstrumentName(raw, name); }));
  FOnInstrumentAdded->Fire(this, static_cast<IStandaloneInstrument*>(raw));
  return instrument;
}

// There are no settings to wait for, so the new instrument is kicked right away.
void TStandaloneInstrumentsMonitor::Add() { CreateInstrument()->Kick(skrStart); }

TStandaloneInstrument* TStandaloneInstrumentsMonitor::InstrumentAt(int32_t index) const {
  // An index out of range gives null, as does an entry of a foreign class; callers test for it.
  return index >= 0 && index < FInstruments->Count() ? AsStandaloneInstrument(FInstruments->Sources(index)) : nullptr;
}

ComPtr<IStandaloneInstrument> TStandaloneInstrumentsMonitor::GetInstrument(int32_t index) {
  return ComPtr<IStandaloneInstrument>(static_cast<IStandaloneInstrument*>(InstrumentAt(index)));
}

// Gives 0 before CreateObjects and after BeforeDestruction, which lets callers loop without
// checking the list.
int32_t TStandaloneInstrumentsMonitor::GetInstrumentsCount() { return FInstruments ? FInstruments->Count() : 0; }

// Compares the names exactly, including case, and returns the first match or null.
ComPtr<IStandaloneInstrument> TStandaloneInstrumentsMonitor::GetInstrumentByName(const QString& name) {
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
    if (TStandaloneInstrument* instrument = InstrumentAt(i); instrument && instrument->GetName() == name)
      return ComPtr<IStandaloneInstrument>(static_cast<IStandaloneInstrument*>(instrument));
  return nullptr;
}

QString TStandaloneInstrumentsMonitor::FolderUnder(TStandaloneInstrument* instrument, const QString& path,
                                                   const QString& name) const {
  // An explicit path wins over the name: with path "Lab" the result is the monitor's folder joined
  // with "Lab", whatever the name. The name is a parameter so that one not yet taken on can be
  // tried out.
  const QString part = !path.isEmpty() ? path : StandaloneFolderName(instrument->GetAlias(), name, name);
  return CombineStandalonePath(MeasurementsFullPathOf(FMeasurementsPath), part);
}

QList<TStandaloneFolderClaim> TStandaloneInstrumentsMonitor::ClaimsOfOthers(TStandaloneInstrument* instrument) const {
  QList<TStandaloneFolderClaim> claims;
  for (int32_t i = 0; i < FInstruments->Count(); ++i) {
    TStandaloneInstrument* other = InstrumentAt(i);
    if (!other || other == instrument) continue;
    // Both the present folder and the next one are claimed, because an instrument whose move is
    // still pending occupies the one and will need the other.
    claims.append({other->GetName(), other->MeasurementsPath(), other->MeasurementsFullPath(),
                   other->GetMeasurementsFullPathNext()});
  }
  return claims;
}

bool TStandaloneInstrumentsMonitor::IsValidInstrumentName(const QString& name) const {
  // Judges only the form of the name; whether it is taken is answered by IsUniqueInstrumentName.
  return IsValidStandaloneFileName(name);
}

bool TStandaloneInstrumentsMonitor::IsUniqueInstrumentName(TStandaloneInstrument* instrument, const QString& name) {
  // The folder the name would lead to is tested along with the name itself. If the instrument has
  // a path of its own, that folder stays the same for each name tried.
  return IsUniqueStandaloneInstrumentName(ClaimsOfOthers(instrument), name,
                                          FolderUnder(instrument, instrument->MeasurementsPath(), name));
}

void TStandaloneInstrumentsMonitor::CheckInstrumentName(TStandaloneInstrument* instrument, const QString& name) {
  // No folder is built from a name that cannot be a file name; the check gets an empty one
  // instead.
  const QString folder =
      IsValidStandaloneFileName(name) ? FolderUnder(instrument, instrument->MeasurementsPath(), name) : QString();
  CheckStandaloneInstrumentName(ClaimsOfOthers(instrument), name, folder);
}

void TStandaloneInstrumentsMonitor::CheckInstrumentMeasurementsPath(TStandaloneInstrument* instrument,
                                                                    const QString& path) {
  // The folder is passed as a function, so it is worked out only if the check asks for it. The
  // function refers to the caller's path and must not be kept beyond this call.
  CheckStandaloneMeasurementsPath(ClaimsOfOthers(instrument), path, [this, instrument, &path] {
    return FolderUnder(instrument, path, instrument->GetNameShort());
  });
}

// ---- Measurements and selection

void TStandaloneInstrumentsMonitor::MeasurementAdded(IMeasurement* measurement) {
  // The combined list takes in the very object the instrument holds, so its state shows in both
  // places.
  FMeasurements->AddExisting(measurement);
}

void TStandaloneInstrumentsMonitor::MeasurementsChanged() {
  InterfaceItems()->Changed(QStringLiteral("Measurements"));
  FMeasurements->ClearMeasurementsChanges();
}

void TStandaloneInstrumentsMonitor::HoldMeasurementChanges() { FMeasurements->HoldChanges(); }

void TStandaloneInstrumentsMonitor::ReleaseMeasurementChanges() { FMeasurements->ReleaseChanges(); }

// Goes through the lists of the instruments, as each decides from its state and download mode
// whether to send a request, delete local files or do both.
void TStandaloneInstrumentsMonitor::DeleteAllMeasurements() {
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
    if (TStandaloneInstrument* instrument = InstrumentAt(i)) instrument->Measurements().DeleteAll();
}

void TStandaloneInstrumentsMonitor::Select() {
  SetLastSelectedStandaloneMeasurements(static_cast<IStandaloneMeasurements*>(this));
}

void TStandaloneInstrumentsMonitor::SetLastSelectedMeasurement(IMeasurement* value) {
  // A handler of the event may drop the last other reference to the measurement, which is still
  // needed after the event.
  const ComPtr<IMeasurement> keep(value);
  FLastSelectedMeasurement->SetIFace(value);
  FOnLastSelectedMeasurementChanged->Fire(this);
  // Null clears the selection. A measurement that is already local is announced as available at
  // once; for a remote one the instrument does so when the download has ended.
  if (value && value->GetLocal()) LastSelectedMeasurementLocalAvailable();
}

ComPtr<IMeasurement> TStandaloneInstrumentsMonitor::GetLastSelectedMeasurement() {
  return FLastSelectedMeasurement ? QueryAs<IMeasurement>(FLastSelectedMeasurement->IFace().get()) : nullptr;
}

IMeasurement* TStandaloneInstrumentsMonitor::LastSelectedMeasurement() { return GetLastSelectedMeasurement().get(); }

void TStandaloneInstrumentsMonitor::LastSelectedMeasurementLocalAvailable() {
  FOnLastSelectedMeasurementLocalAvailable->Fire(this);
}

void TStandaloneInstrumentsMonitor::SetLastSelectedStandaloneMeasurements(IInterface* measurements) {
  // The monitor itself is what an empty reference stands for, so it is not counted by its own.
  const bool self = SameInterface(measurements, static_cast<IStandaloneMeasurements*>(this));
  // Selecting the monitor stores null, which GetLastSelectedStandaloneMeasurements turns back into
  // the monitor. The event fires in either case, even when the selection is the same as before.
  FLastSelectedStandaloneMeasurements->SetIFace(self ? nullptr : measurements);
  FOnLastSelectedStandaloneMeasurementsChanged->Fire(this);
}

// Falls back to the monitor itself when nothing else is selected, and also after the reference has
// been released in BeforeDestruction.
ComPtr<IInterface> TStandaloneInstrumentsMonitor::GetLastSelectedStandaloneMeasurements() {
  if (FLastSelectedStandaloneMeasurements && FLastSelectedStandaloneMeasurements->HasRef())
    return FLastSelectedStandaloneMeasurements->IFace();
  return ComPtr<IInterface>(static_cast<IStandaloneMeasurements*>(this));
}

// The events are made in CreateObjects, so this and the three getters below must not be called
// earlier.
TMultiCastEvent<IStandaloneInstrumentsMonitor*, IStandaloneInstrument*>&
TStandaloneInstrumentsMonitor::OnInstrumentAdded() {
  return *FOnInstrumentAdded;
}
TMultiCastEvent<IStandaloneInstrumentsMonitor*>& TStandaloneInstrumentsMonitor::OnLastSelectedMeasurementChanged() {
  return *FOnLastSelectedMeasurementChanged;
}
TMultiCastEvent<IStandaloneInstrumentsMonitor*>&
TStandaloneInstrumentsMonitor::OnLastSelectedMeasurementLocalAvailable() {
  return *FOnLastSelectedMeasurementLocalAvailable;
}
TMultiCastEvent<IStandaloneInstrumentsMonitor*>&
TStandaloneInstrumentsMonitor::OnLastSelectedStandaloneMeasurementsChanged() {
  return *FOnLastSelectedStandaloneMeasurementsChanged;
}

// An instrument reports its own prefix before its count reaches here, so the monitor's count is
// only current now.
void TStandaloneInstrumentsMonitor::AddUnviewed(int32_t delta) {
  if (delta == 0) return;
  // The monitor keeps a total of its own, which the prefix and the hold-off of actions both read.
  FUnviewedMeasurementsCount += delta;
  UpdateStatusPrefix();
}

void TStandaloneInstrumentsMonitor::UpdateStatusPrefix() {
  // The prefix is worked out anew from all instruments instead of being adjusted, so it cannot
  // drift from their states.
  QList<TStandaloneInstrumentStatus> statuses;
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
    if (TStandaloneInstrument* instrument = InstrumentAt(i)) statuses.append(instrument->Values().Status());
  const QString prefix = StandaloneMonitorStatusPrefix(statuses, FUnviewedMeasurementsCount);
  // Observers are told only when the text differs, so instruments may call this after each small
  // change. They need to know because GetName can include the prefix.
  if (prefix == FStatusPrefix) return;
  FStatusPrefix = prefix;
  FSourceEvents->DoChanged(kDataChanged);
}

// ---- Settings

void TStandaloneInstrumentsMonitor::SetEnabled(bool value) {
  if (value == FEnabled) return;
  // The new value is stored before the instruments are updated, so that one asking Enabled()
  // meanwhile gets it.
  FEnabled = value;
  InterfaceItems()->Changed(QStringLiteral("Enabled"));
  InterfaceItems()->SetEnabled(QStringLiteral("MeasurementsPath"), !FEnabled);
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
    if (TStandaloneInstrument* instrument = InstrumentAt(i)) instrument->UpdateEditability();
}

QString TStandaloneInstrumentsMonitor::MeasurementsFullPathOf(const QString& path) const {
  // An empty setting stands for the default folder. A setting of "Lab" gives the automatic files
  // folder joined with "Lab".
  if (path.isEmpty()) return DefaultStandaloneMeasurementsFolder();
  return CombineStandalonePath(GetAppFolders().AutoFiles(), path);
}

void TStandaloneInstrumentsMonitor::SetMeasurementsPath(const QString& value) {
  if (value == FMeasurementsPath) return;
  const QString trimmed = value.trimmed();
  // Entering the same folder with extra spaces, such as "Lab " over "Lab", changes no setting but
  // kicks each instrument with skrFolderChange.
  if (trimmed == FMeasurementsPath) {
    for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
      if (TStandaloneInstrument* instrument = InstrumentAt(i)) instrument->Kick(skrFolderChange);
    return;
  }
  // The folder has to exist or be created before the setting is accepted, so an exception leaves
  // the old one in force. While loading this is skipped, and a stored path is taken as it is.
  if (AppStatusStack().Status() != asLoading) {
    const QString folder = MeasurementsFullPathOf(trimmed);
    if (!EnsureMonitorFolder(folder))
      throw Exception(FormatText(UIString(KXID_USER_PRESET_FOLDER_NOT_CREATED), {folder}));
  }
  // Must precede the loop below, because the instruments' next folders are derived from this path.
  FMeasurementsPath = trimmed;
  InterfaceItems()->Changed(QStringLiteral("MeasurementsPath"));
  InterfaceItems()->Changed(QStringLiteral("MeasurementsFullPath"));
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
    if (TStandaloneInstrument* instrument = InstrumentAt(i)) instrument->FullPathNextChanged();
}

// ---- Actions

bool TStandaloneInstrumentsMonitor::CanFireAction(TEventActionStandaloneInstruments* action,
                                                  TStandaloneInstrumentEvent event) const {
  if (!action->CanFire()) return false;
  // Applies to new measurements only. With hold-off set, the action still fires at a count of 0 or
  // 1 and stays quiet from 2 on, until viewing or removing measurements brings the count down.
  return !(event == sieMeasurement && action->HoldOffOnUnviewed() && FUnviewedMeasurementsCount >= 2);
}

void TStandaloneInstrumentsMonitor::FireAction(TEventActionStandaloneInstruments* action,
                                               TStandaloneInstrumentEvent event, IInterface* context) {
  if (!CanFireAction(action, event)) return;
  ComPtr<TEventActionStandaloneInstrumentsContext> fired(NewObject<TEventActionStandaloneInstrumentsContext>());
  fired->Context = ComPtr<IInterface>(context);
  fired->Event = event;
  try {
    // A failing action ends in a balloon and not in the caller, so the remaining actions for the
    // event still run and the instrument that raised it carries on.
    action->Execute(static_cast<IInterface*>(static_cast<TInterfacedObject*>(fired.get())));
  } catch (const std::exception& e) {
    ShowTrayBalloon(UIString(KXID_ERROR), QString::fromUtf8(e.what()));
  }
}

void TStandaloneInstrumentsMonitor::FireMonitorEvent(TStandaloneInstrumentEvent event, IInterface* context) {
  for (int32_t i = 0; i < FEventActions->GetCount(); ++i) {
    auto* action = dynamic_cast<TEventActionStandaloneInstruments*>(FEventActions->GetItem(i).get());
    // The triggers are a set of bits, one for each event. An action may hold several, but fires
    // once for an event.
    if (action && (action->Triggers() & StandaloneEventBit(event))) FireAction(action, event, context);
  }
}

// The instrument is left unnamed because it has no influence on which of the monitor's actions
// fire.
void TStandaloneInstrumentsMonitor::FireEvent(TStandaloneInstrument*, TStandaloneInstrumentEvent event,
                                              IInterface* context) {
  FireMonitorEvent(event, context);
}

ComPtr<IInterface> TStandaloneInstrumentsMonitor::GetTestContext(TEventActionStandaloneInstruments* action) {
  return MonitorTestContext(this, action, [] {
    // This instrument is neither listed nor given a host, so trying out an action leaves the
    // monitor's list alone. Without a host its Kick returns at once, so it starts no connection
    // and no task.
    ComPtr<TStandaloneInstrument> instrument(NewObject<TStandaloneInstrument>(nullptr));
    return ComPtr<IStandaloneInstrument>(static_cast<IStandaloneInstrument*>(instrument.get()));
  });
}

void TStandaloneInstrumentsMonitor::DoUploadSetfile(TStandaloneInstrument* instrument) {
  // The handler is optional; without one the request has no effect. The same holds for the two
  // methods below.
  if (FOnUploadSetfile) FOnUploadSetfile(instrument);
}

void TStandaloneInstrumentsMonitor::DoDownloadSetfile(TStandaloneInstrument* instrument) {
  if (FOnDownloadSetfile) FOnDownloadSetfile(instrument);
}

void TStandaloneInstrumentsMonitor::DoOpenAsInstrument(TStandaloneInstrument* instrument) {
  if (FOnOpenAsInstrument) FOnOpenAsInstrument(instrument);
}

// ---- Persistence

uint32_t TStandaloneInstrumentsMonitor::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The monitor's own settings are written first and the instruments after them, each by its own
  // save routine.
  const uint32_t result = TKxObjectEx::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i) {
    TStandaloneInstrument* instrument = InstrumentAt(i);
    if (!instrument) continue;
    // Each instrument gets fresh copies, so whatever one call leaves in them does not reach the
    // next.
    PChunkItem chunk = AChunk;
    bool parent = true;
    instrument->SaveToIFFStream(AIFF, chunk, parent, dwOptions);
  }
  return result;
}

uint32_t TStandaloneInstrumentsMonitor::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // The monitor's own settings are read before the instruments, whose folders depend on its path.
  const uint32_t result = TKxObjectEx::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  const TFourChars ids[] = {iffid::RIFF, "SAI "};
  for (PChunkItem chunk = AIFF->FindStdChunkIn(AChunk, ids, 1); chunk; chunk = AIFF->FindStdChunkBelow(chunk, ids, 1)) {
    // One instrument is made for each chunk found. It carries a default name at first and has
    // already been announced to listeners when its data are read.
    ComPtr<TStandaloneInstrument> instrument = CreateInstrument();
    try {
      instrument->LoadFromIFFStream(AIFF, chunk, dwOptions);
    } catch (const std::exception& e) {
      PostDebugLine(QStringLiteral("A standalone instrument was not loaded: ") + QString::fromUtf8(e.what()));
      // An instrument that fails to load is taken out again and the search goes on, so one damaged
      // chunk does not cost the others.
      instrument->Delete();
    }
  }
  return result;
}

void TStandaloneInstrumentsMonitor::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions,
                                                           uint32_t& Result) {
  TKxObjectEx::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
  // Creates only the default folder; a folder set explicitly is not created here.
  if (FMeasurementsPath.isEmpty()) EnsureMonitorFolder(DefaultStandaloneMeasurementsFolder());
  // The kicks wait until all instruments are loaded, so none begins work on its folder while the
  // names and folders of the others are still unknown.
  for (int32_t i = 0; i < GetInstrumentsCount(); ++i)
    if (TStandaloneInstrument* instrument = InstrumentAt(i)) instrument->Kick(skrStart);
}

// ---- Free routines

QString DefaultStandaloneMeasurementsFolder() {
  return CombineStandalonePath(GetAppFolders().AutoFiles(), QStringLiteral("StandaloneMeasurements"));
}

ComPtr<TStandaloneInstrumentsMonitor> NewStandaloneInstrumentsMonitor() {
  // mkdir creates a single level, so the automatic files folder must already exist. The result is
  // not checked, and the monitor is made even if the folder could not be created.
  EnsureMonitorFolder(DefaultStandaloneMeasurementsFolder());
  return ComPtr<TStandaloneInstrumentsMonitor>(NewObject<TStandaloneInstrumentsMonitor>(nullptr));
}

ComPtr<IStandaloneInstrument> AddStandaloneInstrument(TStandaloneInstrumentsMonitor* monitor, const QString& name,
                                                      const QString& host, const QString& password) {
  // Tested before anything is created, so a duplicate name does not bring up a short-lived
  // instrument. SetName below may still refuse the name for other reasons.
  if (monitor->GetInstrumentByName(name))
    throw Exception(QStringLiteral("There is already an instrument with name %1").arg(name));
  ComPtr<TStandaloneInstrument> instrument = monitor->CreateInstrument();
  try {
    instrument->SetName(name);
  } catch (...) {
    // A refused name leaves no instrument behind under its default name.
    instrument->Delete();
    throw;
  }
  instrument->SetHostname(host);
  instrument->SetPassword(password);
  // Host, password and switch are all set before the kick, so the first connection is made with
  // the complete settings.
  instrument->SetMonitorEnabled(true);
  instrument->Kick(skrStart);
  return ComPtr<IStandaloneInstrument>(static_cast<IStandaloneInstrument*>(instrument.get()));
}

ComPtr<IStandaloneInstrument> GetOrAddStandaloneInstrument(TStandaloneInstrumentsMonitor* monitor,
                                                           IInterface* instrument) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(instrument);
  // The short name decides whether the instrument is already known. An object without IKXObject
  // gives an empty name.
  const QString name = object ? object->GetName(0, nfShort) : QString();
  // A match by name is returned as it stands; its address and password are not renewed from the
  // given instrument.
  if (ComPtr<IStandaloneInstrument> found = monitor->GetInstrumentByName(name)) return found;
  const ComPtr<ILibKorvexDeviceLocationServer> server = InstrumentServer(instrument);
  // Refused both when the location server cannot be found and when the instrument reports no such
  // support.
  if (!server || !server->HasStandaloneSupport())
    throw Exception(QStringLiteral("Instrument %1 has no StandaloneSupport").arg(name));
  return AddStandaloneInstrument(monitor, name, InstrumentWebHost(server->IPv4Address()), DefaultWebPassword());
}

namespace {

TStandaloneInstrumentsMonitor* AsMonitorObject(IStandaloneInstrumentsMonitor* monitor) {
  // Null for null and for any other implementation of the interface, in which case saving below
  // does nothing.
  return dynamic_cast<TStandaloneInstrumentsMonitor*>(monitor);
}

}  // namespace

// Registers how a monitor is created, loaded and saved. The three functions capture nothing, so
// they can be called long after this one has returned.
void InstallStandaloneInstrumentsMonitorStorage() {
  TStandaloneMonitorStorage storage;
  storage.Create = [] { return ComPtr<IStandaloneInstrumentsMonitor>(NewStandaloneInstrumentsMonitor().get()); };
  storage.Load = [](const QString& fileName) -> ComPtr<IStandaloneInstrumentsMonitor> {
    // A missing file gives null and not an empty monitor, so the caller can tell the two apart.
    if (!QFileInfo::exists(fileName)) return nullptr;
    ComPtr<TStandaloneInstrumentsMonitor> monitor = NewStandaloneInstrumentsMonitor();
    // If loading throws, the smart pointer releases the partly filled monitor and the exception
    // goes on to the caller.
    LoadObjectFromFile(static_cast<IIFFLoadSaveExt*>(monitor.get()), fileName, 0, 0);
    return ComPtr<IStandaloneInstrumentsMonitor>(monitor.get());
  };
  storage.Save = [](const QString& fileName, IStandaloneInstrumentsMonitor* monitor) {
    if (TStandaloneInstrumentsMonitor* object = AsMonitorObject(monitor))
      SaveObjectToFile(static_cast<IIFFLoadSaveExt*>(object), fileName, 0, 0, QString());
  };
  SetStandaloneMonitorStorage(std::move(storage));
}
