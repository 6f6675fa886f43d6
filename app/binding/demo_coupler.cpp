/*
 * Keeps demo instruments in step by collecting the change flags of their current and next settings
 * and acting once a flag has come from all of them. A shared start or new data leads to
 * StartNextAcquisition, which hands out one start time, finds the earliest trigger moment and arms
 * the one-shot timer. When it fires, TimerElapsed has the members finish for that moment;
 * NewTriggerTime can bring the moment forward before that. Calls into members may come back here
 * and change the list, so those loops run over a copy of FMembers.
 */
#include "binding/demo_coupler.h"

#include "core/objects/object_references.h"
#include "instruments/channel_change_flags.h"
#include "instruments/control_interfaces.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/routines/kx_timers.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr uint64_t kStarted = uint64_t(1) << 3;  // the measurement count was set
constexpr uint64_t kStopped = uint64_t(1) << 4;
constexpr double kSafetyMargin = 0.03;   // s the timer waits past the record's end
constexpr double kPerSample = 0.000001;  // s per sample for the data to be taken

ComPtr<IInstrument> InstrumentOf(IDemoInstrument* member) { return QueryAs<IInstrument>(member); }

}  // namespace

TDemoCoupler::TDemoCoupler(TClock clock)
    : TOwnInterfacedObject(nullptr),
      FClock(clock ? std::move(clock) : TClock(GetTimeSeconds)),
      FInstrumentRefs(new TObjectReferences(false), FreeReferences),
      FTimer(std::make_unique<TKxTimerOneShot>()) {
  FInstrumentRefs->OnObjectHiding = [this](TObjectReferences*, IInterface* object) {
    // The list drops the object by itself after this event.
    if (const int32_t index = IndexOf(object); index >= 0) RemoveAt(index);
  };
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this] { TimerElapsed(); });
}

TDemoCoupler::~TDemoCoupler() {
  // The timer goes first so that it cannot fire into a coupler being taken apart. Remove then
  // unhooks the change handlers, which hold a plain pointer to this object.
  FTimer.reset();
  while (!FMembers.empty()) Remove(FMembers.front().instrument.get());
}

bool TDemoCoupler::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == IDemoCoupler::IID) return Provide<IDemoCoupler>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

int32_t TDemoCoupler::IndexOf(IInterface* instrument) const {
  for (size_t i = 0; i < FMembers.size(); ++i)
    if (SameInterface(FMembers[i].instrument.get(), instrument)) return int32_t(i);
  return -1;
}

int32_t TDemoCoupler::IndexOfPlane(IInterface* plane, bool next) const {
  for (size_t i = 0; i < FMembers.size(); ++i) {
    const ComPtr<ISettings>& own = next ? FMembers[i].next : FMembers[i].current;
    // A plane reports itself, or its owner when it speaks for it.
    if (SameInterface(own.get(), plane) || SameInterface(FMembers[i].instrument.get(), plane)) return int32_t(i);
  }
  return -1;
}

// Null and an instrument that is already a member are ignored, so no handler is hooked twice.
void TDemoCoupler::Add(IDemoInstrument* AInstrument) {
  if (!AInstrument || IndexOf(AInstrument) >= 0) return;
  TMember member{ComPtr<IDemoInstrument>(AInstrument), {}, {}};
  if (const ComPtr<IInstrument> instrument = InstrumentOf(AInstrument)) {
    member.current = instrument->GetInstrumentSettings();
    member.next = instrument->GetNextInstrumentSettings();
  }
  FMembers.push_back(member);
  FInstrumentRefs->Add(AInstrument);
  // The new member has reported nothing yet, so flags collected by the smaller group are dropped
  // and all start from zero.
  for (TMember& each : FMembers) each.currentEvents = each.nextEvents = 0;
  // Hooked after the member is in the list, so that a report finds it. The local copy is used
  // because FMembers may change during these calls.
  if (member.current) member.current->AddChangeHandler({this, &TDemoCoupler::OnCurrentChanged});
  if (member.next) member.next->AddChangeHandler({this, &TDemoCoupler::OnNextChanged});
}

void TDemoCoupler::Remove(IDemoInstrument* AInstrument) {
  const int32_t index = IndexOf(AInstrument);
  if (index < 0) return;
  FInstrumentRefs->Remove(FMembers[size_t(index)].instrument.get());
  RemoveAt(index);
}

void TDemoCoupler::RemoveAt(int32_t index) {
  // Keep the member alive until its handlers are gone.
  const TMember member = FMembers[size_t(index)];
  // If member 0 goes, the next one moves to the front and leads from then on.
  FMembers.erase(FMembers.begin() + index);
  if (member.current) member.current->RemoveChangeHandler({this, &TDemoCoupler::OnCurrentChanged});
  if (member.next) member.next->RemoveChangeHandler({this, &TDemoCoupler::OnNextChanged});
}

// A negative time means that a member does not trigger. Times of 2.5, -1 and 1.8 give 1.8; without
// a usable time the result is -1.
double TDemoCoupler::EarliestTriggerTime() {
  double earliest = -1;
  const std::vector<TMember> members = FMembers;
  for (const TMember& member : members) {
    const double time = member.instrument->ComputeTriggerTime();
    if (time >= 0 && (earliest < 0 || time < earliest)) earliest = time;
  }
  return earliest;
}

void TDemoCoupler::StartNextAcquisition() {
  if (FMembers.empty()) return;
  const std::vector<TMember> members = FMembers;
  const ComPtr<ISettings>& leader = members.front().current;
  const ComPtr<IInstrumentSettings> settings = QueryAs<IInstrumentSettings>(leader.get());
  if (!settings || settings->GetMode() == mmBlock) {
    FStartTime = FClock();
  } else {
    // The next record follows the previous one without a gap.
    const double fs = settings->GetSampleFrequency();
    // Counted from the previous start and not from the clock, so delays in handling do not add up:
    // 1000 samples at 10000 Hz move a start of 5.0 s to 5.1 s. A rate of 0 leaves the start as it
    // was.
    if (fs > 0) FStartTime += double(settings->GetDataSize()) / fs;
  }
  for (const TMember& member : members) member.instrument->SetStartTime(FStartTime);
  FTriggerTime = EarliestTriggerTime();
  if (FTriggerTime > 0) {
    ArmTimer();
  } else {
    FTimer->SetEnabled(false);
    // With no moment to wait for, the members are told at once. Otherwise they get the moment
    // through FinishMeasurement when the timer fires.
    for (const TMember& member : members) member.instrument->SetTriggerTime(FTriggerTime);
  }
}

void TDemoCoupler::ArmTimer() {
  if (FMembers.empty()) return;
  const TMember& leader = FMembers.front();
  const ComPtr<IInstrumentSettings> next = QueryAs<IInstrumentSettings>(leader.next.get());
  const double n = next ? double(next->GetDataSize()) : 0;
  const double fs = next ? next->GetSampleFrequency() : 0;
  // Outside block mode this record length is the whole waiting time; the trigger moment plays no
  // part in it.
  double seconds = fs > 0 ? n / fs : 0;
  int64_t minimum = 0;
  if (!next || next->GetMode() == mmBlock) {
    double pre = 0, delay = 0;
    if (const ComPtr<IInstrumentTrigger> trigger = QueryAs<IInstrumentTrigger>(leader.instrument.get()))
      if (const ComPtr<IInstrumentTriggerSettings> triggerNext = trigger->GetNextSettings()) {
        pre = triggerNext->GetPreSamples();
        delay = triggerNext->GetDelay();
      }
    // Waits for the trigger, the delay and the part of the record after the trigger, plus both
    // margins. With the trigger 0.5 s ahead, no delay, 10000 samples at 100000 Hz and a pre-sample
    // share of 0.25, this is 0.5 + 0.075 + 0.03 + 0.01 = 0.615 s.
    seconds = FTriggerTime - FClock() + delay + seconds * (1 - pre) + kSafetyMargin + n * kPerSample;
    if (const ComPtr<IControl> control = QueryAs<IControl>(leader.instrument.get()))
      if (const ComPtr<IControlSettings> controlSettings = control->GetControlSettings())
        minimum = controlSettings->GetInterval();
  }
  // The leader's control interval counts as the lower bound in block mode; otherwise, or when it
  // is smaller, the bound is 1.
  FTimer->SetInterval(TimerMilliseconds(seconds, std::max<int64_t>(minimum, 1)));
  FTimer->SetEnabled(true);
}

void TDemoCoupler::TimerElapsed() {
  const std::vector<TMember> members = FMembers;
  // Finishing one member can lead to a new acquisition that overwrites FTriggerTime, so the moment
  // is kept here and the members of this round get the same one.
  const double time = FTriggerTime;
  try {
    for (const TMember& member : members) member.instrument->FinishMeasurement(time);
  } catch (const std::exception& e) {
    qWarning("Coupled demo measurement failed: %s", e.what());
  } catch (...) {
    qWarning("Coupled demo measurement failed");
  }
}

void TDemoCoupler::NewTriggerTime(double rTime, bool bForced) {
  // Accepts a moment earlier than the pending one, or a first one when none is pending. With 4.0
  // pending, 5.0 is ignored and 3.5 goes on.
  if (!(rTime < FTriggerTime || (FTriggerTime < 0 && rTime >= 0))) return;
  const double now = FClock();
  // A forced moment is taken even when it has already passed.
  if (bForced || rTime >= now) {
    FTriggerTime = rTime;
  } else {
    // The moment has passed already: all members start again together.
    FStartTime = now;
    const std::vector<TMember> members = FMembers;
    for (const TMember& member : members) member.instrument->SetStartTime(now);
    FTriggerTime = EarliestTriggerTime();
  }
  if (FTriggerTime > 0)
    ArmTimer();
  else
    FTimer->SetEnabled(false);
}

void TDemoCoupler::CurrentSettingsChanged(IInterface* sender, uint64_t flags) {
  const int32_t index = IndexOfPlane(sender, false);
  if (index < 0) return;
  FMembers[size_t(index)].currentEvents |= flags;
  uint64_t all = ~uint64_t(0);
  // A bit survives the AND only if all members have reported it. With two members, new data from
  // the first does nothing and new data from the second starts the next acquisition.
  for (const TMember& member : FMembers) all &= member.currentEvents;
  if ((all & (kStarted | kStopped | kNewDataBit)) == 0) return;
  // Shared bits are cleared before acting, because the calls below can bring new reports. A bit
  // that only some members have reported is kept for the next round.
  for (TMember& member : FMembers) member.currentEvents &= ~all;
  // A shared stop wins over a shared start or new data, so no further record is begun.
  if (all & kStopped)
    FTimer->SetEnabled(false);
  else
    StartNextAcquisition();
}

void TDemoCoupler::NextSettingsChanged(IInterface* sender, uint64_t flags) {
  const int32_t index = IndexOfPlane(sender, true);
  if (index < 0) return;
  TMember& member = FMembers[size_t(index)];
  member.nextEvents |= flags;
  // A member asked to start again no longer counts as stopped: a combination restarts its members
  // from within the change report of the series' end, so the stop can reach the coupler after the start.
  if (flags & kStarted) member.currentEvents &= ~kStopped;
  uint64_t all = ~uint64_t(0);
  for (const TMember& each : FMembers) all &= each.nextEvents;
  // A start is the one flag acted on here; other bits are collected without effect.
  if ((all & kStarted) == 0) return;
  for (TMember& each : FMembers) each.nextEvents &= ~all;
  StartNextAcquisition();
}

void TDemoCoupler::OnCurrentChanged(void* data, IInterface* sender, uint64_t flags) {
  static_cast<TDemoCoupler*>(data)->CurrentSettingsChanged(sender, flags);
}

void TDemoCoupler::OnNextChanged(void* data, IInterface* sender, uint64_t flags) {
  static_cast<TDemoCoupler*>(data)->NextSettingsChanged(sender, flags);
}
