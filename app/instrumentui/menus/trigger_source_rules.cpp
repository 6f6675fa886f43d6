/*
 * Translates between a trigger's source masks, together with its inputs' used flags, and a single
 * entry number. Two functions on plain values hold the rules, one for each direction. The
 * functions that take an ITrigger read the settings into such values or put the computed changes
 * back, and the writes run under a guard that holds the changes until it leaves scope.
 */
#include "instrumentui/menus/trigger_source_rules.h"

#include "core/objects/numeric_helpers.h"
#include "instruments/trigger_settings.h"
#include "instrumentui/menus/setting_list.h"
#include "ui/triggerforms/trigger_form_attachments.h"

namespace ts = trigger_setting;

namespace {

constexpr int64_t kSourceRuleChannelBits = 0xFFFFFFFF;

// mask & (mask - 1) clears the lowest set bit, so nothing remains if it was the only one: 8 & 7 is
// 0, but 6 & 5 is 4.
bool OneBitSet(int64_t mask) { return mask != 0 && (mask & (mask - 1)) == 0; }

// Holds the changes of a settings object for the lifetime of the guard.
class TSettingsHold {
 public:
  explicit TSettingsHold(ISettings* settings) : FSettings(settings) {
    if (FSettings) FSettings->HoldChanges();
  }
  ~TSettingsHold() {
    if (FSettings) FSettings->ReleaseChanges();
  }
  // A copy would release the same hold a second time.
  TSettingsHold(const TSettingsHold&) = delete;
  TSettingsHold& operator=(const TSettingsHold&) = delete;

 private:
  ComPtr<ISettings> FSettings;
};

}  // namespace

std::optional<int64_t> CurrentTriggerSourceEntry(const TTriggerSourceState& state) {
  if (!state.sourceOR && !state.sourceAND) return std::nullopt;
  int32_t used = 0, lastUsed = -1;
  for (size_t i = 0; i < state.inputsUsed.size(); ++i)
    if (state.inputsUsed[i]) {
      ++used;
      lastUsed = int32_t(i);
    }
  const int64_t sourceOR = state.sourceOR.value_or(0), sourceAND = state.sourceAND.value_or(0);
  const int64_t both = sourceOR | sourceAND;
  const int64_t channels = state.sources & kSourceRuleChannelBits;
  const bool allUsed = used == int32_t(state.inputsUsed.size());
  // The cases overlap, so the order of the tests matters. Bits above the channels don't prevent an
  // input entry, because choosing an input leaves those bits set.
  if (used == 1 && (both & kSourceRuleChannelBits) == 0) return 200 + lastUsed;
  if (both == 0) return 100;
  // Comes before the combinations, so with a single source 1 an OR mask of 1 reads as entry 0 and
  // not as 102.
  if (OneBitSet(both)) return MaskToIndex(uint64_t(both));
  if (used == 0 && sourceOR == 0 && sourceAND >= 0 && sourceAND == channels) return 101;
  if (used == 0 && sourceAND == 0 && sourceOR >= 0 && sourceOR == channels) return 102;
  // Sources 0xF with AND 0xF has already returned 101, so 103 needs a source beyond the channels.
  // A negative mask never counts as a combination.
  if (sourceOR == 0 && sourceAND >= 0 && sourceAND == state.sources && !state.hasInputs) return 103;
  if (sourceAND == 0 && sourceOR >= 0 && sourceOR == state.sources && (!state.hasInputs || allUsed)) return 104;
  return -1;
}

TTriggerSourceWrites TriggerSourceWritesOf(int64_t entry, int32_t inputCount, bool hasInputs, int64_t currentOR,
                                           int64_t currentAND) {
  TTriggerSourceWrites writes;
  // A negative entry matches no branch, so -1 writes nothing.
  if (entry >= 0 && entry < 100) {
    writes.sourceOR = int64_t(uint64_t(1) << entry);
    writes.sourceAND = 0;
    if (hasInputs) writes.inputsUsed.assign(size_t(inputCount), false);
  } else if (entry >= 100 && entry < 200) {
    // "All" sets the whole range and not just the available sources: the low 32 bits for the
    // channels, all 64 for the sources.
    writes.sourceOR = entry == 102 ? kSourceRuleChannelBits : entry == 104 ? int64_t(-1) : 0;
    writes.sourceAND = entry == 101 ? kSourceRuleChannelBits : entry == 103 ? int64_t(-1) : 0;
    if (hasInputs) writes.inputsUsed.assign(size_t(inputCount), entry == 104);
  } else if (entry >= 200 && hasInputs) {
    for (int32_t i = 0; i < inputCount; ++i) writes.inputsUsed.push_back(entry == 200 + i);
    writes.sourceOR = currentOR & ~kSourceRuleChannelBits;
    writes.sourceAND = currentAND & ~kSourceRuleChannelBits;
  }
  return writes;
}

namespace {

ComPtr<ISettings> InputNext(ITriggerInputs* inputs, int32_t index) {
  const ComPtr<ITriggerInput> input = inputs->GetInput(index);
  return input ? input->GetNext() : nullptr;
}

}  // namespace

std::optional<int64_t> CurrentTriggerSourceEntry(ITrigger* trigger) {
  const ComPtr<ISettings> next = trigger ? trigger->GetNext() : nullptr;
  if (!next) return std::nullopt;
  TTriggerSourceState state;
  if (const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(trigger)) {
    state.hasInputs = true;
    for (int32_t i = 0; i < inputs->GetCount(); ++i) {
      int64_t used = 0;
      // An unreadable flag counts as unused but still takes its place, so position i keeps meaning
      // input i.
      state.inputsUsed.push_back(ReadSetting(InputNext(inputs.get(), i).get(), ts::Used, used) && used != 0);
    }
  }
  int64_t value = 0;
  if (ReadSetting(next.get(), ts::SourceOR, value)) state.sourceOR = value;
  if (ReadSetting(next.get(), ts::SourceAND, value)) state.sourceAND = value;
  if (ReadSetting(next.get(), ts::Sources, value)) state.sources = value;
  return CurrentTriggerSourceEntry(state);
}

void WriteTriggerSource(ITrigger* trigger, int64_t entry) {
  const ComPtr<ISettings> next = trigger ? trigger->GetNext() : nullptr;
  if (!next) return;
  const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(trigger);
  const int32_t inputCount = inputs ? inputs->GetCount() : 0;
  int64_t currentOR = 0, currentAND = 0;
  ReadSetting(next.get(), ts::SourceOR, currentOR);
  ReadSetting(next.get(), ts::SourceAND, currentAND);
  const TTriggerSourceWrites writes = TriggerSourceWritesOf(entry, inputCount, bool(inputs), currentOR, currentAND);
  TSettingsHold hold(next.get());
  // The new source is set before the old one is dropped: entry 201 marks its input before the
  // channel bits are cleared, while entry 2 writes its masks before the inputs are cleared.
  const bool inputsFirst = entry >= 200;
  // The flags list is empty unless the trigger has inputs, so a null inputs pointer is never used
  // here.
  auto writeInputs = [&] {
    for (int32_t i = 0; i < int32_t(writes.inputsUsed.size()); ++i)
      if (const ComPtr<ISettings> input = InputNext(inputs.get(), i))
        input->Put(ts::Used, writes.inputsUsed[size_t(i)] ? 1 : 0);
  };
  if (inputsFirst) writeInputs();
  if (writes.sourceOR) next->Put(ts::SourceOR, *writes.sourceOR);
  if (writes.sourceAND) next->Put(ts::SourceAND, *writes.sourceAND);
  if (!inputsFirst) writeInputs();
}

void ShowAdvancedTriggerSource(ITrigger* trigger) { ShowTriggerPropertiesForm(trigger, true); }
