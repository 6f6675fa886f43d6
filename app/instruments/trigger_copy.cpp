/*
 * Copies the trigger of one channel to another through interfaces alone, so the channels may
 * belong to different instruments. It resolves both channels and their instruments, holds changes,
 * reads everything, optionally switches the source off, and then writes the destination. Reading
 * comes first because both channels may share one pair of source masks.
 */
#include "instruments/trigger_copy.h"

#include "core/objects/exception.h"
#include "objectmodel/routines/general_routines.h"
#include "signals/settings/instrument_interfaces.h"
#include "signals/settings/trigger_interfaces.h"

#include <array>

namespace {

constexpr TSettingIndex kUsedSetting = 2, kSourceORSetting = 6, kSourceANDSetting = 7;
// Kind, level, hysteresis, condition time, second level and hysteresis, condition, conditions.
constexpr std::array<TSettingIndex, 8> kChannelSettings = {9, 11, 12, 16, 19, 20, 21, 22};
constexpr std::array<TSettingIndex, 2> kMaskSettings = {kSourceORSetting, kSourceANDSetting};

template <class I>
ComPtr<I> Required(IInterface* object) {
  ComPtr<I> result = QueryAs<I>(object);
  if (!result) throw EOleError(E_NOINTERFACE, QStringLiteral("Interface not supported"));
  return result;
}

ComPtr<ISettings> NextOf(IInterface* trigger) { return Required<ITrigger>(trigger)->GetNext(); }

// Holds the changes of the settings involved for the length of the copy, also when it raises.
struct THolds {
  THolds(ISettings* destHW, ISettings* source, ISettings* dest) : destHW(destHW), source(source), dest(dest) {
    destHW->HoldChanges();
    source->HoldChanges();
    dest->HoldChanges();
  }
  ~THolds() {
    // The destination instrument is released last, after both channel triggers have reported.
    source->ReleaseChanges();
    dest->ReleaseChanges();
    destHW->ReleaseChanges();
  }
  ISettings *destHW, *source, *dest;
};

}  // namespace

void CopyTriggerSettings(IChannelTrigger* source, IChannelTrigger* dest, bool disableSource) {
  if (SameInterface(source, dest)) return;
  const ComPtr<IChannel> sourceChannel = Required<IChannel>(source);
  const ComPtr<IChannel> destChannel = Required<IChannel>(dest);
  const int32_t sourceNr = sourceChannel->GetChannelNr(), destNr = destChannel->GetChannelNr();
  const ComPtr<ISettings> sourceHW = NextOf(Required<IInstrumentTrigger>(sourceChannel->GetInstrument().get()).get());
  const ComPtr<ISettings> destHW = NextOf(Required<IInstrumentTrigger>(destChannel->GetInstrument().get()).get());
  const ComPtr<ISettings> sourceNext = NextOf(source), destNext = NextOf(dest);

  const THolds holds(destHW.get(), sourceNext.get(), destNext.get());
  std::array<int64_t, kChannelSettings.size()> values{};
  std::array<bool, kChannelSettings.size()> copyable{};
  for (size_t i = 0; i < kChannelSettings.size(); ++i)
    copyable[i] = sourceNext->Get(kChannelSettings[i], values[i]) >= 0;
  std::array<int64_t, 2> sourceMasks{}, destMasks{};
  std::array<bool, 2> maskCopyable{};
  for (size_t i = 0; i < kMaskSettings.size(); ++i)
    maskCopyable[i] =
        sourceHW->Get(kMaskSettings[i], sourceMasks[i]) >= 0 && destHW->Get(kMaskSettings[i], destMasks[i]) >= 0;
  if (disableSource) {
    sourceNext->Put(kUsedSetting, 0);
    // Clearing Used can alter the destination's masks when both channels share an instrument.
    // Writing back the masks read earlier would switch the source on again. The source masks are
    // kept from before, since they tell what it belonged to.
    for (size_t i = 0; i < kMaskSettings.size(); ++i)
      if (maskCopyable[i]) maskCopyable[i] = destHW->Get(kMaskSettings[i], destMasks[i]) >= 0;
  }
  // Kind is first in the list: changing it can bring back remembered levels, which would overwrite
  // levels written earlier. Results of the writes are ignored.
  for (size_t i = 0; i < kChannelSettings.size(); ++i)
    if (copyable[i]) destNext->Put(kChannelSettings[i], values[i]);
  for (size_t i = 0; i < kMaskSettings.size(); ++i) {
    if (!maskCopyable[i]) continue;
    // Only the destination's bit changes. With source 1, destination 0 and both masks 0b10, the
    // new mask is 0b11; if the source was switched off first, it is 0b01.
    const uint64_t destBit = uint64_t(1) << (destNr & 63);
    const bool member = (uint64_t(sourceMasks[i]) >> (sourceNr & 63)) & 1;
    destHW->Put(kMaskSettings[i],
                int64_t(member ? uint64_t(destMasks[i]) | destBit : uint64_t(destMasks[i]) & ~destBit));
  }
}
