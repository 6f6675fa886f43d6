#include "sinks/templates/device_report.h"

#include "binding/hidden_requests.h"
#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
#include "core/objects/exception.h"
#include "core/objects/kx_object.h"
#include "core/resources/kx_strings.h"
#include "objectmodel/values/value_texts.h"
#include "signals/devices/device_list.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <nlohmann/json.hpp>

#include <QByteArray>

#include <cstring>

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

uint64_t VersionBits(const TVersionNumber& version) {
  uint64_t bits = 0;
  std::memcpy(&bits, &version, sizeof bits);
  return bits;
}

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
    report = BuildDeviceReport(!AOnResponse);
  } catch (const Exception&) {
    return;  // no system identifier: nothing to send
  }
  // Nothing leaves the machine without the user's consent: only an asked-for check sends.
  if (!AOnResponse) return;
  StartJSONRPCRequest(QStringLiteral("Lumetra.CheckForUpdates"), std::move(report), std::move(AOnResponse));
}

const QStringList& BuildLanguageCodes() {
  static QStringList codes;
  if (codes.isEmpty())
    for (uint16_t language : LanguageChain)
      if (const QString code = LanguageCode(language); !code.isEmpty()) codes << code;
  return codes;
}

QString GetLocalizedJSONString(const json& AValue, const QString& sKey) {
  for (const QString& code : BuildLanguageCodes()) {
    QString text;
    if (TryGetJSONString(AValue, sKey + u'.' + code, text)) return text;
  }
  throw EJSONException(QStringLiteral("No localized value of \"%1\"").arg(sKey));
}
