// SPDX-License-Identifier: GPL-3.0-or-later
// NXP i.MX7 serial download: first- and second-stage boot loaders written
// through HID reports, then started with a jump command.
#include <algorithm>
#include <array>
#include <cstring>

#include "libkorvex-usb.h"
#include "little_endian.h"
#include "loader_support.h"

using namespace korvex::usb;

namespace {

constexpr uint8_t kRequestSetReport = 9;
constexpr uint16_t kCommandReport = 0x0201;
constexpr uint16_t kDataReport = 0x0202;
constexpr uint8_t kReportEndpoint = 0x81;
constexpr int kAttempts = 5;
constexpr size_t kChunkSize = 1024;

constexpr uint16_t kReadErrorStatus = 0x0505;
constexpr uint16_t kWriteFile = 0x0404;
constexpr uint16_t kJumpAddress = 0x0B0B;

void putBigEndian(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

uint32_t bigEndian(const uint8_t* at) { return uint32_t(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3]; }

bool sendCommand(AbstractDevice& device, uint16_t type, uint32_t address, uint32_t count) {
  std::array<uint8_t, 17> report{};
  report[0] = 1;
  report[1] = static_cast<uint8_t>(type >> 8);
  report[2] = static_cast<uint8_t>(type);
  putBigEndian(&report[3], address);
  putBigEndian(&report[8], count);
  for (int attempt = 0; attempt < kAttempts; ++attempt)
    if (controlOut(device, kClass, kToInterface, kRequestSetReport, kCommandReport, 0, report.data(), report.size()) ==
        kSuccess)
      return true;
  return false;
}

bool readReport(AbstractDevice& device, uint8_t* report, size_t size, int attempts = 1) {
  for (int attempt = 0; attempt < attempts; ++attempt)
    if (device.bulkRead(kReportEndpoint, report, size) == kSuccess) return true;
  return false;
}

bool readSecurityAndStatus(AbstractDevice& device, uint8_t (&status)[65], int securityAttempts) {
  uint8_t security[5];
  return readReport(device, security, sizeof security, securityAttempts) && readReport(device, status, sizeof status);
}

bool loadImage(AbstractDevice& device, uint32_t address, const uint8_t* image, uint64_t length) {
  uint8_t status[65];
  if (length > UINT32_MAX || !sendCommand(device, kReadErrorStatus, 0, 0) ||
      !readSecurityAndStatus(device, status, kAttempts) ||
      !sendCommand(device, kWriteFile, address, static_cast<uint32_t>(length)))
    return false;
  // Sent at full length; after a short last chunk the rest keeps the bytes before.
  std::array<uint8_t, kChunkSize + 1> report{};
  report[0] = 2;
  for (uint64_t done = 0; done < length; done += kChunkSize) {
    const size_t chunk = static_cast<size_t>(std::min<uint64_t>(kChunkSize, length - done));
    std::memcpy(&report[1], image + done, chunk);
    if (controlOut(device, kClass, kToInterface, kRequestSetReport, kDataReport, 0, report.data(), report.size()) !=
        kSuccess)
      return false;
  }
  return readSecurityAndStatus(device, status, 1) && bigEndian(&status[1]) == 0x88888888;
}

bool jump(AbstractDevice& device, uint32_t address) {
  uint8_t security[5];
  uint8_t status[65];
  if (!sendCommand(device, kJumpAddress, address, 0) || !readReport(device, security, sizeof security)) return false;
  // The boot ROM answers with a status only when the jump failed.
  return !readReport(device, status, sizeof status);
}

bool loadFirstStage(AbstractDevice& device, const uint8_t* image, uint64_t length) {
  if (length < 24 || image[0] != 0xD1 || korvex::readLe32(image + 12) != 0) return false;
  const uint32_t address = korvex::readLe32(image + 20);
  return loadImage(device, address, image, length) && jump(device, address);
}

bool loadSecondStage(AbstractDevice& device, const uint8_t* image, uint64_t length) {
  uint8_t reportDescriptor[76];
  controlIn(device, kStandard, kToDevice, 6, 0x2200, 0, reportDescriptor, sizeof reportDescriptor);
  static const uint8_t kMagic[] = {0x27, 0x05, 0x19, 0x56};
  if (length < 20 || std::memcmp(image, kMagic, sizeof kMagic) != 0) return false;
  // The legacy image's load address is that of its payload, after the 64-byte header.
  const uint32_t address = bigEndian(image + 16) - 64;
  return loadImage(device, address, image, length) && jump(device, address);
}

template <typename Load>
int32_t runLoader(korvex_usb_handle handle, const void* image, uint64_t length, Load load) {
  return guarded([&] {
    const DevicePtr device = requireLoaderCall(handle, image, length);
    try {
      return load(*device, static_cast<const uint8_t*>(image), length) ? kSuccess : kUnknownError;
    } catch (...) {
      return kUnknownError;
    }
  });
}

}  // namespace

extern "C" KORVEX_EXPORT int32_t korvex_usb_imx7_load_firmware_spl(korvex_usb_handle handle, const void* image,
                                                                   uint64_t length) {
  return runLoader(handle, image, length, loadFirstStage);
}

extern "C" KORVEX_EXPORT int32_t korvex_usb_imx7_load_firmware_uboot(korvex_usb_handle handle, const void* image,
                                                                     uint64_t length) {
  return runLoader(handle, image, length, loadSecondStage);
}
