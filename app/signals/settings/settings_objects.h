#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// Settings objects: a table of up to 64 numbered 64-bit settings that the owner reads and writes
// through its own functions. The object adds what every owner shares: batching of change notices
// (hold and release), change handlers with a last-moment hook, a cache of values the hardware
// would otherwise be asked for again and again, and the stored form in a chunk.
//
// Settings 0 and 1 are reserved: reading them gives the masks of the settings that can be read
// and written now. A read passes n in and out: 0 asks for the current value, -1 for the
// setting's options, a positive number for that entry of the setting's list.

#include "core/iff/iff_stream.h"
#include "core/objects/common_interfaces.h"
#include "core/objects/hide_object.h"
#include "core/objects/interfaced_object.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

using TSettingIndex = uint32_t;  // 0..63
using TSettingMask = uint64_t;   // bit n: setting n
constexpr TSettingMask SettingBit(TSettingIndex setting) { return TSettingMask(1) << (setting & 63); }
// The two reserved settings: the masks of what can be read and what can be written now.
inline constexpr TSettingIndex kSupportsGetSetting = 0;
inline constexpr TSettingIndex kSupportsSetSetting = 1;

using TPutFunction = std::function<HRESULT(TSettingIndex setting, int64_t n)>;
using TGetFunction = std::function<HRESULT(TSettingIndex setting, int64_t& n)>;
// The same for owners that keep the settings of several objects: index names the object.
using TPutFunctionIndex = std::function<HRESULT(TSettingIndex setting, int32_t index, int64_t n)>;
using TGetFunctionIndex = std::function<HRESULT(TSettingIndex setting, int32_t index, int64_t& n)>;
// 0: what the hardware can report; 1: what it can set.
using TGetSupports = std::function<TSettingMask(uint32_t options)>;

class TCustomSettings : public TOwnInterfacedObject, public virtual ISettings {
 public:
  TCustomSettings(IInterface* controller, TPutFunction put, TGetFunction get, TGetSupports nativeSupportsGet,
                  TGetFunction verify = nullptr);

  // ISettings
  void AddChangeHandler(const TNotifySettingMask& handler) override;
  void RemoveChangeHandler(const TNotifySettingMask& handler) override;
  void HoldChanges() override;
  void ReleaseChanges() override;
  ComPtr<IInterface> GetController() override { return Controller(); }
  uint64_t GetSupportsGet() override;
  uint64_t GetSupportsSet() override;
  uint64_t GetNativeSupportsGet() override;
  uint64_t GetNativeSupportsSet() override;
  // Passes straight to the owner; neither notifies nor touches a cache: the owner reports what
  // really changed through Changed.
  HRESULT Put(uint64_t setting, int64_t n) override;
  HRESULT Get(uint64_t setting, int64_t& n) override;

  // Reports changed settings: at once, or collected while held.
  virtual void Changed(TSettingMask settings);

  int32_t HoldCount() const { return FHoldCount; }
  TSettingMask PendingChanges() const { return FSavedChanges; }
  void SetPendingChanges(TSettingMask value) { FSavedChanges = value; }
  // The last-moment hook, called before the handlers with the pending mask readable and writable.
  std::function<void(TCustomSettings* sender)> OnChanging;

  TSettingMask SaveMask() const { return FSaveMask; }
  void SetSaveMask(TSettingMask value) { FSaveMask = value; }
  const TGetFunction& VerifyFunction() const { return FVerifyFunction; }

  // With parentChunk, chunk is the parent and the settings go into its first child of the ID
  // (created when absent); otherwise chunk is the settings chunk itself.
  void SaveToIFFStream(TIFFStream& iff, PChunkItem chunk, bool parentChunk, const TFourChars& id);
  // Applies the stored settings in bitsToDo; the mask of those that failed (all of them when the
  // chunk is damaged).
  virtual TSettingMask LoadFromIFFStream(TIFFStream& iff, PChunkItem chunk, TSettingMask bitsToDo);

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override;

 private:
  void Notify(TSettingMask mask);

  TSettingMask FSaveMask = ~TSettingMask(0);
  TPutFunction FPutFunction;
  TGetFunction FGetFunction;
  TGetSupports FNativeSupportsGetFunction;
  TGetFunction FVerifyFunction;
  std::vector<TNotifySettingMask> FOnChanged;
  int32_t FHoldCount = 0;
  TSettingMask FSavedChanges = 0;
};

// Answers reads from a cache where the owner allows it: current values of the settings in
// Cachable, options answers (request -1) of those in CachableIndices. Reported changes drop
// their entries.
class TCachedSettings : public TCustomSettings {
 public:
  using TCustomSettings::TCustomSettings;

  HRESULT Get(uint64_t setting, int64_t& n) override;
  void Changed(TSettingMask settings) override;
  TSettingMask LoadFromIFFStream(TIFFStream& iff, PChunkItem chunk, TSettingMask bitsToDo) override;
  // Drops cached entries without a notice.
  void Invalidate(TSettingMask settings);

  TSettingMask Cachable() const { return FCachable; }
  void SetCachable(TSettingMask value);
  TSettingMask CachableIndices() const { return FCachableIndices; }
  void SetCachableIndices(TSettingMask value);

 private:
  TSettingMask FValid = 0;
  TSettingMask FValidIndices = 0;
  TSettingMask FCachable = 0;
  TSettingMask FCachableIndices = 0;
  std::array<int64_t, 64> FCachedValues{};
  std::array<int64_t, 64> FCachedIndices{};
};

// Holds a settings object's changes for as long as it lives.
class THoldSettings : public TInterfacedObject {
 public:
  explicit THoldSettings(IChangeNotify* settings) : FSettings(settings) { settings->HoldChanges(); }

 protected:
  ~THoldSettings() override { FSettings->ReleaseChanges(); }

 private:
  IChangeNotify* FSettings;
};
