// SPDX-License-Identifier: GPL-3.0-or-later
// The service codes of a KXISS server: what it told about itself, and its
// WLAN, which the server joins, scans and leaves on request.
#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

#include "hardware/hardware_root.h"
#include "hardware/object_io.h"
#include "network/data_packer.h"
#include "network/kxiss_codes.h"
#include "network/kxiss_server.h"
#include "network/network_connection.h"
#include "network/request_cycle.h"

namespace korvex::hw {

namespace {

enum ServerIoCode : uint32_t {
  kIoLibraryVersion = 0x90001,
  kIoLibraryVersionExtra = 0x90002,
  kIoSingleDevice = 0x90003,
  kIoHasWiFi = 0x90004,
  kIoWiFiConnect = 0x90005,
  kIoWiFiScan = 0x90006,
  kIoWiFiStatus = 0x90007,
  kIoWiFiDisconnect = 0x90008,
  kIoHasWebUI = 0x90009,
  kIoStandaloneSupport = 0x9000C,
};

// The fixed form of an access point in the output: SSID and BSSID in 32
// bytes each (zero-padded, no terminator when full), then the five 4-byte
// fields as they came.
constexpr uint32_t kAccessPointSize = 84;
constexpr std::size_t kAccessPointText = 32;
constexpr std::size_t kAccessPointFields = 20;

void convertAccessPoint(DataUnpacker& record, uint8_t* out) {
  std::memset(out, 0, kAccessPointSize);
  const std::string_view ssid = record.viewString();
  const std::string_view bssid = record.viewString();
  const auto fields = record.viewRaw(kAccessPointFields);
  std::copy_n(ssid.data(), std::min(ssid.size(), kAccessPointText), out);
  std::copy_n(bssid.data(), std::min(bssid.size(), kAccessPointText), out + kAccessPointText);
  std::copy(fields.begin(), fields.end(), out + 2 * kAccessPointText);
}

std::string_view limitedText(const char* text) {
  std::string_view view(text);
  return view.substr(0, std::numeric_limits<uint32_t>::max());
}

}  // namespace

uint32_t KXISSServer::objectIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                               uint32_t* outputSize) {
  try {
    switch (code) {
      case kIoLibraryVersion:
      case kIoLibraryVersionExtra:
      case kIoSingleDevice:
      case kIoHasWiFi:
      case kIoHasWebUI:
      case kIoStandaloneSupport: return propertyIo(code, input, inputSize, output, outputSize);
      case kIoWiFiConnect:
      case kIoWiFiScan:
      case kIoWiFiStatus:
      case kIoWiFiDisconnect: return wifiIo(code, input, inputSize, output, outputSize);
      default: return AbstractKXIPServer::objectIo(code, input, inputSize, output, outputSize);
    }
  } catch (const std::exception&) {
    return kIoNotAvailable;
  }
}

uint32_t KXISSServer::propertyIo(uint32_t code, const void* input, uint32_t inputSize, void* output,
                                 uint32_t* outputSize) {
  if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
  std::lock_guard guard(lock_);
  if (code == kIoLibraryVersion) {
    if (!io::outputAtLeast(output, outputSize, 8)) return kIoBadArguments;
    io::write<uint64_t>(output, outputSize, libraryVersion_.toUInt64());
    return kIoDone;
  }
  if (code == kIoLibraryVersionExtra) {
    const std::string& extra = libraryVersion_.extra();
    if (!io::outputAtLeast(output, outputSize, uint32_t(extra.size()))) return kIoBadArguments;
    std::copy(extra.begin(), extra.end(), static_cast<char*>(output));
    *outputSize = uint32_t(extra.size());
    return kIoDone;
  }
  if (!io::outputAtLeast(output, outputSize, 1)) return kIoBadArguments;
  const bool flag = code == kIoSingleDevice ? singleDevice_
                    : code == kIoHasWiFi    ? hasWiFi_
                    : code == kIoHasWebUI   ? hasWebUI_
                                            : standaloneSupport_;
  io::write<uint8_t>(output, outputSize, flag ? 1 : 0);
  return kIoDone;
}

uint32_t KXISSServer::wifiIo(uint32_t code, const void* input, uint32_t inputSize, void* output, uint32_t* outputSize) {
  if (code == kIoWiFiConnect) {
    if (!io::inputExactly(input, inputSize, 2 * sizeof(const char*)) || !io::outputAtLeast(output, outputSize, 1)) {
      return kIoBadArguments;
    }
    const char* texts[2];
    std::memcpy(texts, input, sizeof texts);
    if (texts[0] == nullptr || texts[1] == nullptr) return kIoBadArguments;
    DataPacker payload;
    payload.writeString(limitedText(texts[0]));
    payload.writeString(limitedText(texts[1]));
    const auto connection = getConnection();
    if (!connection) return kIoNotAvailable;
    const auto reply = sendRequest(*connection, KXISSSrvWiFiConnect, &payload);
    io::write<uint8_t>(output, outputSize, reply->isError() ? 0 : 1);
    return kIoDone;
  }
  if (!io::inputAbsent(input, inputSize)) return kIoBadArguments;
  if (code == kIoWiFiDisconnect && !io::outputNone(output, outputSize)) return kIoBadOutput;
  if (code == kIoWiFiScan && !io::outputAtLeast(output, outputSize, kAccessPointSize)) return kIoBadArguments;
  if (code == kIoWiFiStatus && !io::outputExactly(output, outputSize, kAccessPointSize)) return kIoBadArguments;

  const auto connection = getConnection();
  if (!connection) return kIoNotAvailable;
  const uint32_t command = code == kIoWiFiScan     ? KXISSSrvWiFiScan
                           : code == kIoWiFiStatus ? KXISSSrvWiFiGetStatus
                                                   : KXISSSrvWiFiDisconnect;
  const auto reply = sendRequest(*connection, command);
  if (reply->isError()) return kIoNotAvailable;
  if (code == kIoWiFiDisconnect) return kIoDone;
  auto* out = static_cast<uint8_t*>(output);
  if (code == kIoWiFiStatus) {
    if (reply->isEmpty()) {
      *outputSize = 0;
      return kIoDone;
    }
    DataUnpacker record = reply->unpacker();
    convertAccessPoint(record, out);
    *outputSize = kAccessPointSize;
    return kIoDone;
  }
  DataUnpacker reader = reply->unpacker();
  uint32_t written = 0;
  while (*outputSize - written >= kAccessPointSize && reader.remaining() > 0) {
    DataUnpacker record = reader.readNested();
    convertAccessPoint(record, out + written);
    written += kAccessPointSize;
  }
  *outputSize = written;
  return kIoDone;
}

}  // namespace korvex::hw
