// SPDX-License-Identifier: GPL-3.0-or-later
// Cypress EZ-USB FX2: CPU reset, re-enumeration and the two-stage firmware
// load through the controller's request 0xA0 and our first-stage loader's 0xA3.
#include <chrono>
#include <iterator>
#include <string_view>
#include <thread>
#include <vector>

#include "hardware/intel_hex.h"
#include "libkorvex-usb.h"
#include "loader_support.h"

using namespace korvex::usb;
using korvex::hw::IntelHexRecord;
using korvex::hw::IntelHexRecords;

namespace {

constexpr uint16_t kCpucs = 0xE600;
constexpr uint8_t kRequestLoaderWrite = 0xA3;
constexpr uint8_t kRequestRenumerate = 0xD2;
constexpr uint16_t kInternalMemoryEnd = 0x2FFF;
constexpr uint8_t kEndRecord = 1;

// First-stage loader, 8051 code below 0x0100 in binary records. It takes the
// setup packets over from the core (RENUM; the core keeps answering 0xA0),
// polls for them and answers vendor request 0xA3 (OUT, address in wValue) by
// copying each EP0 data packet to that address; any other request is stalled.
const uint8_t kFirstStageLoader[] = {
    0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x80, 0x7B, 0x10, 0x00, 0x80, 0x00, 0x90, 0xE6, 0x80, 0xE0, 0x44, 0x02, 0xF0,
    0x90, 0xE6, 0x5D, 0xE0, 0x30, 0xE0, 0xFC, 0x74, 0x01, 0x30, 0x10, 0x00, 0x90, 0x00, 0xF0, 0x90, 0xE6, 0xB8, 0xE0,
    0xB4, 0x40, 0x51, 0xA3, 0xE0, 0xB4, 0xA3, 0x4C, 0xA3, 0xE0, 0xFE, 0x76, 0x10, 0x00, 0xA0, 0x00, 0xA3, 0xE0, 0xFF,
    0xA3, 0xA3, 0xA3, 0xE0, 0xFC, 0xA3, 0xE0, 0xFD, 0xEC, 0x4D, 0x60, 0x32, 0x90, 0x2E, 0x10, 0x00, 0xB0, 0x00, 0xE6,
    0x8B, 0xE4, 0xF0, 0x90, 0xE6, 0xA0, 0xE0, 0x20, 0xE1, 0xFC, 0x90, 0xE6, 0x8B, 0xE0, 0xFB, 0x2C, 0x10, 0x00, 0xC0,
    0x00, 0x60, 0x1F, 0xC3, 0xEC, 0x9B, 0xFC, 0xED, 0x94, 0x00, 0xFD, 0x7A, 0x40, 0x8A, 0x82, 0x75, 0x83, 0x2F, 0x10,
    0x00, 0xD0, 0x00, 0xE7, 0xE0, 0x0A, 0x8E, 0x82, 0x8F, 0x83, 0xF0, 0xA3, 0xAE, 0x82, 0xAF, 0x83, 0xDB, 0xED, 0x80,
    0xF0, 0x10, 0x00, 0xE0, 0x00, 0xCA, 0x90, 0xE6, 0xA0, 0x74, 0x80, 0xF0, 0x80, 0x9E, 0x90, 0xE6, 0xA0, 0x74, 0x01,
    0xF0, 0x80, 0x33, 0x01, 0x00, 0xF0, 0x00, 0x96, 0x79, 0x00, 0x00, 0x00, 0x01, 0xFF,
};

int32_t writeMemory(AbstractDevice& device, uint8_t request, uint16_t address, const std::vector<uint8_t>& data) {
  return controlOut(device, kVendor, kToDevice, request, address, 0, data.data(), static_cast<uint32_t>(data.size()));
}

int32_t setCpuReset(AbstractDevice& device, bool hold) {
  return writeMemory(device, kRequestFirmwareLoad, kCpucs, {static_cast<uint8_t>(hold ? 1 : 0)});
}

// Writes the records before the first end record that the predicate selects.
template <typename Select>
int32_t writeRecords(AbstractDevice& device, const IntelHexRecords& records, uint8_t request, Select select) {
  for (const IntelHexRecord& record : records) {
    if (record.type == kEndRecord) break;
    if (!select(record.address)) continue;
    if (const int32_t status = writeMemory(device, request, record.address, record.data); status != kSuccess)
      return status;
  }
  return kSuccess;
}

bool internal(uint16_t address) { return address <= kInternalMemoryEnd; }
bool external(uint16_t address) { return address > kInternalMemoryEnd; }

// The whole image is read and checked before anything is sent: text when it
// starts with a colon, else binary records; only data and end records count.
// An image without an end record has been cut short (zero bytes alone read as
// empty data records); only the empty image, which loads nothing, may lack it.
IntelHexRecords readClientImage(const uint8_t* image, uint64_t length) {
  if (length == 0) return {};
  IntelHexRecords records =
      image[0] == ':' ? korvex::hw::parseIntelHexText(std::string_view(reinterpret_cast<const char*>(image), length))
                      : korvex::hw::decodeIntelHexBinary(std::vector<uint8_t>(image, image + length));
  for (const IntelHexRecord& record : records) {
    if (record.type == kEndRecord) return records;
    require(record.type == 0, kUnknownError);
  }
  throw StatusError{kUnknownError};
}

int32_t loadFx2Firmware(AbstractDevice& device, const uint8_t* image, uint64_t length) {
  IntelHexRecords client;
  try {
    client = readClientImage(image, length);
  } catch (...) {
    return kUnknownError;
  }
  const IntelHexRecords loader = korvex::hw::decodeIntelHexBinary(
      std::vector<uint8_t>(std::begin(kFirstStageLoader), std::end(kFirstStageLoader)));
  // The loader answers 0xA3 once released; the client's upper part goes first,
  // then the CPU is held again for the part the loader itself occupies.
  requireSuccess(setCpuReset(device, true));
  requireSuccess(writeRecords(device, loader, kRequestFirmwareLoad, internal));
  requireSuccess(setCpuReset(device, false));
  requireSuccess(writeRecords(device, client, kRequestLoaderWrite, external));
  requireSuccess(setCpuReset(device, true));
  requireSuccess(writeRecords(device, client, kRequestFirmwareLoad, internal));
  requireSuccess(setCpuReset(device, false));
  return kSuccess;
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_fx2_reset(korvex_usb_handle handle) {
  return guarded([&] {
    const DevicePtr device = requireDeviceCall(handle);
    requireSuccess(setCpuReset(*device, true));
    requireSuccess(setCpuReset(*device, false));
    std::this_thread::sleep_for(std::chrono::microseconds(50000));
    return kSuccess;
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_fx2_renumerate(korvex_usb_handle handle) {
  return guarded([&] {
    const DevicePtr device = requireDeviceCall(handle);
    return controlOut(*device, kVendor, kToDevice, kRequestRenumerate, 0, 0, nullptr, 0);
  });
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_fx2_load_firmware(korvex_usb_handle handle, const void* image,
                                                              uint64_t length) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(device != nullptr && (image != nullptr || length == 0), kInvalidParameters);
    requireNotRemoved(*device);
    return loadFx2Firmware(*device, static_cast<const uint8_t*>(image), length);
  });
}
