// SPDX-License-Identifier: GPL-3.0-or-later
// Cypress EZ-USB FX3: boot image download through request 0xA0, then the jump
// to the image's entry once its checksum holds.
#include <algorithm>
#include <cstring>

#include "libkorvex-usb.h"
#include "loader_support.h"

using namespace korvex::usb;

namespace {

constexpr uint64_t kPieceSize = 2048;

int32_t writeSection(AbstractDevice& device, uint32_t address, const uint8_t* bytes, uint64_t size) {
  for (uint64_t done = 0; done < size;) {
    const uint64_t piece = std::min(kPieceSize, size - done);
    const uint32_t at = address + static_cast<uint32_t>(done);
    const int32_t status = controlOut(device, kVendor, kToDevice, kRequestFirmwareLoad, static_cast<uint16_t>(at),
                                      static_cast<uint16_t>(at >> 16), bytes + done, static_cast<uint32_t>(piece));
    if (status != kSuccess) return status;
    done += piece;
  }
  return kSuccess;
}

int32_t loadFx3Firmware(AbstractDevice& device, const uint8_t* image, uint64_t length) {
  const uint64_t words = length / 4;
  auto word = [image](uint64_t index) {
    uint32_t value;
    std::memcpy(&value, image + index * 4, 4);
    return value;  // little-endian on this platform, as the image is
  };
  uint32_t sum = 0;
  for (uint64_t index = 1; index + 1 < words;) {
    const uint32_t sectionWords = word(index);
    const uint32_t address = word(index + 1);
    if (sectionWords == 0) {
      if (index + 2 >= words || word(index + 2) != sum) return kUnknownError;
      // The controller jumps to the entry and leaves the bus; the transfer's outcome says nothing.
      controlOut(device, kVendor, kToDevice, kRequestFirmwareLoad, static_cast<uint16_t>(address),
                 static_cast<uint16_t>(address >> 16), nullptr, 0);
      return kSuccess;
    }
    if (sectionWords > words - index - 2) return kUnknownError;
    for (uint64_t i = 0; i < sectionWords; ++i) sum += word(index + 2 + i);
    if (const int32_t status = writeSection(device, address, image + (index + 2) * 4, uint64_t(sectionWords) * 4);
        status != kSuccess)
      return status;
    index += sectionWords + 2;
  }
  // Without a terminating section the controller would never be started.
  return kUnknownError;
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_fx3_load_firmware(korvex_usb_handle handle, const void* image,
                                                              uint64_t length) {
  return guarded([&] {
    const DevicePtr device = deviceOf(handle);
    requireInit();
    require(device != nullptr && image != nullptr && length != 0 && reinterpret_cast<uintptr_t>(image) % 4 == 0,
            kInvalidParameters);
    requireNotRemoved(*device);
    return loadFx3Firmware(*device, static_cast<const uint8_t*>(image), length);
  });
}
