#include "binding/device_locations.h"

#include "binding/hidden_requests.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"
#include "core/platform/message_queue.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "objectmodel/values/value_texts.h"

#include <vector>

namespace {
constexpr uint32_t kLocalhostFirst = (127u << 24) + 1;
constexpr uint32_t kLocalhostLast = (127u << 24) + 16777214;

TVersionNumber ToVersionNumber(uint64_t packed) {
  return TVersionNumber{uint16_t(packed), uint16_t(packed >> 16), uint16_t(packed >> 32), uint16_t(packed >> 48)};
}

// Runs on the library's event thread: it only posts. A window that is gone drops the message.
void ServerEventCallback(void* data, uint32_t event, uint32_t value) {
  if (data) PostMessage(*static_cast<TWindowHandle*>(data), kServerEventMessage, event & 0xFF, intptr_t(value));
}

struct TLocations {
  ComPtr<IDeviceLocation> Local;
  ComPtr<IDeviceLocation> Demo;
  std::vector<ComPtr<ILibKorvexDeviceLocationServer>> Servers;
};

TLocations& Locations() {
  static TLocations locations;
  return locations;
}
}  // namespace

bool TCustomDeviceLocation::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDeviceLocation::IID) return Provide<IDeviceLocation>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

bool TCustomDeviceLocationNetwork::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDeviceLocationNetwork::IID) return Provide<IDeviceLocationNetwork>(this, obj);
  return TCustomDeviceLocation::GetOwnInterface(iid, obj);
}

TDeviceLocationLocal::TDeviceLocationLocal() : TCustomDeviceLocation(UIString(KXID_LOCAL)) {}

bool TDeviceLocationLocal::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDeviceLocationLocal::IID) return Provide<IDeviceLocationLocal>(this, obj);
  return TCustomDeviceLocation::GetOwnInterface(iid, obj);
}

TDeviceLocationDemo::TDeviceLocationDemo() : TCustomDeviceLocation(UIString(KXID_INSTRUMENT_100266)) {}

bool TDeviceLocationDemo::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDeviceLocationDemo::IID) return Provide<IDeviceLocationDemo>(this, obj);
  return TCustomDeviceLocation::GetOwnInterface(iid, obj);
}

TLibKorvexDeviceLocationServer::TLibKorvexDeviceLocationServer(uint32_t serverHandle)
    : FServerHandle(serverHandle),
      FWindow(std::make_unique<TMessageWindow>([this](const TMessage& message) { return WndProc(message); })),
      FWindowHandle(std::make_unique<TWindowHandle>(FWindow->Handle())) {
  FURL = KorvexHwServerGetURL(FServerHandle);
  FIPPort = LibKorvex().server_get_ip_port(FServerHandle);
  UpdateInfo();
  LibKorvex().object_set_event_callback(FServerHandle, &ServerEventCallback, FWindowHandle.get());
}

TLibKorvexDeviceLocationServer::~TLibKorvexDeviceLocationServer() {
  // The library waits for a running callback when it is cleared, so the user data is unused
  // from here on.
  LibKorvex().object_set_event_callback(FServerHandle, nullptr, nullptr);
  FWindowHandle.reset();
  FWindow.reset();
}

void TLibKorvexDeviceLocationServer::UpdateInfo() {
  FIsSingleDeviceServer = HiddenServerIsSingleDeviceServer(FServerHandle);
  FName = KorvexHwServerGetName(FServerHandle);
  FDescription = KorvexHwServerGetDescription(FServerHandle);
  FIPv4Address = ParseIPv4Address(KorvexHwServerGetIPAddress(FServerHandle));
  // The library writes the extra text right after the four numbers.
  const QString version = KorvexHwServerGetVersion(FServerHandle);
  qsizetype numbersEnd = 0;
  while (numbersEnd < version.size() && (version[numbersEnd].isDigit() || version[numbersEnd] == u'.')) ++numbersEnd;
  FVersion = ToVersionNumber(ParseVersionString(version.left(numbersEnd)));
  FVersionExtra = version.mid(numbersEnd);
  FLibKorvexVersion = ToVersionNumber(VersionRecordToNumber(HiddenServerGetLibKorvexVersion(FServerHandle)));
  FLibKorvexVersionExtra = HiddenServerGetLibKorvexVersionExtra(FServerHandle);
  FHasWiFi = HiddenServerHasWiFi(FServerHandle);
  FHasWebUI = HiddenServerHasWebUI(FServerHandle);
  FHasStandaloneSupport = HiddenServerHasStandaloneSupport(FServerHandle);
}

intptr_t TLibKorvexDeviceLocationServer::WndProc(const TMessage& message) {
  if (message.Msg != kServerEventMessage) return 0;
  // Keeps the wrapper alive while handlers run.
  const ComPtr<ILibKorvexDeviceLocationServer> self(this);
  switch (message.WParam) {
    case KORVEX_HW_EVENT_REMOVED: FOnRemoved.Fire(OwnUnknown()); break;
    case KORVEX_HW_EVENT_SERVER_STATUS_CHANGED: {
      const TLibKorvexDeviceLocationServerStatus status = Status();
      if (status == ssConnecting || status == ssConnected) UpdateInfo();
      FOnStatusChanged.Fire(OwnUnknown());
      break;
    }
    default: break;
  }
  return 0;
}

bool TLibKorvexDeviceLocationServer::IsLocalhost() {
  return FIPv4Address >= kLocalhostFirst && FIPv4Address <= kLocalhostLast;
}

bool TLibKorvexDeviceLocationServer::Connect(bool async) { return LibKorvex().server_connect(FServerHandle, async); }
bool TLibKorvexDeviceLocationServer::Disconnect(bool force) {
  return LibKorvex().server_disconnect(FServerHandle, force);
}
bool TLibKorvexDeviceLocationServer::Remove(bool force) { return LibKorvex().server_remove(FServerHandle, force); }

TLibKorvexDeviceLocationServerStatus TLibKorvexDeviceLocationServer::Status() {
  return TLibKorvexDeviceLocationServerStatus(LibKorvex().server_get_status(FServerHandle));
}

TLibKorvexDeviceLocationServerError TLibKorvexDeviceLocationServer::LastError() {
  return TLibKorvexDeviceLocationServerError(LibKorvex().server_get_last_error(FServerHandle));
}

bool TLibKorvexDeviceLocationServer::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ILibKorvexDeviceLocationServer::IID) return Provide<ILibKorvexDeviceLocationServer>(this, obj);
  if (iid == ILibKorvexObject::IID) return Provide<ILibKorvexObject>(this, obj);
  return TCustomDeviceLocationNetwork::GetOwnInterface(iid, obj);
}

ComPtr<IDeviceLocation> DeviceLocationLocal() {
  ComPtr<IDeviceLocation>& local = Locations().Local;
  if (!local) local = NewObject<TDeviceLocationLocal>();
  return local;
}

ComPtr<IDeviceLocation> DeviceLocationDemo() {
  ComPtr<IDeviceLocation>& demo = Locations().Demo;
  if (!demo) demo = NewObject<TDeviceLocationDemo>();
  return demo;
}

ComPtr<ILibKorvexDeviceLocationServer> GetLibKorvexDeviceLocationServer(uint32_t serverHandle, bool closeHandle) {
  if (serverHandle == 0) return nullptr;
  auto& servers = Locations().Servers;
  for (const ComPtr<ILibKorvexDeviceLocationServer>& server : servers) {
    if (QueryAs<ILibKorvexObject>(server)->Handle() != serverHandle) continue;
    // The wrapper keeps its own use of the handle.
    if (closeHandle) LibKorvex().object_close(serverHandle);
    return server;
  }
  try {
    ComPtr<ILibKorvexDeviceLocationServer> server = NewObject<TLibKorvexDeviceLocationServer>(serverHandle);
    servers.push_back(server);
    return server;
  } catch (...) {
    return nullptr;
  }
}

void FinalizeDeviceLocations() {
  TLocations& locations = Locations();
  locations.Servers.clear();
  locations.Local.reset();
  locations.Demo.reset();
}
