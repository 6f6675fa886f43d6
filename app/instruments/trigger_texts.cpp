/*
 * Turns trigger masks, source bits and trigger IDs into display texts, and a trigger input ID into
 * its source mask bit. Kind and condition masks go through SingleBit to an ordinal that indexes a
 * text table, while source masks are walked bit by bit, with TriggerSourceToText naming each one.
 * The ID texts are chosen by the fields of the ID and end in WithDevicePrefix. Strings come
 * through Text, which reads the user interface table or, for the ID functions on request,
 * EnglishStrings.
 */
#include "instruments/trigger_texts.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/settings/trigger_interfaces.h"

#include <bit>

namespace {

// Kinds 0..8 by ordinal; the later kinds have no text of their own here.
constexpr uint32_t kKindTexts[] = {KXID_RISING_EDGE,    KXID_FALLING_EDGE,   KXID_INSIDE_WINDOW,
                                   KXID_OUTSIDE_WINDOW, KXID_ANY_EDGE,       KXID_ENTERING_WINDOW,
                                   KXID_EXITING_WINDOW, KXID_POSITIVE_PULSE, KXID_NEGATIVE_PULSE};
// Indexed by the ordinal of the condition bit, so the order must follow the bits: mask 4 is bit 2
// and gives KXID_LONGER_THAN.
constexpr uint32_t kConditionTexts[] = {KXID_NONE, KXID_SHORTER_THAN, KXID_LONGER_THAN, KXID_INSIDE, KXID_OUTSIDE};

// With secondTable the result is an empty string while EnglishStrings is null.
QString Text(uint32_t id, bool secondTable = false) {
  if (!secondTable) return UIString(id);
  return EnglishStrings ? EnglishStrings->GetItem(id) : QString();
}

// Single-bit masks only: the ordinal of the bit, else -1.
int32_t SingleBit(int64_t mask) { return std::has_single_bit(uint64_t(mask)) ? std::countr_zero(uint64_t(mask)) : -1; }

// The count must be the number of set bits in the mask: the loop ends at the last of them, so no
// joiner follows it. An empty mask adds nothing.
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

// IDs up to 0xFFFFFF get no prefix. Device numbers count from 1: device 2 takes the name in
// devices[1], and device 3 with a list of two gives "Device3.".
QString WithDevicePrefix(uint32_t id, const TSubDeviceInfoDynArray& devices, QString text) {
  if (id <= 0xFFFFFF) return text;
  const uint32_t device = trigger_id::Device(id);
  if (uint32_t(devices.size()) < device) return QStringLiteral("Device") + QString::number(device) + u'.' + text;
  return devices[qsizetype(device) - 1].Name + u'.' + text;
}

}  // namespace

bool TriggerKindToText(int32_t kindMask, QString& text) {
  if (kindMask == 0) {
    text = Text(KXID_TRIGGER);
    return true;
  }
  // The cast to uint32_t keeps a mask of bit 31 alone at one bit; sign extension to 64 bits would
  // set the upper 32 as well.
  const int32_t kind = SingleBit(uint32_t(kindMask));
  if (kind < 0 || kind >= int32_t(std::size(kKindTexts))) {
    text = Text(KXID_UNDEFINED);
    return false;
  }
  text = Text(kKindTexts[kind]);
  return true;
}

bool TriggerConditionToText(int32_t conditionMask, QString& text) {
  // Unlike a kind mask, 0 has no text of its own here: SingleBit answers -1, which gives
  // "undefined" and false.
  const int32_t condition = SingleBit(uint32_t(conditionMask));
  if (condition < 0 || condition >= int32_t(std::size(kConditionTexts))) {
    text = Text(KXID_UNDEFINED);
    return false;
  }
  text = Text(kConditionTexts[condition]);
  return true;
}

bool TriggerSourceToText(int32_t bit, QString& text) {
  namespace ts = trigger_source;
  if (bit >= 0 && bit <= 31)
    text = Text(KXID_CH) + QString::number(bit + 1);
  else if (bit == ts::kExternal3)
    text = Text(KXID_EXTERNAL) + u'3';
  else if (bit == ts::kGeneratorStop)
    text = Text(KXID_GENERATOR_STOP);
  else if (bit == ts::kGeneratorNewPeriod)
    text = Text(KXID_GENERATOR_NEW_PERIOD);
  else if (bit == ts::kGeneratorStart)
    text = Text(KXID_GENERATOR_START);
  else if (bit == ts::kExternal2)
    text = Text(KXID_EXTERNAL) + u'2';
  else if (bit == ts::kExternalAnalog)
    text = Text(KXID_EXTERNAL_10008E);
  else if (bit == ts::kExternal1)
    text = Text(KXID_EXTERNAL);
  else {
    text = Text(KXID_UNDEFINED);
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
  // Inner brackets are needed only where a group of several AND sources meets OR sources. AND
  // 0b0011 with OR 0b1100 reads like "((1 and 2) or 3 or 4)", AND 0b0011 alone like "(1 and 2)",
  // and two empty masks give "()".
  const bool groupAND = countAND > 1 && countOR > 0;
  QString text = QStringLiteral("(");
  if (groupAND) text += u'(';
  AppendJoined(text, sourceAND, countAND, KXID_AND);
  if (groupAND) text += u')';
  if (countAND > 0 && countOR > 0) text += u' ' + Text(KXID_OR) + u' ';
  AppendJoined(text, sourceOR, countOR, KXID_OR);
  return text + u')';
}

int64_t TriggerInputIDToSource(uint32_t id) {
  namespace ts = trigger_source;
  namespace ti = trigger_id;
  // Device 1 is matched like an ID without a device number.
  if (ti::Device(id) == 1) id &= 0xFFFFFF;
  const auto bit = [](int n) { return int64_t(uint64_t(1) << n); };
  switch (id) {
    case ti::kGeneratorStart: return bit(ts::kGeneratorStart);
    case ti::kGeneratorStop: return bit(ts::kGeneratorStop);
    case ti::kGeneratorNewPeriod: return bit(ts::kGeneratorNewPeriod);
    case ti::kExternal1: return bit(ts::kExternal1);
    case ti::kExternal2: return bit(ts::kExternal2);
    case ti::kExternal3: return bit(ts::kExternal3);
    default: return 0;
  }
}

QString TriggerInputIDToText(uint32_t id, const TSubDeviceInfoDynArray& devices, bool secondTable) {
  namespace ti = trigger_id;
  // Stays for combinations not matched below, and still gets the device prefix. The index enters
  // the text as it is, whereas TriggerSourceToText adds 1 to its bit.
  QString text = Text(KXID_UNDEFINED, secondTable);
  const uint32_t kind = ti::Kind(id), index = ti::Index(id), sub = ti::SubIndex(id);
  if (kind == ti::kKindChannel && sub == 0) {
    text = Text(KXID_CH, secondTable) + QString::number(index);
  } else if (kind == ti::kKindGenerator) {
    if (sub == 0)
      text = Text(KXID_GENERATOR_START, secondTable);
    else if (sub == 1)
      text = Text(KXID_GENERATOR_STOP, secondTable);
    else if (sub == 2)
      text = Text(KXID_GENERATOR_NEW_PERIOD, secondTable);
  } else if (kind == ti::kKindExternal && sub == 0) {
    text = Text(KXID_TRIGGER_INPUT, secondTable) + QString::number(index);
  }
  return WithDevicePrefix(id, devices, text);
}

QString TriggerOutputIDToText(uint32_t id, const TSubDeviceInfoDynArray& devices, bool secondTable) {
  QString text = Text(KXID_UNDEFINED, secondTable);
  if (trigger_id::Kind(id) == trigger_id::kKindExternal)
    text = Text(KXID_TRIGGER_INPUT, secondTable) + QString::number(trigger_id::Index(id));
  return WithDevicePrefix(id, devices, text);
}
