// SPDX-License-Identifier: GPL-3.0-or-later
// USB Device Firmware Upgrade 1.1 download, block by block with status polls.
#include "dfu_loader.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "libkorvex-usb.h"
#include "little_endian.h"
#include "loader_support.h"

using namespace korvex::usb;

namespace {

constexpr uint8_t kDfuDownload = 1;
constexpr uint8_t kDfuGetStatus = 3;
constexpr uint8_t kStateDownloadIdle = 5;
constexpr uint8_t kStateError = 10;
constexpr uint64_t kBlockSize = 4096;
constexpr std::chrono::milliseconds kDefaultBusyLimit{60000};
// A busy device that asks for no wait is still asked at most once a millisecond, so that one
// that never settles costs a bounded number of requests before the limit ends the download.
constexpr std::chrono::milliseconds kShortestPoll{1};

std::atomic<std::chrono::milliseconds::rep> g_busyLimitMs{kDefaultBusyLimit.count()};

struct DfuStatus {
  uint8_t bytes[6];
  uint8_t status() const { return bytes[0]; }
  unsigned pollTimeoutMs() const { return korvex::readLittleEndian<uint32_t>(bytes + 1, 3); }
  uint8_t state() const { return bytes[4]; }
};

int32_t getStatus(AbstractDevice& device, DfuStatus& status) {
  return controlIn(device, kClass, kToInterface, kDfuGetStatus, 0, 0, status.bytes, sizeof status.bytes);
}

int32_t download(AbstractDevice& device, const uint8_t* image, uint64_t length, korvex_usb_progress_callback callback,
                 void* userData) {
  uint16_t block = 0;
  for (uint64_t sent = 0; sent < length; ++block) {
    const uint64_t size = std::min(kBlockSize, length - sent);
    if (controlOut(device, kClass, kToInterface, kDfuDownload, block, 0, image + sent, uint32_t(size)) != kSuccess)
      return kUnknownError;
    sent += size;
    DfuStatus status{};
    // A device that never settles would otherwise hold the updater for ever.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_busyLimitMs.load());
    for (;;) {
      if (const int32_t result = getStatus(device, status); result != kSuccess) return result;
      if (status.state() == kStateDownloadIdle || status.state() == kStateError) break;
      if (std::chrono::steady_clock::now() >= giveUp) return kUnknownError;
      std::this_thread::sleep_for(std::max(kShortestPoll, std::chrono::milliseconds(status.pollTimeoutMs())));
    }
    if (status.status() != 0 || status.state() == kStateError) return kUnknownError;
    if (callback != nullptr) callback(static_cast<double>(sent) / static_cast<double>(length), userData);
  }
  if (const int32_t result = controlOut(device, kClass, kToInterface, kDfuDownload, block, 0, nullptr, 0);
      result != kSuccess)
    return result;
  // Starts the device's manifestation.
  DfuStatus status{};
  return getStatus(device, status);
}

}  // namespace

namespace korvex::usb {

void setDfuBusyLimit(std::chrono::milliseconds limit) { g_busyLimitMs = limit.count(); }

std::chrono::milliseconds defaultDfuBusyLimit() { return kDefaultBusyLimit; }

}  // namespace korvex::usb

extern "C" KORVEX_EXPORT int32_t korvex_usb_dfu_download(korvex_usb_handle handle, const void* image, uint64_t length,
                                                         korvex_usb_progress_callback callback, void* user_data) {
  return guarded([&] {
    const DevicePtr device = requireLoaderCall(handle, image, length);
    return download(*device, static_cast<const uint8_t*>(image), length, callback, user_data);
  });
}
