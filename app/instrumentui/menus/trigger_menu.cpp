/*
 * Fills one list of trigger choices, picked by a kind number. BuildTriggerMenu looks the kind up
 * in a table, holds the row's bits against what the object's next settings support and creates the
 * list; a switch then passes it to a helper that adds the choices. Each choice carries a number
 * whose meaning depends on the list, such as percent, microseconds, a bit index or a source entry.
 */
#include "instrumentui/instrument_menus.h"

#include "core/objects/numeric_helpers.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "instruments/trigger_settings.h"
#include "instruments/trigger_texts.h"
#include "instrumentui/menus/imenu_item.h"
#include "instrumentui/menus/setting_list.h"
#include "objectmodel/values/number_texts.h"
#include "signals/settings/instrument_interfaces.h"

#include <QLocale>
#include <QMenu>

#include <cmath>

namespace ts = trigger_setting;

namespace {

constexpr uint64_t kChoosableSources = 26;  // the sources that can be chosen now
constexpr int64_t kSourceMenuChannelBits = 0xFFFFFFFF;

constexpr uint64_t TriggerBit(int n) { return uint64_t(1) << n; }
QString TriggerEng(double x) { return FloatToEngString(x, 6, 3, 0); }

// A row holds the kind number, the support bits, the caption, the name and the group. The numbers
// must agree with the switch in BuildTriggerMenu, which chooses the entries by them. Kind 5 has
// two bits, and either one is enough.
constexpr TSettingListKind kTriggerKinds[] = {
    {1, TriggerBit(3), KXID_PRE_SAMPLES, "PreTrigger", 6},
    {2, TriggerBit(14), KXID_HOLD_OFF, "HoldOff", 16},
    {3, TriggerBit(17), KXID_DELAY, "TriggerDelay", 20},
    {4, TriggerBit(5), KXID_TIME_OUT, "TimeOut", 8},
    {5, TriggerBit(6) | TriggerBit(7), KXID_TRIGGER_10008B, "TriggerSource", 12},
    {6, TriggerBit(9), KXID_KIND, "TriggerKind", 11},
    {7, TriggerBit(11), KXID_LEVEL, "TriggerLevel", 9},
    {8, TriggerBit(12), KXID_HYSTERESIS, "TriggerHysteresis", 10},
    {9, TriggerBit(19), KXID_LEVEL_2, "TriggerLevel2", 21},
    {10, TriggerBit(20), KXID_HYSTERESIS_2, "TriggerHysteresis2", 22},
    {11, TriggerBit(21), KXID_CONDITION, "TriggerCondition", 23},
    {12, TriggerBit(16), KXID_CONDITION_TIME, "TriggerConditionTime", 19},
};

// A setting that can't be read gives 0, which callers then treat as an empty mask or a zero limit.
int64_t ReadOrZero(ISettings* settings, uint64_t setting) {
  int64_t value = 0;
  return ReadSetting(settings, setting, value) ? value : 0;
}

void AddPreTrigger(TSettingList& list) {
  for (int p = 0; p <= 100; p += 10) list.Add(QString::number(p) + QStringLiteral(" %"), p);
  list.AddUserDefined();
}

void AddHoldOff(TSettingList& list) {
  list.Add(UIString(KXID_OFF), 0);
  list.Add(UIString(KXID_PRE_SAMPLES_VALID), -2);
  list.AddUserDefined();
}

// 0, then 10 us upwards on the 1-2-5 series up to upper seconds.
void AddMicrosecondSteps(TSettingList& list, double upper) {
  const QString unit = QStringLiteral("s");
  list.Add(TriggerEng(0) + unit, 0);
  const double upperMicroseconds = upper * 1e6;
  // The loop ends only through the return, at the first step above the limit. With upper 5 the
  // last steps are 1, 2 and 5 s; with upper 0 just the zero entry and the user defined one appear.
  for (int64_t decade = 10;; decade *= 10)
    for (const int64_t m : {1, 2, 5}) {
      const int64_t microseconds = m * decade;
      if (double(microseconds) > upperMicroseconds) {
        list.AddUserDefined();
        return;
      }
      list.Add(TriggerEng(double(microseconds) / 1e6) + unit, microseconds);
    }
}

void AddTimeOuts(TSettingList& list) {
  const QString seconds = UIString(KXID_UNIT_SECOND);
  list.Add(UIString(KXID_INFINITE), -1000);
  list.Add(QStringLiteral("0 ") + seconds, 0);
  // Tags are milliseconds, so 0.01 s gives 10. Rounding keeps a product just below a whole number
  // from being cut to the next lower one.
  for (const double t : {0.01, 0.1, 1.0, 10.0}) list.Add(TriggerEng(t) + seconds, std::llround(t * 1000));
  list.AddUserDefined(-2000);
}

void AddSources(TSettingList& list, IInterface* object, ISettings* next) {
  const int64_t sources = ReadOrZero(next, ts::Sources), choosable = ReadOrZero(next, kChoosableSources);
  const ComPtr<IInstrument> instrument = QueryAs<IInstrument>(object);
  const ComPtr<ITriggerInputs> inputs = QueryAs<ITriggerInputs>(object);
  const int32_t channels = instrument ? int32_t(instrument->GetChannelCount()) : 0;
  QString text;
  // Without an instrument channels is 0, so the body can use the pointer unchecked. The bound of
  // 64 keeps the mask shifts defined.
  for (int32_t j = 0; j < channels && j < 64; ++j) {
    // A channel that can't be chosen now is still listed, greyed, if its own trigger natively
    // supports Used. With choosable 0b101, channel 1 is greyed or left out, while 0 and 2 are
    // enabled.
    bool listed = (uint64_t(choosable) >> j & 1) != 0;
    if (!listed)
      if (const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(instrument->GetChannel(j).get()))
        if (const ComPtr<ISettings> channelNext = trigger->GetNext())
          listed = (channelNext->GetNativeSupportsSet() & TriggerBit(ts::Used)) != 0;
    if (!listed || !TriggerSourceToText(j, text)) continue;
    if (TIMenuItem* item = list.Add(text, j)) item->setEnabled((uint64_t(choosable) >> j & 1) != 0);
  }
  const int32_t inputCount = inputs ? inputs->GetCount() : 0;
  if (inputs) {
    for (int32_t i = 0; i < inputCount; ++i) {
      const ComPtr<ITriggerInput> input = inputs->GetInput(i);
      // i counts on past a missing input, so 200 + i still names the index that WriteTriggerSource
      // uses.
      if (!input) continue;
      const ComPtr<ISettings> inputNext = input->GetNext();
      if (TIMenuItem* item = list.Add(input->GetName(), 200 + i))
        item->setEnabled(inputNext && (inputNext->GetSupportsSet() & TriggerBit(ts::Used)) != 0);
    }
  } else {
    for (int32_t k = channels; k < 64; ++k)
      if ((uint64_t(sources) >> k & 1) && TriggerSourceToText(k, text)) list.Add(text, k);
  }
  list.AddSeparator();
  list.Add(UIString(KXID_TRIGGER_SOURCE_NONE), 100);
  const uint64_t native = next->GetNativeSupportsSet(), supports = next->GetSupportsSet();
  const bool andEnabled = list.Enabled() && (supports & TriggerBit(ts::SourceAND));
  const bool orEnabled = list.Enabled() && (supports & TriggerBit(ts::SourceOR));
  auto addCombination = [&](uint32_t textID, int64_t tag, bool enabled) {
    if (TIMenuItem* item = list.Add(UIString(textID), tag)) item->setEnabled(enabled);
  };
  // With a single channel, "all channels" would mean the same as that channel's own entry.
  if (BitCount(sources & kSourceMenuChannelBits) >= 2) {
    if (native & TriggerBit(ts::SourceAND)) addCombination(KXID_ALL_CHANNELS_AND, 101, andEnabled);
    if (native & TriggerBit(ts::SourceOR)) addCombination(KXID_ALL_CHANNELS_OR, 102, orEnabled);
  }
  // Sources 0xF without inputs stop here, since all sources would equal all channels; 0xF plus bit
  // 62 passes both tests.
  if (((sources & ~kSourceMenuChannelBits) != 0 && BitCount(sources) >= 2) || inputCount > 0) {
    if (native & TriggerBit(ts::SourceAND)) addCombination(KXID_ALL_SOURCES_AND, 103, andEnabled);
    if (supports & TriggerBit(ts::SourceOR)) addCombination(KXID_ALL_SOURCES_OR, 104, orEnabled);
  }
  if (BitCount(sources) >= 3) list.AddUserDefined();
}

template <class TToText>
void AddMaskChoices(TSettingList& list, ISettings* next, uint64_t setting, TToText toText) {
  // The tag is the bit's index, while toText gets the bit itself: mask 0b101 gives tags 0 and 2
  // from the values 1 and 4. Bits without a text are left out.
  int64_t mask = 0;
  if (!ReadSetting(next, setting, mask)) return;
  QString text;
  for (int32_t j = 0; j < 32; ++j)
    if ((uint64_t(mask) >> j & 1) && toText(int32_t(uint32_t(1) << j), text)) list.Add(text, j);
}

void AddPercentSteps(TSettingList& list, bool hysteresis) {
  // Tags are tenths of a percent, which keeps the halves whole: n = 7 shows 87.5 % with tag 875.
  for (int n = 7; n >= 1; --n) list.Add(QLocale().toString(n * 12.5, 'f', 1) + QStringLiteral(" %"), 125 * n);
  if (hysteresis) list.Add(QStringLiteral("5 %"), 50);
  list.AddUserDefined();
}

}  // namespace

void BuildTriggerMenu(QMenu* parent, IInterface* object, int32_t kind, bool asSubmenu) {
  const ComPtr<ITrigger> trigger = QueryAs<ITrigger>(object);
  const ComPtr<ISettings> next = trigger ? trigger->GetNext() : nullptr;
  if (!next) return;
  const uint64_t native = next->GetNativeSupportsSet(), supports = next->GetSupportsSet();
  const TSettingListKind* found = FindSettingListKind(kTriggerKinds, kind);
  if (!found) return;
  // An object with trigger inputs gets a source list even when its next settings have neither of
  // the two bits.
  const bool present = (native & found->presentBits) != 0 || (kind == 5 && QueryAs<ITriggerInputs>(object));
  const uint32_t captionID =
      kind == 6 && QueryAs<IInstrumentTrigger>(object) ? KXID_TRIGGER_KIND_OF_INSTRUMENT : found->captionID;
  TSettingList list(parent, object, found->group, present, (supports & found->presentBits) != 0, asSubmenu, captionID,
                    QString::fromLatin1(found->name));
  if (!list.IsBuilt()) return;
  switch (kind) {
    case 1: AddPreTrigger(list); break;
    case 2: AddHoldOff(list); break;
    case 3:
      // The divisor is 2^40 and the quotient counts as seconds, so a DelayMax of 2^40 ends the
      // steps at 1 s. Larger limits stop at 5 s, and an unreadable one gives 0.
      AddMicrosecondSteps(list, std::min(double(ReadOrZero(next.get(), ts::DelayMax)) / 1099511627776.0, 5.0));
      break;
    case 4: AddTimeOuts(list); break;
    case 5: AddSources(list, object, next.get()); break;
    case 6: AddMaskChoices(list, next.get(), ts::Kinds, TriggerKindToText); break;
    case 7:
    case 9: AddPercentSteps(list, false); break;
    case 8:
    case 10: AddPercentSteps(list, true); break;
    case 11: AddMaskChoices(list, next.get(), ts::Conditions, TriggerConditionToText); break;
    case 12: AddMicrosecondSteps(list, 5); break;
    default: break;
  }
}
