#include "instrumentmanager/dialogs/instrument_info_lines.h"

#include "binding/hidden_requests.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/text_format.h"
#include "objectmodel/values/value_texts.h"
#include "signals/devices/custom_device.h"
#include "signals/settings/combi_instrument_interfaces.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/signal_interfaces.h"

#include <libkorvex-hw.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <cmath>
#include <cstring>

namespace {

constexpr uint32_t kCombinedProductID = 2;
// 1 January 1980 in days since 30 December 1899.
constexpr double kEarliestCalibrationDate = 29221;
const QString kMemberIndent = QStringLiteral("  ");

QString InfoText(uint32_t id, const char* english) { return TextOrDefault(id, QString::fromLatin1(english)); }
QString InfoLabel(uint32_t id, const char* english) { return InfoText(id, english) + QStringLiteral(": "); }

QString ShortDate(const QDate& date) { return QLocale().toString(date, QLocale::ShortFormat); }

uint64_t VersionBits(const TVersionNumber& version) {
  uint64_t bits = 0;
  std::memcpy(&bits, &version, sizeof bits);
  return bits;
}

QString ExtVersionText(const korvex_hw_version& version) {
  return VersionRecordToString(TVersionRecord{{version.major, version.minor, version.patch, version.build}});
}

// Walks the library's list entry of a serial number, closed again afterwards.
template <class F>
void WithListItem(uint32_t serialNumber, F&& use) {
  const korvex_hw_handle item = LibKorvex().devicelist_get_item_by_serial_number(serialNumber);
  if (!item) return;
  struct TClose {
    korvex_hw_handle handle;
    ~TClose() { LibKorvex().object_close(handle); }
  } close{item};
  use(item);
}

QByteArray LibraryConfigBytes() {
  const QList<uint8_t> config = KorvexHwGetConfig();
  return QByteArray(reinterpret_cast<const char*>(config.constData()), config.size());
}

void AddLibraryLines(IKXDevice* device, korvex_hw_handle h, QStringList& lines, const QString& indent) {
  const bool extended = GetExtendedInstrumentInfo();
  if (const uint16_t usb = HiddenGetUSBVersion1(h))
    lines << indent + InfoText(KXID_INFO_USB_VERSION, "USB version") + QStringLiteral(": USB ") + BcdVersionToStr(usb);
  if (const uint16_t usb = HiddenGetUSBVersion2(h))
    lines << indent + InfoText(KXID_INFO_USB_VERSION_2, "USB version 2") + QStringLiteral(": USB ") +
                 BcdVersionToStr(usb);
  if (const QString address = KorvexHwDeviceGetIPAddress(h); !address.isEmpty())
    lines << indent + InfoLabel(KXID_INFO_IP_ADDRESS, "IP address") + address;
  if (const uint16_t port = LibKorvex().device_get_ip_port(h))
    lines << indent + InfoLabel(KXID_INFO_IP_PORT, "IP port") + QString::number(port);
  if (extended) {
    if (const uint32_t build = HiddenGetFirmwareVersion(h))
      lines << indent + InfoLabel(KXID_INFO_FIRMWARE_BUILD, "Firmware build") + VersionWordToBuildStr(build);
    const QList<uint64_t> components = HiddenGetComponentVersions(h);
    for (qsizetype i = 0; i < components.size(); ++i)
      lines << indent + InfoText(KXID_COMPONENT, "Component") + u' ' + QString::number(i + 1) + QStringLiteral(": ") +
                   VersionToString(components[i]);
    if (const uint32_t pcb = HiddenGetPCBVersion(h))
      lines << indent + InfoLabel(KXID_INFO_PCB_VERSION, "PCB version") + VersionWordsToStr(pcb);
  }
  lines << indent + InfoLabel(KXID_INFO_LIBRARY_VERSION, "Library version") + GetLibKorvexVersionStr();
  lines << indent + InfoLabel(KXID_INFO_CONFIGURATION, "Configuration") + BytesToHexStr(LibraryConfigBytes());
  if (LibKorvex().device_has_battery(h))
    lines << indent + InfoLabel(KXID_INFO_BATTERY, "Battery") +
                 QString::number(LibKorvex().device_get_battery_charge(h)) + u'%';

  // Only a combination lists its parts; its kind is the library's product ID of one.
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device);
  if (!instrument || instrument->GetKind() != kCombinedProductID) return;
  WithListItem(device->GetNumber(), [&](korvex_hw_handle item) {
    for (const uint32_t serial : KorvexHwDeviceListItemGetContainedSerialNumbers(item)) {
      lines << indent;
      lines << indent + KorvexHwDeviceListItemCombinedGetName(item, serial);
      lines << indent + kMemberIndent + InfoLabel(KXID_SERIAL_NUMBER, "Serial number") + QString::number(serial);
      const QDateTime calibrated =
          KorvexHwDateToDateTime(LibKorvex().devicelistitemcombined_get_calibration_date(item, serial));
      if (calibrated.isValid() && calibrated.date() > QDate(1899, 12, 30))
        lines << indent + kMemberIndent + InfoLabel(KXID_CALIBRATED, "Calibrated") + ShortDate(calibrated.date());
      if (LibKorvex().device_has_battery_ex(h, serial))
        lines << indent + kMemberIndent + InfoLabel(KXID_INFO_BATTERY, "Battery") +
                     QString::number(LibKorvex().device_get_battery_charge_ex(h, serial)) + u'%';
    }
  });
}

}  // namespace

bool GetExtendedInstrumentInfo() { return ReadLibKorvexSetting(kLibKorvexExtendedInstrumentInfo, false); }

void AddInstrumentInfo(IKXDevice* device, QStringList& lines, const QString& indent) {
  if (!device) return;
  lines << indent + device->GetName(0, nfNoNumber);
  const QString deeper = indent + kMemberIndent;
  lines << deeper + InfoLabel(KXID_SERIAL_NUMBER, "Serial number") + QString::number(device->GetNumber());
  if (const double calDate = device->GetCalDate(); calDate > kEarliestCalibrationDate)
    lines << deeper + InfoLabel(KXID_CALIBRATED, "Calibrated") +
                 ShortDate(QDate(1899, 12, 30).addDays(qint64(std::floor(calDate))));
  const ComPtr<ILibKorvexDevice> library = QueryAs<ILibKorvexDevice>(device);
  const korvex_hw_handle h = library ? library->Handle() : 0;
  if (library && GetExtendedInstrumentInfo())
    for (const korvex_hw_version& version : {HiddenGetFX2FirmwareVersion(h), HiddenGetFX3FirmwareVersion(h)})
      if (KorvexHwVersionIsSet(version))
        lines << deeper + InfoLabel(KXID_INFO_FIRMWARE, "Firmware") + ExtVersionText(version);
  if (const uint64_t firmware = VersionBits(device->GetFirmwareVersion()))
    lines << deeper + InfoLabel(KXID_INFO_FIRMWARE, "Firmware") + VersionToString(firmware);
  if (const uint64_t driver = VersionBits(device->GetDriverVersion()))
    lines << deeper + InfoLabel(KXID_INFO_DRIVER, "Driver") + VersionToString(driver);

  if (const ComPtr<ICombiInstrument> combined = QueryAs<ICombiInstrument>(device)) {
    for (int32_t i = 0; i < combined->GetInstrumentCount(); ++i)
      if (const ComPtr<IKXDevice> member = QueryAs<IKXDevice>(combined->GetInstrument(i).get())) {
        lines << deeper;
        AddInstrumentInfo(member.get(), lines, deeper);
      }
    return;
  }
  if (library) AddLibraryLines(device, h, lines, deeper);
}

QStringList GetCombinedInstrumentNames(IKXDevice* device) {
  QStringList names;
  if (const ComPtr<ICombiInstrument> combined = QueryAs<ICombiInstrument>(device)) {
    for (int32_t i = 0; i < combined->GetInstrumentCount(); ++i)
      if (const ComPtr<IKXDevice> member = QueryAs<IKXDevice>(combined->GetInstrument(i).get()))
        names << member->GetName(0, nfShort | nfNoNumber);
  } else if (device && QueryAs<ILibKorvexDevice>(device)) {
    WithListItem(device->GetNumber(), [&](korvex_hw_handle item) {
      for (const uint32_t serial : KorvexHwDeviceListItemGetContainedSerialNumbers(item))
        names << KorvexHwDeviceListItemCombinedGetNameShort(item, serial);
    });
  }
  return names;
}
