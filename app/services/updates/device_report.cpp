/*
 * Gathers a JSON report on the computer, the application, the hardware library and the open
 * instruments, and hands it to the update service when a response handler is given.
 * BuildDeviceReport adds the members in a fixed order; InstrumentToJSON describes one instrument
 * and, through PartsJSON, the parts of a combined one. Separately, GetLocalizedJSONString picks a
 * text by the codes that BuildLanguageCodes caches for the global LanguageChain.
 */
#include "services/updates/device_report.h"

#include "binding/hidden_requests.h"
#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
#include "core/objects/exception.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/values/value_texts.h"
#include "services/updates/update_service_client.h"
#include "signals/devices/device_list.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <cstring>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Copies the first eight bytes of the version into an integer, so TVersionNumber must be at least
// that large. InstrumentToJSON takes 0 as no version and leaves the member out.
uint64_t VersionBits(const TVersionNumber& version) {
  uint64_t bits = 0;
  std::memcpy(&bits, &version, sizeof bits);
  return bits;
}

// A language outside the table yields an empty string, which BuildLanguageCodes skips.
QString LanguageCode(uint16_t language) {
  switch (language) {
    case 1031: return QStringLiteral("de");
    case 1033: return QStringLiteral("en");
    case 1036: return QStringLiteral("fr");
    case 1040: return QStringLiteral("it");
    case 1043: return QStringLiteral("nl");
    case 1122: return QStringLiteral("fy");
    case 2070: return QStringLiteral("pt");
    case 3082: return QStringLiteral("es");
    default: return {};
  }
}

// The product ID of a combined instrument, whose parts the report lists.
constexpr uint32_t kCombinedProductID = 2;

// The parts of a combined instrument of the hardware library, from the library's list item of
// its serial number; none when the library lists no such item.
ordered_json LibraryPartsJSON(uint32_t serialNumber) {
  ordered_json parts = ordered_json::array();
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(serialNumber);
  if (item == 0) return parts;
  // Closes the item on every way out from here, also when building a part throws. It stands after
  // the zero check, so handle 0 is not closed.
  struct TCloseItem {
    korvex_hw_handle handle;
    ~TCloseItem() { LibKorvex().object_close(handle); }
  } closeItem{item};
  for (const uint32_t serial : KorvexHwDeviceListItemGetContainedSerialNumbers(item)) {
    ordered_json part;
    // Just the low byte is reported: 0x441F becomes 0x1F, which is 31.
    part["pid"] = LibKorvex().devicelistitemcombined_get_product_id(item, serial) & 0xFFu;
    part["name"] = KorvexHwDeviceListItemCombinedGetNameShort(item, serial).toStdString();
    part["serialNumber"] = serial;
    parts.push_back(std::move(part));
  }
  return parts;
}

ordered_json PartsJSON(IInstrument* AInstrument) {
  // These parts pass through InstrumentToJSON again, so a part that is itself combined lists its
  // own parts. A library device gets the shorter entries of LibraryPartsJSON instead. An empty
  // array means no parts.
  if (ComPtr<ICombiInstrument> combined = QueryAs<ICombiInstrument>(AInstrument)) {
    ordered_json parts = ordered_json::array();
    for (int32_t i = 0; i < combined->GetInstrumentCount(); ++i)
      if (ComPtr<IInstrument> part = combined->GetInstrument(i)) parts.push_back(InstrumentToJSON(part.get()));
    return parts;
  }
  if (QueryAs<ILibKorvexDevice>(AInstrument)) return LibraryPartsJSON(AInstrument->GetNumber());
  return ordered_json::array();
}

ordered_json LibrariesJSON() {
  QByteArray config;
  for (uint8_t byte : KorvexHwGetConfig()) config.append(char(byte));
  return {{"libkorvex",
           {{"version", GetLibKorvexVersionStr().toStdString()}, {"config", BytesToHexStr(config).toStdString()}}}};
}

}  // namespace

ordered_json InstrumentToJSON(IInstrument* AInstrument) {
  ordered_json object;
  object["pid"] = AInstrument->GetKind();
  object["name"] = AInstrument->GetName(0, nfShort | nfNoNumber).toStdString();
  object["serialNumber"] = AInstrument->GetNumber();
  if (const uint64_t driver = VersionBits(AInstrument->GetDriverVersion()))
    object["driverVersion"] = VersionToString(driver).toStdString();
  if (const uint64_t firmware = VersionBits(AInstrument->GetFirmwareVersion()))
    object["firmwareVersion"] = VersionToString(firmware).toStdString();
  if (ComPtr<ILibKorvexDevice> device = QueryAs<ILibKorvexDevice>(AInstrument))
    if (const uint32_t pcb = HiddenGetPCBVersion(device->Handle()))
      object["pcbVersion"] = VersionWordsToStr(pcb).toStdString();
  // The product ID decides before any part interface is queried: an instrument of another kind
  // gets no "devices", even if it offers ICombiInstrument.
  if (object["pid"] == kCombinedProductID)
    if (ordered_json parts = PartsJSON(AInstrument); !parts.empty()) object["devices"] = std::move(parts);
  return object;
}

ordered_json BuildDeviceReport(bool bResultIgnored) {
  ordered_json report = ordered_json::object();
  AddSystemID(report);
  AddAppVersion(report);
  AddWindowsInfo(report);
  AddSystemInfo(report);
  report["libraries"] = LibrariesJSON();
  ordered_json devices = ordered_json::array();
  auto& items = GetDeviceList().Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    if (TCustomDeviceListItem* item = items.Item(i); item->IsOpen())
      if (ComPtr<IInstrument> instrument = QueryAs<IInstrument>(item->Device()))
        devices.push_back(InstrumentToJSON(instrument.get()));
  if (!devices.empty()) report["devices"] = std::move(devices);
  report["result_ignored"] = bResultIgnored;
  return report;
}

void GetDeviceInfoJSON(TJSONResponseHandler AOnResponse) {
  ordered_json report;
  try {
    // The report is complete before the request is queued, so it shows the instruments as they
    // were at this call, even if they are closed before the request runs.
    report = BuildDeviceReport(!AOnResponse);
  } catch (const Exception&) {
    return;  // no system identifier: nothing to send
  }
  // Nothing leaves the machine without the user's consent: only an asked-for check sends.
  if (!AOnResponse) return;
  JSONRPCRequestAsync(QStringLiteral("Lumetra.CheckForUpdates"), std::move(report),
                      [onResponse = std::move(AOnResponse)](bool, const json& response) { onResponse(response); });
}

const QStringList& BuildLanguageCodes() {
  static QList<uint16_t> builtFor;
  static QStringList codes;
  // The emptiness test covers the first call, and repeats the build while no listed language is
  // known. The returned reference is to the shared static list, which a later call refills after
  // LanguageChain changed; copy it to keep the old codes.
  if (codes.isEmpty() || builtFor != LanguageChain) {
    builtFor = LanguageChain;
    codes.clear();
    for (uint16_t language : LanguageChain)
      if (const QString code = LanguageCode(language); !code.isEmpty()) codes << code;
  }
  return codes;
}

QString GetLocalizedJSONString(const json& AValue, const QString& sKey) {
  // Without a key the language codes name the members themselves.
  const QString prefix = sKey.isEmpty() ? QString() : sKey + u'.';
  // With the codes "nl" and "en" and the key "name", this tries "name.nl", then "name.en". A
  // member that is no text, number or Boolean counts as absent, and the next code is tried.
  for (const QString& code : BuildLanguageCodes()) {
    QString text;
    if (TryGetJSONString(AValue, prefix + code, text)) return text;
  }
  throw EJSONException(QStringLiteral("Value '%1' not found").arg(prefix + QStringLiteral("<language>")));
}
