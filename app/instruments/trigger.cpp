/*
 * Routes access to the current and next settings of a trigger, and loads and saves both. The two
 * settings objects sit in an array indexed by level; descendants must fill it before a load or
 * save, which use its entries without a null check. Changes are passed to the object of their
 * level, while questions about supported settings go to the owner's functions, with the trigger
 * kind added.
 */
#include "instruments/trigger.h"

#include "instruments/custom_hw.h"

TTrigger::TTrigger(IInterface* controller, TGetSupports nativeSupportsCurrent, TGetSupports nativeSupportsNext)
    : TOwnInterfacedObject(controller),
      FNativeSupportsGetCurrentFunction(std::move(nativeSupportsCurrent)),
      FNativeSupportsGetNextFunction(std::move(nativeSupportsNext)) {}

TTrigger::~TTrigger() {
  // Each slot is emptied before its object is freed, so that code running during Free finds null
  // there and not a dying object.
  for (TCachedSettings*& settings : FSettings)
    if (settings) std::exchange(settings, nullptr)->Free();
}

bool TTrigger::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ITrigger::IID) return Provide<ITrigger>(this, obj);
  if (iid == ICurNext::IID) return Provide<ICurNext>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

ComPtr<ISettings> TTrigger::GetCurNext(int32_t index) {
  if (index < sgCur || index > sgNext || !FSettings[size_t(index)]) return nullptr;
  return ComPtr<ISettings>(static_cast<ISettings*>(FSettings[size_t(index)]));
}

void TTrigger::Changed(TSettingsGroup level, TSettingMask settings) {
  if (TCachedSettings* s = FSettings[level == sgCur ? sgCur : sgNext]) s->Changed(settings);
}

TSettingMask TTrigger::NativeSupportsCurrent(uint32_t options) {
  return FNativeSupportsGetCurrentFunction ? FNativeSupportsGetCurrentFunction(options | native_supports::kTriggerKind)
                                           : 0;
}

TSettingMask TTrigger::NativeSupportsNext(uint32_t options) {
  return FNativeSupportsGetNextFunction ? FNativeSupportsGetNextFunction(options | native_supports::kTriggerKind) : 0;
}

uint32_t TTrigger::LoadFromIFFStream(TIFFStream* AIFF, PChunkItem AChunk, uint32_t dwOptions) {
  const bool withCurrent = !(dwOptions & instrument_chunk::kSettingsOnly);
  // The destructor releases the holds on every way out, also when a chunk raises an exception.
  // Listeners thus hear of the changes once loading has ended, and current is left alone when it
  // is not loaded.
  struct THolds {
    TCachedSettings* current;
    TCachedSettings* next;
    THolds(TCachedSettings* c, TCachedSettings* n) : current(c), next(n) {
      if (current) current->HoldChanges();
      next->HoldChanges();
    }
    ~THolds() {
      next->ReleaseChanges();
      if (current) current->ReleaseChanges();
    }
  } holds(withCurrent ? Current() : nullptr, Next());
  if (withCurrent)
    if (PChunkItem current = AIFF->FindChunkIn(AChunk, {"TRCU"}))
      Current()->LoadFromIFFStream(*AIFF, current, ~TSettingMask(0));
  if (PChunkItem next = AIFF->FindChunkIn(AChunk, {"TRNE"})) Next()->LoadFromIFFStream(*AIFF, next, ~TSettingMask(0));
  return 0;
}

uint32_t TTrigger::SaveToIFFStream(TIFFStream* AIFF, PChunkItem& AChunk, bool&, uint32_t dwOptions) {
  if (!(dwOptions & instrument_chunk::kSettingsOnly)) Current()->SaveToIFFStream(*AIFF, AChunk, true, "TRCU");
  Next()->SaveToIFFStream(*AIFF, AChunk, true, "TRNE");
  return 0;
}
