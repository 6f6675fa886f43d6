/*
 * Runs an oscilloscope through the hardware library beneath the general instrument logic of
 * TValidHWKXData. Library events come in on another thread and are posted to FWindow, from where
 * WndProc and HandleEvent act on them. FStarted tells whether the library is at work: DoStart and
 * DoConnectionTest set it, and completion, stop, failure and disconnection clear it. FDeviceHandle
 * is 0 while disconnected, and Reconnect opens a new one. Clones share the handle with
 * FDenySetting set, take no events and do not start or stop the device.
 */
#include "binding/libkorvex_hw.h"

#include "binding/adc_spur_compensation_hook.h"
#include "binding/batteries.h"
#include "binding/debug_form.h"
#include "binding/libkorvex_demo_generator.h"
#include "binding/hidden_requests.h"
#include "binding/libkorvex_capabilities.h"
#include "binding/libkorvex_channel.h"
#include "binding/libkorvex_routines.h"
#include "binding/trigger_output_libkorvex.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/objects/object_references.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/utf8_fixed_buffer.h"
#include "coregui/uibase/message_dialogs.h"
#include "instruments/trigger_texts.h"
#include "instruments/valid_hw_internal.h"
#include "objectmodel/items/interface_item.h"
#include "objectmodel/items/item_list_object.h"
#include "objectmodel/items/ui_categories.h"
#include "signals/routines/kx_timers.h"

#include <QCoreApplication>

#include <chrono>
#include <cmath>
#include <thread>

namespace ss = scope_setting;

namespace {

constexpr TUICategory kCategoryConnection = kUICategorySettings, kCategoryFan = 3000;
constexpr uint32_t kExternalTriggerID = 3145984;
// Product IDs as FillDeviceRecord stores them in dwKind.
constexpr uint32_t kProductsNamingExternalInput[] = {13, 15, 20};
constexpr int32_t kRfFailuresPerMessage = 3;
constexpr int32_t kStartFailedPolls = 25;
constexpr auto kStartFailedPollInterval = std::chrono::milliseconds(20);
constexpr int32_t kInvalidHandleStatus = -3;
const QString kScopePathPrefix = QStringLiteral("/LibKorvex/Scp");

// Runs on the library's event thread: only a post to the instrument's window.
void DeviceEventCallback(void* data, uint32_t event, uint32_t value) {
  // The user data is the handle copy kept by SetEventCallback. Only the low byte of the event code
  // is posted, as WParam, with the value as LParam.
  if (data) PostMessage(*static_cast<const TWindowHandle*>(data), TLibKorvexHW::kMsgEvent, event & 0xFF, value);
}

TValidHWSetup LibKorvexSetup() {
  TValidHWSetup setup;
  setup.channelFactory = [](TValidHW* owner, int32_t nChan) -> TValidChannel* {
    // The downcast holds because this setup is passed only to the base of a TLibKorvexHW.
    return NewObject<TLibKorvexChannel>(static_cast<TLibKorvexHW*>(owner), nChan);
  };
  setup.triggerOutputClass = TriggerOutputClassOf<TTriggerOutputLibKorvex>();
  return setup;
}

}  // namespace

// ---- construction ----

TLibKorvexHW::TLibKorvexHW(uint32_t deviceHandle, bool bDenySetting)
    : TValidHWKXData(KorvexHwDeviceGetNameShort(deviceHandle), LibKorvexSetup()),
      FDeviceHandle(deviceHandle),
      FDenySetting(bDenySetting),
      FCloneReferences(new TObjectReferences(false), FreeReferences) {}

ComPtr<TLibKorvexHW> TLibKorvexHW::CreateFromPath(const QString& path) {
  bool ok = false;
  const uint32_t serial = path.startsWith(kScopePathPrefix) ? path.mid(kScopePathPrefix.size()).toUInt(&ok, 10) : 0;
  if (!ok)
    throw Exception(QStringLiteral("%1 : Invalid device path \"%2\".").arg(QStringLiteral("TLibKorvexHW"), path));
  const uint32_t handle = OpenLibKorvexDevice(serial, KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  TLibKorvexHW* instrument = nullptr;
  // Until FIsOwnDeviceHandle is set the instrument does not close the handle, so a failed
  // construction has to close it here. Afterwards BeforeDestruction does so.
  try {
    instrument = NewObject<TLibKorvexHW>(handle, false);
  } catch (...) {
    LibKorvex().object_close(handle);
    throw;
  }
  instrument->FIsOwnDeviceHandle = true;
  return ComPtr<TLibKorvexHW>(instrument);
}

void TLibKorvexHW::AdjustCapabilities(TMemIniFile& ini) { WriteLibKorvexCapabilities(FDeviceHandle, ini); }

// The order matters: the window must exist before the event callback is set, the device record
// must be filled before its product ID is read, and the members must be known before the battery
// is chosen.
void TLibKorvexHW::CreateObjects() {
  TValidHWKXData::CreateObjects();
  FWindow = std::make_unique<TMessageWindow>([this](const TMessage& message) { return WndProc(message); });
  // A clone leaves the callback to the original instrument and only reads from the shared handle.
  if (!FDenySetting) {
    SetEventCallback(true);
    CheckLibKorvexLastStatus();
    FAsynchronousDataDownload = ReadLibKorvexSetting(kLibKorvexAsynchronousDataDownload, true);
  }
  FillDeviceRecord();
  if (FDenySetting) CheckLibKorvexLastStatus();
  ReadCalibrationDate();
  ReadMembers();
  // Comes after ReadMembers, which renames every trigger input of a combined instrument, so that
  // the name given here to the external input is the one that stays.
  const uint32_t product = DeviceInfo().DeviceBase.dwKind;
  if (std::find(std::begin(kProductsNamingExternalInput), std::end(kProductsNamingExternalInput), product) !=
          std::end(kProductsNamingExternalInput) &&
      TriggerInputs())
    for (int32_t i = 0; i < TriggerInputs()->GetCount(); ++i)
      if (TTriggerInput* input = TriggerInputs()->GetInputObject(i); input->GetID() == kExternalTriggerID)
        input->SetName(UIString(KXID_EXTERNAL));
  RegisterItems();
  if (TLibKorvexADCSpurCompensationHook::IsAvailable(FDeviceHandle))
    FADCSpurCompensationHookObj =
        ComPtr<TLibKorvexADCSpurCompensationHook>(NewObject<TLibKorvexADCSpurCompensationHook>(FDeviceHandle));
  // A single device has one battery. In a combined one each member is asked by its serial number,
  // and only those with a battery are added, so the combination may be empty.
  if (SubDeviceInfo().isEmpty()) {
    FBattery = std::make_unique<TLibKorvexBattery>(FDeviceHandle);
  } else {
    auto combi = std::make_unique<TLibKorvexBatteryCombi>();
    for (const TSubDeviceInfo& member : SubDeviceInfo())
      if (LibKorvex().device_has_battery_ex(FDeviceHandle, member.SerialNumber))
        combi->Add(std::make_unique<TLibKorvexBatteryEx>(FDeviceHandle, member.SerialNumber));
    FBattery = std::move(combi);
  }
  // The form is created whenever the library offers debug values, but shown at once only if the
  // setting asks for it.
  if (!FDenySetting && HiddenGetDebugValueCount(FDeviceHandle) > 0) {
    FDebugForm = new TLibKorvexDebugFrm();
    FDebugForm->SetDeviceHandle(FDeviceHandle);
    if (ReadLibKorvexSetting(kLibKorvexHwDebugForm, false)) FDebugForm->show();
  }
}

// A date the library cannot give, or one that is no date, leaves none.
void TLibKorvexHW::ReadCalibrationDate() {
  FCalDate = 0;
  try {
    const QDateTime date = KorvexHwDateToDateTime(LibKorvex().device_get_calibration_date(FDeviceHandle));
    // Counted in whole days from 30 December 1899, with the time of day dropped: 1 January 2024
    // becomes 45292. A result of 0 means no date.
    if (!date.isNull()) FCalDate = double(QDate(1899, 12, 30).daysTo(date.date()));
  } catch (const std::exception&) {
  }
}

void TLibKorvexHW::FillDeviceRecord() {
  TDeviceInstrument& record = DeviceRecord();
  record.DeviceBase.Base = {uint32_t(sizeof(TDeviceInstrument)), 0, 1};
  record.DeviceBase.GUID = kClassGUID;
  // The product ID kept here is what later checks of the product compare, and the serial number
  // below is used to take the device off the library's list.
  record.DeviceBase.dwKind = LibKorvex().device_get_product_id(FDeviceHandle);
  record.DeviceBase.dwSerialNumber = LibKorvex().device_get_serial_number(FDeviceHandle);
  Utf8ToFixedBuffer(KorvexHwDeviceGetName(FDeviceHandle), record.DeviceBase.sName, sizeof(record.DeviceBase.sName));
  Utf8ToFixedBuffer(KorvexHwDeviceGetNameShort(FDeviceHandle), record.DeviceBase.sNameShort,
                    sizeof(record.DeviceBase.sNameShort));
  record.dwChannelCount = uint32_t(Table().ChannelCount());
}

// Names the channels and trigger inputs of a combined instrument after its members. A device that
// is not in the library's list, or contains no others, keeps its names.
void TLibKorvexHW::ReadMembers() {
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(GetNumber());
  if (item == 0) return;
  const QList<uint32_t> serials = KorvexHwDeviceListItemGetContainedSerialNumbers(item);
  if (!serials.isEmpty()) {
    TSubDeviceInfoDynArray members;
    int32_t channel = 0;
    for (uint32_t serial : serials) {
      const QString name =
          KorvexHwDeviceListItemCombinedGetNameShortest(item, serial) + "(" + QString::number(serial) + ")";
      members.append(TSubDeviceInfo{name, serial});
      const uint16_t count = LibKorvex().devicelistitemcombined_get_oscilloscope_channel_count(item, serial);
      // c counts from 1 within a member, while channel runs on across all of them. With two
      // members of four channels each, index 4 is the first channel of the second member and gets
      // the number 1 after that member's name.
      for (uint16_t c = 1; c <= count; ++c, ++channel)
        if (TLibKorvexChannel* ch = LibKorvexChannel(channel))
          ch->SetNamePostFix(name + "." + UIString(KXID_CH) + QString::number(c));
    }
    SetSubDeviceInfo(members);
    if (TriggerInputs())
      for (int32_t i = 0; i < TriggerInputs()->GetCount(); ++i) {
        TTriggerInput* input = TriggerInputs()->GetInputObject(i);
        input->SetName(TriggerInputIDToText(input->GetID(), members, false));
      }
  }
  // The list item has a handle of its own, which is closed whether or not there were members.
  LibKorvex().object_close(item);
}

const TPublishedClass* TLibKorvexHW::PublishedClass() const {
  // Built once, at the first call, and shared by all instances; this serves only to reach the base
  // class during that call.
  static const TPublishedClass cls = [this] {
    using T = TLibKorvexHW;
    TPublishedClass c(QStringLiteral("TLibKorvexHW"), TValidHWKXData::PublishedClass());
    c.Publish<T>()
        .Property(
            "AutoReconnect", [](const T& s) { return s.FAutoReconnect; }, [](T& s, bool v) { s.SetAutoReconnect(v); })
        .Property("IsConnected", [](const T& s) { return s.FDeviceHandle != 0; })
        .Property(
            "ForceFanOn", [](const T& s) { return s.ForceFanOn(); }, [](T& s, bool v) { s.SetForceFanOn(v); });
    return c;
  }();
  return &cls;
}

void TLibKorvexHW::RegisterItems() {
  bool forcedOn = false;
  // The query is made for its success alone: the item appears only if the setting allows it and
  // the library can report the fan state. The value in forcedOn is not used here.
  if (ReadLibKorvexSetting(kLibKorvexForceFanOn, false) && HiddenGetForceFanOn(FDeviceHandle, forcedOn)) {
    TKxInterfaceItemObject* fan =
        InterfaceItems()->RegisterInterfaceItem(this, "ForceFanOn", KXID_FAN_ALWAYS_ON, kCategoryFan);
    fan->SetGroupable(false);
    fan->SetShowsDialog(false);
  }
  InterfaceItems()->RegisterInterfaceItem(this, "AutoReconnect", KXID_RECONNECT_AUTOMATICALLY, kCategoryConnection);
  InterfaceItems()->RegisterInterfaceItem(this, "IsConnected", KXID_CONNECTED, kCategoryConnection);
  // Hidden until SetAutoReconnect turns reconnection on, since otherwise a removed instrument goes
  // away altogether.
  InterfaceItems()->SetVisible("IsConnected", false);
}

// ---- destruction ----

TLibKorvexHW::~TLibKorvexHW() = default;

IFunctionGenerator* TLibKorvexHW::DemoGenerator() const {
  return FDemoGenerator ? FDemoGenerator->Generator() : nullptr;
}

void TLibKorvexHW::SetDemoGenerator(IFunctionGenerator* generator) {
  // The follower is created with the first generator; letting go when there never was one needs no
  // object.
  if (!FDemoGenerator) {
    if (!generator) return;
    FDemoGenerator = std::make_unique<TLibKorvexDemoGenerator>(*this);
  }
  FDemoGenerator->SetGenerator(generator);
}

void TLibKorvexHW::ApplyDemoGeneratorSettings() {
  if (FDemoGenerator) FDemoGenerator->Apply();
}

// Takes the instrument apart in dependency order: followers and clones go first, then the event
// callback, then the parts that use the handle, and only then the handle itself.
void TLibKorvexHW::BeforeDestruction() {
  // The channels stop following before they go.
  FDemoGenerator.reset();
  // Runs backwards, so that a clone that leaves the list while it hides does not shift the ones
  // still to be visited.
  for (int32_t i = FCloneReferences->SourceCount() - 1; i >= 0; --i)
    if (const ComPtr<IHideNotify> clone = QueryAs<IHideNotify>(FCloneReferences->Sources(i))) clone->HideNotify();
  FCloneReferences.reset();
  // Must come before FWindow is reset, or the library could still post to a window that no longer
  // exists.
  if (!FDenySetting) SetEventCallback(false);
  delete FDebugForm.data();
  FWindow.reset();
  FBattery.reset();
  FADCSpurCompensationHookObj = nullptr;
  // A clone only borrows the handle, and a disconnected instrument has none.
  if (FIsOwnDeviceHandle && FDeviceHandle) LibKorvex().object_close(FDeviceHandle);
  // Devices that cannot be removed refuse; that is no fault.
  if (const uint32_t serial = DeviceInfo().DeviceBase.dwSerialNumber)
    LibKorvex().devicelist_remove_device(serial, false);
  TValidHWKXData::BeforeDestruction();
}

void TLibKorvexHW::SetEventCallback(bool on) {
  if (on) {
    // The library keeps the address of this copy as user data, so it lives on the heap and stays
    // put until the callback is taken back.
    if (!FCallbackWindow) FCallbackWindow = std::make_unique<TWindowHandle>(FWindow->Handle());
    LibKorvex().object_set_event_callback(FDeviceHandle, DeviceEventCallback, FCallbackWindow.get());
  } else if (FCallbackWindow) {
    // The library waits for a running call before it returns: the user data is free then.
    if (FDeviceHandle) LibKorvex().object_set_event_callback(FDeviceHandle, nullptr, FCallbackWindow.get());
    FCallbackWindow.reset();
  }
}

bool TLibKorvexHW::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ILibKorvexWCMI::IID) return Provide<ILibKorvexWCMI>(this, obj);
  if (iid == ILibKorvexDevice::IID) return Provide<ILibKorvexDevice>(this, obj);
  if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
  // The hook is a separate object that answers for itself; without one the request goes on to the
  // base class.
  if (iid == ILibKorvexADCSpurCompensationHook::IID && FADCSpurCompensationHookObj)
    return FADCSpurCompensationHookObj->QueryInterface(iid, obj) == S_OK;
  return TValidHWKXData::GetOwnInterface(iid, obj);
}

TLibKorvexChannel* TLibKorvexHW::LibKorvexChannel(int32_t index) const {
  return dynamic_cast<TLibKorvexChannel*>(ValidChannel(index));
}

TWindowHandle TLibKorvexHW::WindowHandle() const { return FWindow ? FWindow->Handle() : TWindowHandle(); }

// The clone works on the same handle with FDenySetting set. It is entered in FCloneReferences so
// that BeforeDestruction can hide it before the handle is closed.
ComPtr<IInstrument> TLibKorvexHW::Clone() {
  ComPtr<TLibKorvexHW> clone(NewObject<TLibKorvexHW>(FDeviceHandle, true));
  FCloneReferences->Add(static_cast<IInstrument*>(clone.get()));
  return ComPtr<IInstrument>(static_cast<IInstrument*>(clone.get()));
}

bool TLibKorvexHW::ForceFanOn() const {
  bool forcedOn = false;
  // True only if the device is connected, the query succeeds and the fan is reported as forced on;
  // a failed query counts as off.
  return GetIsConnectedConst() && HiddenGetForceFanOn(FDeviceHandle, forcedOn) && forcedOn;
}

void TLibKorvexHW::SetForceFanOn(bool value) {
  if (FDeviceHandle) HiddenSetForceFanOn(FDeviceHandle, value);
}

// ---- members' signal strength and clock ----

double TLibKorvexHW::GetRSSI(uint32_t serialNumber) { return FRSSIs.value(serialNumber, std::nan("")); }

void TLibKorvexHW::SetRSSI(uint32_t serialNumber, double value) {
  const double old = GetRSSI(serialNumber);
  // NaN stands for an unknown strength and never compares equal to itself, so two unknown values
  // need a test of their own. Without it each update of a silent member would fire the event.
  if ((std::isnan(old) && std::isnan(value)) || old == value) return;
  FRSSIs.insert(serialNumber, value);
  FOnRSSIChanged.Fire(static_cast<ILibKorvexDevice*>(this), serialNumber);
}

void TLibKorvexHW::SetIsClockSynchronized(bool value) {
  if (value == FIsClockSynchronized) return;
  FIsClockSynchronized = value;
  FOnIsClockSynchronizedChanged.Fire(static_cast<ILibKorvexDevice*>(this));
}

// ---- events ----

intptr_t TLibKorvexHW::WndProc(const TMessage& message) {
  switch (message.Msg) {
    case kMsgEvent: HandleEvent(uint32_t(message.WParam), uint32_t(message.LParam)); return 0;
    case kMsgDownloadDone: DownloadFinished(message); return 0;
    default: return 0;
  }
}

void TLibKorvexHW::HandleEvent(uint32_t event, uint32_t value) {
  switch (event) {
    case KORVEX_HW_EVENT_REMOVED:
      // With automatic reconnection the instrument stays and merely loses its handle; otherwise it
      // is removed for good.
      if (FAutoReconnect)
        Disconnect();
      else
        Removed();
      break;
    case KORVEX_HW_EVENT_DATA_READY: DataReady(); break;
    case KORVEX_HW_EVENT_DATA_OVERFLOW: DataOverflow(); break;
    case KORVEX_HW_EVENT_PROBELINK_COMPLETED: ConnectionTestCompleted(); break;
    case KORVEX_HW_EVENT_TRIGGERED:
      Triggered();
      // A trigger proves that the radio link works, so the count of failures in a row begins
      // again.
      FConsecutiveRfFailures = 0;
      break;
    case KORVEX_HW_EVENT_EARTHLOCK_ERROR: EarthlockError(int32_t(value)); break;
    case KORVEX_HW_EVENT_BATTERY_CHANGED:
      if (FBattery) FBattery->FireChanged();
      break;
    case KORVEX_HW_EVENT_RADIO_LINK_FAILURE: RadioLinkFailure(); break;
    default: break;
  }
}

void TLibKorvexHW::DataReady() {
  // The event was posted and may arrive late, after a stop or a disconnection, so the state is
  // checked again before any data is taken.
  if (!(GetIsConnected() && LibKorvex().oscilloscope_is_data_ready(FDeviceHandle) && MeasurementsPending())) {
    FStarted = false;
    return;
  }
  FConsecutiveRfFailures = 0;
  // Only the members of a combined instrument are asked; for a single device this loop does
  // nothing.
  for (const TSubDeviceInfo& member : SubDeviceInfo())
    SetRSSI(member.SerialNumber, HiddenGetRSSI(FDeviceHandle, member.SerialNumber));
  SetIsClockSynchronized(HiddenIsClockSynchronized(FDeviceHandle));
  if (FADCSpurCompensationHookObj) FADCSpurCompensationHookObj->Update();
  // The asynchronous way reports back through kMsgDownloadDone in WndProc, while the other
  // completes the measurement within this call.
  if (FAsynchronousDataDownload)
    GetChannelDataFromDeviceAsync();
  else
    MeasurementCompleted();
}

void TLibKorvexHW::RadioLinkFailure() {
  FStarted = false;
  // The first and second failure in a row only restart the measurement. The third also shows the
  // message and sets the count back to 0, so the next message needs three more.
  if (++FConsecutiveRfFailures >= kRfFailuresPerMessage) {
    MessageDlgIDs({KXID_THE_WIRELESS_CONNECTION_FAILED_THREE}, TMessageKind::Error, Buttons({mbOK}));
    FConsecutiveRfFailures = 0;
  }
  RestartIfActive();
}

// The instrument ends only once the handler that met the removal has returned, whoever
// dispatched it: its holders let it go from the event loop, with a reference kept until then.
void TLibKorvexHW::Removed() {
  // The removal may be reported more than once, but only one ending is queued.
  if (FRemoving) return;
  FRemoving = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [self = ComPtr<IInstrument>(static_cast<IInstrument*>(this)), this] {
        // An exception must not escape into Qt's event loop, so it ends here as a warning.
        try {
          HideNotify();
        } catch (const std::exception& e) {
          qWarning("instrument removal: %s", e.what());
        }
      },
      Qt::QueuedConnection);
}

// ---- measuring ----

bool TLibKorvexHW::DeviceInBlockMode() const { return Value(htHW, sgDevice, ss::Mode, -1) == valid_hw::kModeBlock; }

void TLibKorvexHW::DoStart() {
  TValidHWKXData::DoStart();
  // In block mode each start reaches the library; in other modes only a new start does, because
  // the device keeps running between the parts of its data.
  if (!GetIsConnected() || !(DeviceInBlockMode() || NewStart())) return;
  ApplyChangedSettings();
  if (FDenySetting) return;
  // Reset before the library starts, so that nothing left from the previous run is counted towards
  // the new one.
  FGetChannelDataFromDeviceAsyncPending = 0;
  FAsynchronousDataLowIndexStream = 0;
  FStarted = LibKorvex().oscilloscope_start(FDeviceHandle);
  if (!FStarted) StartFailed();
}

void TLibKorvexHW::StartFailed() {
  // Read first, because the calls below may replace the library's last status. The cast takes the
  // low 16 bits as a signed number: 0xFFFD becomes -3, the value of kInvalidHandleStatus.
  const int32_t status = int16_t(LibKorvex().get_last_status());
  bool removed = LibKorvex().object_is_removed(FDeviceHandle);
  // A start can fail because the device is just being unplugged, and the library may notice that a
  // little later. The wait blocks the calling thread for up to 25 times 20 ms, half a second, and
  // ends as soon as the removal is seen.
  for (int32_t i = 0; i < kStartFailedPolls && !removed; ++i) {
    std::this_thread::sleep_for(kStartFailedPollInterval);
    removed = LibKorvex().object_is_removed(FDeviceHandle);
  }
  if (FAutoReconnect && status == kInvalidHandleStatus) {
    Disconnect();
    return;
  }
  // The removal is dealt with through its own event, so no message about settings is due.
  if (removed) return;
  // Looks for the first enabled channel; the message appears at most once, and not at all when
  // every channel is off.
  for (int32_t c = 0; c < Table().ChannelCount(); ++c) {
    if (Value(htHW, sgDevice, ss::Enabled, c) == 0) continue;
    if (ReadLibKorvexSetting(kLibKorvexShowUnableToStartWithSettingsMessage, true)) {
      SetSetting4(0);
      MessageDlgIDs({KXID_THE_SETTING_COULD_NOT_BE}, TMessageKind::Error, Buttons({mbOK}), 0,
                    {GetName(0, TNameFlags(0))});
    }
    return;
  }
}

bool TLibKorvexHW::Stop() {
  bool result;
  // The base's full Stop runs only after the library has confirmed the stop. A clone, a
  // disconnected instrument or a refused stop goes through DoStop.
  if (GetIsConnected() && !FDenySetting && LibKorvex().oscilloscope_stop(FDeviceHandle))
    result = TValidHWKXData::Stop();
  else
    result = DoStop();
  FStarted = false;
  return result;
}

void TLibKorvexHW::ForceTrigger() {
  if (!FDenySetting && GetIsConnected()) LibKorvex().oscilloscope_force_trigger(FDeviceHandle);
}

bool TLibKorvexHW::IsTriggered() { return GetIsConnected() && LibKorvex().oscilloscope_is_triggered(FDeviceHandle); }

int64_t TLibKorvexHW::GetValidPreSampleCount() {
  if (!GetIsConnected()) return 0;
  const uint64_t count = LibKorvex().oscilloscope_get_valid_pre_sample_count(FDeviceHandle);
  // The library counts unsigned; a value above INT64_MAX would turn negative in the cast, so it is
  // limited.
  return count > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(count);
}

void TLibKorvexHW::MeasurementCompleted() {
  // Cleared before the base class runs, because a new measurement started from there sets the flag
  // again and must not lose it. The same holds for ConnectionTestCompleted.
  FStarted = false;
  TValidHWKXData::MeasurementCompleted();
}

void TLibKorvexHW::ConnectionTestCompleted() {
  FStarted = false;
  TValidHWKXData::ConnectionTestCompleted();
}

void TLibKorvexHW::StartTimerElapsed() {
  // While the library is at work an elapsed start timer is ignored, unless the timer is serving a
  // connection test.
  if (IsStartTimerUsedForConnectionTest() || !FStarted) TValidHWKXData::StartTimerElapsed();
}

HRESULT TLibKorvexHW::SetValue(TSettingsGroupEx level, TSettingIndex setting, int32_t index, int64_t value) {
  const HRESULT result = TValidHWKXData::SetValue(level, setting, index, value);
  // A non-zero value of setting 6 for a channel at sgNext can be what a pending measurement was
  // waiting for. If the change succeeded and nothing is running, downloading or about to start,
  // block mode starts at once.
  const bool channelSwitchedOn = setting == 6 && Table().IsChannel(index) && level == sgNext && value != 0;
  const bool idle = !FStarted && !FChannelDataRawDownloading && !(StartTimer() && StartTimer()->Enabled());
  if (channelSwitchedOn && result >= 0 && idle && DeviceInBlockMode() && MeasurementsPending()) StartIfConnected();
  return result;
}

void TLibKorvexHW::DoConnectionTest() {
  TValidHWKXData::DoConnectionTest();
  if (!GetIsConnected() || FDenySetting) return;
  const int32_t channels = Table().ChannelCount();
  // Bytes are used because std::vector<bool> packs its elements and cannot be passed as an array
  // of bool.
  std::vector<uint8_t> flags(static_cast<size_t>(channels));
  for (int32_t c = 0; c < channels; ++c)
    flags[size_t(c)] = ConnectionTestAllChannels() || IsChannelAvailableNow(c, true);
  FStarted = LibKorvex().oscilloscope_start_probelink_ex(FDeviceHandle, reinterpret_cast<const bool*>(flags.data()),
                                                         uint16_t(channels));
}

void TLibKorvexHW::GetConnectionTestResults(std::vector<TTriState>& results) {
  if (!GetIsConnected()) {
    // Without a device each result is undefined, whatever the caller's vector held before.
    std::fill(results.begin(), results.end(), tsUndefined);
    return;
  }
  std::vector<uint8_t> bytes(results.size());
  const uint16_t copied = LibKorvex().oscilloscope_get_probelink_data(
      FDeviceHandle, bytes.data(), uint16_t(std::min<size_t>(bytes.size(), UINT16_MAX)));
  // 1 and 2 are the two results; anything else is none.
  for (size_t i = 0; i < std::min<size_t>(copied, results.size()); ++i)
    results[i] = bytes[i] <= tsTrue ? TTriState(bytes[i]) : tsUndefined;
}

// ---- removal and reconnection ----

void TLibKorvexHW::SetHandleOfParts(uint32_t handle) {
  // The hook and the batteries keep their own copy of the handle, so each change has to be passed
  // on; 0 detaches them. The battery is either a single one or a combination, so at most one of
  // the two casts succeeds.
  if (FADCSpurCompensationHookObj) FADCSpurCompensationHookObj->SetHandle(handle);
  if (auto* single = dynamic_cast<TLibKorvexBattery*>(FBattery.get())) single->SetHandle(handle);
  if (auto* combi = dynamic_cast<TLibKorvexBatteryCombi*>(FBattery.get()))
    for (const auto& member : combi->Batteries()) member->SetHandle(handle);
}

// Gives up the handle but keeps the instrument, its settings and the number of measurements, so
// that Reconnect can carry on with them.
void TLibKorvexHW::Disconnect() {
  if (!GetIsConnected()) return;
  FInDisconnect = true;
  // Clears the flag on each way out, including an exception.
  struct TResetFlag {
    bool& flag;
    ~TResetFlag() { flag = false; }
  } reset{FInDisconnect};
  FStarted = false;
  // Reconnect requests this many measurements again; with 0 it leaves the instrument idle.
  FNumMeasurementsOnReconnect = Value(htHW, sgCur, ss::MeasurementCount, -1);
  SetSetting4(0);
  SetEventCallback(false);
  LibKorvex().object_close(FDeviceHandle);
  // Set to 0 before the parts and listeners are told, so that whoever asks finds the instrument
  // disconnected.
  FDeviceHandle = 0;
  SetHandleOfParts(0);
  if (const uint32_t serial = DeviceInfo().DeviceBase.dwSerialNumber)
    LibKorvex().devicelist_remove_device(serial, false);
  // One entry for each channel and trigger input, and one for the device itself, which has index
  // -1. Four channels and two trigger inputs give seven entries, for the indexes -1 to 5.
  const int32_t objects = Table().ChannelCount() + Table().TriggerInputCount() + 1;
  FSupportsSetOnReconnect.assign(size_t(objects), {});
  for (int32_t o = 0; o < objects; ++o) {
    size_t k = 0;
    for (THWTR kind : {htHW, htTR})
      for (TSettingsGroupEx level : {sgCur, sgNext}) {
        // The four values are stored in the order of these loops, which Reconnect has to repeat
        // exactly. They are then set to 0, so that no setting counts as supported while there is
        // no device.
        FSupportsSetOnReconnect[size_t(o)][k++] = Value(kind, level, ss::SupportsSet, o - 1);
        SetStackValue(kind, level, ss::SupportsSet, o - 1, 0);
      }
  }
  NotifyChanges(htHW, sgNext, ss::SupportsSet, -1);
  InterfaceItems()->Changed("IsConnected");
}

void TLibKorvexHW::Reconnect() {
  if (GetIsConnected()) return;
  // The saved sets are put back before the settings are applied below, because a setting that is
  // not supported could not be sent.
  for (size_t o = 0; o < FSupportsSetOnReconnect.size(); ++o) {
    size_t k = 0;
    for (THWTR kind : {htHW, htTR})
      for (TSettingsGroupEx level : {sgCur, sgNext})
        SetStackValue(kind, level, ss::SupportsSet, int32_t(o) - 1, FSupportsSetOnReconnect[o][k++]);
  }
  FSupportsSetOnReconnect.clear();
  NotifyChanges(htHW, sgNext, ss::SupportsSet, -1);
  FDeviceHandle = OpenLibKorvexDevice(GetNumber(), KORVEX_HW_DEVICETYPE_OSCILLOSCOPE);
  // The handle was opened here, so this instrument has to close it, whoever owned the earlier one.
  FIsOwnDeviceHandle = true;
  if (!FDenySetting) SetEventCallback(true);
  SetHandleOfParts(FDeviceHandle);
  // All settings are sent, not just the changed ones, since the device has been opened anew.
  ApplyAllSettings();
  if (FNumMeasurementsOnReconnect != 0) RequestMeasurements(FNumMeasurementsOnReconnect);
  InterfaceItems()->Changed("IsConnected");
}

void TLibKorvexHW::SetAutoReconnect(bool value) {
  if (value == FAutoReconnect) return;
  FAutoReconnect = value;
  InterfaceItems()->Changed("AutoReconnect");
  // The connection state is of interest only when the instrument can outlive its device.
  InterfaceItems()->SetVisible("IsConnected", value);
}

// ---- persistence ----

uint32_t TLibKorvexHW::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidHWKXData::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  // A device unknown to the library's list gives 0 and gets no member chunks. For a combined one
  // each member gets an INST chunk of its own, with number, names, channel count and product ID.
  if (const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(GetNumber())) {
    for (uint32_t serial : KorvexHwDeviceListItemGetContainedSerialNumbers(item)) {
      TIFFHelper member(AIFF, AIFF->AddStdChunkIn(AChunk, "RIFF", "INST"));
      member.WriteDWORD("NUM ", serial);
      member.WriteWS("NAME", KorvexHwDeviceListItemCombinedGetName(item, serial));
      member.WriteWS("NMSH", KorvexHwDeviceListItemCombinedGetNameShort(item, serial));
      member.WriteDWORD("OCNT", LibKorvex().devicelistitemcombined_get_oscilloscope_channel_count(item, serial));
      const uint32_t id[2] = {LibKorvex().devicelistitemcombined_get_product_id(item, serial), 2};
      member.Write("DVID", id, sizeof(id));
    }
    LibKorvex().object_close(item);
  }
  TIFFHelper h(AIFF, AChunk);
  h.WriteLongBool("ATRC", FAutoReconnect);
  // A disconnected instrument is stored as no demo, because the library cannot be asked without a
  // handle.
  h.WriteLongBool("DEMO", GetIsConnected() && LibKorvex().oscilloscope_is_demo(FDeviceHandle));
  return result;
}

uint32_t TLibKorvexHW::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TValidHWKXData::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  // Data without this entry turns automatic reconnection off. Going through the setter also
  // updates the visibility of the IsConnected item.
  SetAutoReconnect(TIFFHelper(AIFF, AChunk).ReadLongBool("ATRC", false));
  return result;
}
