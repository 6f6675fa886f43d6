/*
 * Gives typed access to numbered settings. The getters and setters of the control and
 * connection-test objects are thin wrappers that reach the owner through Get and Put, while the
 * independent channel test overrides both and answers from its own fields. ApplyControlDefaults is
 * the step that turns the application's frame rate into an instrument's interval.
 */
#include "instruments/control_settings.h"

#include "core/objects/exception.h"
#include "instruments/control_default_settings.h"

namespace {

namespace cs = control_setting;
namespace cts = connection_test_setting;
constexpr TSettingMask kChannelReadable = 0xB;  // masks and Connected

// The result code is ignored: a failed read that leaves n alone counts as 0. Larger values lose
// their upper half, so -1 comes back as 0xFFFFFFFF.
uint32_t Low32(ISettings* settings, TSettingIndex setting) {
  int64_t n = 0;
  settings->Get(setting, n);
  return uint32_t(uint64_t(n));
}

}  // namespace

uint32_t TControlSettings::GetInterval() { return Low32(this, cs::Interval); }
uint32_t TControlSettings::GetBufferCount() { return Low32(this, cs::BufferCount); }
uint32_t TControlSettings::GetUserCount() { return Low32(this, cs::UserCount); }
uint32_t TControlSettings::GetMaxUserCount() { return Low32(this, cs::MaxUserCount); }
void TControlSettings::Initialize(uint32_t value) { Put(cs::Initialize, value); }
void TControlSettings::SetInterval(uint32_t value) { Put(cs::Interval, value); }
void TControlSettings::SetBufferCount(uint32_t value) { Put(cs::BufferCount, value); }
void TControlSettings::SetMaxUserCount(uint32_t value) { Put(cs::MaxUserCount, value); }

bool TControlSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IControlSettings::IID) return Provide<IControlSettings>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

// The cast restores the sign that Low32 drops, so a stored -1 reads as -1 again.
int32_t TConTestIns::GetInterval() { return int32_t(Low32(this, cts::Interval)); }
void TConTestIns::SetInterval(int32_t value) { Put(cts::Interval, value); }
bool TConTestIns::GetAllChannels() { return Low32(this, cts::AllChannels) != 0; }
void TConTestIns::SetAllChannels(bool value) { Put(cts::AllChannels, value ? 1 : 0); }

bool TConTestIns::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInstrumentConnectionTest::IID) return Provide<IInstrumentConnectionTest>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

TTriState TConTestChan::GetConnected() {
  int64_t n = 0;
  // The range is checked before the cast, as a number from the owner need not be a valid state.
  if (Get(cts::Connected, n) < 0 || n < tsFalse || n > tsTrue) return tsUndefined;
  return TTriState(n);
}

bool TConTestChan::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChannelConnectionTest::IID) return Provide<IChannelConnectionTest>(this, obj);
  return TCachedSettings::GetOwnInterface(iid, obj);
}

// The base gets no access functions, so Get, Put and both support masks must be overridden here.
TConTestChanIndependent::TConTestChanIndependent(IInterface* controller)
    : TConTestChan(controller, nullptr, nullptr, nullptr),
      FNativeSupportsGet(kChannelReadable),
      FNativeSupportsSet(0) {}

HRESULT TConTestChanIndependent::Put(uint64_t /*setting*/, int64_t /*n*/) { return E_NOTIMPL; }

HRESULT TConTestChanIndependent::Get(uint64_t setting, int64_t& n) {
  switch (setting) {
    case 0: n = int64_t(GetNativeSupportsGet()); return S_OK;
    case 1: n = int64_t(GetNativeSupportsSet()); return S_OK;
    case cts::Connected: n = FConnected; return S_OK;
    // n is set even on failure, so a caller that ignores the result sees 0.
    default: n = 0; return E_NOTIMPL;
  }
}

void TConTestChanIndependent::SetConnected(TTriState value) {
  if (value == FConnected) return;
  // The state is stored before the report, so a listener that reads it back gets the new value.
  FConnected = value;
  Changed(SettingBit(cts::Connected));
}

void ApplyControlDefaults(IControlSettings* settings, const TControlDefaultSettings& defaults) {
  // Each way out below must release this hold exactly once, the exception path included; otherwise
  // the settings would stay held.
  settings->HoldChanges();
  try {
    uint32_t interval = 0;
    if (!TryFrameRateInterval(defaults.MaxFrameRate(), interval))
      throw Exception(
          QStringLiteral("The frame rate %1 gives no interval between measurements").arg(defaults.MaxFrameRate()));
    settings->SetInterval(interval);
  } catch (...) {
    settings->ReleaseChanges();
    throw;
  }
  settings->ReleaseChanges();
}
