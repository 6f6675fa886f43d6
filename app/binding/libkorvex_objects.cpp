/*
 * Helpers that the binding shares around the library: status checks, opening a device, and
 * conversion of raw codes and version words. Failures are found through the library's last status,
 * which later calls may replace, so its text is fetched before any cleanup. The conversions keep
 * no state and answer unknown or zero input with a placeholder, an empty text or vtUndefined.
 */
#include "binding/libkorvex_objects.h"

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_routines.h"
#include "core/resources/app_ini.h"
#include "core/routines/library_version_text.h"
#include "signals/signal_interfaces.h"

void CheckLibKorvexLastStatus() {
  if (!IsLibKorvexError(LibKorvex().get_last_status())) return;
  const QString text = KorvexHwGetLastStatusStr();
  throw ELibKorvexError::CreateErr(text, int16_t(LibKorvex().get_last_status()));
}

// Only the low 16 bits count: 65535 becomes -1 and is an error, while 1 and 2 stay positive.
bool IsLibKorvexError(int32_t status) { return int16_t(status) < 0; }

// On false, handle keeps the value it had.
bool TryGetLibKorvexHandle(IInterface* object, uint32_t& handle) {
  const ComPtr<ILibKorvexObject> libObject = QueryAs<ILibKorvexObject>(object);
  if (!libObject) return false;
  handle = libObject->Handle();
  return true;
}

uint32_t OpenLibKorvexDevice(uint32_t serialNumber, uint32_t deviceType) {
  TLibKorvexApi& api = LibKorvex();
  const korvex_hw_handle item = api.devicelist_get_item_by_serial_number(serialNumber);
  const korvex_hw_handle device = api.devicelistitem_open_device(item, deviceType);
  if (device == 0) {
    // Taken before the calls below, which could replace the last status.
    const QString status = KorvexHwGetLastStatusStr();
    const uint32_t itemSerialNumber = item ? api.devicelistitem_get_serial_number(item) : 0;
    if (item) api.object_close(item);
    throw Exception(QStringLiteral("Could not open %1 %2 from LibKorvex. (LastStatus: %3)")
                        .arg(DeviceTypeToStr(deviceType))
                        .arg(itemSerialNumber)
                        .arg(status));
  }
  api.object_close(item);
  return device;
}

QString DeviceTypeToStr(uint32_t deviceType) {
  switch (deviceType) {
    case KORVEX_HW_DEVICETYPE_OSCILLOSCOPE: return QStringLiteral("Oscilloscope");
    case KORVEX_HW_DEVICETYPE_GENERATOR: return QStringLiteral("Generator");
    default: return QStringLiteral("?");
  }
}

TKXVarType RawDataTypeToVarType(uint32_t rawDataType) {
  static constexpr TKXVarType kTypes[] = {vtInt8,   vtInt16,  vtInt32,  vtInt64,   vtUInt8,
                                          vtUInt16, vtUInt32, vtUInt64, vtFloat32, vtFloat64};
  // Exactly one bit must be set: 16 is bit 4 and gives vtUInt8, while 3, a mix of two types, gives
  // vtUndefined.
  for (uint32_t bit = 0; bit < std::size(kTypes); ++bit)
    if (rawDataType == (1u << bit)) return kTypes[bit];
  return vtUndefined;
}

uint64_t VersionRecordToNumber(const korvex_hw_version& version) {
  return uint64_t(version.major) << 48 | uint64_t(version.minor) << 32 | uint64_t(version.patch) << 16 |
         uint64_t(version.build);
}

QString GetLibKorvexVersionStr() { return LibraryVersionText(LibKorvex().get_version()); }

QString BytesToHexStr(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

QString VersionWordToBuildStr(uint32_t word) {
  if (word == 0) return QStringLiteral("-");
  // 0x00020005 reads "v2 (build 5)", and 0x00020000 just "v2".
  QString text = QStringLiteral("v%1").arg(word >> 16);
  if (word & 0xFFFF) text += QStringLiteral(" (build %1)").arg(word & 0xFFFF);
  return text;
}

QString VersionWordsToStr(uint32_t word) {
  if (word == 0) return QStringLiteral("-");
  return QStringLiteral("%1.%2").arg(word >> 16).arg(word & 0xFFFF);
}

QString BcdVersionToStr(uint16_t word) {
  // The top four bits are ignored: 0x0213 reads "2.1.3", 0x0210 reads "2.1", and 0xF000 gives an
  // empty text.
  if ((word & 0x0FFF) == 0) return QString();
  QString text = QStringLiteral("%1.%2").arg((word >> 8) & 0xF).arg((word >> 4) & 0xF);
  if (word & 0xF) text += QStringLiteral(".%1").arg(word & 0xF);
  return text;
}

bool SetLibKorvexPresamplesValid(uint32_t handle, bool value) {
  return LibKorvex().oscilloscope_set_presamples_valid(handle, value);
}

uint32_t LibKorvexTriggerHoldOffCountMax(uint32_t, uint32_t) { return 0; }

bool ReadLibKorvexSetting(const QString& key, bool defaultValue) {
  TAppIniAccess ini;
  return ini->ReadBool(QStringLiteral("LibKorvex"), key, defaultValue);
}
