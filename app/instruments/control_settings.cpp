#include "instruments/control_settings.h"

#include "instruments/control_default_settings.h"

#include <cmath>

namespace {

constexpr TSettingIndex kInterval = 2, kBufferCount = 3, kUserCount = 4, kMaxUserCount = 5, kInitialize = 6;
constexpr TSettingIndex kConTestInterval = 2, kAllChannels = 4, kConnected = 3;
constexpr TSettingMask kChannelReadable = 0xB;  // masks and Connected

uint32_t Low32(ISettings* settings, TSettingIndex setting) {
  int64_t n = 0;
  settings->Get(setting, n);
  return uint32_t(uint64_t(n));
}

}  // namespace

uint32_t TControlSettings::GetInterval() { return Low32(this, kInterval); }
uint32_t TControlSettings::GetBufferCount() { return Low32(this, kBufferCount); }
uint32_t TControlSettings::GetUserCount() { return Low32(this, kUserCount); }
uint32_t TControlSettings::GetMaxUserCount() { return Low32(this, kMaxUserCount); }
void TControlSettings::Initialize(uint32_t value) { Put(kInitialize, value); }
void TControlSettings::SetInterval(uint32_t value) { Put(kInterval, value); }
void TControlSettings::SetBufferCount(uint32_t value) { Put(kBufferCount, value); }
void TControlSettings::SetMaxUserCount(uint32_t value) { Put(kMaxUserCount, value); }

bool TControlSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IControlSettings::IID) return Provide<IControlSettings>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

int32_t TConTestIns::GetInterval() { return int32_t(Low32(this, kConTestInterval)); }
void TConTestIns::SetInterval(int32_t value) { Put(kConTestInterval, value); }
bool TConTestIns::GetAllChannels() { return Low32(this, kAllChannels) != 0; }
void TConTestIns::SetAllChannels(bool value) { Put(kAllChannels, value ? 1 : 0); }

bool TConTestIns::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInstrumentConnectionTest::IID) return Provide<IInstrumentConnectionTest>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

TTriState TConTestChan::GetConnected() {
  int64_t n = 0;
  if (Get(kConnected, n) < 0 || n < tsFalse || n > tsTrue) return tsUndefined;
  return TTriState(n);
}

bool TConTestChan::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChannelConnectionTest::IID) return Provide<IChannelConnectionTest>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

TConTestChanIndependent::TConTestChanIndependent(IInterface* controller)
    : TConTestChan(controller, nullptr, nullptr, nullptr),
      FNativeSupportsGet(kChannelReadable),
      FNativeSupportsSet(0) {}

HRESULT TConTestChanIndependent::Put(uint64_t /*setting*/, int64_t /*n*/) { return E_NOTIMPL; }

HRESULT TConTestChanIndependent::Get(uint64_t setting, int64_t& n) {
  switch (setting) {
    case 0: n = int64_t(GetNativeSupportsGet()); return S_OK;
    case 1: n = int64_t(GetNativeSupportsSet()); return S_OK;
    case kConnected: n = FConnected; return S_OK;
    default: n = 0; return E_NOTIMPL;
  }
}

void TConTestChanIndependent::SetConnected(TTriState value) {
  if (value == FConnected) return;
  FConnected = value;
  Changed(SettingBit(kConnected));
}

void ApplyControlDefaults(IControlSettings* settings, const TControlDefaultSettings& defaults) {
  settings->HoldChanges();
  try {
    settings->SetInterval(uint32_t(std::nearbyint(1000.0 / defaults.MaxFrameRate())));
  } catch (...) {
    settings->ReleaseChanges();
    throw;
  }
  settings->ReleaseChanges();
}
