#include "binding/hidden_requests.h"

#include "binding/libkorvex_api.h"
#include "binding/libkorvex_objects.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
enum : uint32_t {
  kDebugValueCount = 13,
  kDebugValueName = 14,
  kDebugValue = 15,
  kSetDebugValue = 16,
  kDebugValueMin = 18,
  kDebugValueMax = 19,
  kFirmwareVersion = 20,
  kPCBVersion = 21,
  kUSBVersion1 = 22,
  kUSBVersion2 = 23,
  kGeneratorEdgeTimeMin = 75,
  kFX3ForceUSB2 = 0x10001,
  kComponentCount = 0x40003,
  kComponentVersions = 0x40004,
  kGetForceFanOn = 0x40007,
  kSetForceFanOn = 0x40008,
  kChannelHasEMI = 0x50001,
  kHasADCSpurCompensation = 0x50002,
  kADCOffsetBranchCount = 0x50003,
  kADCGainBranchCount = 0x50004,
  kServerLibKorvexVersion = 0x90001,
  kServerLibKorvexVersionExtra = 0x90002,
  kServerIsSingleDevice = 0x90003,
  kServerHasWiFi = 0x90004,
  kServerWiFiConnect = 0x90005,
  kServerWiFiAccessPoints = 0x90006,
  kServerWiFiConnectedAccessPoint = 0x90007,
  kServerWiFiDisconnect = 0x90008,
  kServerHasWebUI = 0x90009,
  kServerConnectionFlag = 0x9000b,
  kServerHasStandaloneSupport = 0x9000c,
  kFX3FirmwareVersion = 0x4000002,
  kFX2FirmwareVersion = 0x5000001,
  kRSSI = 0x1080001,
  kClockSynchronized = 0x1080002,
};

constexpr uint32_t kTextBufferSize = 100;
constexpr uint32_t kMaxAccessPoints = 64;

// Sends the request with an output block of outputSize bytes; delivered receives the byte count
// the library wrote back, which callers must not trust beyond the block.
bool Request(korvex_hw_handle handle, uint32_t code, const void* input, uint32_t inputSize, void* output,
             uint32_t outputSize, uint32_t* delivered = nullptr) {
  uint32_t count = outputSize;
  const bool served = LibKorvex().object_io(handle, code, inputSize ? input : nullptr, inputSize,
                                            outputSize ? output : nullptr, outputSize ? &count : nullptr);
  if (delivered) *delivered = count;
  return served;
}

template <class Out, class In>
bool Request(korvex_hw_handle handle, uint32_t code, const In& input, Out& output) {
  return Request(handle, code, &input, sizeof(In), &output, sizeof(Out));
}

template <class Out>
bool Request(korvex_hw_handle handle, uint32_t code, Out& output) {
  return Request(handle, code, nullptr, 0, &output, sizeof(Out));
}

// The output of a request that answers a refusal with the zero value.
template <class Out>
Out ValueOr0(korvex_hw_handle handle, uint32_t code) {
  Out value{};
  return Request(handle, code, value) ? value : Out{};
}

bool BoolOrFalse(korvex_hw_handle handle, uint32_t code) { return ValueOr0<uint8_t>(handle, code) != 0; }

int64_t CheckedDebugValue(korvex_hw_handle device, uint32_t code, uint32_t index) {
  int64_t value = 0;
  Request(device, code, index, value);
  CheckLibKorvexLastStatus();
  return value;
}

korvex_hw_version UnpackVersion(uint64_t packed) {
  return korvex_hw_version{uint16_t(packed >> 48), uint16_t(packed >> 32), uint16_t(packed >> 16), uint16_t(packed),
                           ""};
}

korvex_hw_version VersionOr0(korvex_hw_handle handle, uint32_t code) {
  return UnpackVersion(ValueOr0<uint64_t>(handle, code));
}
}  // namespace

uint32_t HiddenGetDebugValueCount(korvex_hw_handle device) {
  uint32_t count = 0;
  Request(device, kDebugValueCount, count);
  return count;
}

QString HiddenGetDebugValueName(korvex_hw_handle device, uint32_t index) {
  char buffer[kTextBufferSize] = {};
  Request(device, kDebugValueName, &index, sizeof(index), buffer, sizeof(buffer));
  CheckLibKorvexLastStatus();
  return QString::fromLocal8Bit(buffer, qsizetype(strnlen(buffer, sizeof(buffer))));
}

int64_t HiddenGetDebugValue(korvex_hw_handle device, uint32_t index) {
  return CheckedDebugValue(device, kDebugValue, index);
}

int64_t HiddenSetDebugValue(korvex_hw_handle device, uint32_t index, int64_t value) {
  // The index and the value without a gap: 12 bytes.
  unsigned char input[sizeof(index) + sizeof(value)];
  std::memcpy(input, &index, sizeof(index));
  std::memcpy(input + sizeof(index), &value, sizeof(value));
  int64_t result = 0;
  Request(device, kSetDebugValue, input, sizeof(input), &result, sizeof(result));
  CheckLibKorvexLastStatus();
  return result;
}

int64_t HiddenGetDebugValueMin(korvex_hw_handle device, uint32_t index) {
  return CheckedDebugValue(device, kDebugValueMin, index);
}

int64_t HiddenGetDebugValueMax(korvex_hw_handle device, uint32_t index) {
  return CheckedDebugValue(device, kDebugValueMax, index);
}

uint32_t HiddenGetFirmwareVersion(korvex_hw_handle device) { return ValueOr0<uint32_t>(device, kFirmwareVersion); }
uint32_t HiddenGetPCBVersion(korvex_hw_handle device) { return ValueOr0<uint32_t>(device, kPCBVersion); }
uint16_t HiddenGetUSBVersion1(korvex_hw_handle device) { return ValueOr0<uint16_t>(device, kUSBVersion1); }
uint16_t HiddenGetUSBVersion2(korvex_hw_handle device) { return ValueOr0<uint16_t>(device, kUSBVersion2); }

double HiddenGetGeneratorEdgeTimeMin(korvex_hw_handle generator) {
  return ValueOr0<double>(generator, kGeneratorEdgeTimeMin);
}

void HiddenSetFX3ForceUSB2(bool value) {
  const uint8_t input = value;
  Request(0, kFX3ForceUSB2, &input, sizeof(input), nullptr, 0);
}

QList<uint64_t> HiddenGetComponentVersions(korvex_hw_handle device) {
  uint32_t count = 0;
  if (!Request(device, kComponentCount, count)) return {};
  // The values must fit one request's 32-bit byte count.
  if (count > std::numeric_limits<uint32_t>::max() / sizeof(uint64_t)) return {};
  QList<uint64_t> versions(qsizetype(count), 0);
  if (count > 0 &&
      !Request(device, kComponentVersions, nullptr, 0, versions.data(), uint32_t(count * sizeof(uint64_t))))
    return {};
  return versions;
}

korvex_hw_version HiddenGetFX3FirmwareVersion(korvex_hw_handle device) {
  return VersionOr0(device, kFX3FirmwareVersion);
}

korvex_hw_version HiddenGetFX2FirmwareVersion(korvex_hw_handle device) {
  return VersionOr0(device, kFX2FirmwareVersion);
}

bool HiddenGetForceFanOn(korvex_hw_handle device, bool& forcedOn) {
  uint8_t value = 0;
  if (!Request(device, kGetForceFanOn, value)) return false;
  forcedOn = value != 0;
  return true;
}

void HiddenSetForceFanOn(korvex_hw_handle device, bool value) {
  const uint8_t input = value;
  Request(device, kSetForceFanOn, &input, sizeof(input), nullptr, 0);
}

bool HiddenChannelHasEMI(korvex_hw_handle device, uint16_t channel) {
  uint8_t value = 0;
  return Request(device, kChannelHasEMI, channel, value) && value != 0;
}

bool HiddenHasADCSpurCompensation(korvex_hw_handle device) { return BoolOrFalse(device, kHasADCSpurCompensation); }
uint16_t HiddenGetADCOffsetBranchCount(korvex_hw_handle device) {
  return ValueOr0<uint16_t>(device, kADCOffsetBranchCount);
}
uint16_t HiddenGetADCGainBranchCount(korvex_hw_handle device) {
  return ValueOr0<uint16_t>(device, kADCGainBranchCount);
}

double HiddenGetRSSI(korvex_hw_handle device, uint32_t serialNumber) {
  double value = 0;
  return Request(device, kRSSI, serialNumber, value) ? value : std::numeric_limits<double>::quiet_NaN();
}

bool HiddenIsClockSynchronized(korvex_hw_handle device) { return BoolOrFalse(device, kClockSynchronized); }

korvex_hw_version HiddenServerGetLibKorvexVersion(korvex_hw_handle server) {
  return VersionOr0(server, kServerLibKorvexVersion);
}

QString HiddenServerGetLibKorvexVersionExtra(korvex_hw_handle server) {
  char buffer[kTextBufferSize] = {};
  uint32_t delivered = 0;
  if (!Request(server, kServerLibKorvexVersionExtra, nullptr, 0, buffer, sizeof(buffer), &delivered)) return {};
  return QString::fromLocal8Bit(buffer, qsizetype(std::min<uint32_t>(delivered, sizeof(buffer))));
}

bool HiddenServerIsSingleDeviceServer(korvex_hw_handle server) { return BoolOrFalse(server, kServerIsSingleDevice); }
bool HiddenServerHasWiFi(korvex_hw_handle server) { return BoolOrFalse(server, kServerHasWiFi); }
bool HiddenServerHasWebUI(korvex_hw_handle server) { return BoolOrFalse(server, kServerHasWebUI); }
bool HiddenServerHasStandaloneSupport(korvex_hw_handle server) {
  return BoolOrFalse(server, kServerHasStandaloneSupport);
}

void HiddenServerSetFlag(korvex_hw_handle server, uint8_t value) {
  Request(server, kServerConnectionFlag, &value, sizeof(value), nullptr, 0);
}

QString AccessPointText(const char (&field)[32]) {
  return QString::fromLocal8Bit(field, qsizetype(strnlen(field, sizeof(field))));
}

uint8_t HiddenServerWiFiConnect(korvex_hw_handle server, const QString& ssid, const QString& password) {
  return HiddenServerWiFiConnectA(server, ssid.toLocal8Bit(), password.toLocal8Bit());
}

uint8_t HiddenServerWiFiConnectA(korvex_hw_handle server, const QByteArray& ssid, const QByteArray& password) {
  // Two 64-bit pointers to zero-terminated texts: the network name, then the password (null
  // when empty).
  uint64_t input[2] = {uint64_t(uintptr_t(ssid.constData())),
                       password.isEmpty() ? 0 : uint64_t(uintptr_t(password.constData()))};
  static_assert(sizeof(input) == 16);
  uint8_t result = 0;
  return Request(server, kServerWiFiConnect, input, result) ? result : 0;
}

bool HiddenServerGetWiFiAccessPoints(korvex_hw_handle server, TLibKorvexSrvWiFiAccessPointArray& accessPoints) {
  accessPoints.resize(kMaxAccessPoints);
  uint32_t delivered = 0;
  if (!Request(server, kServerWiFiAccessPoints, nullptr, 0, accessPoints.data(),
               uint32_t(accessPoints.size() * sizeof(TLibKorvexSrvWiFiAccessPoint)), &delivered)) {
    accessPoints.clear();
    return false;
  }
  // A partial record at the end is dropped.
  accessPoints.resize(std::min<qsizetype>(delivered / sizeof(TLibKorvexSrvWiFiAccessPoint), kMaxAccessPoints));
  return true;
}

bool HiddenServerGetWiFiConnectedAccessPoint(korvex_hw_handle server, TLibKorvexSrvWiFiAccessPoint& accessPoint) {
  uint32_t delivered = 0;
  return Request(server, kServerWiFiConnectedAccessPoint, nullptr, 0, &accessPoint, sizeof(accessPoint), &delivered) &&
         delivered == sizeof(accessPoint);
}

bool HiddenServerWiFiDisconnect(korvex_hw_handle server) {
  return Request(server, kServerWiFiDisconnect, nullptr, 0, nullptr, 0);
}
