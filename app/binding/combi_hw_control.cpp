// SPDX-License-Identifier: GPL-3.0-or-later
// The control settings of a combined instrument: its pace and initialisation state are those of
// the first member that offers control settings; initialising reaches every member. Its connection
// test is written into every member and answered by one remembered member's connection test.
#include "binding/combi_hw.h"

#include "instruments/control_settings.h"
#include "objectmodel/routines/general_routines.h"

#include <utility>

namespace {

// Reads and writes of the aggregated control settings and connection test end up here and are
// passed on to the members through interface queries, so members lacking the interface are
// skipped. Reads take one member's answer, while writes go to all that offer the interface. Change
// reports travel the other way: the remembered member's connection test calls back, and the mask
// is raised on the combination's own object.
constexpr TSettingIndex kInterval = 2, kUserCount = 4, kMaxUserCount = 5, kInitialize = 6;
constexpr int64_t kReadable = 0x77;  // settings 0, 1, 2, 4, 5 and 6
constexpr int64_t kSettable = 0x40;  // the initialisation state

}  // namespace

ComPtr<IControlSettings> TCombiHW::GetControlSettings() {
  if (!FControlSettings) return nullptr;
  return ComPtr<IControlSettings>(static_cast<IControlSettings*>(FControlSettings));
}

// The first member with control settings decides, even when its Get fails; later members are not
// tried. With no such member the pace and initialisation state give E_ACCESSDENIED.
HRESULT TCombiHW::GetControlSetting(TSettingIndex setting, int64_t& value) {
  value = 0;
  if (Destroying()) return E_ACCESSDENIED;
  switch (setting) {
    case 0: value = kReadable; return S_OK;
    case 1: value = kSettable; return S_OK;
    case kUserCount:
    case kMaxUserCount: value = 1; return S_OK;
    case kInterval:
    case kInitialize:
      for (const TMember& member : FMembers)
        if (const ComPtr<IControl> control = QueryAs<IControl>(member.instrument.get()))
          if (const ComPtr<IControlSettings> settings = control->GetControlSettings())
            return settings->Get(setting, value);
      return E_ACCESSDENIED;
    default: return E_NOTIMPL;
  }
}

// Only the first answering member's state is compared: if it already equals the value, no member
// is written and Changed gets an empty mask. A failed read counts as different, so the write is
// still attempted.
HRESULT TCombiHW::PutControlSetting(TSettingIndex setting, int64_t value) {
  if (Destroying()) return E_ACCESSDENIED;
  if (setting != kInitialize) return E_NOTIMPL;
  if (value != 0 && value != 1) return E_INVALIDARG;
  TSettingMask changed = 0;
  int64_t state = 0;
  if (Failed(GetControlSetting(kInitialize, state)) || state != value) {
    for (const TMember& member : FMembers)
      if (const ComPtr<IControl> control = QueryAs<IControl>(member.instrument.get()))
        if (const ComPtr<IControlSettings> settings = control->GetControlSettings())
          settings->Initialize(uint32_t(value));
    changed = SettingBit(kInitialize);
  }
  FControlSettings->Changed(changed);
  return S_OK;
}

// The members' settings answer for themselves: the combination holds none natively.
TSettingMask TCombiHW::GetControlNativeSupports(uint32_t) { return 0; }

void TCombiHW::BeforeLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t& dwOptions) {
  TCustomTriggerHW::BeforeLoadFromIFFStream(AIFF, AChunk, dwOptions);
  PutControlSetting(kInitialize, 1);
}

// Mirrors the step before loading: the state is cleared before the base class finishes, having
// been set after the base class prepared.
void TCombiHW::AfterLoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions, uint32_t& Result) {
  PutControlSetting(kInitialize, 0);
  TCustomTriggerHW::AfterLoadFromIFFStream(AIFF, AChunk, dwOptions, Result);
}

// The result is that of the last member with a connection test, or E_NOTIMPL when there is none.
HRESULT TCombiHW::PutConnectionTestSetting(TSettingIndex setting, int64_t value) {
  HRESULT result = E_NOTIMPL;
  for (const TMember& member : FMembers)
    if (const ComPtr<IInstrumentConnectionTest> test = QueryAs<IInstrumentConnectionTest>(member.instrument.get()))
      result = test->Put(setting, value);
  return result;
}

HRESULT TCombiHW::GetConnectionTestSetting(TSettingIndex setting, int64_t& value) {
  value = 0;
  if (!FSubInstrumentConnectionTest) return E_NOTIMPL;
  return FSubInstrumentConnectionTest->Get(setting, value);
}

// Call ForgetConnectionTest before remembering again, since overwriting the field loses the test
// on which the handler is still registered.
void TCombiHW::RememberConnectionTest() {
  for (const TMember& member : FMembers)
    if (const ComPtr<IInstrumentConnectionTest> test = QueryAs<IInstrumentConnectionTest>(member.instrument.get())) {
      FSubInstrumentConnectionTest = test;
      test->AddChangeHandler({this, &TCombiHW::OnSubConnectionTestChanged});
      return;
    }
}

// The field is emptied before the handler is removed, so a second call does nothing. The handler
// pair must match the one added.
void TCombiHW::ForgetConnectionTest() {
  if (const ComPtr<IInstrumentConnectionTest> test = std::exchange(FSubInstrumentConnectionTest, nullptr))
    test->RemoveChangeHandler({this, &TCombiHW::OnSubConnectionTestChanged});
}

// The data pointer is the combination given at registration.
void TCombiHW::OnSubConnectionTestChanged(void* data, IInterface*, uint64_t mask) {
  TCombiHW* combination = static_cast<TCombiHW*>(data);
  if (combination->FConnectionTest) combination->FConnectionTest->Changed(mask);
}
