#include "instrumentmanager/dialogs/instrument_info_lines.h"

#include "binding/hidden_requests.h"
#include "binding/libkorvex_api.h"
#include "binding/libkorvex_objects.h"
#include "binding/libkorvex_routines.h"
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

constexpr uint32_t kSerialNumberTextID = 1048670;
constexpr uint32_t kCalibratedTextID = 1049136;
constexpr uint32_t kFirmwareTextID = 1049198;
constexpr uint32_t kDriverTextID = 1049199;
constexpr uint32_t kUSBVersionTextID = 1049368;
constexpr uint32_t kUSBVersion2TextID = 1049369;
constexpr uint32_t kIPAddressTextID = 1049487;
constexpr uint32_t kIPPortTextID = 1049488;
constexpr uint32_t kFirmwareBuildTextID = 1049753;
constexpr uint32_t kComponentTextID = 1049865;
constexpr uint32_t kPCBVersionTextID = 1049752;
constexpr uint32_t kLibraryVersionTextID = 1049313;
constexpr uint32_t kConfigurationTextID = 1049314;
constexpr uint32_t kBatteryTextID = 1050205;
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
    lines << indent + InfoText(kUSBVersionTextID, "USB version") + QStringLiteral(": USB ") + BcdVersionToStr(usb);
  if (const uint16_t usb = HiddenGetUSBVersion2(h))
    lines << indent + InfoText(kUSBVersion2TextID, "USB version 2") + QStringLiteral(": USB ") + BcdVersionToStr(usb);
  if (const QString address = KorvexHwDeviceGetIPAddress(h); !address.isEmpty())
    lines << indent + InfoLabel(kIPAddressTextID, "IP address") + address;
  if (const uint16_t port = LibKorvex().device_get_ip_port(h)) lines << indent + InfoLabel(kIPPortTextID, "IP port") + QString::number(port);
  if (extended) {
    if (const uint32_t build = HiddenGetFirmwareVersion(h))
      lines << indent + InfoLabel(kFirmwareBuildTextID, "Firmware build") + VersionWordToBuildStr(build);
    const QList<uint64_t> components = HiddenGetComponentVersions(h);
    for (qsizetype i = 0; i < components.size(); ++i)
      lines << indent + InfoText(kComponentTextID, "Component") + u' ' + QString::number(i + 1) + QStringLiteral(": ") +
                   VersionToString(components[i]);
    if (const uint32_t pcb = HiddenGetPCBVersion(h))
      lines << indent + InfoLabel(kPCBVersionTextID, "PCB version") + VersionWordsToStr(pcb);
  }
  lines << indent + InfoLabel(kLibraryVersionTextID, "Library version") + GetLibKorvexVersionStr();
  lines << indent + InfoLabel(kConfigurationTextID, "Configuration") + BytesToHexStr(LibraryConfigBytes());
  if (LibKorvex().device_has_battery(h))
    lines << indent + InfoLabel(kBatteryTextID, "Battery") + QString::number(LibKorvex().device_get_battery_charge(h)) + u'%';

  // Only a combination lists its parts; its kind is the library's product ID of one.
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(device);
  if (!instrument || instrument->GetKind() != kCombinedProductID) return;
  WithListItem(device->GetNumber(), [&](korvex_hw_handle item) {
    for (const uint32_t serial : KorvexHwDeviceListItemGetContainedSerialNumbers(item)) {
      lines << indent;
      lines << indent + KorvexHwDeviceListItemCombinedGetName(item, serial);
      lines << indent + kMemberIndent + InfoLabel(kSerialNumberTextID, "Serial number") + QString::number(serial);
      const QDateTime calibrated =
          KorvexHwDateToDateTime(LibKorvex().devicelistitemcombined_get_calibration_date(item, serial));
      if (calibrated.isValid() && calibrated.date() > QDate(1899, 12, 30))
        lines << indent + kMemberIndent + InfoLabel(kCalibratedTextID, "Calibrated") + ShortDate(calibrated.date());
      if (LibKorvex().device_has_battery_ex(h, serial))
        lines << indent + kMemberIndent + InfoLabel(kBatteryTextID, "Battery") +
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
  lines << deeper + InfoLabel(kSerialNumberTextID, "Serial number") + QString::number(device->GetNumber());
  if (const double calDate = device->GetCalDate(); calDate > kEarliestCalibrationDate)
    lines << deeper + InfoLabel(kCalibratedTextID, "Calibrated") +
                 ShortDate(QDate(1899, 12, 30).addDays(qint64(std::floor(calDate))));
  const ComPtr<ILibKorvexDevice> library = QueryAs<ILibKorvexDevice>(device);
  const korvex_hw_handle h = library ? library->Handle() : 0;
  if (library && GetExtendedInstrumentInfo())
    for (const korvex_hw_version& version : {HiddenGetFX2FirmwareVersion(h), HiddenGetFX3FirmwareVersion(h)})
      if (KorvexHwVersionIsSet(version)) lines << deeper + InfoLabel(kFirmwareTextID, "Firmware") + ExtVersionText(version);
  if (const uint64_t firmware = VersionBits(device->GetFirmwareVersion()))
    lines << deeper + InfoLabel(kFirmwareTextID, "Firmware") + VersionToString(firmware);
  if (const uint64_t driver = VersionBits(device->GetDriverVersion()))
    lines << deeper + InfoLabel(kDriverTextID, "Driver") + VersionToString(driver);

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
