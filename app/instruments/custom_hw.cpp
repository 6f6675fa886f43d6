/*
 * Builds and tears down the instrument, answers setting reads and writes that no descendant takes
 * over, and keeps the channels in order. Two lists run side by side: FChannelsObj holds plain
 * pointers that InsertChannel and RemoveChannel maintain, while FChannels holds the counted
 * interfaces handed to callers. The two settings objects do not exist until CreateObjects has run,
 * so code reachable earlier must expect null in FSettings. Changes to the settings come back
 * through the two Changing handlers, which take and give back the busy cookie that marks a running
 * measurement.
 */
#include "instruments/custom_hw.h"

#include "core/resources/text_ids.h"
#include "instruments/custom_channel.h"
#include "instruments/custom_settings_items.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/devices/busy_counter.h"
#include "signals/routines/color_pool.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ss = scope_setting;

namespace {

constexpr int32_t kInstrumentHelpContext = 685;
const QString kDefaultColors =
    QStringLiteral("$00FF00;$FFFF00;$00FFFF;$0000FF;$4080FF;$FF8080;$C0C0C0;$C080FF;$80FF00;$FFFF80;$80FFFF;$FF00FF");

// A function-local static is built on first use, so a factory can be installed from another file's
// static initialisation without depending on the order in which those run.
TCustomHW::TCloneFactory& CloneFactory() {
  static TCustomHW::TCloneFactory factory;
  return factory;
}

// strncpy fills the rest of the field with zeros when the text is shorter, but adds no terminator
// when the text takes up the whole field. Code reading such a field must therefore be bounded by
// its size.
void CopyLatin1(char* target, size_t size, const char* text) { std::strncpy(target, text, size); }

}  // namespace

TColorPool& TCustomHW::DefaultColorPool() {
  static TColorPool pool;
  // The comma expression fills the pool while this second static is initialised, which happens
  // once. Later calls skip it, so colours changed in the meantime are not reset to the defaults.
  static const bool filled = (pool.SetColorsString(kDefaultColors), true);
  (void)filled;
  return pool;
}

void TCustomHW::SetCloneFactory(TCloneFactory factory) { CloneFactory() = std::move(factory); }

TCustomHW::TCustomHW(const QString&) : TCustomDevice(nullptr), FDeviceInfo(std::make_unique<TDeviceInstrument>()) {
  TDeviceBase& base = FDeviceInfo->DeviceBase;
  base.Base.dwSize = sizeof(TDeviceInstrument);
  base.Base.dwType = 1;
  base.GUID = kClassGUID;
  CopyLatin1(base.sName, sizeof(base.sName), "nothing");
  CopyLatin1(base.sNameShort, sizeof(base.sNameShort), "nothing");  // all eight characters
  SetNameID(KXID_INSTRUMENT);
  SetNameShort(QStringLiteral("Instr"));
  SetHelpContext(kInstrumentHelpContext);
  InterfaceItems()->RegisterInterfaceItem(this, "Clear", KXID_CLEAR, kCategoryClear);
  // The pool lives as long as the program, so the destructor has to remove this handler again; a
  // later colour change would otherwise call into a freed instrument.
  DefaultColorPool().ChangeEvent.Add(this, &TCustomHW::DefaultColorsChanged);
}

// The order matters. The colour handler goes first, so no colour change reaches a half-destroyed
// object. FChannelsObj is emptied before the channels are told, so a channel calling RemoveChannel
// from then on is not found and nothing is renumbered. The settings go last.
TCustomHW::~TCustomHW() {
  DefaultColorPool().ChangeEvent.Remove(this, &TCustomHW::DefaultColorsChanged);
  // Channels still held elsewhere outlive the instrument.
  for (TCustomChannel* channel : std::exchange(FChannelsObj, {})) channel->InstrumentGone();
  while (!FChannels.empty()) FChannels.pop_back();
  // Each slot is set to null before its object is freed, so a call to GetCurNext during the
  // release gets null and not a dying object.
  for (TInstrumentSettings*& s : FSettings)
    if (s) std::exchange(s, nullptr)->Free();
}

bool TCustomHW::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IInstrument::IID) return Provide<IInstrument>(this, obj);
  if (iid == IScopeHW::IID) return Provide<IScopeHW>(this, obj);
  if (iid == ICurNext::IID) return Provide<ICurNext>(this, obj);
  if (iid == IInstrumentInternal::IID) return Provide<IInstrumentInternal>(this, obj);
  if (iid == ISourceContainer::IID) return Provide<ISourceContainer>(this, obj);
  return TCustomDevice::GetOwnInterface(iid, obj);
}

// The table is built once, on the first call. The lambda needs the object to call the base's
// member function, and the explicit qualification keeps that call from coming back to this
// override.
const TPublishedClass* TCustomHW::PublishedClass() const {
  static const TPublishedClass cls = [this] {
    using T = TCustomHW;
    TPublishedClass c(QStringLiteral("TCustomHW"), TCustomDevice::PublishedClass());
    c.Publish<T>()
        .Property("Resolutions", [](const T& t) { return t.FResolutions; })
        .Property(
            "Alias", [](const T& t) { return const_cast<T&>(t).GetAlias(); },
            [](T& t, const QString& v) { t.SetAlias(v); })
        .Method("Clear", &T::Clear);
    return c;
  }();
  return &cls;
}

// ---- settings access ----

ComPtr<ISettings> TCustomHW::GetCurrent() { return GetCurNext(0); }
ComPtr<ISettings> TCustomHW::GetNext() { return GetCurNext(1); }
// Any index but 0 and 1 gives null here, whereas Settings() masks the index: 2 is null here but
// means the current settings there.
ComPtr<ISettings> TCustomHW::GetCurNext(int32_t index) {
  if (index < 0 || index > 1 || !FSettings[index]) return nullptr;
  return ComPtr<ISettings>(static_cast<ISettings*>(FSettings[index]));
}

ComPtr<IInstrumentSettings> TCustomHW::GetInstrumentSettingsByIndex(int32_t index) {
  if (index < 0 || index > 1 || !FSettings[index]) return nullptr;
  return ComPtr<IInstrumentSettings>(static_cast<IInstrumentSettings*>(FSettings[index]));
}

// E_NOTIMPL is the good outcome: the arguments are valid, but the base handles no setting. With
// four channels, -1 to 3 pass and 4 is E_INVALIDARG. The count is widened to a signed type before
// the subtraction, so with no channels the limit is -1; in unsigned arithmetic it would wrap to a
// huge number.
HRESULT TCustomHW::CheckValueAccess(int32_t index) const {
  if (Destroying()) return E_ACCESSDENIED;
  if (index < -1 || index > int64_t(FChannelCount) - 1) return E_INVALIDARG;
  return E_NOTIMPL;
}

HRESULT TCustomHW::PutCurrentValue(TSettingIndex, int32_t index, int64_t) { return CheckValueAccess(index); }
HRESULT TCustomHW::PutNextValue(TSettingIndex, int32_t index, int64_t) { return CheckValueAccess(index); }

HRESULT TCustomHW::GetCurrentValue(TSettingIndex, int32_t index, int64_t& value) {
  const HRESULT result = CheckValueAccess(index);
  if (result != E_NOTIMPL) value = 0;
  return result;
}

HRESULT TCustomHW::GetNextValue(TSettingIndex setting, int32_t index, int64_t& value) {
  // The qualified call bypasses virtual dispatch, so a descendant that overrides GetCurrentValue
  // does not have its current values returned as next ones.
  return TCustomHW::GetCurrentValue(setting, index, value);
}

HRESULT TCustomHW::VerifyValue(TSettingIndex setting, int64_t& value) {
  if (setting != ss::SampleFrequency && setting != ss::DataSize) return E_NOTIMPL;
  if (value >= 1) return S_OK;
  value = 1;
  return S_LIMITED;
}

void TCustomHW::ApplyDefaults(IInstrumentSettings* settings) {
  settings->SetSampleFrequency(1e11);
  settings->SetDataSize(5000);
}

// Times are in days, hence the division by 86400: 5000 samples at 1000 Hz last 5 s, about
// 0.0000579 days. A zero frequency yields infinity, or NaN when the record is empty too, and both
// fail the isfinite test.
double TCustomHW::MeasurementStartTime() {
  const double now = NowSeconds() / 86400;
  const double frequency = CurrentSettings()->GetSampleFrequency();
  // Traps are off: a zero sample frequency gives no error, only a duration that is not finite.
  const double duration = double(CurrentSettings()->GetDataSize()) / 86400 / frequency;
  return std::isfinite(duration) ? now - duration : now;
}

// The start time is worked out from the current settings, so these must already describe the new
// record. Clearing the base keeps the new channels' data off the previous time axis.
void TCustomHW::NewMeasurement() {
  FLastMeasurementTime = MeasurementStartTime();
  FBase = nullptr;
}

// ---- requests ----

void TCustomHW::RequestMeasurements(int64_t count) { NextSettings()->Put(ss::MeasurementCount, count); }
void TCustomHW::SetSetting4(int64_t value) {
  // The current settings are null before CreateObjects, and then the request is dropped.
  if (CurrentSettings()) CurrentSettings()->Put(ss::CountChange, value);
}

// A count of 0 gives the cookie back, and any other count takes one unless one is held. If the
// count cannot be read, the cookie stays as it is.
void TCustomHW::CurrentSettingsChanging(TCustomSettings* sender) {
  const TSettingMask pending = sender->PendingChanges();
  int64_t count = 0;
  if ((pending & SettingBit(ss::MeasurementCount)) && sender->Get(ss::MeasurementCount, count) >= 0) {
    if (count == 0)
      FBusyCookie = nullptr;
    else if (!FBusyCookie)
      FBusyCookie = DeviceBusyCounter().GetBusyCookie();
  }
  // This comes second on purpose: when both settings are pending, a cookie taken just above is
  // given back.
  if ((pending & SettingBit(ss::CountChange)) && FBusyCookie) FBusyCookie = nullptr;
}

// The new cookie is fetched before the assignment lets go of the held one, so a repeated request
// leaves no idle gap. The items are refreshed whatever the count.
void TCustomHW::NextSettingsChanging(TCustomSettings* sender) {
  const TSettingMask pending = sender->PendingChanges();
  int64_t count = 0;
  if ((pending & SettingBit(ss::MeasurementCount)) && sender->Get(ss::MeasurementCount, count) >= 0 && count != 0)
    FBusyCookie = DeviceBusyCounter().GetBusyCookie();
  NextSettingsChanged(pending);
}

ComPtr<IInstrument> TCustomHW::Clone() { return CloneThroughFactory(GetKind(), QString()); }

ComPtr<IInstrument> TCustomHW::CloneThroughFactory(uint32_t kind, const QString& description) {
  return CloneFactory() ? CloneFactory()(kind, description) : nullptr;
}

// ---- channels ----

ComPtr<IChannel> TCustomHW::GetChannel(int32_t index) {
  // FChannelCount follows the constructed channels and FChannels is filled separately by a
  // descendant, so the two can differ while channels are being made; the index must fit both.
  if (index < 0 || index >= int32_t(FChannelCount) || size_t(index) >= FChannels.size()) return nullptr;
  return FChannels[size_t(index)];
}

ComPtr<ISource> TCustomHW::GetOutput(int32_t index) { return QueryAs<ISource>(GetChannel(index).get()); }

// One object can have different addresses for its different interfaces, so both sides are reduced
// to IInterface before they are compared.
int32_t TCustomHW::IndexOfOutput(ISource* output) {
  const ComPtr<IInterface> identity = QueryAs<IInterface>(output);
  for (size_t i = 0; i < FChannels.size(); ++i)
    if (identity && QueryAs<IInterface>(FChannels[i].get()) == identity) return int32_t(i);
  return -1;
}

TCustomChannel* TCustomHW::ChannelObject(int32_t index) const {
  return index >= 0 && size_t(index) < FChannelsObj.size() ? FChannelsObj[size_t(index)] : nullptr;
}

// The new channel's own number is left alone; those behind it move up by one. Inserting at 1 into
// channels 0, 1, 2 turns the old 1 and 2 into 2 and 3. A position past the end appends.
void TCustomHW::InsertChannel(int32_t index, TCustomChannel* channel) {
  index = std::clamp(index, 0, int32_t(FChannelsObj.size()));
  FChannelsObj.insert(FChannelsObj.begin() + index, channel);
  for (size_t i = size_t(index) + 1; i < FChannelsObj.size(); ++i)
    FChannelsObj[i]->SetChannelNr(FChannelsObj[i]->GetChannelNr() + 1);
}

// A channel that is not listed is ignored. Removing 1 from 0, 1, 2, 3 turns 2 and 3 into 1 and 2.
// FChannelCount is untouched here; ChannelDestroyed lowers it.
void TCustomHW::RemoveChannel(TCustomChannel* channel) {
  const auto it = std::find(FChannelsObj.begin(), FChannelsObj.end(), channel);
  if (it == FChannelsObj.end()) return;
  const size_t index = size_t(it - FChannelsObj.begin());
  FChannelsObj.erase(it);
  for (size_t i = index; i < FChannelsObj.size(); ++i)
    FChannelsObj[i]->SetChannelNr(FChannelsObj[i]->GetChannelNr() - 1);
}

void TCustomHW::ClearData() {
  for (TCustomChannel* channel : FChannelsObj) channel->ClearData();
  FLastMeasurementTime = 0;
}

void TCustomHW::DefaultColorsChanged(TColorPool*) {
  for (TCustomChannel* channel : FChannelsObj)
    if (channel->GetColorMode() == cmAuto) channel->SetColor(-1);
}

// ---- identity ----

uint32_t TCustomHW::GetNumber() {
  return FDeviceInfo->DeviceBase.Base.dwVersion == 0 ? FDeviceInfo->DeviceBase.dwSerialNumber : 0;
}

QString TCustomHW::GetName(int32_t nDepth, TNameFlags options) {
  if ((options & nfAliasIfAvailable) && !GetAlias().isEmpty()) return TCustomDevice::GetName(nDepth, options);
  // The base is asked for the name without a number, so that the number is not added twice. A name
  // X with number 1234 becomes X(1234), and number 0 adds nothing.
  QString name = TCustomDevice::GetName(nDepth, TNameFlags(options | nfNoNumber));
  if (!(options & nfNoNumber) && GetNumber() != 0) name += u'(' + QString::number(GetNumber()) + u')';
  return name;
}

void TCustomHW::DoChanged() {
  TCustomDevice::DoChanged();
  InterfaceItems()->Changed("Alias");
}

void TCustomHW::HideNotify() {
  // Holders told below may drop their references. This local one keeps the instrument alive until
  // the loops are done.
  const ComPtr<IInterface> keepAlive(OwnUnknown());
  SetSetting4(0);
  for (auto it = FChannelsObj.rbegin(); it != FChannelsObj.rend(); ++it) (*it)->Changing();
  TCustomDevice::HideNotify();
  for (auto it = FChannels.rbegin(); it != FChannels.rend(); ++it)
    if (ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(it->get())) hide->HideNotify();
}
