/*
 * Ties each channel of a combination to one member channel and passes traffic both ways. Settings
 * written to the wrapper go straight to the member's planes, and the member's change handlers
 * raise the same mask on the wrapper's own settings objects. Data events arrive through the event
 * sink, are announced to the sibling wrappers and then passed on. When the member hides, the
 * wrapper drops its handlers and pointers and hides too; from then on settings calls are denied
 * and the other readers fall back. Every handler holds a bare pointer to the wrapper, so each must
 * be removed before the wrapper is gone.
 */
#include "binding/combi_wrapper_channels.h"

#include "binding/combi_hw.h"
#include "core/objects/object_references.h"
#include "data/data_queries.h"
#include "instruments/control_settings.h"
#include "instruments/custom_hw.h"
#include "objectmodel/items/item_interfaces.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/demo_interfaces.h"
#include "signals/events/source_events.h"
#include "signals/settings/trigger_interfaces.h"

namespace {

// The items through which a simulated library channel's signal is chosen.
const QString kDemoSignalItemPrefix = QStringLiteral("1048678.");
// The connection-test settings the wrapper may keep: the masks, the interval and the result.
constexpr TSettingMask kConnectionTestCachable = 0xB;

// A plain function as deleter lets the header hold the sink in a unique_ptr with only a forward
// declaration of its type.
void FreeSink(TSourceEventsSingleSink* sink) { delete sink; }

// Plane 0 holds the current settings and plane 1 the next ones. A null object gives a null plane,
// which the three helpers below turn into a refusal.
ComPtr<ISettings> PlaneOf(ICurNext* object, int32_t plane) {
  return object ? object->GetCurNext(plane) : ComPtr<ISettings>();
}

// With no settings the answer is E_ACCESSDENIED and value stays untouched, so callers must check
// the result before they use it.
HRESULT GetFrom(const ComPtr<ISettings>& settings, TSettingIndex setting, int64_t& value) {
  if (!settings) return E_ACCESSDENIED;
  return settings->Get(setting, value);
}

HRESULT PutTo(const ComPtr<ISettings>& settings, TSettingIndex setting, int64_t value) {
  if (!settings) return E_ACCESSDENIED;
  return settings->Put(setting, value);
}

// The writable bit of selector chooses between the settings that can be put and those that can be
// read. Without settings nothing is supported.
TSettingMask SupportsOf(const ComPtr<ISettings>& settings, uint32_t selector) {
  if (!settings) return 0;
  return (selector & native_supports::kWritable) ? settings->GetNativeSupportsSet() : settings->GetNativeSupportsGet();
}

}  // namespace

// Chan may lack ISource or the connection test; those pointers then stay null and the methods that
// use them cope. The wrapper's own settings objects are not touched here, as they exist only by
// the time Initialize runs.
template <class TBase>
TWrapperChannelT<TBase>::TWrapperChannelT(TCombiHW* AOwner, int32_t nChan, IChannel* Chan)
    : TBase(AOwner, nChan),
      FCombi(AOwner),
      FChannelI(Chan),
      FChannelSourceI(QueryAs<ISource>(Chan)),
      FEventSink(new TSourceEventsSingleSink(), FreeSink),
      FChannelRef(new TObjectRef(Chan, false), FreeReference) {
  FChannelRef->OnObjectHiding = [this](TObjectRef*) { MemberChannelHiding(); };
  FEventSink->OnChangedEvent = [this](void*, IInterface*, uint32_t changes) { MemberChannelChanged(changes); };
  FEventSink->Connect(Chan);
  // The planes are kept because a handler has to be removed from the very object it was added to.
  FMemberSettings[0] = PlaneOf(Chan, 0);
  FMemberSettings[1] = PlaneOf(Chan, 1);
  if (FMemberSettings[0]) FMemberSettings[0]->AddChangeHandler({this, &OnMemberCurrentChanged});
  if (FMemberSettings[1]) FMemberSettings[1]->AddChangeHandler({this, &OnMemberNextChanged});
  FChannelConnectionTestI = QueryAs<IChannelConnectionTest>(Chan);
  if (FChannelConnectionTestI) {
    FChannelConnectionTestI->AddChangeHandler({this, &OnMemberConnectionTestChanged});
    // The test object is aggregated into the wrapper and its callbacks capture this, so the
    // destructor has to free it before the wrapper's fields go.
    FConnectionTest = NewObject<TConTestChan>(
        this->OwnUnknown(), [this](TSettingIndex s, int64_t n) { return PutConnectionTestSetting(s, n); },
        [this](TSettingIndex s, int64_t& n) { return GetConnectionTestSetting(s, n); },
        [this](uint32_t selector) { return ConnectionTestNativeSupports(selector); });
    FConnectionTest->SetCachable(kConnectionTestCachable);
  }
}

template <class TBase>
bool TWrapperChannelT<TBase>::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IChannelConnectionTest::IID) return FConnectionTest && FConnectionTest->QueryInterface(iid, obj) == S_OK;
  return TBase::GetOwnInterface(iid, obj);
}

template <class TBase>
void TWrapperChannelT<TBase>::Initialize() {
  TBase::Initialize();
  if (FChannelSourceI) this->SetDataTypeSI(FChannelSourceI->GetDataTypeSI());
  this->SetShowProbeGain(true);
  // The base setter is named explicitly: the override would write the gain just read back to the
  // member.
  if (FChannelI) TBase::SetProbeGain(FChannelI->GetProbeGain());
  ForwardDemoSignalItems();
}

// Lists the member's demo-signal items as items of the wrapper. Each forwarded item is also kept
// in FForwardedItems, so that exactly those can be unregistered later. A member without an item
// list forwards nothing.
template <class TBase>
void TWrapperChannelT<TBase>::ForwardDemoSignalItems() {
  const ComPtr<IKxInterfaceItemList> items = QueryAs<IKxInterfaceItemList>(FChannelI.get());
  if (!items) return;
  for (int32_t i = 0; i < items->GetCount(); ++i) {
    ComPtr<IKxInterfaceItem> item = items->GetInterfaceItem(i);
    if (!item || !item->GetItemName().startsWith(kDemoSignalItemPrefix)) continue;
    this->InterfaceItems()->RegisterForwardInterfaceItem(item.get());
    FForwardedItems.push_back(std::move(item));
  }
}

// Runs both when the member hides and in the destructor; clearing the list makes the second run do
// nothing.
template <class TBase>
void TWrapperChannelT<TBase>::DropForwardedItems() {
  for (const ComPtr<IKxInterfaceItem>& item : FForwardedItems)
    this->InterfaceItems()->UnRegisterForwardInterfaceItem(item.get());
  FForwardedItems.clear();
}

template <class TBase>
uint32_t TWrapperChannelT<TBase>::LoadFromIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TBase::LoadFromIFFStreamInt(AIFF, AChunk, dwOptions);
  if (const ComPtr<IDemoChannel> demo = QueryAs<IDemoChannel>(FChannelI.get())) demo->LoadDemoSignal(AIFF, AChunk);
  return result;
}

// Cuts the connections while the wrapper's fields are still alive. The virtual DetachFromMember is
// not used, since an override in a derived class can no longer be reached from here.
template <class TBase>
TWrapperChannelT<TBase>::~TWrapperChannelT() {
  DropForwardedItems();
  FEventSink->Disconnect();
  if (FMemberSettings[0]) FMemberSettings[0]->RemoveChangeHandler({this, &OnMemberCurrentChanged});
  if (FMemberSettings[1]) FMemberSettings[1]->RemoveChangeHandler({this, &OnMemberNextChanged});
  // The reference goes before the member is told to hide; otherwise that hiding would come back as
  // MemberChannelHiding in a wrapper already being destroyed.
  FChannelRef.reset();
  if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(FChannelI.get())) hide->HideNotify();
  DetachFromConnectionTest();
  if (FConnectionTest) std::exchange(FConnectionTest, nullptr)->Free();
}

// Lets go of the member's test only. FConnectionTest lives on until the destructor, as clients may
// still hold its interface; meanwhile its puts and gets answer E_ACCESSDENIED and it supports
// nothing.
template <class TBase>
void TWrapperChannelT<TBase>::DetachFromConnectionTest() {
  if (const ComPtr<IChannelConnectionTest> test = std::exchange(FChannelConnectionTestI, nullptr))
    test->RemoveChangeHandler({this, &OnMemberConnectionTestChanged});
}

template <class TBase>
void TWrapperChannelT<TBase>::OnMemberConnectionTestChanged(void* data, IInterface*, uint64_t mask) {
  if (TConTestChan* test = static_cast<TWrapperChannelT*>(data)->FConnectionTest) test->Changed(mask);
}

template <class TBase>
HRESULT TWrapperChannelT<TBase>::PutConnectionTestSetting(TSettingIndex setting, int64_t value) {
  return PutTo(FChannelConnectionTestI, setting, value);
}

template <class TBase>
HRESULT TWrapperChannelT<TBase>::GetConnectionTestSetting(TSettingIndex setting, int64_t& value) {
  return GetFrom(FChannelConnectionTestI, setting, value);
}

template <class TBase>
TSettingMask TWrapperChannelT<TBase>::ConnectionTestNativeSupports(uint32_t selector) {
  return SupportsOf(FChannelConnectionTestI, selector);
}

// data is the pointer registered in the constructor, so the cast has to name the same class as
// there. The mask passes unchanged because wrapper and member use the same setting indexes.
template <class TBase>
void TWrapperChannelT<TBase>::OnMemberCurrentChanged(void* data, IInterface*, uint64_t mask) {
  static_cast<TWrapperChannelT*>(data)->TBase::CurrentSettings()->Changed(mask);
}

template <class TBase>
void TWrapperChannelT<TBase>::OnMemberNextChanged(void* data, IInterface*, uint64_t mask) {
  static_cast<TWrapperChannelT*>(data)->TBase::NextSettings()->Changed(mask);
}

// New data in one member means new data for the combination, so before passing the event on, the
// wrapper calls Changing on its siblings too. With four enabled channels, an event from the second
// member calls it on all four. A wrapper already marked as changing skips this round.
template <class TBase>
void TWrapperChannelT<TBase>::MemberChannelChanged(uint32_t changes) {
  if ((changes & change::NewData) && !FAnnouncing && !this->GetIsChanging()) {
    // Guards against re-entry: a Changing call below may lead back here for the same wrapper.
    FAnnouncing = true;
    for (uint32_t i = 0; i < FCombi->GetChannelCount(); ++i) {
      TCustomChannel* channel = FCombi->ChannelObject(int32_t(i));
      // The next settings decide whether a channel is enabled, not the current ones. The trigger
      // wrapper answers true to AnnounceToAllChannels, so there disabled channels are included.
      if (channel && (AnnounceToAllChannels() || channel->NextSettings()->GetEnabled())) channel->Changing();
    }
    FAnnouncing = false;
  }
  this->Changed(changes);
}

// The order matters: events stop first, then the handlers go, then the wrapper hides, and the
// member pointers are cleared last because detaching may still need them.
template <class TBase>
void TWrapperChannelT<TBase>::MemberChannelHiding() {
  // Listeners may release the last reference to the wrapper during HideNotify; this one keeps it
  // alive until the fields below are cleared.
  const ComPtr<IInterface> keepAlive(this->OwnUnknown());
  FEventSink->Disconnect();
  DetachFromMember();
  this->HideNotify();
  FChannelSourceI = nullptr;
  FChannelI = nullptr;
}

// Each plane is set to null as its handler is removed, so the destructor finds nothing left to
// remove.
template <class TBase>
void TWrapperChannelT<TBase>::DetachFromMember() {
  DropForwardedItems();
  DetachFromConnectionTest();
  if (FMemberSettings[0])
    std::exchange(FMemberSettings[0], nullptr)->RemoveChangeHandler({this, &OnMemberCurrentChanged});
  if (FMemberSettings[1]) std::exchange(FMemberSettings[1], nullptr)->RemoveChangeHandler({this, &OnMemberNextChanged});
}

// With nfPostFix the member's name follows in brackets: a wrapper named Ch5 over a member named
// Ch1 gives "Ch5 [ Ch1 ]". The member is asked without nfNoPrefix, so its prefix shows even where
// the wrapper's is left out.
template <class TBase>
QString TWrapperChannelT<TBase>::GetName(int32_t nDepth, TNameFlags options) {
  QString name = TBase::GetName(nDepth, options);
  if ((options & nfPostFix) && FChannelI)
    if (const ComPtr<IKXObject> member = QueryAs<IKXObject>(FChannelI.get()))
      name += QStringLiteral(" [ ") + member->GetName(0, TNameFlags(options & ~nfNoPrefix)) + QStringLiteral(" ]");
  return name;
}

template <class TBase>
double TWrapperChannelT<TBase>::GetMinVal() {
  return FChannelSourceI ? FChannelSourceI->GetMinVal() : TBase::GetMinVal();
}

template <class TBase>
double TWrapperChannelT<TBase>::GetMaxVal() {
  return FChannelSourceI ? FChannelSourceI->GetMaxVal() : TBase::GetMaxVal();
}

template <class TBase>
int64_t TWrapperChannelT<TBase>::GetDataSize() {
  return FChannelSourceI ? FChannelSourceI->GetDataSize() : 0;
}

// Raw data can be reached only if the member is a TCustomSource of this program; for any other
// implementation of ISource the answer is null, even when GetDataSize is not 0.
template <class TBase>
void* TWrapperChannelT<TBase>::GetDataPointer() {
  auto* member = dynamic_cast<TCustomSource*>(FChannelSourceI.get());
  return member ? member->GetDataPointer() : nullptr;
}

template <class TBase>
bool TWrapperChannelT<TBase>::GetSampleCodeRuns(TSampleCodeRuns& ARuns) {
  auto* member = dynamic_cast<TCustomSource*>(FChannelSourceI.get());
  return member && member->GetSampleCodeRuns(ARuns);
}

template <class TBase>
double TWrapperChannelT<TBase>::GetProbeGain() {
  return FChannelI ? FChannelI->GetProbeGain() : TBase::GetProbeGain();
}

// The gain goes to the member and to the base as well, because GetProbeGain falls back to the base
// once the member is gone.
template <class TBase>
void TWrapperChannelT<TBase>::SetProbeGain(double gain) {
  if (FChannelI) FChannelI->SetProbeGain(gain);
  TBase::SetProbeGain(gain);
}

// Asks the member each time instead of using FMemberSettings, which serves only to remove the
// handlers. After the member has gone this is null.
template <class TBase>
ComPtr<ISettings> TWrapperChannelT<TBase>::MemberPlane(int32_t plane) const {
  return PlaneOf(FChannelI.get(), plane);
}

template <class TBase>
TSettingMask TWrapperChannelT<TBase>::NativeSupports(uint32_t selector, int32_t plane) {
  return SupportsOf(MemberPlane(plane), selector);
}

template <class TBase>
HRESULT TWrapperChannelT<TBase>::GetCurrentValue(TSettingIndex setting, int64_t& value) {
  return GetFrom(MemberPlane(0), setting, value);
}
template <class TBase>
HRESULT TWrapperChannelT<TBase>::PutCurrentValue(TSettingIndex setting, int64_t value) {
  return PutTo(MemberPlane(0), setting, value);
}
template <class TBase>
HRESULT TWrapperChannelT<TBase>::GetNextValue(TSettingIndex setting, int64_t& value) {
  return GetFrom(MemberPlane(1), setting, value);
}
template <class TBase>
HRESULT TWrapperChannelT<TBase>::PutNextValue(TSettingIndex setting, int64_t value) {
  return PutTo(MemberPlane(1), setting, value);
}

// The template bodies are in this source file and the header declares these two instances extern,
// so wrapping another channel base needs a further line here.
template class TWrapperChannelT<TCustomChannel>;
template class TWrapperChannelT<TCustomTriggerChannel>;

const TSignalClass& TWrapperChannel::SignalClass() const {
  static const TSignalClass cls{kClassGUID, QStringLiteral("TWrapperChannel"), nullptr};
  return cls;
}

// ---- the trigger wrapper ----

const TSignalClass& TWrapperTriggerChannel::SignalClass() const {
  static const TSignalClass cls{kClassGUID, QStringLiteral("TWrapperTriggerChannel"), nullptr};
  return cls;
}

// A member without IChannelTrigger leaves both planes null, and the trigger settings are then
// refused like those of a missing channel plane.
TWrapperTriggerChannel::TWrapperTriggerChannel(TCombiHW* AOwner, int32_t nChan, IChannel* Chan)
    : TWrapperChannelT<TCustomTriggerChannel>(AOwner, nChan, Chan) {
  if (const ComPtr<IChannelTrigger> trigger = QueryAs<IChannelTrigger>(Chan)) {
    FMemberTrigger[0] = trigger->GetCurNext(0);
    FMemberTrigger[1] = trigger->GetCurNext(1);
    if (FMemberTrigger[0]) FMemberTrigger[0]->AddChangeHandler({this, &OnTriggerCurrentChanged});
    if (FMemberTrigger[1]) FMemberTrigger[1]->AddChangeHandler({this, &OnTriggerNextChanged});
  }
}

// The trigger handlers have to go here: they cast to this class, which no longer exists when the
// base destructor runs.
TWrapperTriggerChannel::~TWrapperTriggerChannel() { DetachTriggerHandlers(); }

void TWrapperTriggerChannel::DetachTriggerHandlers() {
  if (FMemberTrigger[0])
    std::exchange(FMemberTrigger[0], nullptr)->RemoveChangeHandler({this, &OnTriggerCurrentChanged});
  if (FMemberTrigger[1]) std::exchange(FMemberTrigger[1], nullptr)->RemoveChangeHandler({this, &OnTriggerNextChanged});
}

void TWrapperTriggerChannel::DetachFromMember() {
  TWrapperChannelT<TCustomTriggerChannel>::DetachFromMember();
  DetachTriggerHandlers();
}

void TWrapperTriggerChannel::OnTriggerCurrentChanged(void* data, IInterface*, uint64_t mask) {
  static_cast<TWrapperTriggerChannel*>(data)->Trigger()->SettingsObject(sgCur)->Changed(mask);
}

void TWrapperTriggerChannel::OnTriggerNextChanged(void* data, IInterface*, uint64_t mask) {
  static_cast<TWrapperTriggerChannel*>(data)->Trigger()->SettingsObject(sgNext)->Changed(mask);
}

// Kind 0 asks about the channel settings and kind 1 about the trigger settings; any other kind is
// unsupported. Masking plane with 1 keeps the index within the two planes.
TSettingMask TWrapperTriggerChannel::NativeSupports(uint32_t selector, int32_t plane) {
  switch (native_supports::Kind(selector)) {
    case 0: return TWrapperChannelT<TCustomTriggerChannel>::NativeSupports(selector, plane);
    case 1: return SupportsOf(FMemberTrigger[plane & 1], selector);
    default: return 0;
  }
}

HRESULT TWrapperTriggerChannel::SetTRCurrent(TSettingIndex setting, int64_t n) {
  return PutTo(FMemberTrigger[0], setting, n);
}
HRESULT TWrapperTriggerChannel::GetTRCurrent(TSettingIndex setting, int64_t& n) {
  return GetFrom(FMemberTrigger[0], setting, n);
}
HRESULT TWrapperTriggerChannel::SetTRNext(TSettingIndex setting, int64_t n) {
  return PutTo(FMemberTrigger[1], setting, n);
}
HRESULT TWrapperTriggerChannel::GetTRNext(TSettingIndex setting, int64_t& n) {
  return GetFrom(FMemberTrigger[1], setting, n);
}

// The cached data set is dropped before the base tells the listeners, so one that calls GetData
// during the event does not get the previous set.
void TWrapperTriggerChannel::Changed(uint32_t changes) {
  if (changes & change::NewData) FCombiData = nullptr;
  TWrapperChannelT<TCustomTriggerChannel>::Changed(changes);
}

// Caches the member's data set until the next NewData. The first channel read while the
// combination has no base supplies it: if channel 1 is read first, its base is stored in FCombi,
// and channel 2 then gets its data set put on that same base. A null set is returned without being
// cached, so the next call asks the member again.
TKXDataPtr TWrapperTriggerChannel::GetData() {
  if (FCombiData) return FCombiData;
  if (const ComPtr<ISource2> member = QueryAs<ISource2>(FChannelSourceI.get())) {
    TKXDataPtr data = member->GetData();
    if (!data) return data;
    if (FCombi->CombiBase())
      data = SetDataBase(data, FCombi->CombiBase());
    else
      FCombi->SetCombiBase(data->GetBase());
    FCombiData = data;
  } else {
    FCombiData = TWrapperChannelT<TCustomTriggerChannel>::GetData();
  }
  return FCombiData;
}
