// SPDX-License-Identifier: GPL-3.0-or-later
// Membership of a combined instrument: adding members in number order with the combination's
// settings, their wrapper channels, demo coupler and coupling boards; removing them when they
// go away; the cooperation mode, the clock master and the stored form.
#include "binding/combi_hw.h"

#include "binding/combi_wrapper_channels.h"
#include "binding/coupler_chain.h"
#include "binding/demo_coupler.h"
#include "binding/i2c_coupler.h"
#include "signals/i2c_interfaces.h"
#include "core/iff/iff_helper.h"
#include "core/objects/object_references.h"
#include "core/resources/text_ids.h"
#include "instruments/control_settings.h"
#include "instruments/trigger_settings.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/demo_interfaces.h"
#include "signals/save_options.h"
#include "signals/settings/settings_by_mask.h"
#include "signals/settings/trigger_interfaces.h"

#include <algorithm>
#include <cstring>

namespace ss = scope_setting;
namespace ts = trigger_setting;

namespace {

constexpr int32_t kCombiImageIndex = 345;
const QUuid kDeviceGUID = KxGuid("{7620E2E4-4512-4A7A-8572-BEAC1D6FA1B6}");
constexpr TSettingMask kTakeOverMask = 0x7ffffffffff299e0;
// What is merged anew after a member joins or leaves; the two counters and bit 63 are left out.
constexpr TSettingMask kAllButCountAndData =
    ~(SettingBit(ss::MeasurementCount) | SettingBit(ss::CountChange) | (TSettingMask(1) << 63));
constexpr TSettingMask kChannelNameChanged = 0x10000000;
// Bit 63 alone, as a trigger source mask with no channel in it.
constexpr int64_t kOnlyExternalSource = int64_t(0x8000000000000000u);
// All four type bits, for a combination whose first member has not fixed the type yet.
constexpr TCombiTypes kAllTypes = 15;

// A null plane and a failed read both give the fallback, so callers need not test for an
// instrument without a trigger.
int64_t Get(const ComPtr<ISettings>& settings, TSettingIndex setting, int64_t fallback = 0) {
  int64_t value = 0;
  return settings && Succeeded(settings->Get(setting, value)) ? value : fallback;
}

// Both plane helpers return plain ISettings, which lets a member keep instrument and trigger
// settings in one table by kind and plane. Plane 0 is the current settings, plane 1 the next.
ComPtr<ISettings> InstrumentPlane(IInstrument* instrument, int32_t plane) {
  return ComPtr<ISettings>(instrument->GetInstrumentSettingsByIndex(plane).get());
}

// Null when the instrument has no trigger interface; users of the member table test for that.
ComPtr<ISettings> TriggerPlane(IInterface* instrument, int32_t plane) {
  const ComPtr<IInstrumentTrigger> trigger = QueryAs<IInstrumentTrigger>(instrument);
  return trigger ? trigger->GetCurNext(plane) : ComPtr<ISettings>();
}

// An object without a number counts as 0 and so sorts to the front of the members.
uint32_t NumberOf(IInterface* instrument) {
  const ComPtr<IKXObject> object = QueryAs<IKXObject>(instrument);
  return object ? object->GetNumber() : 0;
}

void StopInstrument(IInstrument* instrument) { instrument->SetSetting4(0); }

}  // namespace

TCombiHW::TCombiHW(const QString& path)
    : TCustomTriggerHW(path),
      FInstrumentRefs(new TObjectReferences(false), FreeReferences),
      FChannelRefs(new TObjectReferences(false), FreeReferences) {
  // Members and wrappers leave by hiding: these two handlers do the removal, whoever caused the
  // hiding.
  FInstrumentRefs->OnObjectHiding = [this](TObjectReferences*, IInterface* object) { MemberHiding(object); };
  FChannelRefs->OnObjectHiding = [this](TObjectReferences*, IInterface* object) { ChannelHiding(object); };
  TDeviceInstrument& record = DeviceRecord();
  record = TDeviceInstrument();
  record.DeviceBase.Base = {uint32_t(sizeof(TDeviceInstrument)), 0, 1};
  record.DeviceBase.GUID = kDeviceGUID;
  record.DeviceBase.dwKind = 2;
  record.DeviceBase.dwInterfaceType = 0;
  SetNameID(KXID_INSTRUMENT_GROUP);
  SetNameShortID(KXID_GROUP);
  ResetCombinedValues();
}

TCombiHW::~TCombiHW() {
  // The exchange clears the field before the object is freed, so code reached during the release
  // finds null instead of a dying object.
  if (FControlSettings) std::exchange(FControlSettings, nullptr)->Free();
  ForgetConnectionTest();
  if (FConnectionTest) std::exchange(FConnectionTest, nullptr)->Free();
  FCouplers.clear();
  // The reference lists go before the members are hidden below. Otherwise their hiding events
  // would reach MemberHiding, which erases from FMembers while the loop walks it.
  FInstrumentRefs.reset();
  FChannelRefs.reset();
  // The wrappers go while the combination can still answer them.
  while (!FChannels.empty()) FChannels.pop_back();
  for (TMember& member : FMembers) {
    // Unhooked first, so that changes caused by the hiding no longer reach this object.
    RemoveHandlers(member);
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(member.instrument.get())) hide->HideNotify();
  }
  FMembers.clear();
}

bool TCombiHW::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ICombiInstrument::IID) return Provide<ICombiInstrument>(this, obj);
  if (iid == IControl::IID) return Provide<IControl>(this, obj);
  // The combination's own test object is offered only while a member's connection test stands
  // behind it; without one the interface counts as not supported.
  if (iid == IInstrumentConnectionTest::IID)
    return FSubInstrumentConnectionTest && FConnectionTest && FConnectionTest->QueryInterface(iid, obj) == S_OK;
  return TCustomTriggerHW::GetOwnInterface(iid, obj);
}

void TCombiHW::CreateObjects() {
  TCustomTriggerHW::CreateObjects();
  // The members answer: nothing of theirs is cached here.
  FControlSettings = NewObject<TControlSettings>(
      OwnUnknown(), [this](TSettingIndex s, int64_t n) { return PutControlSetting(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetControlSetting(s, n); },
      [this](uint32_t options) { return GetControlNativeSupports(options); });
  FConnectionTest = NewObject<TConTestIns>(
      OwnUnknown(), [this](TSettingIndex s, int64_t n) { return PutConnectionTestSetting(s, n); },
      [this](TSettingIndex s, int64_t& n) { return GetConnectionTestSetting(s, n); },
      [](uint32_t which) -> TSettingMask { return (which & 1) ? 0x4 : 0x7; });
  FConnectionTest->SetCachable(0x17);
  FImageIndex = kCombiImageIndex;
  DeviceRecord().DeviceBase.dwSerialNumber = TKXObject::GetNumber();
  const QByteArray nameShort = GetNameShort().toLatin1();
  // Cleared before the copy, so a name shorter than the field is followed by zeros; a longer one
  // is cut to the field's size.
  std::memset(DeviceRecord().DeviceBase.sNameShort, 0, sizeof(DeviceRecord().DeviceBase.sNameShort));
  std::memcpy(DeviceRecord().DeviceBase.sNameShort, nameShort.constData(),
              std::min<size_t>(size_t(nameShort.size()), sizeof(DeviceRecord().DeviceBase.sNameShort)));
}

// Runs in the constructor, so it writes the fields directly: SetCooperationMode would also stop
// the measurement and remap the triggers.
void TCombiHW::ResetCombinedValues() {
  FCooperationMode = cmEqual;
  FMasterIndex = 0;
  // Common and non-common masks belong together: SetCooperationMode and SetClockMaster move a
  // setting's bit from one to the other, so change both when changing one.
  FCommonSettings[kInstrument] = 0x129028;  // a settings mask, not a text ID
  FCommonSettings[kTrigger] = 0x24018;
  FNonCommonSettings[kInstrument] = 0x10;
  FNonCommonSettings[kTrigger] = 0x2060;
  FSynchronousSettings[kInstrument] = 0x8000000000129038;
  FSynchronousSettings[kTrigger] = 0x6c018;
  FNewStart[0] = FNewStart[1] = false;
  for (auto& row : FValues) row.fill(0);
  // Bit n of a row's mask tells whether FValues holds a merged value for setting n. Zero marks
  // them all as not yet known, which a stored 0 alone could not express.
  std::fill(std::begin(FValueValid), std::end(FValueValid), 0);
}

uint32_t TCombiHW::SaveToIFFStreamInt(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomTriggerHW::SaveToIFFStreamInt(AIFF, AChunk, dwOptions);
  TIFFHelper(AIFF, AChunk).WriteDWORD("HWTY", 2);
  for (const TMember& member : FMembers) {
    // Each member gets fresh copies of the chunk and the flag, so all start from the same parent
    // whatever the previous call did to its own.
    PChunkItem chunk = AChunk;
    bool parentChunk = true;
    // Members are stored with their settings but without measured data, whatever the caller's
    // options say.
    member.instrument->SaveToIFFStream(AIFF, chunk, parentChunk, dwOptions | kWithoutData);
  }
  return result;
}

// ---- members ----

ComPtr<IInstrument> TCombiHW::GetInstrument(int32_t index) {
  if (index < 0 || size_t(index) >= FMembers.size()) return nullptr;
  return FMembers[size_t(index)].instrument;
}

// Compares by object identity, as one instrument can be reached through different interface
// pointers. AddInstrument uses the -1 to let a duplicate pass without effect.
int32_t TCombiHW::IndexOfMember(IInterface* instrument) const {
  for (size_t i = 0; i < FMembers.size(); ++i)
    if (SameInterface(FMembers[i].instrument.get(), instrument)) return int32_t(i);
  return -1;
}

// The index is not checked: it must be that of a member.
int32_t TCombiHW::ChannelCountOf(int32_t index) const {
  return int32_t(FMembers[size_t(index)].instrument->GetChannelCount());
}

// Sums the channel counts of the members before the index: with members of 2 and 4 channels, index
// 1 gives 2 and index 2 gives 6. The index may equal the member count, which AddInstrument needs
// for a member joining at the end.
int32_t TCombiHW::FirstChannelOf(int32_t index) const {
  int32_t first = 0;
  for (int32_t i = 0; i < index; ++i) first += ChannelCountOf(i);
  return first;
}

void TCombiHW::UpdateChannelCount() { DeviceRecord().dwChannelCount = GetChannelCount(); }

// Holds all four own planes, so listeners do not see half-merged settings. Holds nest, as in an
// add within BeginUpdate, and each needs its own ReleaseOwnSettings on every way out.
void TCombiHW::HoldOwnSettings() {
  Settings(0)->HoldChanges();
  Settings(1)->HoldChanges();
  OwnSettings(kTrigger, 0)->HoldChanges();
  OwnSettings(kTrigger, 1)->HoldChanges();
}

// Releases in the reverse order of HoldOwnSettings.
void TCombiHW::ReleaseOwnSettings() {
  OwnSettings(kTrigger, 1)->ReleaseChanges();
  OwnSettings(kTrigger, 0)->ReleaseChanges();
  Settings(1)->ReleaseChanges();
  Settings(0)->ReleaseChanges();
}

void TCombiHW::StopItself() { SetSetting4(0); }

// MemberHandler must give an equal handler for the same kind and plane each time, or
// RemoveHandlers would not find what was added here.
void TCombiHW::AddHandlers(const TMember& member) {
  for (int32_t kind = 0; kind < 2; ++kind)
    for (int32_t plane = 0; plane < 2; ++plane)
      if (member.settings[kind][plane]) member.settings[kind][plane]->AddChangeHandler(MemberHandler(kind, plane));
}

void TCombiHW::RemoveHandlers(const TMember& member) {
  for (int32_t kind = 0; kind < 2; ++kind)
    for (int32_t plane = 0; plane < 2; ++plane)
      if (member.settings[kind][plane]) member.settings[kind][plane]->RemoveChangeHandler(MemberHandler(kind, plane));
}

bool TCombiHW::CanAddInstrument(IInstrument* AInstrument, bool ABulk) {
  if (!AInstrument) return false;
  // A combination cannot be a member of another one, and a member must offer both coupling and
  // triggering.
  bool result =
      QueryAs<ICoupling>(AInstrument) && !QueryAs<ICombiInstrument>(AInstrument) && QueryAs<ITrigger>(AInstrument);
  // The first member fixes the type; later ones must match it.
  if (result && !FMembers.empty()) result = GetCombiType(AInstrument) == FType;
  // The cable test below is needed only for a single board joining an existing I2C chain. In a
  // bulk add the grouping in AddMultiple has decided already.
  if (!result || ABulk || FMembers.empty() || FType != ctI2CCoupler) return result;
  // Boards cabled together: the new board must see one of the members' boards.
  try {
    const ComPtr<II2CHost> host = QueryAs<II2CHost>(AInstrument);
    if (!host) return false;
    TI2CCoupler probe(host.get());
    auto sees = [](TI2CCoupler& coupler) { return coupler.DeviceDetect(0) || coupler.DeviceDetect(1); };
    // The new board must see nothing while the members' lines are idle; a signal already present
    // would make the test below meaningless.
    if (sees(probe)) return false;
    for (auto& coupler : FCouplers)
      if (coupler)
        for (int32_t port = 0; port < 2; ++port) {
          // Both ports of every member are driven, since the new board may be plugged in at either
          // end of the chain.
          coupler->SetDeviceDetectIsOutput(port, true);
          coupler->SetDeviceDetect(port, true);
        }
    // Whatever the new board sees now can only come from a member that it is cabled to.
    result = sees(probe);
    for (auto& coupler : FCouplers)
      if (coupler)
        for (int32_t port = 0; port < 2; ++port) {
          // The level is dropped before the line becomes an input again, undoing the two steps
          // above in reverse.
          coupler->SetDeviceDetect(port, false);
          coupler->SetDeviceDetectIsOutput(port, false);
        }
    return result;
  } catch (...) {
    return false;
  }
}

// Step 3 of an add for one plane: false when the member cannot measure with the combination.
bool TCombiHW::TakeOverSettings(IInstrument* instrument, int32_t plane) {
  // The result holds the settings the member did not accept; mode, sample frequency and record
  // length each get a compromise below.
  const TSettingMask failed = CopySettingsByMask(plane, this, instrument, kTakeOverMask);
  const ComPtr<ISettings> own = GetCurNext(plane);
  const ComPtr<ISettings> member = InstrumentPlane(instrument, plane);
  if (failed & SettingBit(ss::Mode)) {
    // If the combination's mode can be set, it follows the member. If not, a mismatch in the
    // current settings is tolerated, but one in the next settings refuses the member, as those
    // govern the coming measurement.
    if (FValues[Row(kInstrument, plane)][ss::SupportsSet] & SettingBit(ss::Mode))
      own->Put(ss::Mode, Get(member, ss::Mode));
    else if (plane == 1)
      return false;
  }
  if (failed & SettingBit(ss::SampleFrequency)) {
    const int64_t highest = Get(member, ss::SampleFrequencies);
    // The slower side wins: with the combination at 100 MHz and a member that reaches 50 MHz, both
    // go to 50 MHz. If the member could go as fast, the failure has another cause, which refuses
    // it on plane 1.
    if (highest < Get(own, ss::SampleFrequency)) {
      own->Put(ss::SampleFrequency, highest);
      member->Put(ss::SampleFrequency, highest);
    } else if (plane == 1) {
      return false;
    }
  }
  if (failed & SettingBit(ss::DataSize)) {
    // The record length adapts to the longest the new member can hold, so it never refuses a
    // member.
    const int64_t longest = Get(member, ss::DataSizeMax);
    own->Put(ss::DataSize, longest);
    member->Put(ss::DataSize, longest);
  }
  return true;
}

void TCombiHW::TakeOverTriggerSettings(IInstrument* instrument) {
  const ComPtr<IInstrumentTrigger> memberTrigger = QueryAs<IInstrumentTrigger>(instrument);
  if (!memberTrigger) return;
  ICurNext* ownTrigger = static_cast<IInstrumentTrigger*>(Trigger());
  for (int32_t plane = 0; plane < 2; ++plane) {
    // A trigger setting that cannot be copied is zeroed on both sides, so that combination and
    // member agree on it anyway.
    const TSettingMask failed = CopySettingsByMask(plane, ownTrigger, memberTrigger.get(), FCommonSettings[kTrigger]);
    ZeroSettingsByMask(plane, ownTrigger, failed);
    ZeroSettingsByMask(plane, memberTrigger.get(), failed);
  }
  // The newcomer brings no trigger sources of its own into an existing combination; AddInstrument
  // adds the external line afterwards. The first member does not pass here and keeps its sources.
  for (int32_t plane = 0; plane < 2; ++plane)
    ZeroSettingsByMask(plane, memberTrigger.get(), SettingBit(ts::SourceOR) | SettingBit(ts::SourceAND));
}

void TCombiHW::AddInstrument(IInstrument* AInstrument, bool ABulk) {
  // Null, an instrument that is already a member and an unsuitable one are ignored without a
  // message; callers that need to know must look at the members.
  if (!AInstrument || IndexOfMember(AInstrument) >= 0 || !CanAddInstrument(AInstrument, ABulk)) return;
  const ComPtr<IInstrument> instrument(AInstrument);
  // Stopped before its settings are overwritten below.
  StopInstrument(instrument.get());
  if (FMembers.empty())
    FType = GetCombiType(instrument.get());
  else
    StopItself();
  // Taken before anything changes, for the comparison of digits at the end.
  const QString countBefore = QString::number(GetChannelCount());
  HoldOwnSettings();
  std::vector<TCustomChannel*> heldChannels;
  // Must run once on each way out: refusal, exception and success. Channels are released before
  // the own settings, opposite to the order of holding.
  auto releaseAll = [&] {
    for (TCustomChannel* channel : heldChannels) channel->ReleaseAllChanges();
    ReleaseOwnSettings();
  };
  try {
    // The new member measures with the combination's settings.
    if (!FMembers.empty()) {
      for (int32_t plane = 0; plane < 2; ++plane)
        if (!TakeOverSettings(instrument.get(), plane)) {
          // The refused instrument leaves before FMembers, the couplers or the wrappers are
          // touched, so the membership stays as it was.
          releaseAll();
          return;
        }
      TakeOverTriggerSettings(instrument.get());
    }
    // It is measured through the combination from now on.
    if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(instrument.get())) hide->HideNotify();
    // Demo members share the first member's coupler; a member without a data-OK input turns the
    // combination to master and slaves, and only equal members use that input.
    if (const ComPtr<IDemoInstrument> demo = QueryAs<IDemoInstrument>(instrument.get())) {
      ComPtr<IDemoCoupler> coupler;
      if (!FMembers.empty())
        if (const ComPtr<IDemoInstrument> first = QueryAs<IDemoInstrument>(FMembers.front().instrument.get()))
          coupler = first->GetCoupler();
      // Made for the first demo member, which later ones then share it with.
      if (!coupler) coupler = ComPtr<IDemoCoupler>(static_cast<IDemoCoupler*>(NewObject<TDemoCoupler>()));
      demo->SetCoupler(coupler.get());
    }
    if (const ComPtr<ICoupling> coupling = QueryAs<ICoupling>(instrument.get())) {
      // Must come before the next line, which reads the mode. The setter updates the present
      // members but not this one, as it is not in FMembers yet.
      if (!coupling->GetHasDataOKIn()) SetCooperationMode(cmMasterSlave);
      coupling->SetUseDataOKIn(FCooperationMode == cmEqual);
    }
    // The channels hold their announcements until the member has joined.
    for (uint32_t i = 0; i < GetChannelCount(); ++i)
      if (TCustomChannel* channel = ChannelObject(int32_t(i))) {
        channel->HoldAllChanges(false);
        heldChannels.push_back(channel);
      }
    // Members are ordered by their numbers.
    const uint32_t number = NumberOf(instrument.get());
    // Starts at the end and stops at the first higher number: 5 joins members 3 and 8 at position
    // 1. An equal number goes behind the existing one.
    int32_t position = int32_t(FMembers.size());
    for (size_t i = 0; i < FMembers.size(); ++i)
      if (NumberOf(FMembers[i].instrument.get()) > number) {
        position = int32_t(i);
        break;
      }
    // Computed while the list still lacks the newcomer; the sum covers just the members before its
    // place.
    const int32_t firstChannel = FirstChannelOf(position);
    // A member of an I2C chain gets its coupler at its place.
    if (FType == ctI2CCoupler) {
      std::unique_ptr<TI2CCoupler> coupler;
      if (const ComPtr<II2CHost> host = QueryAs<II2CHost>(instrument.get())) {
        try {
          coupler = std::make_unique<TI2CCoupler>(host.get());
        } catch (...) {
          // The board went away meanwhile: the member joins without one.
        }
      }
      // A null entry is inserted too, because FCouplers runs parallel to FMembers and
      // UpdateCouplerChain uses one index for both.
      FCouplers.insert(FCouplers.begin() + position, std::move(coupler));
    }
    // A new master: the old one waits for the new master's trigger.
    if (!FMembers.empty() && position == FMasterIndex) {
      // FMasterIndex keeps its value: the newcomer takes that place and pushes the old master one
      // further.
      const ComPtr<IInstrumentTrigger> oldMaster =
          QueryAs<IInstrumentTrigger>(FMembers[size_t(FMasterIndex)].instrument.get());
      if (oldMaster) {
        oldMaster->GetCurrentSettings()->SetTimeOut(-1);
        oldMaster->GetNextSettings()->SetTimeOut(-1);
        oldMaster->GetNextSettings()->SetSourceAND(0);
        // As a slave the old master drops its own sources and follows the external line alone;
        // among equals it keeps them.
        if (FCooperationMode == cmMasterSlave) oldMaster->GetNextSettings()->SetSourceOR(kOnlyExternalSource);
      }
    }
    // The member's instrument and trigger settings, current and next.
    TMember member;
    member.instrument = instrument;
    for (int32_t plane = 0; plane < 2; ++plane) {
      member.settings[kInstrument][plane] = InstrumentPlane(instrument.get(), plane);
      member.settings[kTrigger][plane] = TriggerPlane(instrument.get(), plane);
    }
    const ComPtr<ISettings> nextTrigger = member.settings[kTrigger][1];
    // Also true for the very first member, which joins at position 0 with the master index at 0.
    const bool isMaster = position == FMasterIndex;
    // The members behind move up by the new member's channels.
    const int32_t newChannels = int32_t(instrument->GetChannelCount());
    for (size_t i = size_t(position); i < FMembers.size(); ++i)
      for (int32_t plane = 0; plane < 2; ++plane) {
        // A newcomer with 2 channels turns a following member's shift of 2 into 4 and its mask 0xC
        // into 0x30. The upper 32 bits are not channel sources and must not be shifted.
        FMembers[i].trShift[plane] += newChannels;
        FMembers[i].trMask[plane] = (FMembers[i].trMask[plane] & 0xFFFFFFFF00000000u) |
                                    ((FMembers[i].trMask[plane] << newChannels) & 0xFFFFFFFFu);
      }
    for (int32_t plane = 0; plane < 2; ++plane) {
      // The low 32 source bits are the member's channels, moved to their place in the combination:
      // sources 0x3 with first channel 2 give the mask 0xC.
      const int64_t sources = Get(member.settings[kTrigger][plane], ts::Sources);
      member.trShift[plane] = firstChannel;
      member.trMask[plane] = (TSettingMask(uint32_t(sources)) << firstChannel) & 0xFFFFFFFFu;
      const int32_t row = Row(kTrigger, plane);
      const bool combinedHasSpecial =
          (FValueValid[row] & SettingBit(ts::Sources)) && (FValues[row][ts::Sources] & (int64_t(7) << 58));
      // Bits 58 to 60 are tied to no channel, so they stay unshifted and are taken from the
      // newcomer only while the combination offers none of them.
      if (!combinedHasSpecial) member.trMask[plane] |= TSettingMask(sources) & (TSettingMask(7) << 58);
    }
    // Inserted only now, since the shifting loop above must not meet the newcomer itself.
    FMembers.insert(FMembers.begin() + position, member);
    // The member's trigger listens to the external line as well; a member that is not the master
    // never times out.
    if (nextTrigger) {
      nextTrigger->Put(ts::SourceAND, 0);
      // Among equals every member may trigger on its own sources; with master and slaves only the
      // master may, so a slave is left with the external line alone.
      const int64_t own = (isMaster || FCooperationMode == cmEqual) ? Get(nextTrigger, ts::SourceOR) : 0;
      nextTrigger->Put(ts::SourceOR, own | kOnlyExternalSource);
      nextTrigger->Put(ts::Kind, 2);
    }
    if (!isMaster)
      if (const ComPtr<IInstrumentTrigger> trigger = QueryAs<IInstrumentTrigger>(instrument.get())) {
        trigger->GetCurrentSettings()->SetTimeOut(-1);
        trigger->GetNextSettings()->SetTimeOut(-1);
      }
    // The combination keeps the member, follows its events and, where it has none yet, its
    // connection test.
    FInstrumentRefs->Add(instrument.get());
    // Hooked up after the writes above, so that these do not come back as changes of a member;
    // MergeAll picks up the resulting values.
    AddHandlers(member);
    if (!FSubInstrumentConnectionTest) RememberConnectionTest();
    // Its channels join the combination's after those of the members before it.
    AddWrappers(instrument.get(), firstChannel);
    UpdateChannelCount();
    // The combined settings are merged anew; the name follows a changed channel count.
    MergeAll(kAllButCountAndData);
    // Follows AddWrappers, so the new channels are told of the name change too.
    RaiseNameChangeWhenDigitsChanged(countBefore);
  } catch (...) {
    // Without the release the channels and settings would stay silent for good after a failed add.
    releaseAll();
    throw;
  }
  releaseAll();
  ChannelListChanged();
  // An I2C chain is rebuilt once no bulk update holds it.
  if (FHoldUpdateCount == 0 && FType == ctI2CCoupler) UpdateCouplerChain();
}

// Counts the combination's channel numbers on from firstChannel: the member's channel 1 behind two
// earlier channels becomes number 3.
void TCombiHW::AddWrappers(IInstrument* instrument, int32_t firstChannel) {
  const int32_t count = int32_t(instrument->GetChannelCount());
  for (int32_t c = 0; c < count; ++c) {
    const ComPtr<IChannel> channel = instrument->GetChannel(c);
    if (!channel) continue;
    const int32_t number = firstChannel + c;
    ComPtr<IChannel> wrapper;
    // The kind of wrapper follows the channel, so that triggering is offered only where the
    // member's channel has it.
    if (QueryAs<IChannelTrigger>(channel.get()))
      wrapper =
          ComPtr<IChannel>(static_cast<IChannel*>(NewObject<TWrapperTriggerChannel>(this, number, channel.get())));
    else
      wrapper = ComPtr<IChannel>(static_cast<IChannel*>(NewObject<TWrapperChannel>(this, number, channel.get())));
    FChannelRefs->Add(wrapper.get());
    // Inserted at its number to keep the order of the members. The limit matters when a null
    // channel was skipped and the list is shorter than the number.
    FChannels.insert(FChannels.begin() + std::min<ptrdiff_t>(number, ptrdiff_t(FChannels.size())), wrapper);
  }
}

// Both merges take the mask by reference and may alter it; what remains is announced, and an empty
// mask announces nothing. The trigger side is always merged in full.
void TCombiHW::MergeAll(TSettingMask instrumentBits) {
  for (int32_t plane = 0; plane < 2; ++plane) {
    TSettingMask mask = instrumentBits;
    MergeInstrumentChanges(plane, mask);
    if (mask) Settings(plane)->Changed(mask);
    TSettingMask triggerMask = ~TSettingMask(0);
    MergeTriggerChanges(plane, triggerMask);
    if (triggerMask) OwnSettings(kTrigger, plane)->Changed(triggerMask);
  }
}

void TCombiHW::RaiseNameChangeWhenDigitsChanged(const QString& countBefore) {
  // Only the number of digits counts: going from 8 to 10 channels announces new names on every
  // channel, from 2 to 4 on none.
  if (QString::number(GetChannelCount()).size() == countBefore.size()) return;
  for (uint32_t i = 0; i < GetChannelCount(); ++i)
    if (TCustomChannel* channel = ChannelObject(int32_t(i))) channel->Changed(kChannelNameChanged);
}

// Checks the whole list before the first add, so an unsuitable set leaves the combination as it
// was.
bool TCombiHW::AddMultiple(std::vector<ComPtr<IInterface>>& AInstrumentList) {
  for (const ComPtr<IInterface>& each : AInstrumentList)
    if (!QueryAs<ICoupling>(each.get()) || QueryAs<ICombiInstrument>(each.get())) return false;
  // The grouping works on a copy that also holds the present members, as old and new must fit
  // together; the caller's list stays intact if the answer is no.
  TInstrumentList trial = AInstrumentList;
  for (const TMember& member : FMembers) trial.push_back(ComPtr<IInterface>(member.instrument.get()));
  const TCombiTypes types = FMembers.empty() ? kAllTypes : CombiTypeBit(FType);
  const std::vector<TInstrumentList> groups = FindCombinableInstruments(types, &trial);
  // Three new instruments and two members must form exactly one group of five; a second group or a
  // leftover refuses them all.
  if (groups.size() != 1 || groups.front().size() != trial.size()) return false;
  BeginUpdate();
  try {
    while (!AInstrumentList.empty()) {
      const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(AInstrumentList.front().get());
      // The list is consumed as it goes: it is empty on success, and after an exception it holds
      // those not yet tried.
      AInstrumentList.erase(AInstrumentList.begin());
      if (instrument) AddInstrument(instrument.get(), true);
    }
  } catch (...) {
    // Needed on this path too: a hold count that never returns to zero would keep the coupler
    // chain from being rebuilt.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return true;
}

ComPtr<IInstrument> TCombiHW::Extract(int32_t nIndex) {
  if (nIndex < 0 || size_t(nIndex) >= FMembers.size()) return nullptr;
  // The reference is taken before the hiding, because MemberHiding then erases the member's entry.
  // The caller gets the instrument, or null for an index out of range.
  const ComPtr<IInstrument> member = FMembers[size_t(nIndex)].instrument;
  if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(member.get())) hide->HideNotify();
  return member;
}

// Calls may nest; each needs an EndUpdate.
void TCombiHW::BeginUpdate() {
  ++FHoldUpdateCount;
  HoldOwnSettings();
}

void TCombiHW::EndUpdate() {
  // Only the outermost end rebuilds the chain, and it does so before the release, so the clock
  // changes still fall under the hold.
  if (--FHoldUpdateCount == 0 && FType == ctI2CCoupler) UpdateCouplerChain();
  ReleaseOwnSettings();
}

void TCombiHW::MemberHiding(IInterface* object) {
  const int32_t index = IndexOfMember(object);
  // An object that is no member, or no longer one, is ignored.
  if (index < 0) return;
  // Hiding the last member hides the combination too, whose owners may then let go of it; this
  // reference keeps it alive to the end of the method.
  const ComPtr<IInterface> keepAlive(OwnUnknown());
  // A reference of its own, since RemoveMember erases the entry and the instrument is still needed
  // at the end.
  const ComPtr<IInstrument> instrument = FMembers[size_t(index)].instrument;
  HoldOwnSettings();
  const QString countBefore = QString::number(GetChannelCount());
  // Read while the member is still in the list; afterwards its channel range could not be found.
  const int32_t first = FirstChannelOf(index), count = ChannelCountOf(index);
  // The other members' wrappers stay for the whole removal.
  std::vector<TCustomChannel*> held;
  auto releaseAll = [&] {
    for (TCustomChannel* channel : held) channel->ReleaseAllChanges();
    ReleaseOwnSettings();
  };
  try {
    for (int32_t i = 0; i < int32_t(FChannels.size()); ++i)
      if (i < first || i >= first + count)
        if (TCustomChannel* channel = ChannelObject(i)) {
          channel->HoldAllChanges(false);
          held.push_back(channel);
        }
    // From the back, so that erasing leaves the indexes still to come valid. The limit covers a
    // list that is already shorter than the member's range.
    for (int32_t i = std::min<int32_t>(first + count, int32_t(FChannels.size())) - 1; i >= first; --i) {
      const ComPtr<IChannel> wrapper = FChannels[size_t(i)];
      // Taken off the reference list before it is hidden; otherwise ChannelHiding would erase the
      // entry and the erase below would hit the next channel.
      FChannelRefs->Remove(wrapper.get());
      if (const ComPtr<IHideNotify> hide = QueryAs<IHideNotify>(wrapper.get())) hide->HideNotify();
      FChannels.erase(FChannels.begin() + i);
    }
    RemoveMember(index);
    UpdateChannelCount();
    if (FMembers.empty()) {
      // A combination without members ends itself.
      HideNotify();
    } else {
      for (int32_t plane = 0; plane < 2; ++plane) {
        int64_t timeOut = 0;
        // The master's place may now belong to a member whose time-out was set to -1 when it
        // joined, so the combined time-out is written to it again.
        if (Succeeded(GetTriggerValue(plane, ts::TimeOut, timeOut)))
          if (const ComPtr<ISettings>& master = FMembers[size_t(FMasterIndex)].settings[kTrigger][plane])
            master->Put(ts::TimeOut, timeOut);
      }
      MergeAll(kAllButCountAndData);
      RaiseNameChangeWhenDigitsChanged(countBefore);
    }
  } catch (...) {
    releaseAll();
    throw;
  }
  releaseAll();
  if (!FMembers.empty()) ChannelListChanged();
  // The departed instrument works alone again: it no longer waits for the others' data-OK and
  // leaves the shared demo coupler.
  if (const ComPtr<ICoupling> coupling = QueryAs<ICoupling>(instrument.get())) coupling->SetUseDataOKIn(false);
  if (const ComPtr<IDemoInstrument> demo = QueryAs<IDemoInstrument>(instrument.get())) demo->SetCoupler(nullptr);
}

void TCombiHW::RemoveMember(int32_t index) {
  // A copy, because the entry is erased below while its handlers and instrument are still needed.
  const TMember member = FMembers[size_t(index)];
  FInstrumentRefs->Remove(member.instrument.get());
  RemoveHandlers(member);
  FMembers.erase(FMembers.begin() + index);
  if (FCooperationMode == cmEqual) {
    // After the erase this index is the member that moved up. If a first member with 2 channels
    // left, the next one's shift goes from 2 to 0.
    int32_t first = FirstChannelOf(index);
    for (size_t i = size_t(index); i < FMembers.size(); ++i) {
      for (int32_t plane = 0; plane < 2; ++plane) {
        FMembers[i].trShift[plane] = first;
        // The shift binds tighter than the &, so the bits are moved first and then cut to 32.
        FMembers[i].trMask[plane] = TSettingMask(uint32_t(MemberSources(FMembers[i], plane))) << first & 0xFFFFFFFFu;
      }
      first += ChannelCountOf(int32_t(i));
    }
  } else if (index == FMasterIndex) {
    UpdateTriggerSourceMapping();
  }
  if (FType == ctI2CCoupler && size_t(index) < FCouplers.size()) {
    // Erased at the same index as the member to keep both lists parallel; during a bulk update the
    // rebuild waits for EndUpdate.
    FCouplers.erase(FCouplers.begin() + index);
    if (FHoldUpdateCount == 0) UpdateCouplerChain();
  }
  // If the departed member supplied the connection test, its reference must go, and a substitute
  // is looked for in the combination that remains.
  if (FSubInstrumentConnectionTest &&
      SameInterface(FSubInstrumentConnectionTest.get(),
                    QueryAs<IInstrumentConnectionTest>(member.instrument.get()).get())) {
    ForgetConnectionTest();
    RememberConnectionTest();
  }
}

void TCombiHW::ChannelHiding(IInterface* channel) {
  if (FHiding) return;  // the combination hides its channels itself
  // Handles a wrapper that hides on its own; MemberHiding unregisters its wrappers beforehand and
  // does not come through here.
  for (size_t i = 0; i < FChannels.size(); ++i)
    if (SameInterface(FChannels[i].get(), channel)) {
      FChannels.erase(FChannels.begin() + ptrdiff_t(i));
      return;
    }
}

void TCombiHW::HideNotify() {
  // The flag spans the base call, so ChannelHiding leaves FChannels alone while the channels hide
  // one after another.
  FHiding = true;
  TCustomTriggerHW::HideNotify();
  FHiding = false;
}

ComPtr<IInstrument> TCombiHW::Clone() {
  TInstrumentList clones;
  // A member that gives no clone is left out; the others join a new combination by the same group
  // check as any list.
  for (const TMember& member : FMembers)
    if (const ComPtr<IInstrument> clone = member.instrument->Clone()) clones.push_back(ComPtr<IInterface>(clone.get()));
  const ComPtr<TCombiHW> combination(NewObject<TCombiHW>());
  combination->AddMultiple(clones);
  return ComPtr<IInstrument>(static_cast<IInstrument*>(combination.get()));
}

// ---- cooperation and clock ----

void TCombiHW::SetCooperationMode(TCooperationMode value) {
  if (value == FCooperationMode) return;
  // Set before the stop and the remapping, which thus run with the new mode in place.
  FCooperationMode = value;
  StopItself();
  const TSettingMask count = SettingBit(ss::MeasurementCount);
  if (value == cmMasterSlave) {
    // The measurement count is common among equals, but each member's own matter with master and
    // slaves. Its bit sits in exactly one of the two masks.
    FCommonSettings[kInstrument] &= ~count;
    FNonCommonSettings[kInstrument] |= count;
  } else {
    FCommonSettings[kInstrument] |= count;
    FNonCommonSettings[kInstrument] &= ~count;
  }
  UpdateTriggerSourceMapping();
  for (const TMember& member : FMembers)
    if (const ComPtr<ICoupling> coupling = QueryAs<ICoupling>(member.instrument.get()))
      coupling->SetUseDataOKIn(value == cmEqual);
}

void TCombiHW::SetClockMaster(int32_t index) {
  if (index == FClockMaster) return;
  FClockMaster = index;
  const TSettingMask clock = SettingBit(ss::ClockSource);
  // A negative index means no clock master: the clock source is then one common, synchronous
  // setting. With a master it differs from member to member, so it leaves both those masks. The
  // members themselves are not written here.
  if (index < 0) {
    FCommonSettings[kInstrument] |= clock;
    FSynchronousSettings[kInstrument] |= clock;
    FNonCommonSettings[kInstrument] &= ~clock;
  } else {
    FCommonSettings[kInstrument] &= ~clock;
    FSynchronousSettings[kInstrument] &= ~clock;
    FNonCommonSettings[kInstrument] |= clock;
  }
}

void TCombiHW::UpdateCouplerChain() {
  std::vector<TI2CCoupler*> couplers;
  // A member without a usable coupler stays in the list as null, so positions still equal member
  // indexes in the callback.
  for (auto& coupler : FCouplers) couplers.push_back(coupler && coupler->HasPipe() ? coupler.get() : nullptr);
  // The configuration reports each member's clock source through the callback and returns the
  // clock master, which SetClockMaster turns into the setting masks.
  SetClockMaster(ConfigureCouplerChain(couplers, [this](int32_t member, TClockSource source) {
    // Guards against a coupler list longer than the member list.
    if (size_t(member) >= FMembers.size()) return;
    // Written to current and next settings alike, so the clock source does not change with the
    // next measurement.
    for (int32_t plane = 0; plane < 2; ++plane)
      if (const auto settings = FMembers[size_t(member)].instrument->GetInstrumentSettingsByIndex(plane))
        settings->SetClockSource(source);
  }));
}
