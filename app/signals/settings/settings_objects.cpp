/*
 * Passes numbered reads and writes to the owner's functions, and gathers reported changes in a
 * pending mask that goes to the handlers once no hold is left. The cached variant answers repeated
 * reads from its own arrays and depends on the owner reporting through Changed to drop stale
 * entries. Saving writes four masks and then one value per stored setting. Loading checks the
 * chunk size against the stored mask before it puts anything, then applies the values under one
 * hold.
 */
#include "signals/settings/settings_objects.h"

#include <bit>
#include <cstring>

namespace {

constexpr TSettingMask kStoredValueBits = ~TSettingMask(3);  // settings 2..63 carry values

// Four 8-byte masks plus 8 bytes per value. A mask with bits 0, 1, 2, 5 and 12 gives 8 * (4 + 3) =
// 56, since bits 0 and 1 have no value of their own.
uint32_t StoredChunkSize(TSettingMask stored) { return 8 * (4 + uint32_t(std::popcount(stored & kStoredValueBits))); }

// Runs on scope exit, also when an error passes through.
template <class F>
struct TOnExit {
  F f;
  ~TOnExit() { f(); }
};
template <class F>
TOnExit(F) -> TOnExit<F>;

}  // namespace

TCustomSettings::TCustomSettings(IInterface* controller, TPutFunction put, TGetFunction get,
                                 TGetSupports nativeSupportsGet, TGetFunction verify)
    : TOwnInterfacedObject(controller),
      FPutFunction(std::move(put)),
      FGetFunction(std::move(get)),
      FNativeSupportsGetFunction(std::move(nativeSupportsGet)),
      FVerifyFunction(std::move(verify)) {
  FOnChanged.reserve(4);
}

bool TCustomSettings::GetOwnInterface(const QUuid& iid, void** obj) {
  if (iid == ISettings::IID) return Provide<ISettings>(this, obj);
  if (iid == IChangeNotify::IID) return Provide<IChangeNotify>(this, obj);
  return TOwnInterfacedObject::GetOwnInterface(iid, obj);
}

// A handler already present is not added again, so one removal is enough to silence it.
void TCustomSettings::AddChangeHandler(const TNotifySettingMask& handler) {
  for (const auto& h : FOnChanged)
    if (h == handler) return;
  FOnChanged.push_back(handler);
}

void TCustomSettings::RemoveChangeHandler(const TNotifySettingMask& handler) {
  for (auto it = FOnChanged.begin(); it != FOnChanged.end(); ++it)
    if (*it == handler) {
      FOnChanged.erase(it);
      return;
    }
}

void TCustomSettings::HoldChanges() { ++FHoldCount; }

// The release that brings the count to 0 notifies even when nothing was reported, with mask 0. The
// pending mask is emptied before the handlers run, so changes they report start a new one.
void TCustomSettings::ReleaseChanges() {
  if (FHoldCount > 0) --FHoldCount;
  if (FHoldCount == 0) Notify(std::exchange(FSavedChanges, 0));
}

void TCustomSettings::Changed(TSettingMask settings) {
  if (settings == 0) return;
  if (FHoldCount > 0)
    FSavedChanges |= settings;
  else
    Notify(settings);
}

// Entered only with a hold count of 0. The temporary hold makes changes reported from inside the
// hook join the pending mask instead of starting a nested notice: with mask 0x8 and a hook that
// reports 0x4, the handlers get 0xC.
void TCustomSettings::Notify(TSettingMask mask) {
  if (OnChanging) {
    FSavedChanges = mask;
    ++FHoldCount;
    {
      // Gives the hold back even when the hook throws; otherwise later changes would be collected
      // and not sent.
      TOnExit giveBack{[this] { --FHoldCount; }};
      OnChanging(this);
    }
    // The release that follows comes through this method again, so the hook is called a second
    // time for the same change.
    if (FHoldCount > 0) {
      // The hook kept a hold of its own: the notice goes out with its release.
      FSavedChanges |= mask;
      return;
    }
    // Takes the mask as the hook left it. A hook that cleared it does not stop the notice; the
    // handlers are called with 0.
    mask = std::exchange(FSavedChanges, 0);
  }
  IInterface* sender = OwnUnknown();
  // Last registered first; handlers that register or remove others do not disturb the walk.
  const std::vector<TNotifySettingMask> handlers = FOnChanged;
  // Because a copy is walked, a handler removed meanwhile is still called this once, and a new one
  // waits for the next notice.
  for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) (*it)(sender, mask);
}

// Goes through the virtual Get, with n = 0 asking for the current mask. Without a get function n
// stays 0, so no setting counts as readable.
uint64_t TCustomSettings::GetSupportsGet() {
  int64_t n = 0;
  Get(kSupportsGetSetting, n);
  return uint64_t(n);
}

uint64_t TCustomSettings::GetSupportsSet() {
  int64_t n = 0;
  Get(kSupportsSetSetting, n);
  return uint64_t(n);
}

uint64_t TCustomSettings::GetNativeSupportsGet() {
  return FNativeSupportsGetFunction ? FNativeSupportsGetFunction(0) : 0;
}

uint64_t TCustomSettings::GetNativeSupportsSet() {
  return FNativeSupportsGetFunction ? FNativeSupportsGetFunction(1) : 0;
}

// The range is checked on the full 64 bits before narrowing; otherwise 2^32 + 5 would pass as
// setting 5.
HRESULT TCustomSettings::Put(uint64_t setting, int64_t n) {
  if (setting > 63 || !FPutFunction) return E_INVALIDARG;
  return FPutFunction(TSettingIndex(setting), n);
}

HRESULT TCustomSettings::Get(uint64_t setting, int64_t& n) {
  if (setting > 63 || !FGetFunction) return E_INVALIDARG;
  return FGetFunction(TSettingIndex(setting), n);
}

void TCustomSettings::SaveToIFFStream(TIFFStream& iff, PChunkItem chunk, bool parentChunk, const TFourChars& id) {
  if (parentChunk && chunk) {
    PChunkItem parent = chunk;
    chunk = iff.FindChunkIn(parent, {id});
    if (!chunk) chunk = iff.AddChunkIn(parent, id, 0);
  }
  if (!chunk) return;
  // The third mask decides which values follow and in what order, so loading can find each one
  // without any index in the chunk.
  const TSettingMask stored = GetSupportsGet() & FSaveMask;
  std::vector<int64_t> values{int64_t(GetNativeSupportsGet() & FSaveMask), int64_t(GetNativeSupportsSet() & FSaveMask),
                              int64_t(stored), int64_t(GetSupportsSet() & FSaveMask)};
  for (TSettingIndex i = 2; i < 64; ++i)
    if (stored & SettingBit(i)) {
      int64_t n = 0;
      Get(i, n);  // stored whatever the read answers
      values.push_back(n);
    }
  iff.SetChunkSize(chunk, StoredChunkSize(stored));
  iff.WriteChunkData(chunk, values.data(), uint32_t(values.size() * sizeof(int64_t)));
}

TSettingMask TCustomSettings::LoadFromIFFStream(TIFFStream& iff, PChunkItem chunk, TSettingMask bitsToDo) {
  if (bitsToDo == 0) return 0;
  constexpr TSettingMask kAllFailed = ~TSettingMask(0);
  if (!chunk) return kAllFailed;
  const int64_t size = iff.GetChunkSizeLarge(chunk);
  if (size < 32) return kAllFailed;
  int64_t header[4];
  if (!iff.ReadChunkData(chunk, header, sizeof(header))) return kAllFailed;
  const auto stored = TSettingMask(header[2]);
  const int64_t supportsSet = header[3];
  // The position of a value follows from the mask alone, so a size that does not match it makes
  // all values doubtful and nothing is applied.
  if (size != StoredChunkSize(stored)) return kAllFailed;
  std::vector<int64_t> values(size_t(std::popcount(stored & kStoredValueBits)));
  if (!values.empty() && !iff.ReadChunkData(chunk, values.data(), uint32_t(values.size() * 8), 32)) return kAllFailed;

  TSettingMask failed = 0;
  const auto putMask = [&](TSettingIndex setting, int64_t mask) {
    if ((bitsToDo & SettingBit(setting)) && Put(setting, mask) < 0) failed |= SettingBit(setting);
  };
  // The masks go first, so an owner that takes them over has them in place before the values
  // arrive.
  putMask(kSupportsGetSetting, int64_t(stored));
  putMask(kSupportsSetSetting, supportsSet);
  // Requested settings that the chunk does not hold are dropped here and do not count as failed.
  bitsToDo &= stored & kStoredValueBits;
  if (bitsToDo == 0) return failed;

  HoldChanges();
  TOnExit release{[this] { ReleaseChanges(); }};
  size_t next = 0;
  // Ends when no requested bit is left. The value index advances for every stored setting,
  // requested or not: with 2, 5 and 12 stored and only 5 requested, the value of 2 is stepped over
  // and the second one is put.
  for (TSettingIndex i = 2; i < 64 && (bitsToDo >> i) != 0; ++i) {
    if (!(stored & SettingBit(i))) continue;
    const int64_t value = values[next++];
    if (!(bitsToDo & SettingBit(i))) continue;
    if (Put(i, value) < 0) {
      failed |= SettingBit(i);
      continue;
    }
    int64_t n = 0;
    if (Get(i, n) < 0 || n != value) failed |= SettingBit(i);
  }
  return failed;
}

HRESULT TCachedSettings::Get(uint64_t setting, int64_t& n) {
  if (setting > 63) return E_INVALIDARG;
  const TSettingMask bit = SettingBit(TSettingIndex(setting));
  // Settings 0 and 1 must skip this test, because GetSupportsGet reads setting 0 through this same
  // method and would recurse without end.
  if (setting > 1 && !(GetSupportsGet() & bit)) {
    n = 0;
    return E_NOTIMPL;
  }
  if ((FCachableIndices & bit) && n == -1) {
    if (FValidIndices & bit) {
      n = FCachedIndices[setting];
      return S_OK;
    }
    const HRESULT result = TCustomSettings::Get(setting, n);
    if (result >= 0) {
      FCachedIndices[setting] = n;
      FValidIndices |= bit;
    }
    return result;
  }
  if (FValid & bit) {
    n = FCachedValues[setting];
    return S_OK;
  }
  const HRESULT result = TCustomSettings::Get(setting, n);
  // Failed reads are not kept, so the next request asks the owner again.
  if (result >= 0 && (FCachable & bit)) {
    FCachedValues[setting] = n;
    FValid |= bit;
  }
  return result;
}

void TCachedSettings::Changed(TSettingMask settings) {
  // Entries go before the base class notifies or collects, so a handler that reads back, or a read
  // during a hold, reaches the owner.
  Invalidate(settings);
  TCustomSettings::Changed(settings);
}

TSettingMask TCachedSettings::LoadFromIFFStream(TIFFStream& iff, PChunkItem chunk, TSettingMask bitsToDo) {
  const TSettingMask failed = TCustomSettings::LoadFromIFFStream(iff, chunk, bitsToDo);
  // Puts do not drop entries by themselves, so the whole cache goes after a load. With nothing
  // requested nothing was put, and it stays.
  if (bitsToDo != 0) Invalidate(~TSettingMask(0));
  return failed;
}

void TCachedSettings::Invalidate(TSettingMask settings) {
  FValid &= ~settings;
  FValidIndices &= ~settings;
}

void TCachedSettings::SetCachable(TSettingMask value) {
  FCachable = value;
  // Get answers from any entry marked valid without looking at the cachable mask, so a setting
  // taken out of that mask must lose its mark here.
  FValid &= value;
}

void TCachedSettings::SetCachableIndices(TSettingMask value) {
  FCachableIndices = value;
  FValidIndices &= value;
}
