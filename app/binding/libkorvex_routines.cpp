/*
 * Wraps the library's C calls in Qt types. Texts and arrays take one route: a getter hands a
 * lambda to TwoCallText or TwoCallArray, which runs it with a null buffer for the size and again
 * to fill the storage it has allocated. A mutex and a counter shared by the start and stop
 * functions decide which caller really starts or stops the library, so those calls must come in
 * pairs. The getters neither take the lock nor look at the counter; holding a use is left to their
 * callers.
 */
#include "binding/libkorvex_routines.h"

#include "core/objects/exception.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace {
// Held during init and fini as well as the counting, so a second thread returns from
// InitializeLibKorvexHw only after the first one's init has ended.
std::mutex gInitLock;
int gInitCount = 0;

// First call asks for the length, the second copies the text.
template <class Get>
QString TwoCallText(Get get) {
  const uint32_t length = get(nullptr, 0);
  // All bits set is taken as a failed call and gives a null string. It has to be tested before
  // length + 1 is formed, which would wrap to 0 in 32 bits.
  if (length == 0xFFFFFFFFu) return QString();
  // One byte more than the text, for a terminating zero: a length of 5 gives 6 bytes, and 6 is
  // what the second call is told.
  std::string buffer(size_t(length) + 1, '\0');
  const uint32_t copied = get(buffer.data(), length + 1);
  // The text may change between the calls. If 5 was announced and the second call answers 9, only
  // 5 bytes are read; if it answers 3, only 3 are.
  return QString::fromUtf8(buffer.data(), qsizetype(std::min(copied, length)));
}

// T can't be deduced from the callable, so callers name it. Elements start as T{}, so one that the
// second call leaves unwritten reads as 0.
template <class T, class Get>
QList<T> TwoCallArray(Get get) {
  const uint32_t count = get(nullptr, 0);
  QList<T> list(qsizetype(count), T{});
  if (count > 0) get(list.data(), count);
  return list;
}
}  // namespace

void InitializeLibKorvexHw() {
  std::lock_guard lock(gInitLock);
  // Only the step from 0 to 1 starts the library; later uses just raise the count.
  if (gInitCount++ == 0) LibKorvex().init();
}

void FinalizeLibKorvexHw() {
  std::lock_guard lock(gInitLock);
  // A surplus call is ignored. Otherwise the count would fall below 0 and the next
  // InitializeLibKorvexHw would skip its init.
  if (gInitCount == 0) return;
  // With two uses held, the first call goes from 2 to 1 and does nothing, the second reaches 0 and
  // runs fini.
  if (--gInitCount == 0) LibKorvex().fini();
}

QString KorvexHwGetLastStatusStr() {
  const char* text = LibKorvex().get_last_status_str();
  return text ? QString::fromUtf8(text) : QString();
}

// Params is the parameter list in its own parentheses, so its commas don't split the macro
// argument. The trailing arguments go before buffer and length in the call; at least one is
// needed, because a comma follows them.
#define LIBKORVEX_TEXT_GETTER(Name, entry, Params, ...)                                                                \
  QString Name Params {                                                                                                \
    return TwoCallText([&](char* buffer, uint32_t length) { return LibKorvex().entry(__VA_ARGS__, buffer, length); }); \
  }

// Here the library call becomes devicelistitem_opened_by(item, deviceType, buffer, length).
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceListItemOpenedBy, devicelistitem_opened_by,
                      (korvex_hw_handle item, uint32_t deviceType), item, deviceType)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceListItemGetName, devicelistitem_get_name, (korvex_hw_handle item), item)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceListItemGetNameShort, devicelistitem_get_name_short, (korvex_hw_handle item), item)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceListItemCombinedGetName, devicelistitemcombined_get_name,
                      (korvex_hw_handle item, uint32_t serialNumber), item, serialNumber)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceListItemCombinedGetNameShort, devicelistitemcombined_get_name_short,
                      (korvex_hw_handle item, uint32_t serialNumber), item, serialNumber)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceListItemCombinedGetNameShortest, devicelistitemcombined_get_name_shortest,
                      (korvex_hw_handle item, uint32_t serialNumber), item, serialNumber)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceGetIPAddress, device_get_ip_address, (korvex_hw_handle device), device)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceGetName, device_get_name, (korvex_hw_handle device), device)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceGetNameShort, device_get_name_short, (korvex_hw_handle device), device)
LIBKORVEX_TEXT_GETTER(KorvexHwDeviceGetNameShortest, device_get_name_shortest, (korvex_hw_handle device), device)
LIBKORVEX_TEXT_GETTER(KorvexHwServerGetURL, server_get_url, (korvex_hw_handle server), server)
LIBKORVEX_TEXT_GETTER(KorvexHwServerGetIPAddress, server_get_ip_address, (korvex_hw_handle server), server)
LIBKORVEX_TEXT_GETTER(KorvexHwServerGetName, server_get_name, (korvex_hw_handle server), server)
LIBKORVEX_TEXT_GETTER(KorvexHwServerGetDescription, server_get_description, (korvex_hw_handle server), server)
LIBKORVEX_TEXT_GETTER(KorvexHwServerGetVersion, server_get_version, (korvex_hw_handle server), server)

#undef LIBKORVEX_TEXT_GETTER

QList<uint8_t> KorvexHwGetConfig() {
  return TwoCallArray<uint8_t>([](uint8_t* list, uint32_t length) { return LibKorvex().get_config(list, length); });
}

QList<uint32_t> KorvexHwDeviceListItemGetContainedSerialNumbers(korvex_hw_handle item) {
  return TwoCallArray<uint32_t>([&](uint32_t* list, uint32_t length) {
    return LibKorvex().devicelistitem_get_contained_serial_numbers(item, list, length);
  });
}

QList<double> KorvexHwChannelGetBandwidths(korvex_hw_handle device, uint16_t channel) {
  return TwoCallArray<double>([&](double* list, uint32_t length) {
    return LibKorvex().oscilloscope_channel_get_bandwidths(device, channel, list, length);
  });
}

QList<double> KorvexHwChannelGetRangesEx(korvex_hw_handle device, uint16_t channel, uint64_t coupling) {
  return TwoCallArray<double>([&](double* list, uint32_t length) {
    return LibKorvex().oscilloscope_channel_get_ranges_ex(device, channel, coupling, list, length);
  });
}

QList<uint8_t> KorvexHwGetResolutions(korvex_hw_handle device) {
  return TwoCallArray<uint8_t>(
      [&](uint8_t* list, uint32_t length) { return LibKorvex().oscilloscope_get_resolutions(device, list, length); });
}

QList<double> KorvexHwGetClockSourceFrequenciesEx(korvex_hw_handle device, uint32_t clockSource) {
  return TwoCallArray<double>([&](double* list, uint32_t length) {
    return LibKorvex().oscilloscope_get_clock_source_frequencies_ex(device, clockSource, list, length);
  });
}

QList<double> KorvexHwGetClockOutputFrequenciesEx(korvex_hw_handle device, uint32_t clockOutput) {
  return TwoCallArray<double>([&](double* list, uint32_t length) {
    return LibKorvex().oscilloscope_get_clock_output_frequencies_ex(device, clockOutput, list, length);
  });
}

QDateTime KorvexHwDateToDateTime(uint32_t packedDate) {
  const int year = int(packedDate & 0xFFFF);
  const int month = int((packedDate >> 16) & 0xFF);
  const int day = int(packedDate >> 24);
  // A zero part means no date and must leave before the validity check, which would raise an error
  // for it.
  if (year == 0 || month == 0 || day == 0) return QDateTime();
  const QDate date(year, month, day);
  // Reached when all parts are set but name no calendar day: 0x1E0207E8 splits into year 2024,
  // month 2 and day 30, and throws.
  if (!date.isValid()) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return QDateTime(date, QTime(0, 0));
}

bool KorvexHwVersionIsSet(const korvex_hw_version& version) {
  const bool numberSet = version.major || version.minor || version.patch || version.build;
  // A version with all four numbers 0 still counts as set if it has a non-empty extra text; the
  // pointer may be null, so it is tested first.
  return numberSet || (version.extra && version.extra[0] != '\0');
}
