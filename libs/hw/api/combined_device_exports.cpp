// SPDX-License-Identifier: GPL-3.0-or-later
// Combining opened oscilloscopes into one device-list item, and describing
// the instruments inside a combined item.
#include <optional>
#include <string>

#include "api/combined_device_builder.h"
#include "api/device_open.h"
#include "devicemodel/handle_list.h"
#include "hardware/oscilloscope_hardware.h"
#include "network/device_list_item_kxiss.h"

namespace korvex::hw {
namespace {

// As guarded, but a StatusMessageError leaves its message with its status.
template <typename Result, typename Work>
Result guardedWithMessage(Result neutral, Work&& work) noexcept {
  // Lives outside the guarded work, so the message outlasts the exception that carried it.
  std::optional<StatusMessageError> withMessage;
  const Result result = guarded(neutral, [&] {
    try {
      return work();
    } catch (const StatusMessageError& error) {
      withMessage = error;
      // Rethrown so that guarded still handles the error and yields the neutral result.
      throw;
    }
  });
  // Set after guarded has returned, so nothing guarded records on the way out can replace the
  // message.
  if (withMessage) setLastStatusMessage(withMessage->status(), withMessage->message());
  return result;
}

// What the member exports answer, from a member's hardware or, for an
// instrument combined behind a server, from its member record.
struct Member {
  // Held by value, so a Member stays usable once the list item or hardware it was read from is
  // released.
  DeviceInfo info;
  uint16_t channelCount = 0;
};

// Copies the fields the server's record provides into the same form that local hardware gives, so
// the exports need not tell the two apart. No name suffix is taken from the record.
Member memberOfKXISS(const CombinedMemberInfo& record) {
  Member member;
  member.info = DeviceInfo(record.serialNumber, record.productId, record.identificationWord, record.name,
                           record.nameShort, record.nameShortest);
  member.info.firmwareVersion = record.version;
  member.info.calibrationDate = record.calibrationDate;
  member.channelCount = record.oscilloscopeChannelCount;
  return member;
}

// Every way of not reaching a combined item is NOT_SUPPORTED here, also a
// missing library or an unlisted handle.
Member containedMember(korvex_hw_handle handle, uint32_t serialNumber) {
  // Fetched without requireContext, because the missing library has to be reported with the status
  // chosen on the next line.
  const auto context = getLibraryContext();
  if (!context) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  const auto found = context->getHandleList()->find(handle);
  // An unknown handle becomes a null object, which fails both casts below and so ends as
  // NOT_SUPPORTED.
  const auto object = found ? *found : nullptr;
  if (const auto remote = std::dynamic_pointer_cast<DeviceListItemKXISS>(object)) {
    const CombinedMemberInfo* record = remote->findMember(serialNumber);
    // Here the item was reached and just the serial number did not match, hence a different status
    // from the one for a wrong handle.
    if (record == nullptr) fail(KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
    return memberOfKXISS(*record);
  }
  const auto combined = std::dynamic_pointer_cast<DeviceListItemCombinedOscilloscope>(object);
  if (!combined) fail(KORVEX_HW_STATUS_NOT_SUPPORTED);
  const auto hardware = combined->findMember(serialNumber);
  if (!hardware) fail(KORVEX_HW_STATUS_INVALID_CONTAINED_DEVICE_SERIALNUMBER);
  // The channel count is the size of the hardware's channel list, narrowed to the 16 bits that the
  // export returns.
  return {hardware->getDeviceInfo(), static_cast<uint16_t>(hardware->getInfo().channels.size())};
}

// The common path of the member exports: find the member, then let work read one value from it.
// The lookup runs inside guarded, so its failures too give neutral. The Member is a temporary that
// ends with the call, so work must return a value and no reference into it.
template <typename Result, typename Work>
Result withMember(korvex_hw_handle handle, uint32_t serialNumber, Result neutral, Work&& work) {
  return guarded(neutral, [&] { return work(containedMember(handle, serialNumber)); });
}

}  // namespace
}  // namespace korvex::hw

using namespace korvex::hw;

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelist_create_combined_device(const korvex_hw_handle* handles,
                                                                              uint32_t count) {
  // The 0u fixes Result as an unsigned 32-bit type; it is also what the caller gets on failure.
  return guardedWithMessage(0u, [&] {
    const auto context = requireContext();
    // The serial number is read from the new item itself, which buildCombinedDevice has already
    // put into the device list.
    return buildCombinedDevice(*context, handles, count)->getSerialNumber();
  });
}

extern "C" KORVEX_EXPORT korvex_hw_handle
korvex_hw_devicelist_create_and_open_combined_device(const korvex_hw_handle* handles, uint32_t count) {
  return guardedWithMessage(0u, [&] {
    const auto context = requireContext();
    // By the time the opening starts, the combination is listed and its members have been
    // signalled as removed; the two steps are not one transaction.
    const auto combination = buildCombinedDevice(*context, handles, count);
    return openItemDevice(*context, combination, DeviceType::Oscilloscope, false);
  });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_product_id(korvex_hw_handle handle,
                                                                                  uint32_t serial_number) {
  return withMember(handle, serial_number, 0u, [](const Member& m) { return m.info.productId; });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_calibration_date(korvex_hw_handle handle,
                                                                                        uint32_t serial_number) {
  const uint32_t date = withMember(handle, serial_number, 0u,
                                   [](const Member& m) { return packCalibrationDate(m.info.calibrationDate); });
  // A date of 0 stands for no answer, whether the lookup failed or the member has no date to pack,
  // and in both cases NOT_SUPPORTED is set as the last status.
  if (date == 0) setLastStatus(KORVEX_HW_STATUS_NOT_SUPPORTED);
  return date;
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_name(korvex_hw_handle handle,
                                                                            uint32_t serial_number, char* buffer,
                                                                            uint32_t length) {
  // The buffer and length are captured by reference, which works because the lambda runs before
  // withMember returns. Name and suffix are passed separately and nameOut produces the text.
  return withMember(handle, serial_number, 0u,
                    [&](const Member& m) { return nameOut(m.info.name, m.info.nameSuffix, buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_name_short(korvex_hw_handle handle,
                                                                                  uint32_t serial_number, char* buffer,
                                                                                  uint32_t length) {
  // Same path as the full name, with the short form and the same suffix.
  return withMember(handle, serial_number, 0u,
                    [&](const Member& m) { return nameOut(m.info.nameShort, m.info.nameSuffix, buffer, length); });
}

extern "C" KORVEX_EXPORT uint32_t korvex_hw_devicelistitemcombined_get_name_shortest(korvex_hw_handle handle,
                                                                                     uint32_t serial_number,
                                                                                     char* buffer, uint32_t length) {
  return withMember(handle, serial_number, 0u,
                    [&](const Member& m) { return nameOut(m.info.nameShort, {}, buffer, length); });
}

extern "C" KORVEX_EXPORT uint16_t
korvex_hw_devicelistitemcombined_get_oscilloscope_channel_count(korvex_hw_handle handle, uint32_t serial_number) {
  // The neutral value is typed because it decides Result: a plain 0 would make it int instead of
  // the 16-bit count.
  return withMember(handle, serial_number, uint16_t{0}, [](const Member& m) { return m.channelCount; });
}
