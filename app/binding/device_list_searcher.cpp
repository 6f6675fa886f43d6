/*
 * Mirrors the LibKorvex device list as items, one for each kind a device offers. A direct search
 * reads the whole library list, while callbacks report devices that come, go or change whether
 * they can be opened. The callbacks run on the library's thread and only post a message; WndProc
 * then changes the items. Both ways reach DeviceKindAdded, which looks the item up by its path, so
 * a device announced twice still has one item per kind. Library handles obtained along the way are
 * released with object_close.
 */
#include "binding/device_list_searcher.h"

#include "binding/deferred_item_free.h"
#include "binding/device_locations.h"
#include "binding/hidden_requests.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_demo_generator.h"
#include "binding/libkorvex_generator_creator.h"
#include "binding/libkorvex_hw.h"
#include "binding/libkorvex_objects.h"
#include "binding/network_locations.h"
#include "core/resources/instruments_settings.h"
#include "core/resources/text_ids.h"
#include "core/resources/usb_settings.h"
#include "coregui/uibase/message_dialogs.h"

namespace {

// Both arrays are indexed by TDeviceKind, so their order must follow dkScope and dkGenerator.
constexpr uint32_t kKindTypes[] = {KORVEX_HW_DEVICETYPE_OSCILLOSCOPE, KORVEX_HW_DEVICETYPE_GENERATOR};
const QString kKindPrefixes[] = {QStringLiteral("/LibKorvex/Scp"), QStringLiteral("/LibKorvex/Gen")};

constexpr int16_t kStatusInvalidFirmware = -21, kStatusInvalidEeprom = -23, kStatusInitializationFailed = -24,
                  kStatusInvalidCombinedDevice = -30;
// Statuses below this are shown as positive numbers in the message: -10005 appears as 10005.
constexpr int32_t kStatusDriverBase = -10000;

// Shown once per run for each set of texts; later calls answer as the first did.
void ShowOnce(const QList<uint32_t>& ids, const QVariantList& args) {
  MessageDlgIDs(ids, TMessageKind::Error, Buttons({mbOK}), 0, args, false, true, QStringLiteral("\r\n"));
}

TCustomDeviceClass DeviceClassOf(TDeviceKind kind) {
  if (kind == dkScope)
    return [](const QString& path) -> ComPtr<IInterface> {
      return ComPtr<IInterface>(static_cast<IInstrument*>(TLibKorvexHW::CreateFromPath(path).get()));
    };
  return [](const QString& path) -> ComPtr<IInterface> { return CreateLibKorvexGenerator(path); };
}

// Runs on the library's event thread: only a post to the searcher's window.
template <uint32_t Msg>
void DeviceListCallback(void* data, uint32_t types, uint32_t serialNumber) {
  // data points to the searcher's own heap copy of the window handle, so that copy must live as
  // long as the callback is registered. WndProc reads the types from WParam and the serial number
  // from LParam, so both sides must change together.
  if (data) PostMessage(*static_cast<const TWindowHandle*>(data), Msg, types, serialNumber);
}

}  // namespace

// ---- items ----

TDeviceListItemLibKorvex::TDeviceListItemLibKorvex(TCustomDeviceClass deviceClass, QString path)
    : TDeviceListItemPath(std::move(deviceClass), std::move(path)) {}

TDeviceListItemLibKorvex::~TDeviceListItemLibKorvex() { *FAlive = false; }

// With several kinds set the scope wins. 0 means that no kind is known, and QueryCanOpen and
// OpenedBy then give up.
uint32_t TDeviceListItemLibKorvex::DeviceType() const {
  for (TDeviceKind kind : {dkScope, dkGenerator})
    if (Kinds & DeviceKindBit(kind)) return kKindTypes[kind];
  return 0;
}

// Looks the device up afresh by serial number, so a device that has left the library answers
// false. The handle is released on the single path that follows a successful lookup; an early
// return added in between would leak it.
bool TDeviceListItemLibKorvex::QueryCanOpen() const {
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(Number);
  if (item == 0) return false;
  const uint32_t type = DeviceType();
  const bool result = type != 0 && LibKorvex().devicelistitem_can_open(item, type);
  LibKorvex().object_close(item);
  return result;
}

// An empty text covers both an item without a kind and a device the library does not list.
QString TDeviceListItemLibKorvex::OpenedBy() const {
  const uint32_t type = DeviceType();
  if (type == 0) return QString();
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(Number);
  if (item == 0) return QString();
  const QString holder = KorvexHwDeviceListItemOpenedBy(item, type);
  LibKorvex().object_close(item);
  return holder;
}

// A closed item counts as not connected. An open device that is not a TLibKorvexHW counts as
// connected, so DeviceKindAdded does not try to reconnect it.
bool TDeviceListItemLibKorvex::IsConnected() const {
  if (!IsOpen()) return false;
  const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(Device().get());
  if (auto* instrument = dynamic_cast<TLibKorvexHW*>(device.get())) return instrument->GetIsConnected();
  return true;
}

// A closed item is simply opened. For an open instrument a failure is logged and swallowed, so one
// that does not come back does not break the handling of the notice that led here.
void TDeviceListItemLibKorvex::Reconnect() {
  if (!IsOpen()) {
    Open();
    return;
  }
  const ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(Device().get());
  if (auto* instrument = dynamic_cast<TLibKorvexHW*>(device.get())) {
    try {
      instrument->Reconnect();
    } catch (const std::exception& e) {
      qWarning("Reconnecting %s failed: %s", qUtf8Printable(Name), e.what());
    }
  }
}

void TDeviceListItemLibKorvex::Open() {
  TDeviceListItemPath::Open();
  // Pairing comes after the base's Open, when the item has had its chance to get a device.
  PairLibKorvexDemoGenerator(*this);
}

ComPtr<IInterface> TDeviceListItemLibKorvex::OpenDevice() {
  // The check sits here so that opening a device that is not free ends with null and no device
  // object is created.
  return CanOpen() ? TDeviceListItemPath::OpenDevice() : nullptr;
}

void TDeviceListItemLibKorvex::DoClosing() {
  TDeviceListItemPath::DoClosing();
  // DeviceKindRemoved sets this for a device that left the library while open. Its item lives
  // until the device closes, and even then the delete is posted, because the closing is still
  // running on this item.
  if (!FreeOnDeviceHiding) return;
  FreeDeviceListItemLater(this, FAlive);
}

// The caller gets an item in either case. If the library does not list the serial number, the item
// has just its path: no name, number or kind, so DeviceType answers 0.
TDeviceListItemLibKorvex* CreateLibKorvexDeviceListItem(uint32_t serialNumber, TDeviceKind kind, QString path) {
  if (path.isEmpty()) path = TDeviceListItemSearcherLibKorvex::GetItemPath(serialNumber, kind);
  auto* result = new TDeviceListItemLibKorvex(DeviceClassOf(kind), path);
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(serialNumber);
  if (item == 0) return result;
  result->Name = KorvexHwDeviceListItemGetName(item);
  result->NameShort = KorvexHwDeviceListItemGetNameShort(item);
  result->Number = serialNumber;
  // Only the low byte of the product id is kept: 0x0123 becomes 0x23.
  result->ID = LibKorvex().devicelistitem_get_product_id(item) & 0xFF;
  result->Kinds = DeviceKindBit(kind);
  result->IsDemo = LibKorvex().devicelistitem_is_demo(item);
  if (LibKorvex().devicelistitem_has_server(item))
    result->Location = ComPtr<IDeviceLocation>(static_cast<IDeviceLocation*>(
        GetLibKorvexDeviceLocationServer(LibKorvex().devicelistitem_get_server(item), true).get()));
  else
    result->Location = DeviceLocationLocal();
  LibKorvex().object_close(item);
  return result;
}

// ---- the searcher ----

TDeviceListItemSearcherLibKorvex::TDeviceListItemSearcherLibKorvex(TCustomDeviceList* deviceList)
    : TCustomDeviceListItemSearcher(deviceList),
      FWindow(std::make_unique<TMessageWindow>([this](const TMessage& message) { return WndProc(message); })),
      FCallbackWindow(std::make_unique<TWindowHandle>(FWindow->Handle())) {
  HiddenSetFX3ForceUSB2(ReadFX3ForceUSB2());
  SetAddedCallback(true);
  LibKorvex().devicelist_set_callback_device_removed(DeviceListCallback<kMsgRemoved>, FCallbackWindow.get());
  LibKorvex().devicelist_set_callback_device_can_open_changed(DeviceListCallback<kMsgCanOpenChanged>,
                                                              FCallbackWindow.get());
  if (TInstrumentsSettings* settings = InstrumentsSettings()) {
    settings->OnSearchInstrumentsInLocalNetworkChanged = [](TInstrumentsSettings* sender) {
      LibKorvex().network_set_auto_detect_enabled(sender->SearchInstrumentsInLocalNetwork());
    };
    // The handler reacts to changes, so it is called once by hand to bring the library in line
    // with the stored setting.
    settings->OnSearchInstrumentsInLocalNetworkChanged(settings);
    // Read once, here: a later change of CloseUnusedDevices does not reach the library through
    // this code.
    LibKorvex().devicelist_set_usb_hotplug_detect_enabled(!settings->CloseUnusedDevices());
  }
}

TDeviceListItemSearcherLibKorvex::~TDeviceListItemSearcherLibKorvex() {
  // The library's update may still run on its thread: it ends before the library uses go.
  AbandonBackgroundSearch();
  if (TInstrumentsSettings* settings = InstrumentsSettings())
    settings->OnSearchInstrumentsInLocalNetworkChanged = nullptr;
  // The library waits for running callbacks: the user data may go afterwards.
  SetAddedCallback(false);
  LibKorvex().devicelist_set_callback_device_removed(nullptr, FCallbackWindow.get());
  LibKorvex().devicelist_set_callback_device_can_open_changed(nullptr, FCallbackWindow.get());
  FCallbackWindow.reset();
  FWindow.reset();
}

// Only the added callback is switched off and on around a search; removals and can-open changes
// keep arriving meanwhile.
void TDeviceListItemSearcherLibKorvex::SetAddedCallback(bool on) {
  LibKorvex().devicelist_set_callback_device_added(on ? DeviceListCallback<kMsgAdded> : nullptr, FCallbackWindow.get());
}

// Serial number 12345 as a scope gives "/LibKorvex/Scp12345". FindItem compares this text, so the
// path is the identity of an item and has to be built the same way everywhere.
QString TDeviceListItemSearcherLibKorvex::GetItemPath(uint32_t serialNumber, TDeviceKind kind) {
  return kKindPrefixes[kind] + QString::number(serialNumber);
}

intptr_t TDeviceListItemSearcherLibKorvex::WndProc(const TMessage& message) {
  const auto types = uint32_t(message.WParam);
  const auto serial = uint32_t(message.LParam);
  switch (message.Msg) {
    // An added notice with serial number 0 names no device, so the whole list is searched instead.
    case kMsgAdded:
      if (serial == 0)
        Update(true);
      else
        ForEachKind(types, serial, &TDeviceListItemSearcherLibKorvex::DeviceKindAdded);
      break;
    case kMsgRemoved:
      // Without a serial number there is no item to look for, so the notice is dropped.
      if (serial != 0) ForEachKind(types, serial, &TDeviceListItemSearcherLibKorvex::DeviceKindRemoved);
      break;
    case kMsgCanOpenChanged:
      ForEachKind(types, serial, &TDeviceListItemSearcherLibKorvex::DeviceKindCanOpenChanged);
      break;
    default: break;
  }
  return 0;
}

void TDeviceListItemSearcherLibKorvex::ForEachKind(uint32_t types, uint32_t serialNumber,
                                                   void (TDeviceListItemSearcherLibKorvex::*handler)(uint32_t,
                                                                                                     TDeviceKind)) {
  // types is a bit mask. A device that is both scope and generator gets two calls, one for each of
  // its items.
  for (TDeviceKind kind : {dkScope, dkGenerator})
    if (types & 3 & kKindTypes[kind]) (this->*handler)(serialNumber, kind);
}

TDeviceListItemLibKorvex* TDeviceListItemSearcherLibKorvex::FindItem(const QString& path) const {
  // Items is not a const method, hence the cast; nothing is changed here. Items of other classes
  // fail the dynamic_cast and are passed over.
  auto& items = const_cast<TDeviceListItemSearcherLibKorvex*>(this)->Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    if (auto* item = dynamic_cast<TDeviceListItemLibKorvex*>(items.Item(i));
        item && item->Path().compare(path, Qt::CaseInsensitive) == 0)
      return item;
  return nullptr;
}

TCustomDeviceListItem* TDeviceListItemSearcherLibKorvex::AddDevice(uint32_t serialNumber, TDeviceKind kind) {
  TDeviceListItemLibKorvex* item = CreateLibKorvexDeviceListItem(serialNumber, kind, QString());
  // Done before the item joins the list, so that it enters with its can-open state already set.
  item->UpdateCanOpen();
  AddItem(item);
  return item;
}

// A known item is left alone unless it is open and has lost its connection, which is the case of
// an instrument plugged in again. That makes repeated notices for the same device harmless.
void TDeviceListItemSearcherLibKorvex::DeviceKindAdded(uint32_t serialNumber, TDeviceKind kind) {
  TDeviceListItemLibKorvex* item = FindItem(GetItemPath(serialNumber, kind));
  if (!item) {
    // The notice of an instrument that has left the library meanwhile comes after the notice of
    // its removal: an item made for it would name nothing and stay for ever.
    const korvex_hw_handle listed = LibKorvex().devicelist_get_item_by_serial_number(serialNumber);
    if (listed == 0) return;
    LibKorvex().object_close(listed);
    AddDevice(serialNumber, kind);
  } else if (item->IsOpen() && !item->IsConnected())
    item->Reconnect();
}

void TDeviceListItemSearcherLibKorvex::DeviceKindRemoved(uint32_t serialNumber, TDeviceKind kind) {
  TDeviceListItemLibKorvex* item = FindItem(GetItemPath(serialNumber, kind));
  if (!item) return;
  // An open item still holds a device in use, so it is only marked here and DoClosing frees it
  // later. A closed one goes at once.
  if (item->IsOpen())
    item->FreeOnDeviceHiding = true;
  else
    delete item;
}

void TDeviceListItemSearcherLibKorvex::DeviceKindCanOpenChanged(uint32_t serialNumber, TDeviceKind kind) {
  if (TDeviceListItemLibKorvex* item = FindItem(GetItemPath(serialNumber, kind))) item->UpdateCanOpen();
}

// The indirect way just asks the library to update, and new devices then arrive through the added
// callback. The direct way goes through the base class, whose steps are BeginSearch, SearchWork
// and EndSearch.
void TDeviceListItemSearcherLibKorvex::Update(bool direct) {
  if (!direct) {
    NetworkLocations().Load();
    LibKorvex().devicelist_update();
    return;
  }
  TCustomDeviceListItemSearcher::Update(true);
}

void TDeviceListItemSearcherLibKorvex::UpdateLocal() {
  TInstrumentsSettings* settings = InstrumentsSettings();
  const bool network = settings && settings->SearchInstrumentsInLocalNetwork();
  if (network) LibKorvex().network_set_auto_detect_enabled(false);
  // Switches the discovery back on when the function is left, also by an exception, but only if
  // the setting had it on before.
  struct TNetworkBack {
    bool on;
    ~TNetworkBack() {
      if (on) LibKorvex().network_set_auto_detect_enabled(true);
    }
  } networkBack{network};
  TCustomDeviceListItemSearcher::Update(true);
}

// A direct search reads the library's whole list at its end, so the added callbacks, which would
// announce the same devices once more, wait until then.
void TDeviceListItemSearcherLibKorvex::BeginSearch() {
  NetworkLocations().Load();
  SetAddedCallback(false);
}

// The library's update waits for network instruments to answer, about a second.
std::function<void()> TDeviceListItemSearcherLibKorvex::SearchWork() {
  // The function captures nothing of the searcher, so running it on another thread touches no item
  // and no member.
  return [] { LibKorvex().devicelist_update(); };
}

// Only a searcher that goes stops its search, and it is the one that switches the discovery on
// from the settings: nothing else relies on the discovery afterwards.
void TDeviceListItemSearcherLibKorvex::StopSearch() { LibKorvex().network_set_auto_detect_enabled(false); }

void TDeviceListItemSearcherLibKorvex::EndSearch() {
  // The callback comes back after UpdateDirect, even when that raises. Without this, devices
  // plugged in later would no longer be announced.
  struct TReattach {
    TDeviceListItemSearcherLibKorvex* searcher;
    ~TReattach() { searcher->SetAddedCallback(true); }
  } reattach{this};
  UpdateDirect();
}

void TDeviceListItemSearcherLibKorvex::UpdateDirect() {
  const uint32_t count = LibKorvex().devicelist_get_count();
  for (uint32_t index = 0; index < count; ++index) {
    const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_index(index);
    // The count is read once before the loop, so an index may have no device any more by the time
    // it is asked for.
    if (item == 0) continue;
    const uint32_t types = LibKorvex().devicelistitem_get_types(item);
    // The status belongs to the library call just made, so it must be read before the name is
    // fetched with further calls.
    const auto status = int16_t(LibKorvex().get_last_status());
    const QString name = KorvexHwDeviceListItemGetName(item);
    // Only a device with status 0 gets items. The failures listed below show a message, and a
    // status that matches none of them is passed over silently.
    if (status == 0)
      ForEachKind(types, LibKorvex().devicelistitem_get_serial_number(item),
                  &TDeviceListItemSearcherLibKorvex::DeviceKindAdded);
    else if (status == kStatusInvalidFirmware)
      ShowOnce({KXID_THE_FIRMWARE_OF_IS_NOT}, {name});
    else if (status == kStatusInvalidEeprom)
      ShowOnce({KXID_THE_EEPROM_OF_HOLDS_INVALID, KXID_THE_INSTRUMENT_S_MEMORY_HOLDS, KXID_PLEASE_CONTACT_THE_SUPPORT},
               {name});
    else if (status == kStatusInitializationFailed)
      ShowOnce({KXID_THE_INSTRUMENT_COULD_NOT_BE, KXID_THE_INSTRUMENT_S_MEMORY_HOLDS, KXID_PLEASE_CONTACT_THE_SUPPORT},
               {name, QStringLiteral("0")});
    else if (status == kStatusInvalidCombinedDevice)
      ShowOnce({KXID_THE_COMBINED_DEVICE_IS_NOT}, {});
    else if (int32_t(status) < kStatusDriverBase)
      ShowOnce({KXID_THE_INSTRUMENT_COULD_NOT_BE, KXID_THE_INSTRUMENT_S_MEMORY_HOLDS, KXID_PLEASE_CONTACT_THE_SUPPORT},
               {name, QString::number(-int32_t(status))});
    LibKorvex().object_close(item);
  }
}

// ---- start-up ----

bool IsLibKorvexVersionSupported() {
  const korvex_hw_version* version = LibKorvex().get_version();
  if (!version) return false;
  const uint64_t packed = VersionRecordToNumber(*version);
  // The lower bound is included and the upper one is not: 1.5.6 and 1.9.0 pass, 1.5.5 and 2.0.0 do
  // not.
  return packed >= VersionRecordToNumber({1, 5, 6, 0, ""}) && packed < VersionRecordToNumber({2, 0, 0, 0, ""});
}

// The version is checked before the searcher is made, because its constructor already registers
// callbacks and changes library settings. With an unsupported version the result is null and the
// device list stays as it was.
TDeviceListItemSearcherLibKorvex* InstallLibKorvexSearcher(TDeviceList& deviceList) {
  if (!IsLibKorvexVersionSupported()) return nullptr;
  auto* searcher = new TDeviceListItemSearcherLibKorvex(&deviceList);
  deviceList.Searchers().Add(searcher);
  return searcher;
}
