/*
 * Finds the network server behind an open instrument and builds the address of its web interface
 * from it. The lookup goes through the global device list to the location of the matching entry,
 * and the support and URL queries rest on it. One web port, shared by the whole process, affects
 * the hosts built from server addresses.
 */
#include "instrumentmanager/standalone/instrument_web_routines.h"

#include "binding/device_locations.h"
#include "core/routines/string_routines.h"
#include "instrumentmanager/standalone/zephlyn_session.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/devices/device_list.h"

namespace {

// Zero means no port is set, and the host is then the bare address.
uint16_t& WebPort() {
  static uint16_t port = 0;
  return port;
}

}  // namespace

ComPtr<ILibKorvexDeviceLocationServer> InstrumentServer(IInterface* instrument) {
  auto& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    TCustomDeviceListItem* item = items.Item(i);
    const ComPtr<IInterface> device = item->Device();
    // Entries without a device are passed over. A match whose location is no network server gives
    // null, just as no match does.
    if (device && SameInterface(device.get(), instrument))
      return QueryAs<ILibKorvexDeviceLocationServer>(item->Location);
  }
  return nullptr;
}

bool InstrumentHasStandaloneSupport(IInterface* instrument) {
  const ComPtr<ILibKorvexDeviceLocationServer> server = InstrumentServer(instrument);
  return server && server->HasStandaloneSupport();
}

bool GetInstrumentWebUIURL(IInterface* object, QString& url) {
  url.clear();
  // A standalone instrument brings its own host name, used as it is: the web port is not added to
  // it.
  if (const ComPtr<IStandaloneInstrument> standalone = QueryAs<IStandaloneInstrument>(object)) {
    url = QStringLiteral("http://") + standalone->GetHostname();
    return true;
  }
  const ComPtr<ILibKorvexDeviceLocationServer> server = InstrumentServer(object);
  if (!server || !server->HasWebUI()) return false;
  url = QStringLiteral("http://") + InstrumentWebHost(server->IPv4Address());
  return true;
}

bool InstrumentHasWebUI(IInterface* object) {
  QString url;
  return GetInstrumentWebUIURL(object, url);
}

QString InstrumentWebHost(uint32_t ipv4Address) {
  const QString address = IPv4ToStr(ipv4Address);
  return WebPort() ? address + u':' + QString::number(WebPort()) : address;
}

void SetInstrumentWebPort(uint16_t port) { WebPort() = port; }

void InstallStandaloneMeasuringModeRequest() {
  SetStandaloneMeasuringModeRequest([](const QString& host, const QString& password, TStandaloneInstrumentMode mode) {
    InstrumentRequest(host, password, MeasuringModeURL(host, mode));
  });
}
