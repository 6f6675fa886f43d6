/*
 * Turns the text of an instrument description into limit records that the rest of the program can
 * query. LoadDescription must run first: it fills the key store, lets a derived class change it,
 * and fixes the counts that size the record lists. ReadLimits then reads the instrument, its
 * channels, its trigger inputs and finally its trigger outputs from that store. The instrument
 * part settles the supported measuring modes and trigger sources, on which the channel part
 * depends and which it may narrow. Inconsistent instrument lists or counts end the reading with an
 * exception, so the records can be left half filled.
 */
#include "instruments/capability_description.h"

#include "core/objects/exception.h"
#include "instruments/capability_keywords.h"
#include "objectmodel/values/expression_front_ends.h"
#include "objectmodel/values/number_lists.h"

#include <QStringList>

#include <algorithm>

namespace {

const QString kScope = QStringLiteral("Scope");

// Numbers of fraction bits in the fixed-point values: a frequency is stored times 2^24, a range
// times 2^32. The 52 bits of the earthlock thresholds leave room only for magnitudes below 2048 in
// a signed 64-bit value.
constexpr int32_t kFrequencyBits = 24, kRangeBits = 32, kEarthlockBits = 52;
constexpr uint8_t kMaxResolution = 40;
constexpr uint8_t kDefaultResolution = 12;
// 10^11 multiplied by 2^24, so it compares directly with values parsed with kFrequencyBits; it
// still fits a signed 64-bit integer.
constexpr int64_t kMaxSampleFrequency = 0x174876E800000000;  // 100 GHz
// Channels and trigger inputs are addressed by the 8-bit index field of the native-supports
// selector, after index 0 of the instrument; trigger outputs are held to the same field size.
constexpr int32_t kMaxIndexCount = 256;
constexpr uint32_t kExternalTriggerInputIDs[] = {0x300100, 0x1300100};

// Fail addresses these by number from 1, so the order is fixed. It is not the order of the checks:
// 10 is tested before 8, and 8 before 9.
constexpr const char* kErrors[] = {
    "ValidHW: INI is incorrect. Scope must support at least one MeasuringMode.",
    "ValidHW: INIResolutions and INIEnhancedResolutions must have equal size.",
    "ValidHW: INI List of samplefrequencies is incorrect.",
    "ValidHW: sINISampleFrequencyScalerShifts must contain ResolutionCount integers.",
    "ValidHW: nMainSampleClockFrequency should be positive.",
    "ValidHW: SampleClockDividerMin/Max values are invalid.",
    "ValidHW: INI List of record lengths is incorrect.",
    "ValidHW: INI sINIDualRate and sINIResolutions lengths do not correspond.",
    "ValidHW: INI sINISampleFrequencyMax and sINIResolutions lengths do not correspond.",
    "ValidHW: INI sINIDataSizeMax and sINIResolutions lengths do not correspond.",
};
constexpr const char* kCountsOutOfRange =
    "ValidHW: INI ChannelCount, TriggerInputCount or TriggerOutputCount is out of range.";

[[noreturn]] void Fail(int32_t errorNo) { throw Exception(QString::fromLatin1(kErrors[errorNo - 1])); }

// Block comes before stream, so when both modes are faulty in the same check, the block mode
// raises the exception.
constexpr TMeasuringMode kModesInReadingOrder[] = {mmBlock, mmStream};

// The result is a key suffix: "DataSizeMax" becomes "DataSizeMaxBlock" or "DataSizeMaxStream".
QString ModeName(TMeasuringMode mode) { return mode == mmBlock ? QStringLiteral("Block") : QStringLiteral("Stream"); }

// The text may be an expression: "1024*1024*1024" gives 1073741824. Text that can't be evaluated
// raises EConvertError, not one of the numbered messages.
int64_t IntegerValue(const QString& text) {
  int64_t value = 0;
  if (!TryEvaluateToInt64(text, value))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  return value;
}

// Empty text gives an empty list, since splitting it would yield one empty part for IntegerValue
// to evaluate. One bad part rejects the whole list.
QList<int64_t> IntegerList(const QString& text) {
  QList<int64_t> values;
  if (!text.isEmpty())
    for (const QString& part : text.split(u';')) values << IntegerValue(part);
  return values;
}

// Takes the first number of the list and ignores the others; a list without entries counts as 0.
int64_t ScaledValue(const QString& text, int32_t fracBits) {
  return StringToFixedPointArray(text, u';', fracBits).value(0);
}

// Shifting a 64-bit value by 64 or more is undefined, so channels from index 64 on get 0. They
// then test as no trigger source, and clearing their bit changes nothing.
int64_t ChannelBit(int32_t channelIndex) { return channelIndex < 64 ? int64_t(uint64_t(1) << channelIndex) : 0; }

// Channel numbers from 1 in "," groups separated by ";", as channel indices; numbers of no
// channel (0 wraps to 255 in the byte parser) are dropped.
QList<QList<uint8_t>> ChannelIndexLists(const QString& text, int32_t channelCount) {
  // With 4 channels, "1,2;5" gives the groups {0,1} and {}. The emptied group stays in the list,
  // so the number of groups can still be compared with the number of resolutions.
  QList<QList<uint8_t>> groups = StringToByteArrays(text, u';', -1);
  for (QList<uint8_t>& group : groups) group.removeIf([channelCount](uint8_t i) { return i >= channelCount; });
  return groups;
}

// A list either has one entry that serves all resolutions or one entry for each of them.
bool FitsResolutions(qsizetype entries, qsizetype resolutions) { return entries == 1 || entries == resolutions; }

}  // namespace

void TCapabilityDescription::LoadDescription(const QString& text) {
  FScopeType = ScopeTypeOfDescription(text);
  // Whatever stands before the first section bracket, such as a model name, is not INI text and is
  // cut off. Without a bracket the body is empty, and a bare model name then yields just the
  // built-in description.
  const qsizetype bracket = text.indexOf(u'[');
  QString body = bracket < 0 ? QString() : text.mid(bracket);
  // The built-in text is the base and the caller's text is laid over it, so a description can name
  // a model and state only what differs.
  if (FScopeType != stNone) body = MergeIniTexts(ScopeTypeDescription(FScopeType), body);
  FInitINI.SetText(body);
  if (FScopeType != stNone) {
    // The model's names win over the defaults unless the text names the instrument itself.
    if (!FInitINI.ValueExists(kScope, QStringLiteral("Name")))
      FInitINI.WriteString(kScope, QStringLiteral("Name"), ScopeTypeLongName(FScopeType));
    if (!FInitINI.ValueExists(kScope, QStringLiteral("NameShort")))
      FInitINI.WriteString(kScope, QStringLiteral("NameShort"), ScopeTypeShortName(FScopeType));
  }
  AdjustCapabilities(FInitINI);
  FChannelCount = FInitINI.ReadInteger(kScope, QStringLiteral("ChannelCount"), 2);
  FTriggerInputCount = FInitINI.ReadInteger(kScope, QStringLiteral("TriggerInputCount"), 0);
  FTriggerOutputCount = FInitINI.ReadInteger(kScope, QStringLiteral("TriggerOutputCount"), 0);
  FName = FInitINI.ReadString(kScope, QStringLiteral("Name"), QStringLiteral("Custom"));
  FNameShort = FInitINI.ReadString(kScope, QStringLiteral("NameShort"), QStringLiteral("CSTM"));
  // Index 0 belongs to the instrument, hence the extra 1: 200 channels with 55 trigger inputs just
  // fit, with 56 they don't. The sum is formed in 64 bits because two large counts would overflow
  // 32. The check has to come before ReadLimits sizes its lists by these counts.
  if (FChannelCount < 0 || FTriggerInputCount < 0 || FTriggerOutputCount < 0 ||
      int64_t(FChannelCount) + FTriggerInputCount + 1 > kMaxIndexCount || FTriggerOutputCount >= kMaxIndexCount)
    throw Exception(QString::fromLatin1(kCountsOutOfRange));
}

// The base class leaves the store as it is. An override sees the merged text with the model names
// already written, and can still change the counts and names, which are read afterwards.
void TCapabilityDescription::AdjustCapabilities(TMemIniFile& /*ini*/) {}

void TCapabilityDescription::ReadLimits() {
  // Starting from fresh records keeps a second call from inheriting values of the first, such as
  // trigger kinds of a mode that is no longer supported.
  FLimits = TScopeLimits();
  FChannelLimits = QList<TChannelLimits>(FChannelCount);
  FTriggerInputLimits = QList<TTriggerInputLimits>(FTriggerInputCount);
  // The upper bound is inclusive because index 0 is the instrument. The call is virtual, so an
  // override can add to or replace the reading of a single index.
  for (int32_t index = 0; index <= FChannelCount + FTriggerInputCount; ++index) ReadCapabilities(index);
  FLimits.nTriggerInputIndexExt1 = -1;
  // The IDs are known only after the loop above. The lowest input whose ID is in the list wins; -1
  // stays when none has such an ID.
  for (int32_t k = 0; k < FTriggerInputCount; ++k) {
    if (std::ranges::find(kExternalTriggerInputIDs, FTriggerInputLimits[k].dwID) !=
        std::end(kExternalTriggerInputIDs)) {
      FLimits.nTriggerInputIndexExt1 = k;
      break;
    }
  }
  FTriggerOutputLimits = QList<TTriggerOutputLimits>(FTriggerOutputCount);
  for (int32_t k = 0; k < FTriggerOutputCount; ++k) ReadTriggerOutputCapabilities(k);
}

// With 4 channels and 2 trigger inputs, index 4 is the last channel and index 5 is trigger input
// 1. Indices past the last input do nothing.
void TCapabilityDescription::ReadCapabilities(int32_t index) {
  if (index == 0)
    ReadScopeCapabilities();
  else if (index <= FChannelCount)
    ReadChannelCapabilities(index);
  else if (index <= FChannelCount + FTriggerInputCount)
    ReadTriggerInputCapabilities(index - FChannelCount);
}

// The mode's enumeration value is its bit number, so it must agree with the order of the names
// that ParseMeasuringModes looks up. Valid only once the instrument part has been read.
bool TCapabilityDescription::Supports(TMeasuringMode mode) const { return (FLimits.MeasuringModes >> mode) & 1; }

QString TCapabilityDescription::ReadChannelString(int32_t nr, const QString& key, const QString& defaultValue) const {
  // An empty default is requested so that a missing key and an empty one look alike; both lead to
  // "ChDefault".
  const QString value = FInitINI.ReadString(QStringLiteral("Ch%1").arg(nr), key, QString());
  return value.isEmpty() ? FInitINI.ReadString(QStringLiteral("ChDefault"), key, defaultValue) : value;
}

bool TCapabilityDescription::ReadChannelBool(int32_t nr, const QString& key, bool defaultValue) const {
  return FInitINI.ReadBool(QStringLiteral("Ch%1").arg(nr), key,
                           FInitINI.ReadBool(QStringLiteral("ChDefault"), key, defaultValue));
}

void TCapabilityDescription::ReadScopeCapabilities() {
  TScopeLimits& l = FLimits;
  const auto text = [this](const char* key, const QString& defaultValue) {
    return FInitINI.ReadString(kScope, QString::fromLatin1(key), defaultValue);
  };
  const auto modeText = [this](const char* key, TMeasuringMode mode, const QString& defaultValue) {
    return FInitINI.ReadString(kScope, QString::fromLatin1(key) + ModeName(mode), defaultValue);
  };
  l.nTriggerInputIndexExt1 = -1;

  l.MeasuringModes = ParseMeasuringModes(text("MeasureModes", QStringLiteral("BLOCK;STREAM")));
  if (l.MeasuringModes == 0) Fail(1);
  // Stream is a sound choice here because the check above has ruled out a description with neither
  // mode.
  FStartMeasuringMode = Supports(mmBlock) ? mmBlock : mmStream;

  l.byarResolutions = StringToByteArray(text("Resolutions", QStringLiteral("8;12;14;16")), u';', 0);
  // Zeros go before the entries are counted, so "8;0;12" counts as two resolutions, and the lists
  // kept per resolution are measured against two.
  l.byarResolutions.removeAll(uint8_t(0));
  for (uint8_t& r : l.byarResolutions) r = std::min(r, kMaxResolution);
  if (l.byarResolutions.isEmpty()) l.byarResolutions = {kDefaultResolution};
  const qsizetype resolutionCount = l.byarResolutions.size();

  // Choosing a resolution automatically needs at least two, so a single one forces the fixed mode
  // and the keys for enhanced resolutions and modes aren't read.
  if (resolutionCount >= 2) {
    l.barResolutionIsEnhanced = StringToBoolArray(text("EnhancedResolutions", QStringLiteral("0;0;1;1")), u';');
    l.nResolutionModes = ParseResolutionModes(text("ResolutionModes", QStringLiteral("FIXED")));
    const int64_t autoModes = (1 << rmAutoNative) | (1 << rmAutoAll);
    // The flags tell the automatic modes which resolutions are enhanced, so they must match one to
    // one. With the fixed mode alone a different length is accepted.
    if ((l.nResolutionModes & autoModes) && l.barResolutionIsEnhanced.size() != resolutionCount) Fail(2);
  } else {
    l.nResolutionModes = 1 << rmFixed;
  }
  const int32_t resolution = FInitINI.ReadInteger(kScope, QStringLiteral("Resolution"), kDefaultResolution);
  // Compared as full integers: a value of 268 does not match 12, as it would if cut to a byte.
  // With the defaults, 12 is found at index 1 of "8;12;14;16"; a resolution that isn't listed
  // selects index 0.
  const auto defaultAt = std::ranges::find_if(l.byarResolutions, [resolution](uint8_t r) { return r == resolution; });
  l.byResolutionIndexDefault =
      defaultAt == l.byarResolutions.end() ? 0 : uint8_t(defaultAt - l.byarResolutions.begin());

  l.nClockSources = ParseClockSources(text("ClockSources", QStringLiteral("INTERNAL")));
  l.nClockOutputs = ParseClockOutputs(text("ClockOutputs", QStringLiteral("DISABLED")));
  // The loop covers the three names of each clock table. A frequency list is read only for an
  // enabled bit, from a key ending in the name, such as "ClockSourceFrequenciesINTERNAL".
  for (int32_t i = 0; i < 3; ++i) {
    if ((l.nClockSources >> i) & 1)
      l.darClockSourceFrequencies[i] = StringToFloatArray(
          FInitINI.ReadString(kScope, QStringLiteral("ClockSourceFrequencies") + ClockSourceName(i), QString()), u';');
    if ((l.nClockOutputs >> i) & 1)
      l.darClockOutputFrequencies[i] = StringToFloatArray(
          FInitINI.ReadString(kScope, QStringLiteral("ClockOutputFrequencies") + ClockOutputName(i), QString()), u';');
  }
  l.bHasConnectionTest = FInitINI.ReadBool(kScope, QStringLiteral("HasConnectionTest"), false);

  for (TMeasuringMode mode : kModesInReadingOrder) {
    if (!Supports(mode)) continue;
    const QString fallback = mode == mmBlock ? QStringLiteral("100M") : QStringLiteral("10k");
    QList<int64_t>& frequencies = l.narSampleFrequencyMax[mode];
    frequencies = StringToFixedPointArray(modeText("SampleFrequencyMax", mode, fallback), u';', kFrequencyBits);
    if (frequencies.isEmpty()) Fail(3);
    // Only the upper end is limited. The length of the list is checked at the very end of this
    // method, after the other checks.
    for (int64_t& f : frequencies) f = std::min(f, kMaxSampleFrequency);
  }

  l.nMainSampleClockFrequency = ScaledValue(text("MainSampleClockFrequency", QStringLiteral("100M")), kFrequencyBits);
  l.nSampleClockDividerMin = IntegerValue(text("SampleClockDividerMin", QStringLiteral("1")));
  l.nSampleClockDividerMax = IntegerValue(text("SampleClockDividerMax", QStringLiteral("1024*1024*1024")));
  l.narSampleFrequencyExceptions =
      StringToFixedPointArrays(text("SampleFrequencyExceptions", QString()), u';', kFrequencyBits);
  l.byarSampleFrequencyScalerShifts = StringToByteArray(text("SampleFrequencyScalerShifts", QString()), u';', 0);
  // A missing list means a shift of 0 for each resolution. Unlike the frequency and size lists, a
  // single entry is not spread: with four resolutions it fails.
  if (l.byarSampleFrequencyScalerShifts.isEmpty())
    l.byarSampleFrequencyScalerShifts = QList<uint8_t>(resolutionCount, 0);
  else if (l.byarSampleFrequencyScalerShifts.size() != resolutionCount)
    Fail(4);
  // The clock is in fixed point, so this rejects zero and negative values but accepts fractions of
  // a hertz down to 2^-24.
  if (l.nMainSampleClockFrequency < 1) Fail(5);
  if (l.nSampleClockDividerMin < 1 || l.nSampleClockDividerMax < 1 ||
      l.nSampleClockDividerMax < l.nSampleClockDividerMin)
    Fail(6);

  for (TMeasuringMode mode : kModesInReadingOrder) {
    if (!Supports(mode)) continue;
    QList<int64_t>& sizes = l.narDataSizeMax[mode];
    sizes = IntegerList(modeText("DataSizeMax", mode, QStringLiteral("131072")));
    if (sizes.isEmpty()) Fail(7);
    // The length must be checked before the next line, which uses the default resolution as an
    // index into a list of more than one entry.
    if (!FitsResolutions(sizes.size(), resolutionCount)) Fail(10);
    l.nDataSizeMax[mode] = sizes.size() == 1 ? sizes[0] : sizes[l.byResolutionIndexDefault];
  }

  // The keys without a mode suffix serve as defaults for both modes; "DualRateBlock" takes
  // precedence over "DualRate" for the block mode.
  const QString dualRate = text("DualRate", QString());
  const QString dualRateAny = text("DualRateAnyChannel", QString());
  const QString quadRateAny = text("QuadRateAnyChannel", QString());
  for (TMeasuringMode mode : kModesInReadingOrder) {
    if (!Supports(mode)) continue;
    QList<QList<uint8_t>>& channels = l.byarDualRateChannels[mode];
    channels = ChannelIndexLists(modeText("DualRate", mode, dualRate), FChannelCount);
    // One empty group means no dual-rate channels at any resolution, and its length of 1 passes
    // the check below.
    if (channels.isEmpty()) channels = {QList<uint8_t>()};
    l.barDualRateAnyChannel[mode] = StringToBoolArray(modeText("DualRateAnyChannel", mode, dualRateAny), u';');
    l.barQuadRateAnyChannel[mode] = StringToBoolArray(modeText("QuadRateAnyChannel", mode, quadRateAny), u';');
  }
  for (TMeasuringMode mode : kModesInReadingOrder)
    if (Supports(mode) && !FitsResolutions(l.byarDualRateChannels[mode].size(), resolutionCount)) Fail(8);

  l.byarSharedHardware = ChannelIndexLists(text("SharedHW", QString()), FChannelCount);

  for (TMeasuringMode mode : kModesInReadingOrder) {
    if (!Supports(mode)) continue;
    // Unless the text says otherwise, each channel can trigger a block measurement and nothing can
    // trigger a stream.
    const QString sources = mode == mmBlock ? QStringLiteral("ALLCH") : QString();
    l.narTriggerSources[mode] = TextToTriggerSources(modeText("TriggerSources", mode, sources), FChannelCount);
    l.barHasTriggerHoldOff[mode] =
        FInitINI.ReadBool(kScope, QStringLiteral("HasTriggerHoldOff") + ModeName(mode), false);
    l.narTriggerHoldOffMax[mode] = IntegerValue(modeText("TriggerHoldOffCountMax", mode, QStringLiteral("0")));
    l.narTriggerDelaySampleCountMax[mode] =
        IntegerValue(modeText("TriggerDelaySampleCountMax", mode, QStringLiteral("0")));
  }
  l.bAndTriggeringPossible = FInitINI.ReadBool(kScope, QStringLiteral("TriggerANDPossible"), true);

  for (TMeasuringMode mode : kModesInReadingOrder)
    if (Supports(mode) && !FitsResolutions(l.narSampleFrequencyMax[mode].size(), resolutionCount)) Fail(9);
}

// Works on the channel's own record but also changes FLimits, so the instrument part must have
// been read before. Channel 1 has record 0 and bit 0.
void TCapabilityDescription::ReadChannelCapabilities(int32_t nr) {
  TChannelLimits& c = FChannelLimits[nr - 1];
  const auto text = [this, nr](const char* key, const char* defaultValue) {
    return ReadChannelString(nr, QString::fromLatin1(key), QString::fromLatin1(defaultValue));
  };
  const auto flag = [this, nr](const char* key) { return ReadChannelBool(nr, QString::fromLatin1(key), false); };
  c.darBandwidths = StringToFloatArray(text("Bandwidths", ""), u';');
  c.dwCouplings = uint32_t(ParseCouplings(text("Couplings", "DCV;ACV")));
  c.narAllRanges[cuV] = StringToFixedPointArray(text("RangesV", "200m;400m;800m;2;4;8;20;40;80"), u';', kRangeBits);
  c.narAllRanges[cuA] = StringToFixedPointArray(text("RangesA", "20m;40m;80m;200m;400m"), u';', kRangeBits);
  c.narAllRanges[cuOhm] =
      StringToFixedPointArray(text("RangesOhm", "100;200;1k;2k;10k;20k;100k;200k;1M;2M"), u';', kRangeBits);
  c.bIsRangeMaxReachable = flag("IsRangeMaxReachable");
  c.bHasConnectionTest = flag("HasConnectionTest");
  c.bHasEarthlock = flag("HasEarthlock");
  c.nEarthlockThresholdMin = ScaledValue(text("EarthlockThresholdMin", "10m"), kEarthlockBits);
  c.nEarthlockThresholdMax = ScaledValue(text("EarthlockThresholdMax", "200m"), kEarthlockBits);

  const int64_t bit = ChannelBit(nr - 1);
  // Reads the shared mask at each call, so a source bit cleared further down is seen by the later
  // loop.
  const auto isSource = [this, bit](TMeasuringMode mode) {
    return Supports(mode) && (FLimits.narTriggerSources[mode] & bit) != 0;
  };
  for (TMeasuringMode mode : kModesInReadingOrder)
    if (isSource(mode))
      c.narTriggerKinds[mode] = TextToTriggerKinds(ReadChannelString(
          nr, QStringLiteral("TriggerKinds") + ModeName(mode), QStringLiteral("RISING;FALLING;INWINDOW;OUTWINDOW")));
  // A source without any known trigger kind can't be used, so the channel leaves the mode's
  // sources. Kinds of a mode for which it was no source are 0 too, where clearing the bit has no
  // effect.
  for (TMeasuringMode mode : kModesInReadingOrder)
    if (c.narTriggerKinds[mode] == 0) FLimits.narTriggerSources[mode] &= ~bit;
  c.nTriggerLevelModes = TextToLevelModes(text("TriggerLevelModes", "RELATIVE"));
  for (TMeasuringMode mode : kModesInReadingOrder) {
    if (!isSource(mode)) continue;
    const QStringList perKind =
        ReadChannelString(nr, QStringLiteral("TriggerConditions") + ModeName(mode), QString()).split(u';');
    // The entry's position is the bit number of the trigger kind: in "NONE;SHORTER,LONGER" the
    // second entry belongs to FALLING and gives 2 + 4 = 6. Surplus entries and those for kinds the
    // channel lacks are skipped; missing ones keep their initial value.
    for (int32_t t = 0; t < std::min<qsizetype>(perKind.size(), kTriggerKindCount); ++t)
      if ((c.narTriggerKinds[mode] >> t) & 1)
        c.nararTriggerConditions[mode][t] = TextToTriggerConditions(perKind[t], u',');
  }
}

// k counts from 1 here, while the record and the reading helpers count from 0.
void TCapabilityDescription::ReadTriggerInputCapabilities(int32_t k) {
  const int32_t n = k - 1;
  TTriggerInputLimits& t = FTriggerInputLimits[n];
  t.dwID = uint32_t(ReadTriggerInput(FInitINI, n, QStringLiteral("ID"), 0));
  for (TMeasuringMode mode : {mmStream, mmBlock}) {
    // An input is available by default for block measurements if the instrument has them, and for
    // streams only when the text says so. The trigger kinds have no default: without a key the
    // mask is 0.
    t.barAvailable[mode] = ReadTriggerInputBool(FInitINI, n, QStringLiteral("Available") + ModeName(mode),
                                                mode == mmBlock && Supports(mmBlock));
    if (Supports(mode))
      t.narTriggerKinds[mode] = TextToTriggerKinds(
          ReadTriggerInputString(FInitINI, n, QStringLiteral("TriggerKinds") + ModeName(mode), QString()));
  }
}

// Unlike the method for inputs, k counts from 0, as ReadLimits passes its loop index directly.
void TCapabilityDescription::ReadTriggerOutputCapabilities(int32_t k) {
  TTriggerOutputLimits& t = FTriggerOutputLimits[k];
  t.dwID = uint32_t(ReadTriggerOutput(FInitINI, k, QStringLiteral("ID"), 0));
  t.toeTriggerEvents =
      TextToTriggerOutputEvents(ReadTriggerOutputString(FInitINI, k, QStringLiteral("TriggerEvents"), QString()));
}
