/*
 * Builds the text shown for a tree node as indented lines of label and value. InstrumentNodeInfo
 * chooses the builder by the node's kind and by whether a server and an instrument are there, and
 * returns the text with a word for the trace. An instrument's text starts with its name and serial
 * number; calibration dates and contained parts are then looked up in the hardware library by that
 * serial number. When a server node carries the instrument itself, the server's lines are put
 * between the instrument's date and its parts.
 */
#include "instrumentmanager/dialogs/instrument_node_info.h"

#include "binding/device_list_searcher.h"
#include "binding/device_locations.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"
#include "core/objects/exception.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "core/routines/string_routines.h"
#include "instrumentmanager/devices/virtual_device_list.h"
#include "instrumentmanager/dialogs/instrument_tree_model.h"
#include "objectmodel/values/value_texts.h"

#include <QDateTime>
#include <QLocale>

namespace {

// Ends with a newline, so callers can append one line after another without separators.
QString NodeLine(const QString& indent, uint32_t label, const QString& value) {
  return indent + UIString(label) + QStringLiteral(": ") + value + u'\n';
}

QString NodeVersionText(const TVersionNumber& version) {
  return VersionRecordToString(TVersionRecord{{version.wMajor, version.wMinor, version.wRelease, version.wBuild}});
}

// A date the library packs, as text; empty when it is unset or no date at all.
QString NodeCalibrationDate(uint32_t packedDate) {
  // An Exception from the conversion ends here, so a bad date costs only its own line and the rest
  // of the text is still built.
  try {
    const QDateTime date = KorvexHwDateToDateTime(packedDate);
    return date.isValid() ? QLocale().toString(date.date(), QLocale::ShortFormat) : QString();
  } catch (const Exception&) {
    return {};
  }
}

QString ServerInfoText(ILibKorvexDeviceLocationServer& server, bool withName, const QString& indent) {
  QString text;
  if (withName) text += NodeLine(indent, KXID_NAME, server.GetName());
  text += NodeLine(indent, KXID_LOCATION, server.URL());
  // An address of 0 counts as not known and gets no line. The port is shown even when it is the
  // default one, unlike in the tree's address column.
  if (server.IPv4Address())
    text += NodeLine(indent, KXID_ELEMENT_ADDRESS,
                     IPv4ToStr(server.IPv4Address()) + u':' + QString::number(server.IPPort()));
  if (server.Version() != TVersionNumber{})
    text += NodeLine(indent, KXID_SERVER_VERSION, NodeVersionText(server.Version()) + server.VersionExtra());
  if (server.LibKorvexVersion() != TVersionNumber{})
    text += NodeLine(indent, KXID_INFO_LIBRARY_VERSION,
                     NodeVersionText(server.LibKorvexVersion()) + server.LibKorvexVersionExtra());
  // Only the first line of the description is indented, and no newline follows it. Text appended
  // later must bring its own, as each part in DeviceCalibrationText does.
  if (const QString description = ServerDescriptionText(server); !description.isEmpty())
    text += indent + UIString(KXID_DESCRIPTION) + QStringLiteral(":\n") + indent + description;
  return text;
}

QString DeviceCalibrationText(uint32_t serial, ILibKorvexDeviceLocationServer* server) {
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(serial);
  // When the library does not list the serial number, the server's lines are left out too.
  if (!item) return {};
  QString text;
  if (const QString date = NodeCalibrationDate(LibKorvex().devicelistitem_get_calibration_date(item)); !date.isEmpty())
    text += NodeLine(QStringLiteral("  "), KXID_CALIBRATED, date);
  if (server) text += ServerInfoText(*server, false, QStringLiteral("  "));
  for (const uint32_t part : KorvexHwDeviceListItemGetContainedSerialNumbers(item)) {
    text += QStringLiteral("\n  ") + KorvexHwDeviceListItemCombinedGetName(item, part) + u'\n';
    text += NodeLine(QStringLiteral("    "), KXID_SERIAL_NUMBER, QString::number(part));
    const QString date = NodeCalibrationDate(LibKorvex().devicelistitemcombined_get_calibration_date(item, part));
    if (!date.isEmpty()) text += NodeLine(QStringLiteral("    "), KXID_CALIBRATED, date);
  }
  // The loop above still reads through this handle, so it is closed only after the last part.
  LibKorvex().object_close(item);
  return text;
}

QString DeviceInfoText(TCustomDeviceListItem& item, ILibKorvexDeviceLocationServer* server) {
  QString text = item.Name + u'\n' + NodeLine(QStringLiteral("  "), KXID_SERIAL_NUMBER, QString::number(item.Number));
  // Only an instrument whose first underlying item comes from the hardware library gets
  // calibration lines. For others the text stops at the serial number and the server argument is
  // not used.
  if (const auto* virtualItem = dynamic_cast<TVirtualDeviceListItem*>(&item);
      virtualItem && !virtualItem->Items().empty() &&
      dynamic_cast<TDeviceListItemLibKorvex*>(virtualItem->Items().front()))
    text += DeviceCalibrationText(item.Number, server);
  return text;
}

QString WiFiNetworkInfoText(const TNodeData& data) {
  QString text = data.sDeviceName + u'\n';
  // A serial number of 0 counts as not known and gets no line.
  if (data.dwSerialNumber)
    text += NodeLine(QStringLiteral("  "), KXID_SERIAL_NUMBER, QString::number(data.dwSerialNumber));
  text += NodeLine(QStringLiteral("  "), KXID_SSID, QString::fromLocal8Bit(data.sSSID));
  return text;
}
}  // namespace

TInstrumentNodeInfo InstrumentNodeInfo(const TInstrumentNode& node) {
  const ComPtr<ILibKorvexDeviceLocationServer> server = NodeServer(node);
  // Must come before the plain server case, whose condition such a node also meets. Kinds that
  // match no case give an empty result.
  if (node.Data.Kind == nkLocationLibKorvexServer && server && node.Data.DeviceItem)
    return {QStringLiteral("LocationLibKorvexServerSingle"), DeviceInfoText(*node.Data.DeviceItem, server.get())};
  if (node.Data.Kind == nkLocationLibKorvexServer && server)
    return {QStringLiteral("LocationLibKorvexServer"), ServerInfoText(*server, true, QString())};
  if (node.Data.Kind == nkDevice && node.Data.DeviceItem)
    return {QStringLiteral("Device"), DeviceInfoText(*node.Data.DeviceItem, nullptr)};
  if (node.Data.Kind == nkWiFiNetwork) return {QStringLiteral("WiFiNetwork"), WiFiNetworkInfoText(node.Data)};
  return {};
}
