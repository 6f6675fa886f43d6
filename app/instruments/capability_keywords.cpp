/*
 * Converts between the keyword lists of instrument descriptions and bit masks, and reads the keys
 * of numbered trigger input and output sections. Most keyword sets share two helpers in which a
 * name's position in its table is its bit number. Trigger sources have their own pair of
 * functions, since channels take the low bits and named sources the high ones. Unknown keywords
 * are skipped without an error, so a caller notices a misspelt list only by the missing bits.
 */
#include "instruments/capability_keywords.h"

#include "core/resources/mem_ini_file.h"
#include "core/routines/string_routines.h"

#include <QStringList>

#include <span>

namespace {

using TNames = std::span<const char* const>;

// In this and the following tables the position is the bit number: STREAM is bit 0 and BLOCK is
// bit 1. Inserting or moving a name changes the meaning of the masks, and callers that shift by
// enumeration values rely on the same order.
constexpr const char* kMeasuringModes[] = {"STREAM", "BLOCK"};
constexpr const char* kResolutionModes[] = {"FIXED", "AUTONATIVE", "AUTOALL"};
constexpr const char* kClockSources[] = {"EXTERNAL", "INTERNAL", "EXTERNAL_DIFFERENTIAL"};
constexpr const char* kClockOutputs[] = {"DISABLED", "SAMPLE", "FIXED"};
constexpr const char* kCouplings[] = {"DCV", "ACV", "DCA", "ACA", "OHM"};
// The order also decides which entry of a channel's trigger condition list belongs to which kind,
// so new names belong at the end.
constexpr const char* kTriggerKinds[] = {"RISING",
                                         "FALLING",
                                         "INWINDOW",
                                         "OUTWINDOW",
                                         "EDGE",
                                         "ENTERWINDOW",
                                         "EXITWINDOW",
                                         "PULSEPOSITIVE",
                                         "PULSENEGATIVE",
                                         "PULSEWIDTHEITHER",
                                         "RUNTPULSEPOSITIVE",
                                         "RUNTPULSENEGATIVE",
                                         "RUNTPULSEEITHER",
                                         "PERIODRISING",
                                         "PERIODFALLING"};
constexpr const char* kTriggerConditions[] = {"NONE", "SHORTER", "LONGER", "INSIDE", "OUTSIDE"};
constexpr const char* kLevelModes[] = {"RELATIVE", "ABSOLUTE"};
constexpr const char* kTriggerOutputEvents[] = {"GENERATOR_START", "GENERATOR_STOP", "GENERATOR_NEWPERIOD",
                                                "OSCILLOSCOPE_RUNNING", "OSCILLOSCOPE_TRIGGERED"};

// Pairs a name with an explicit bit, as these bits run down from the top of the mask and don't
// follow the table order.
struct TSourceKeyword {
  const char* name;
  int32_t bit;
};
// TriggerSourcesToList writes the names in this order, after the channels.
constexpr TSourceKeyword kFurtherSources[] = {{"EXT", 63},      {"EXT2", 61},   {"EXT3", 57},   {"EXTANALOG", 62},
                                              {"GENSTART", 60}, {"GENNEW", 59}, {"GENSTOP", 58}};
constexpr int32_t kMaxChannelEntry = 64;

// Names come out in table order, whatever the order of the text the mask was read from:
// "BLOCK;STREAM" is read as 3 and written as "STREAM;BLOCK". Bits beyond the table are left out.
QString MaskToNames(int64_t mask, TNames names, const QString& separator) {
  QString text;
  for (size_t bit = 0; bit < names.size(); ++bit)
    if (mask & (int64_t(1) << bit)) AppendWithSeparator(text, QString::fromLatin1(names[bit]), separator);
  return text;
}

// Case is ignored, but spaces are not trimmed, so " BLOCK" after a separator matches nothing.
// Repeated names set the same bit again, and empty text gives 0.
int64_t NamesToMask(const QString& text, TNames names, QChar separator) {
  int64_t mask = 0;
  for (const QString& part : text.split(separator)) {
    for (size_t bit = 0; bit < names.size(); ++bit) {
      if (part.compare(QLatin1String(names[bit]), Qt::CaseInsensitive) == 0) {
        mask |= int64_t(1) << bit;
        break;
      }
    }
  }
  return mask;
}

// Sections are numbered from 1 and indices from 0: index 0 of the trigger inputs is
// "TriggerInput1".
QString SectionOf(const char* kind, int32_t index) { return QString::fromLatin1(kind) + QString::number(index + 1); }
QString DefaultSectionOf(const char* kind) { return QString::fromLatin1(kind) + QStringLiteral("Default"); }

int32_t ReadIndexedInteger(const TMemIniFile& ini, const char* kind, int32_t index, const QString& ident,
                           int32_t defaultValue) {
  const QString section = SectionOf(kind, index);
  // The numbered section wins as soon as the key exists there, even with an empty value. Strings
  // differ: an empty one falls back to the default section.
  return ini.ValueExists(section, ident) ? ini.ReadInteger(section, ident, defaultValue)
                                         : ini.ReadInteger(DefaultSectionOf(kind), ident, defaultValue);
}

QString ReadIndexedString(const TMemIniFile& ini, const char* kind, int32_t index, const QString& ident,
                          const QString& defaultValue) {
  const QString value = ini.ReadString(SectionOf(kind, index), ident, QString());
  return value.isEmpty() ? ini.ReadString(DefaultSectionOf(kind), ident, defaultValue) : value;
}

constexpr const char* kInput = "TriggerInput";
constexpr const char* kOutput = "TriggerOutput";

}  // namespace

int32_t ReadTriggerInput(const TMemIniFile& ini, int32_t index, const QString& ident, int32_t defaultValue) {
  return ReadIndexedInteger(ini, kInput, index, ident, defaultValue);
}

QString ReadTriggerInputString(const TMemIniFile& ini, int32_t index, const QString& ident,
                               const QString& defaultValue) {
  return ReadIndexedString(ini, kInput, index, ident, defaultValue);
}

bool ReadTriggerInputBool(const TMemIniFile& ini, int32_t index, const QString& ident, bool defaultValue) {
  // The value of "TriggerInputDefault" is passed as the default for the numbered section, so the
  // order of precedence is numbered section, default section, caller's default.
  return ini.ReadBool(SectionOf(kInput, index), ident, ini.ReadBool(DefaultSectionOf(kInput), ident, defaultValue));
}

int32_t ReadTriggerOutput(const TMemIniFile& ini, int32_t index, const QString& ident, int32_t defaultValue) {
  return ReadIndexedInteger(ini, kOutput, index, ident, defaultValue);
}

QString ReadTriggerOutputString(const TMemIniFile& ini, int32_t index, const QString& ident,
                                const QString& defaultValue) {
  return ReadIndexedString(ini, kOutput, index, ident, defaultValue);
}

QString TriggerSourcesToList(int64_t mask, int32_t channelCount) {
  const QString separator = QStringLiteral(";");
  QString text;
  // The mask of all channels is formed only for fewer than 32 of them; otherwise -1 marks that the
  // short form can't be used and each channel is named.
  const int64_t allChannels = channelCount >= 0 && channelCount < 32 ? (int64_t(1) << channelCount) - 1 : -1;
  // With 4 channels the full mask is 15: a mask of 15 gives "ALLCH", a mask of 5 gives "CH1;CH3".
  // Higher bits don't disturb the comparison and are added below.
  if (allChannels >= 0 && (mask & allChannels) == allChannels) {
    text = QStringLiteral("ALLCH");
  } else {
    for (int32_t i = 0; i < std::min(channelCount, kMaxChannelEntry); ++i)
      if (mask & (int64_t(1) << i)) AppendWithSeparator(text, QStringLiteral("CH%1").arg(i + 1), separator);
  }
  for (const TSourceKeyword& k : kFurtherSources)
    if (mask & (int64_t(1) << k.bit)) AppendWithSeparator(text, QString::fromLatin1(k.name), separator);
  return text;
}

int64_t TextToTriggerSources(const QString& text, int32_t channelCount) {
  int64_t mask = 0;
  for (const QString& part : text.split(u';')) {
    if (part.compare(QLatin1String("ALLCH"), Qt::CaseInsensitive) == 0) {
      // Covers at most the first 32 channels; further ones have to be named singly, as in
      // "ALLCH;CH33". A count of zero or less adds nothing.
      if (channelCount > 0) mask |= channelCount >= 32 ? int64_t(0xFFFFFFFF) : (int64_t(1) << channelCount) - 1;
      continue;
    }
    // The prefix must be in capitals, unlike the other names. The channel count isn't consulted
    // here, so "CH5" sets bit 4 even on an instrument with 4 channels.
    if (part.startsWith(QLatin1String("CH"))) {
      bool ok = false;
      const int32_t k = part.mid(2).toInt(&ok);
      // Channel numbers outside 1..64 have no bit: skipped like an unknown name.
      if (ok && k >= 1 && k <= kMaxChannelEntry) mask |= int64_t(uint64_t(1) << (k - 1));
      continue;
    }
    for (const TSourceKeyword& k : kFurtherSources) {
      if (part.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
        // The shift is done unsigned because EXT uses bit 63, the sign bit. A mask containing it
        // is negative, so test masks against 0 with != and not with >.
        mask |= int64_t(uint64_t(1) << k.bit);
        break;
      }
    }
  }
  return mask;
}

QString TriggerKindsToText(int64_t kinds) { return MaskToNames(kinds, kTriggerKinds, QStringLiteral(";")); }
// The 15 names fit well within the 32 bits of the result.
uint32_t TextToTriggerKinds(const QString& text) { return uint32_t(NamesToMask(text, kTriggerKinds, u';')); }
QString TriggerConditionsToText(int64_t mask, QChar separator) {
  return MaskToNames(mask, kTriggerConditions, QString(separator));
}
// The separator is the caller's choice because condition lists are nested: ";" divides the trigger
// kinds and "," the conditions of one kind.
int64_t TextToTriggerConditions(const QString& text, QChar separator) {
  return NamesToMask(text, kTriggerConditions, separator);
}
QString LevelModesToText(int64_t mask) { return MaskToNames(mask, kLevelModes, QStringLiteral(";")); }
int64_t TextToLevelModes(const QString& text) { return NamesToMask(text, kLevelModes, u';'); }
QString TriggerOutputEventsToText(int64_t events) {
  return MaskToNames(events, kTriggerOutputEvents, QStringLiteral(";"));
}
uint8_t TextToTriggerOutputEvents(const QString& text) {
  // The five events take the low five bits; a ninth name in the table would be lost in this byte.
  return uint8_t(NamesToMask(text, kTriggerOutputEvents, u';') & 0xFF);
}

int64_t ParseMeasuringModes(const QString& text) { return NamesToMask(text, kMeasuringModes, u';'); }
int64_t ParseResolutionModes(const QString& text) { return NamesToMask(text, kResolutionModes, u';'); }
int64_t ParseClockSources(const QString& text) { return NamesToMask(text, kClockSources, u';'); }
int64_t ParseClockOutputs(const QString& text) { return NamesToMask(text, kClockOutputs, u';'); }
int64_t ParseCouplings(const QString& text) { return NamesToMask(text, kCouplings, u';'); }
QString MeasuringModesToText(int64_t mask) { return MaskToNames(mask, kMeasuringModes, QStringLiteral(";")); }
QString ClockSourcesToText(int64_t mask) { return MaskToNames(mask, kClockSources, QStringLiteral(";")); }
QString ClockOutputsToText(int64_t mask) { return MaskToNames(mask, kClockOutputs, QStringLiteral(";")); }
QString CouplingsToText(int64_t mask) { return MaskToNames(mask, kCouplings, QStringLiteral(";")); }

// The index is used without a check and must be 0 to 2. The name returned forms part of the key
// for the frequencies of that clock.
QString ClockSourceName(int32_t source) { return QString::fromLatin1(kClockSources[source]); }
QString ClockOutputName(int32_t output) { return QString::fromLatin1(kClockOutputs[output]); }
