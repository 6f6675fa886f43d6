/*
 * Represents one watched standalone instrument: its settings, measurement list, event actions and
 * requests to the device. Values reported by the device live in FValues and are changed by the
 * event handler, which sees this object as its target; callbacks from FValues turn the changes
 * into item updates and fired events. Setters of stored properties notify the item list and, where
 * watching or folders depend on them, ask for a kick. The host is optional, and code that needs it
 * checks for it first. Construction is split between the constructor and CreateObjects, and
 * BeforeDestruction takes things down in a fixed order.
 */
#include "instrumentmanager/standalone/standalone_instrument.h"

#include "core/objects/exception.h"
#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/stream_types.h"
#include "core/tasks/string_poster.h"
#include "coregui/uibase/link_opening.h"
#include "instrumentmanager/actions/protected_secrets.h"
#include "instrumentmanager/devices/device_aliaser.h"
#include "instrumentmanager/standalone/http_client.h"
#include "instrumentmanager/standalone/measurements.h"
#include "instrumentmanager/standalone/standalone_event_actions.h"
#include "instrumentmanager/standalone/standalone_event_handler.h"
#include "instrumentmanager/standalone/standalone_instrument_host.h"
#include "instrumentmanager/standalone/standalone_names.h"
#include "instrumentmanager/standalone/standalone_status.h"
#include "instrumentmanager/standalone/standalone_task_pools.h"
#include "instrumentmanager/standalone/status_database.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/property_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/events/source_events.h"

#include <QBuffer>
#include <QTimer>

namespace {

constexpr TUICategory kStandaloneAliasCategory = 1800;
constexpr int32_t kStandaloneImageIndex = 358;
constexpr uint8_t kStandaloneActionControlId = 8;

PTypeInfo StandaloneModeTypeInfo() {
  // The names follow the values of the enumeration, and the text ids below follow the same order.
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TStandaloneInstrumentMode", {"simInstrument", "simStandalone"});
  // The flag exists just for its initialiser: the comma expression registers the texts once, on
  // the first call, and then yields true.
  static const bool texts = (AddEnumItemStringIDs(&info, {KXID_INSTRUMENT, KXID_STANDALONE_INSTRUMENT}), true);
  (void)texts;
  return &info;
}

PTypeInfo StandaloneDownloadModeTypeInfo() {
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TMeasurementsDownloadMode", {"mdmOnDemand", "mdmSync", "mdmTransfer"});
  static const bool texts =
      (AddEnumItemStringIDs(&info, {KXID_DOWNLOAD_ON_DEMAND, KXID_DOWNLOAD_SYNC, KXID_DOWNLOAD_TRANSFER}), true);
  (void)texts;
  return &info;
}

PTypeInfo StandaloneStateTypeInfo() {
  // Thirteen names and thirteen text ids, matched by position. A state added to one list must go
  // to the same place in the other, or every later state shows the wrong text.
  static const TKxTypeInfo info = TKxTypeInfo::Enumeration(
      "TStandaloneInstrumentState", {"sisInit", "sisChangeDir", "sisChangedDir", "sisScanningDir", "sisScanningError",
                                     "sisScannedDir", "sisDisabling", "sisDisabled", "sisPreConnecting",
                                     "sisConnecting", "sisConnected", "sisMonitoring", "sisDisconnected"});
  static const bool texts =
      (AddEnumItemStringIDs(
           &info,
           {KXID_STANDALONE_STATE_INIT, KXID_STANDALONE_STATE_CHANGE_DIR, KXID_STANDALONE_STATE_CHANGED_DIR,
            KXID_STANDALONE_STATE_SCANNING_DIR, KXID_STANDALONE_STATE_SCANNING_ERROR, KXID_STANDALONE_STATE_SCANNED_DIR,
            KXID_STANDALONE_STATE_DISABLING, KXID_DISABLED, KXID_STANDALONE_STATE_PRE_CONNECTING,
            KXID_SERVER_CONNECTING, KXID_CONNECTED, KXID_STANDALONE_STATE_MONITORING, KXID_SERVER_DISCONNECTED}),
       true);
  (void)texts;
  return &info;
}

PTypeInfo StandaloneMeasuringStatusTypeInfo() {
  static const TKxTypeInfo info =
      TKxTypeInfo::Enumeration("TMeasuringStatus", {"msuUnknown", "msuOK", "msuWarning", "msuError"});
  return &info;
}

TKxPropertyObject* RegisterStandaloneProperty(TKxInterfaceItemListObject* items, TPublishedObject* target,
                                              const char* name, uint32_t textId, bool stored,
                                              TUICategory category = kUICategorySettings) {
  // Returns the property so that callers can chain further attributes. Values that the device
  // reports, such as Mode and State, are registered as not stored; settings of the user are
  // stored.
  auto* property = dynamic_cast<TKxPropertyObject*>(items->RegisterInterfaceItem(target, name, textId, category));
  if (stored) property->AddAttributeIsStored(true);
  return property;
}

void RegisterStandaloneAction(TKxInterfaceItemListObject* items, TPublishedObject* target, const char* name,
                              uint32_t textId) {
  items->RegisterInterfaceItem(target, name, textId, kUICategorySettings)
      ->AddAttributeControlId(kStandaloneActionControlId);
}

// The published password is its stored form while the object is saved or loaded.
class TStoredPasswordForm {
 public:
  explicit TStoredPasswordForm(bool& persisting) : FPersisting(persisting) { FPersisting = true; }
  // Clears the flag rather than restoring its earlier value, so these scopes must not be nested:
  // the end of an inner one would switch the outer one back to the plain password. It runs on
  // exceptions too.
  ~TStoredPasswordForm() { FPersisting = false; }
  TStoredPasswordForm(const TStoredPasswordForm&) = delete;
  TStoredPasswordForm& operator=(const TStoredPasswordForm&) = delete;

 private:
  bool& FPersisting;
};

}  // namespace

TStandaloneInstrument::TStandaloneInstrument(IInterface* controller)
    : TKxObjectEx(controller),
      FSourceEvents(std::make_unique<TSourceEventsSrc>(OwnUnknown(), ConnectionPoints())),
      FHTTPSession(std::make_unique<THTTPSessionZephlyn>()),
      FTaskBackgroundHTTPSession(std::make_shared<THTTPSessionZephlyn>()),
      FDB(std::make_unique<TStandaloneStatusDatabase>()) {
  SetHelpContext(1);
  FPassword = DefaultWebPassword();
  FImageIndex = kStandaloneImageIndex;
  // Calls the base class directly. The SetName of this class would check with the host, update the
  // alias, report changes and kick, all before CreateObjects has run.
  TKxObjectEx::SetName(UIString(KXID_STANDALONE_INSTRUMENT));
  FWindow = std::make_unique<TMessageWindow>([this](const TMessage& message) { return HandleMessage(message); });
  FEventHandler = std::make_unique<TStandaloneEventHandler>(*this);
  FKickTimer = std::make_unique<QTimer>();
  // A single shot with no delay fires once control is back in the event loop, so a requested kick
  // runs outside the call that asked for it.
  FKickTimer->setSingleShot(true);
  FKickTimer->setInterval(0);
  QObject::connect(FKickTimer.get(), &QTimer::timeout, [this] {
    // The request is checked again when the timer fires, and nothing runs once destruction has
    // begun.
    if (FKickRequested && !FDestroying) Kick(skrIdle);
  });
  // FValues does not know this object; it reports through these callbacks, which connect its
  // changes to the item list, the status prefix and the event actions.
  FValues.OnReport = [this](const char* item) { InterfaceItems()->Changed(QString::fromLatin1(item)); };
  FValues.OnItemStatesChanged = [this] { ItemStatesChanged(); };
  FValues.OnStatusPrefixChanged = [this] { StatusPrefixChanged(); };
  FValues.OnEvent = [this](TStandaloneInstrumentEvent event) { FireEvent(event); };
}

// The actual teardown is in BeforeDestruction; what remains here is the release of the leftover
// members.
TStandaloneInstrument::~TStandaloneInstrument() = default;

bool TStandaloneInstrument::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IStandaloneInstrument::IID) return Provide<IStandaloneInstrument>(this, obj);
  if (iid == IStandaloneMeasurements::IID) return Provide<IStandaloneMeasurements>(this, obj);
  if (iid == IStandaloneInstrumentControl::IID) return Provide<IStandaloneInstrumentControl>(this, obj);
  return TKxObjectEx::GetOwnInterface(iid, obj);
}

const TPublishedClass* TStandaloneInstrument::PublishedClass() const {
  // Several of these names are also read as text elsewhere: the event actions look up
  // "Measurements", "EventActions", "MeasurementsPath", "MeasurementsFullPath" and
  // "MeasuringStatusMessage". Renaming one compiles but leaves those lookups empty.
  static const TPublishedClass cls = [] {
    using A = TStandaloneInstrument;
    TPublishedClass c(QStringLiteral("TStandaloneInstrument"));
    c.Publish<A>()
        .Property(
            "Name", [](const A& a) { return const_cast<A&>(a).GetName(); },
            [](A& a, const QString& v) { a.SetName(v); })
        .Property(
            "Alias", [](const A& a) { return const_cast<A&>(a).GetAlias(); },
            [](A& a, const QString& v) { a.SetAlias(v); })
        .Property(
            "MonitorEnabled", [](const A& a) { return a.FMonitorEnabled; },
            [](A& a, bool v) { a.SetMonitorEnabled(v); })
        .Property(
            "Hostname", [](const A& a) { return a.FHostname; }, [](A& a, const QString& v) { a.SetHostname(v); })
        .Property(
            "Password", [](const A& a) { return a.PublishedPassword(); },
            [](A& a, const QString& v) { a.SetPublishedPassword(v); })
        .Property(
            "MeasurementsDownloadMode", StandaloneDownloadModeTypeInfo(),
            [](const A& a) { return a.FMeasurementsDownloadMode; },
            [](A& a, TMeasurementsDownloadMode v) { a.SetMeasurementsDownloadMode(v); })
        .Property(
            "MeasurementsPath", [](const A& a) { return a.FMeasurementsPath; },
            [](A& a, const QString& v) { a.SetMeasurementsPath(v); })
        .Property(
            "MeasurementsFullPath", [](const A& a) { return a.FMeasurementsFullPath; },
            [](A& a, const QString& v) { a.SetMeasurementsFullPath(v); })
        .Property("MeasurementsFullPathNext",
                  [](const A& a) { return const_cast<A&>(a).GetMeasurementsFullPathNext(); })
        .Property("Measurements",
                  [](const A& a) { return ComPtr<IInterface>(static_cast<IMeasurements*>(a.FMeasurements.get())); })
        .Property("EventActions",
                  [](const A& a) { return ComPtr<IInterface>(static_cast<IEventActions*>(a.FEventActions.get())); })
        .Property("State", StandaloneStateTypeInfo(), [](const A& a) { return a.FValues.State(); })
        .Property("StateMessage", [](const A& a) { return a.FValues.StateMessage(); })
        .Property(
            "Mode", StandaloneModeTypeInfo(), [](const A& a) { return a.FValues.Mode(); },
            [](A& a, TStandaloneInstrumentMode v) { a.SetMode(v); })
        .Property(
            "Measuring", [](const A& a) { return a.FValues.Measuring(); }, [](A& a, bool v) { a.SetMeasuring(v); })
        .Property("MeasuringStatus", StandaloneMeasuringStatusTypeInfo(),
                  [](const A& a) { return a.FValues.MeasuringStatus(); })
        .Property("MeasuringStatusMessage", [](const A& a) { return a.FValues.MeasuringStatusMessage(); })
        .Method("UploadSetfile", &A::UploadSetfile)
        .Method("DownloadSetfile", &A::DownloadSetfile)
        .Method("OpenAsInstrument", &A::OpenAsInstrument)
        .Method("OpenWebUI", &A::OpenWebUI)
        .Method("Delete", &A::Delete);
    return c;
  }();
  return &cls;
}

void TStandaloneInstrument::CreateObjects() {
  TKxObjectEx::CreateObjects();
  // The number is drawn before the objects are made; none is ever shown.
  SetNumber(0);
  FMeasurements = ComPtr<TMeasurements>(new TMeasurements(static_cast<IStandaloneInstrument*>(this)));
  FMeasurements->RunAfterConstruction();
  // Instrument and list now refer to each other, which would keep both alive. HideNotify breaks
  // the link, so an instrument has to be hidden before it can go away.
  FMeasurements->Instrument = ComPtr<IStandaloneInstrument>(static_cast<IStandaloneInstrument*>(this));
  // These callbacks capture this, and the list can be held by others for longer than the
  // instrument lives. BeforeDestruction therefore clears the ones that the list's own emptying
  // could still call.
  FMeasurements->OnMeasurementsChanged = [this](TMeasurementsBase*) { OnMeasurementsChanged(); };
  FMeasurements->OnMeasurementSelect = [this](IMeasurement* m) { OnMeasurementSelect(m); };
  FMeasurements->OnMeasurementDelete = [this](IMeasurement* m) { OnMeasurementDelete(m); };
  FMeasurements->OnMeasurementViewedChanged = [this](IMeasurement* m) { OnMeasurementViewedChanged(m); };
  FMeasurements->OnDeleteAll = [this](TMeasurementsBase*) { OnDeleteAll(); };
  FMeasurements->OnMeasurementRemoved = [this](IMeasurement* m) { OnMeasurementRemoved(m); };
  FMeasurements->OnMeasurementLocalFilename = [this](IMeasurement* m) { return LocalFileName(m); };
  FEventActions = ComPtr<TEventActionsStandaloneInstruments>(NewObject<TEventActionsStandaloneInstruments>(nullptr));
  FEventActions->OnItemsChanged = [this](TCustomEventActions*) {
    InterfaceItems()->Changed(QStringLiteral("EventActions"));
  };
  // Lets an action in the list be tested without knowing its instrument: the context is built from
  // this instrument, its measurements and the triggers the action has at that moment.
  FEventActions->OnGetTestContext = [this](TEventActionStandaloneInstruments* action) {
    return ComPtr<IInterface>(NewStandaloneTestContext(static_cast<IStandaloneInstrument*>(this),
                                                       static_cast<IMeasurements*>(FMeasurements.get()),
                                                       action->Triggers()));
  };

  TKxInterfaceItemListObject* items = InterfaceItems();
  RegisterStandaloneProperty(items, this, "Measurements", KXID_STANDARD_MEASUREMENTS, false);
  RegisterStandaloneProperty(items, this, "MonitorEnabled", KXID_WATCH_INSTRUMENT, true);
  RegisterStandaloneProperty(items, this, "Mode", KXID_MODE_10036A, false);
  RegisterStandaloneProperty(items, this, "Measuring", KXID_STANDALONE_MEASURING, false);
  RegisterStandaloneProperty(items, this, "MeasuringStatusMessage", KXID_MEASURING_STATUS_MESSAGE, false);
  RegisterStandaloneProperty(items, this, "Name", KXID_NAME, true);
  RegisterStandaloneProperty(items, this, "Alias", KXID_ALIAS, false, kStandaloneAliasCategory)->AddAttributeDefault();
  RegisterStandaloneProperty(items, this, "Hostname", KXID_HOST_NAME, true);
  RegisterStandaloneProperty(items, this, "Password", KXID_WEB_PASSWORD, true)->AddAttributeIsPassword(true);
  RegisterStandaloneProperty(items, this, "MeasurementsPath", KXID_MEASUREMENTS_FOLDER, true)->AddAttributeIsPath(true);
  // The user cannot edit the current folder, but it is stored, so a later session can still
  // compare it with the folder the settings ask for.
  RegisterStandaloneProperty(items, this, "MeasurementsFullPath", KXID_CURRENT_MEASUREMENTS_FOLDER, true)
      ->AddAttributeUserReadOnly(true);
  RegisterStandaloneProperty(items, this, "MeasurementsFullPathNext", KXID_NEXT_MEASUREMENTS_FOLDER, false);
  // One entry per download mode in enumeration order: mdmOnDemand at index 0 has no warning id,
  // mdmSync and mdmTransfer have one each.
  RegisterStandaloneProperty(items, this, "MeasurementsDownloadMode", KXID_MEASUREMENTS_DOWNLOAD, true)
      ->AddAttributeWarningIDArray({0, KXID_DOWNLOAD_SYNC_WARNING, KXID_DOWNLOAD_TRANSFER_WARNING});
  RegisterStandaloneProperty(items, this, "State", KXID_STANDALONE_STATE, false);
  RegisterStandaloneProperty(items, this, "StateMessage", KXID_STANDALONE_STATE_MESSAGE, false);
  RegisterStandaloneAction(items, this, "UploadSetfile", KXID_UPLOAD_SETTINGS);
  RegisterStandaloneAction(items, this, "DownloadSetfile", KXID_DOWNLOAD_SETTINGS);
  RegisterStandaloneAction(items, this, "OpenAsInstrument", KXID_OPEN_AS_INSTRUMENT);
  RegisterStandaloneAction(items, this, "OpenWebUI", KXID_WEB_INTERFACE);
  items->RegisterInterfaceItem(this, "Delete", KXID_DELETE, kUICategorySettings)->AddAttributeMenuOnly(true);
  RegisterStandaloneProperty(items, this, "EventActions", KXID_EVENT_ACTIONS, true);

  items->SetAdvanced(QStringList{"MonitorEnabled", "Name", "Alias", "Hostname", "Password", "MeasurementsPath",
                                 "MeasurementsFullPath", "MeasurementsFullPathNext", "MeasurementsDownloadMode",
                                 "State", "OpenWebUI", "Delete", "EventActions"},
                     true);
  // Hidden until UpdateFullPathChange finds that the next folder differs from the current one.
  items->SetVisible(QStringLiteral("MeasurementsFullPathNext"), false);
  // Brings the enabled and visible states in line with the initial values; it needs all items to
  // be registered.
  ItemStatesChanged();
}

void TStandaloneInstrument::BeforeDestruction() {
  // Set before anything is taken apart, so that a kick still pending from the timer does nothing.
  FDestroying = true;
  // First, so that nothing the worker queued for it runs on a half-destroyed instrument.
  FEventHandler.reset();
  // A caller may still hold the action list, as FireEvent does while it runs, so its callbacks
  // must not lead back here.
  FEventActions->OnItemsChanged = nullptr;
  FEventActions->OnGetTestContext = nullptr;
  // The list empties itself when released; none of that reaches this object any more.
  FMeasurements->OnMeasurementsChanged = nullptr;
  FMeasurements->OnMeasurementRemoved = nullptr;
  FMeasurements->OnMeasurementViewedChanged = nullptr;
  FMeasurements->OnMeasurementLocalFilename = nullptr;
  FKickTimer->stop();
  // A told task cancels its transfer and so ends within the wait limit.
  TerminateBackgroundTask();
  // Released after the task has been told to end, so that the wait is short.
  FTaskBackground.reset();
  // The window's handler calls into this object, so it goes before the base class takes the object
  // down.
  FWindow.reset();
  // Others may still hold the list; without this it would keep pointing to an instrument that is
  // being destroyed.
  FMeasurements->Instrument = nullptr;
  FMeasurements.reset();
  TKxObjectEx::BeforeDestruction();
}

void TStandaloneInstrument::HideNotify() {
  // The list's reference dropped below may be the last one. This one keeps the object alive until
  // the method returns.
  ComPtr<IInterface> self(static_cast<IStandaloneInstrument*>(this));
  TKxObjectEx::HideNotify();
  if (FMeasurements) FMeasurements->Instrument = nullptr;
}

// ---- Names and folders

QString TStandaloneInstrument::GetName(int32_t depth, TNameFlags options) {
  const QString name = TKxObjectEx::GetName(depth, options);
  // The prefix is added on request and never becomes part of the stored name.
  return (options & nfStatusPrefix) ? FValues.StatusPrefix() + name : name;
}

void TStandaloneInstrument::SetName(const QString& value) {
  if (value == GetName()) return;
  // Asked before anything changes, so that a refusal by exception leaves the old name in place.
  if (FHost) FHost->CheckInstrumentName(this, value);
  TKxObjectEx::SetName(value);
  DeviceAliaser().UpdateAlias(OwnUnknown());
  FSourceEvents->DoChanged(kDataChanged);
  InterfaceItems()->Changed(QStringLiteral("Name"));
  // Without a folder setting of its own, the instrument's folder is named after its alias and
  // names, so a new name can mean a new folder.
  FullPathNextChanged();
}

void TStandaloneInstrument::SetAlias(const QString& value) {
  if (value == GetAlias()) return;
  TKxObjectEx::SetAlias(value);
  InterfaceItems()->Changed(QStringLiteral("Alias"));
  FSourceEvents->DoChanged(kDataChanged);
  // The alias also takes part in the folder name, as in SetName.
  FullPathNextChanged();
}

QString TStandaloneInstrument::GetMeasurementsFullPathNext() {
  const QString monitorFolder = FHost ? FHost->MeasurementsFullPath() : QString();
  // A folder set by the user wins; otherwise a name is formed from the alias, the short name and
  // the full name. The result is combined with the host's folder, or with an empty one when there
  // is no host.
  const QString part =
      !FMeasurementsPath.isEmpty() ? FMeasurementsPath : StandaloneFolderName(GetAlias(), GetNameShort(), GetName());
  return CombineStandalonePath(monitorFolder, part);
}

void TStandaloneInstrument::UpdateFullPathChange() {
  // With "/data/a" as the current folder and "/data/b" as the next, a change is due and the next
  // folder becomes visible. An empty current folder means that none has been taken yet, so there
  // is nothing to change from. The kick follows in both cases.
  FChangeMeasurementsFullPath =
      !FMeasurementsFullPath.isEmpty() && FMeasurementsFullPath != GetMeasurementsFullPathNext();
  InterfaceItems()->SetVisible(QStringLiteral("MeasurementsFullPathNext"), FChangeMeasurementsFullPath);
  Kick(skrFolderChange);
}

void TStandaloneInstrument::FullPathNextChanged() {
  InterfaceItems()->Changed(QStringLiteral("MeasurementsFullPathNext"));
  UpdateFullPathChange();
}

void TStandaloneInstrument::SetMeasurementsPath(const QString& value) {
  const QString trimmed = value.trimmed();
  if (trimmed == FMeasurementsPath) {
    // Assigning the same path again still kicks, which gives a pending folder change another
    // chance to run.
    Kick(skrFolderChange);
    return;
  }
  // Checked while the old path is still in place, so an exception from the host changes nothing.
  if (FHost) FHost->CheckInstrumentMeasurementsPath(this, trimmed);
  FMeasurementsPath = trimmed;
  InterfaceItems()->Changed(QStringLiteral("MeasurementsPath"));
  FullPathNextChanged();
}

void TStandaloneInstrument::SetMeasurementsFullPath(const QString& value) {
  if (value == FMeasurementsFullPath) return;
  FMeasurementsFullPath = value;
  InterfaceItems()->Changed(QStringLiteral("MeasurementsFullPath"));
  // The current folder is one side of the comparison, so whether a change is due has to be decided
  // again.
  UpdateFullPathChange();
}

QString TStandaloneInstrument::LocalFileName(IMeasurement* measurement) const {
  const QString name = measurement->GetName();
  // Names can come straight from the event stream, so one that is not a plain name is not joined
  // to the folder. Callers get an empty text for it, and also while no folder is set.
  if (!IsPlainMeasurementName(name) || FMeasurementsFullPath.isEmpty()) return {};
  return CombineStandalonePath(FMeasurementsFullPath, name);
}

// ---- Simple properties

void TStandaloneInstrument::SetHostname(const QString& value) {
  if (value == FHostname) return;
  FHostname = value;
  InterfaceItems()->Changed(QStringLiteral("Hostname"));
}

void TStandaloneInstrument::SetPassword(const QString& value) {
  if (value == FPassword) return;
  FPassword = value;
  InterfaceItems()->Changed(QStringLiteral("Password"));
}

QString TStandaloneInstrument::PublishedPassword() const {
  // The same property serves the user interface and the file: it gives the plain password, except
  // while a load or save has set the flag.
  return FPersistingPassword ? ProtectSecret(FPassword) : FPassword;
}

void TStandaloneInstrument::SetPublishedPassword(const QString& value) {
  // Mirrors the getter: a value read from a file is unprotected first, one set by the user is
  // taken as it is.
  SetPassword(FPersistingPassword ? UnprotectSecret(value) : value);
}

uint32_t TStandaloneInstrument::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  // Has to live across the whole base class call, since that is where the published properties are
  // set.
  const TStoredPasswordForm storedForm(FPersistingPassword);
  return TKxObjectEx::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
}

uint32_t TStandaloneInstrument::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const TStoredPasswordForm storedForm(FPersistingPassword);
  return TKxObjectEx::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
}

void TStandaloneInstrument::SetMonitorEnabled(bool value) {
  if (value == FMonitorEnabled) return;
  FMonitorEnabled = value;
  // Locks or frees the connection settings and also requests the kick. The setter itself does not
  // start or stop the worker; that is left to the kick.
  UpdateEditability();
  InterfaceItems()->Changed(QStringLiteral("MonitorEnabled"));
}

void TStandaloneInstrument::SetMeasurementsDownloadMode(TMeasurementsDownloadMode value) {
  if (value == FMeasurementsDownloadMode) return;
  FMeasurementsDownloadMode = value;
  InterfaceItems()->Changed(QStringLiteral("MeasurementsDownloadMode"));
  // The kick picks up the new mode later; nothing is downloaded inside the setter.
  RequestKick();
}

// Both switches must be on, the instrument's own and the host's. An instrument without a host is
// not watched.
bool TStandaloneInstrument::WatchingActive() { return FMonitorEnabled && FHost && FHost->Enabled(); }

void TStandaloneInstrument::UpdateEditability() {
  // Name, host, password and folder stay fixed while watching is active. The result also depends
  // on the host's switch, so this must run again when that changes, not just when MonitorEnabled
  // does.
  InterfaceItems()->SetEnabled(QStringList{"Name", "Hostname", "Password", "MeasurementsPath"}, !WatchingActive());
  RequestKick();
}

// Derived from the name, so renaming the instrument can change its model code.
uint32_t TStandaloneInstrument::GetModelCode() { return StandaloneProductID(GetName()); }

void TStandaloneInstrument::Select() {
  if (FHost) FHost->SetLastSelectedStandaloneMeasurements(static_cast<IStandaloneMeasurements*>(this));
}

void TStandaloneInstrument::OpenWebUI() { ::OpenURL(QStringLiteral("http://") + FHostname); }

void TStandaloneInstrument::UploadSetfile() {
  // This and the next two commands are carried out by the host; without one they do nothing.
  if (FHost) FHost->DoUploadSetfile(this);
}

void TStandaloneInstrument::DownloadSetfile() {
  if (FHost) FHost->DoDownloadSetfile(this);
}

void TStandaloneInstrument::OpenAsInstrument() {
  if (FHost) FHost->DoOpenAsInstrument(this);
}

// ---- Local values

void TStandaloneInstrument::UpdateState(TStandaloneInstrumentState value) { FValues.UpdateState(value); }

void TStandaloneInstrument::UpdateStateMessage(const QString& value) { FValues.UpdateStateMessage(value); }

void TStandaloneInstrument::ItemStatesChanged() {
  // FValues decides what can be edited and seen, and this copies the decision to the items. It
  // runs once at the end of CreateObjects and then on each report from FValues.
  TKxInterfaceItemListObject* items = InterfaceItems();
  items->SetEnabled(QStringLiteral("Mode"), FValues.ModeEnabled());
  items->SetEnabled(QStringLiteral("Measuring"), FValues.MeasuringEnabled());
  items->SetAdvanced(QStringLiteral("MeasuringStatusMessage"), FValues.MeasuringStatusMessageAdvanced());
  items->SetVisible(QStringLiteral("MeasuringStatusMessage"), FValues.MeasuringStatusMessageVisible());
  items->SetVisible(QStringLiteral("StateMessage"), FValues.StateMessageVisible());
}

void TStandaloneInstrument::StatusPrefixChanged() {
  // The prefix is part of the name that GetName gives on request, so those who show it must read
  // it again.
  FSourceEvents->DoChanged(kDataChanged);
  if (FHost) FHost->UpdateStatusPrefix();
}

void TStandaloneInstrument::FireEvent(TStandaloneInstrumentEvent event, IInterface* context) {
  if (!FHost) return;
  // Events about the instrument itself come without a context; actions still get an object to
  // resolve their parameters from.
  if (!context) context = static_cast<IStandaloneInstrument*>(this);
  // Held while firing: an action may change the list.
  const ComPtr<TEventActionsStandaloneInstruments> actions = FEventActions;
  // The count is read again on each pass, since an action may shorten or lengthen the list.
  for (int32_t i = 0; i < actions->GetCount(); ++i) {
    auto* action = dynamic_cast<TEventActionStandaloneInstruments*>(actions->GetItem(i).get());
    // An action with the triggers 3 fires for the events 0 and 1, and is passed over for event 2.
    if (action && (action->Triggers() & StandaloneEventBit(event))) FHost->FireAction(action, event, context);
  }
  // The host hears of the event once, after the instrument's own actions, even when none of them
  // matched.
  FHost->FireEvent(this, event, context);
}

void TStandaloneInstrument::LogError(const QString& text) { PostDebugLine(GetName() + QStringLiteral(": ") + text); }

// The handler is gone once destruction has begun; that counts as not running.
bool TStandaloneInstrument::WorkerRunning() const { return FEventHandler && FEventHandler->WorkerRunning(); }

void TStandaloneInstrument::HoldMeasurementChanges() {
  // The host's hold is taken first and released last, so the report of the own list comes while
  // the combined list is still held.
  if (FHost) FHost->HoldMeasurementChanges();
  FMeasurements->HoldChanges();
}

void TStandaloneInstrument::ReleaseMeasurementChanges() {
  FMeasurements->ReleaseChanges();
  if (FHost) FHost->ReleaseMeasurementChanges();
}

ComPtr<TStandaloneMeasurement> TStandaloneInstrument::RegisterMeasurement(const QString& name) {
  // Own list first, then the host's combined list, then the count. This does not look for an
  // existing entry, so callers check the name beforehand.
  ComPtr<TStandaloneMeasurement> measurement = FMeasurements->AddMeasurement(name);
  if (FHost) FHost->MeasurementAdded(measurement.get());
  AdjustUnviewedCount(1);
  return measurement;
}

void TStandaloneInstrument::AdjustUnviewedCount(int32_t delta) {
  // The instrument and the host keep separate counts; giving both the same delta keeps them in
  // step.
  FValues.AdjustUnviewedCount(delta);
  if (FHost) FHost->AddUnviewed(delta);
}

void TStandaloneInstrument::ConnectionLost() {
  if (FEventHandler) FEventHandler->ConnectionLost();
}

TStandaloneMeasurement* TStandaloneInstrument::OwnMeasurement(IMeasurement* measurement) const {
  auto* own = dynamic_cast<TStandaloneMeasurement*>(measurement);
  if (!own) return nullptr;
  const ComPtr<IStandaloneInstrument> instrument = own->GetInstrument();
  // Null for a measurement of another instrument too. Both sides are compared as
  // IStandaloneInstrument pointers, because pointers to different base classes of one object can
  // differ.
  return instrument.get() == static_cast<const IStandaloneInstrument*>(this) ? own : nullptr;
}

// ---- Requests

void TStandaloneInstrument::ExecuteRequest(const QString& url) {
  // Set before each request, since both values may have changed since the last one.
  FHTTPSession->SetHostname(FHostname);
  FHTTPSession->SetPassword(FPassword);
  FHTTPSession->Request(url);
}

void TStandaloneInstrument::SetMode(TStandaloneInstrumentMode value) {
  if (FValues.State() != sisMonitoring) throw Exception(UIString(KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN));
  // Just sends the request. The value here changes later, when the device reports its new settings
  // and ApplySettings updates them; until then the old mode is shown.
  if (value != FValues.Mode()) ExecuteRequest(MeasuringModeURL(FHostname, value));
}

void TStandaloneInstrument::SetMeasuring(bool value) {
  if (FValues.State() != sisMonitoring) throw Exception(UIString(KXID_THE_STANDALONE_INSTRUMENTS_ARE_IN));
  // As with the mode, no request goes out when the wanted value is already in force, and the new
  // one arrives through the event stream.
  if (value != FValues.Measuring()) ExecuteRequest(StandaloneEnabledURL(FHostname, value));
}

void TStandaloneInstrument::UploadSetfileFromStream(TStream& stream) {
  FHTTPSession->SetHostname(FHostname);
  FHTTPSession->SetPassword(FPassword);
  QByteArray setfile;
  // Takes what lies between the current position and the end: a stream of 100 bytes at position 40
  // gives 60. A position past the end gives 0 instead of a negative size.
  setfile.resize(qsizetype(std::max<int64_t>(0, stream.Size() - stream.Position())));
  // Cuts the buffer to the number of bytes actually read, so a short read does not upload filler.
  setfile.resize(qsizetype(stream.Read(setfile.data(), setfile.size())));
  FHTTPSession->UploadSetfile(setfile);
}

void TStandaloneInstrument::DownloadSetfileToStream(TStream& stream) {
  FHTTPSession->SetHostname(FHostname);
  FHTTPSession->SetPassword(FPassword);
  QBuffer body;
  // A QBuffer accepts data only while it is open.
  body.open(QIODevice::ReadWrite);
  FHTTPSession->Request(
      QStringLiteral("http://") + FHostname + QStringLiteral("/rpc/measurement_setfiles/download/setfile.kxs"), &body);
  // Written once the request has returned, so the target stream stays untouched if the request
  // raises.
  stream.WriteBuffer(body.data().constData(), body.data().size());
}
