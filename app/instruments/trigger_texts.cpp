#include "instruments/trigger_texts.h"

#include "core/resources/kx_strings.h"
#include "signals/settings/trigger_interfaces.h"

#include <bit>

namespace {

constexpr uint32_t kTextUndefined = 0x100036, kTextTrigger = 0x10007E, kTextCh = 0x100060,
                   kTextExternal = 0x10008D, kTextExternalAnalog = 0x10008E, kTextGeneratorStart = 0x100090,
                   kTextGeneratorNewPeriod = 0x100091, kTextGeneratorStop = 0x100092, kTextAnd = 0x100098,
                   kTextOr = 0x100099, kTextTriggerInput = 0x100267;
// Kinds 0..8 by ordinal; the later kinds have no text of their own here.
constexpr uint32_t kKindTexts[] = {0x10007F, 0x100080, 0x100081, 0x100082, 0x1002A4,
                                   0x10033B, 0x10033C, 0x10033D, 0x10033E};
constexpr uint32_t kConditionTexts[] = {0x1001F0, 0x100348, 0x100349, 0x1003C0, 0x1003C1};

QString Text(uint32_t id, bool secondTable = false) {
  if (!secondTable) return UIString(id);
  return EnglishStrings ? EnglishStrings->GetItem(id) : QString();
}

// Single-bit masks only: the ordinal of the bit, else -1.
int32_t SingleBit(int64_t mask) { return std::has_single_bit(uint64_t(mask)) ? std::countr_zero(uint64_t(mask)) : -1; }

void AppendJoined(QString& text, int64_t mask, int32_t count, uint32_t joinId) {
  int32_t counter = 0;
  for (int32_t bit = 0; bit < 64; ++bit) {
    if (!(uint64_t(mask) >> bit & 1)) continue;
    ++counter;
    QString name;
    if (!TriggerSourceToText(bit, name)) continue;
    text += name;
    if (counter == count) break;
    text += u' ' + Text(joinId) + u' ';
  }
}

QString WithDevicePrefix(uint32_t id, const TSubDeviceInfoDynArray& devices, QString text) {
  if (id <= 0xFFFFFF) return text;
  const uint32_t device = trigger_id::Device(id);
  if (uint32_t(devices.size()) < device) return QStringLiteral("Device") + QString::number(device) + u'.' + text;
  return devices[qsizetype(device) - 1].Name + u'.' + text;
}

}  // namespace

bool TriggerKindToText(int32_t kindMask, QString& text) {
  if (kindMask == 0) {
    text = Text(kTextTrigger);
    return true;
  }
  const int32_t kind = SingleBit(uint32_t(kindMask));
  if (kind < 0 || kind >= int32_t(std::size(kKindTexts))) {
    text = Text(kTextUndefined);
    return false;
  }
  text = Text(kKindTexts[kind]);
  return true;
}

bool TriggerConditionToText(int32_t conditionMask, QString& text) {
  const int32_t condition = SingleBit(uint32_t(conditionMask));
  if (condition < 0 || condition >= int32_t(std::size(kConditionTexts))) {
    text = Text(kTextUndefined);
    return false;
  }
  text = Text(kConditionTexts[condition]);
  return true;
}

bool TriggerSourceToText(int32_t bit, QString& text) {
  namespace ts = trigger_source;
  if (bit >= 0 && bit <= 31) text = Text(kTextCh) + QString::number(bit + 1);
  else if (bit == ts::kExternal3) text = Text(kTextExternal) + u'3';
  else if (bit == ts::kGeneratorStop) text = Text(kTextGeneratorStop);
  else if (bit == ts::kGeneratorNewPeriod) text = Text(kTextGeneratorNewPeriod);
  else if (bit == ts::kGeneratorStart) text = Text(kTextGeneratorStart);
  else if (bit == ts::kExternal2) text = Text(kTextExternal) + u'2';
  else if (bit == ts::kExternalAnalog) text = Text(kTextExternalAnalog);
  else if (bit == ts::kExternal1) text = Text(kTextExternal);
  else {
    text = Text(kTextUndefined);
    return false;
  }
  return true;
}

QString TriggerSourcesToText(int64_t sourceOR, int64_t sourceAND) {
  sourceOR &= trigger_source::kUsedBits;
  sourceAND &= trigger_source::kUsedBits;
  // AND sources that may each trigger alone add nothing.
  if ((sourceAND & sourceOR) == sourceAND) sourceAND = 0;
  const int32_t countAND = std::popcount(uint64_t(sourceAND));
  const int32_t countOR = std::popcount(uint64_t(sourceOR));
  const bool groupAND = countAND > 1 && countOR > 0;
  QString text = QStringLiteral("(");
  if (groupAND) text += u'(';
  AppendJoined(text, sourceAND, countAND, kTextAnd);
  if (groupAND) text += u')';
  if (countAND > 0 && countOR > 0) text += u' ' + Text(kTextOr) + u' ';
  AppendJoined(text, sourceOR, countOR, kTextOr);
  return text + u')';
}

int64_t TriggerInputIDToSource(uint32_t id) {
  namespace ts = trigger_source;
  namespace ti = trigger_id;
  if (ti::Device(id) == 1) id &= 0xFFFFFF;
  const auto bit = [](int n) { return int64_t(uint64_t(1) << n); };
  switch (id) {
    case ti::kGeneratorStart:
      return bit(ts::kGeneratorStart);
    case ti::kGeneratorStop:
      return bit(ts::kGeneratorStop);
    case ti::kGeneratorNewPeriod:
      return bit(ts::kGeneratorNewPeriod);
    case ti::kExternal1:
      return bit(ts::kExternal1);
    case ti::kExternal2:
      return bit(ts::kExternal2);
    case ti::kExternal3:
      return bit(ts::kExternal3);
    default:
      return 0;
  }
}

QString TriggerInputIDToText(uint32_t id, const TSubDeviceInfoDynArray& devices, bool secondTable) {
  namespace ti = trigger_id;
  QString text = Text(kTextUndefined, secondTable);
  const uint32_t kind = ti::Kind(id), index = ti::Index(id), sub = ti::SubIndex(id);
  if (kind == ti::kKindChannel && sub == 0) {
    text = Text(kTextCh, secondTable) + QString::number(index);
  } else if (kind == ti::kKindGenerator) {
    if (sub == 0) text = Text(kTextGeneratorStart, secondTable);
    else if (sub == 1) text = Text(kTextGeneratorStop, secondTable);
    else if (sub == 2) text = Text(kTextGeneratorNewPeriod, secondTable);
  } else if (kind == ti::kKindExternal && sub == 0) {
    text = Text(kTextTriggerInput, secondTable) + QString::number(index);
  }
  return WithDevicePrefix(id, devices, text);
}

QString TriggerOutputIDToText(uint32_t id, const TSubDeviceInfoDynArray& devices, bool secondTable) {
  QString text = Text(kTextUndefined, secondTable);
  if (trigger_id::Kind(id) == trigger_id::kKindExternal)
    text = Text(kTextTriggerInput, secondTable) + QString::number(trigger_id::Index(id));
  return WithDevicePrefix(id, devices, text);
}
