#include "generator/fg_limits.h"

#include "core/objects/exception.h"
#include "core/resources/mem_ini_file.h"
#include "generator/fg_fixed_point.h"
#include "generator/fg_settings.h"
#include "instruments/builtin_models.h"
#include "objectmodel/values/expression_front_ends.h"

#include <QStringList>

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

const QString kSection = QStringLiteral("Generator");

const char* const kModeNames[] = {"SIG", "SAM"};
const char* const kSignalTypeNames[] = {"Sine", "Triangle", "Square", "DC", "Noise", "Arbitrary", "Pulse"};
const char* const kBurstModeNames[] = {
    "Disabled",          "Count",    "GatedPeriods",   "Gated",       "GatedPeriodStart",
    "GatedPeriodFinish", "GatedRun", "GatedRunOutput", "SampleCount", "SampleCountOutput"};

template <size_t N>
uint64_t NamesToMask(const QString& text, const char* const (&names)[N]) {
  uint64_t mask = 0;
  for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    for (size_t i = 0; i < N; ++i)
      if (part.trimmed().compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0) mask |= uint64_t(1) << i;
  return mask;
}

template <size_t N>
QString MaskToNames(uint64_t mask, const char* const (&names)[N]) {
  QStringList parts;
  for (size_t i = 0; i < N; ++i)
    if (mask & (uint64_t(1) << i)) parts << QLatin1String(names[i]);
  return parts.join(QLatin1Char(';'));
}

class TGeneratorRecordReader {
 public:
  explicit TGeneratorRecordReader(const TMemIniFile& ini) : FIni(ini) {}
  // The evaluator's error names the text only; the record's reader adds the key.
  template <class F>
  auto Evaluated(const char* key, const char* fallback, F evaluate) const {
    const QString text = Text(key, QLatin1String(fallback));
    try {
      return evaluate(text);
    } catch (const Exception& e) {
      throw EConvertError(QStringLiteral("%1=%2: %3").arg(QLatin1String(key), text, e.Message()));
    }
  }
  QString Text(const char* key, const QString& fallback) const {
    return FIni.ReadString(kSection, QLatin1String(key), fallback);
  }
  int64_t Count(const char* key, const char* fallback) const {
    return Evaluated(key, fallback, [](const QString& text) { return EvaluateToInt64(text); });
  }
  int64_t Fixed(const char* key, const char* fallback, int bits) const {
    return ToFixedPoint(Float(key, fallback), bits);
  }
  double Float(const char* key, const char* fallback) const {
    return Evaluated(key, fallback, [](const QString& text) { return EvaluateToFloat(text); });
  }
  bool Flag(const char* key, bool fallback) const { return FIni.ReadBool(kSection, QLatin1String(key), fallback); }

 private:
  const TMemIniFile& FIni;
};

void ReadModeDataSizes(const TGeneratorRecordReader& record, TGeneratorLimits& limits, TGeneratorMode mode,
                       const char* suffix) {
  const auto key = [suffix](const char* name) { return QByteArray(name) + suffix; };
  limits.narDataSizeMin[mode] = record.Count(key("DataSizeMin").constData(), "2");
  limits.narDataSizeMax[mode] = record.Count(key("DataSizeMax").constData(), "262144");
  limits.barIsDataSizePowerOfTwo[mode] = record.Flag(key("DataSizeP2").constData(), true);
  limits.barIsDataSizeMultipleOfFour[mode] = record.Flag(key("DataSizeM4").constData(), false);
  limits.narDataSizeLimitsStart[mode] = record.Count(key("DataSizeLimitsStart").constData(), "0");
}

constexpr TScopeType kGeneratorScopeTypes[] = {stNone, stQV3, stZRM5000, stPellorin3, stQV805, stM8834, stQV5, stRZ5};

const char* const kRecordClassic = "[Generator]\nModesDC=\nModesNoise=\nIndependentAmplitudeAndOffset=1\n";
const char* const kRecordQV805 =
    "[Generator]\nModesDC=\nModesNoise=\nModesArbitrary=SAM\nSignalFrequencyMin=1m\nSignalFrequencyMax=20M\n"
    "SampleFrequencyMin=200M/16777215\nSampleFrequencyMax=200M\nDataSizeMinSig=1024\nDataSizeMaxSig=1024\n"
    "DataSizeMaxSam=32M\nResolution=8\n";
const char* const kRecordQV5 =
    "[Generator]\nHasOutputInvert=1\nSignalTypes=Sine;Triangle;Square;DC;Noise;Arbitrary;Pulse\nModesSine=SIG\n"
    "ModesTriangle=SIG\nModesSquare=SIG\nModesDC=\nModesNoise=SAM\nModesArbitrary=SIG;SAM\nModesPulse=SIG\n"
    "BurstModes=Disabled;Count;GatedPeriods;Gated;GatedPeriodStart;GatedPeriodFinish;GatedRun;GatedRunOutput;"
    "SampleCount;SampleCountOutput\nBurstSampleCountMax=4*1024*1024*1024-1\nSignalFrequencyMin=1u\n"
    "SignalFrequencyMax=40M\nSignalFrequencyPulseMax=10M\nSampleFrequencyMin=120M/(4*1024*1024*1024)\n"
    "SampleFrequencyMax=240M\nWidthMin=20n\nDataSizeMinSig=1\nDataSizeMaxSig=64M\nDataSizeMinSam=1\n"
    "DataSizeMaxSam=64M\nDataSizeP2Sig=0\nDataSizeP2Sam=0\nDataSizeM4Sig=1\nDataSizeM4Sam=1\n"
    "DataSizeLimitsStartSig=1024\nDataSizeLimitsStartSam=1024\nResolution=14\nHasPhase=1\nHasEdgeTime=1\n"
    "EdgeTimeMin=8n\nTriggerInputCount=3\nTriggerOutputCount=3\n"
    "[TriggerInput1]\nID=$300100\nTriggerKinds=RISING;FALLING\n"
    "[TriggerInput2]\nID=$300200\nTriggerKinds=RISING;FALLING\n"
    "[TriggerInput3]\nID=$300300\nTriggerKinds=RISING;FALLING\n"
    "[TriggerOutputDefault]\nTriggerEvents=GENERATOR_START;GENERATOR_STOP;GENERATOR_NEWPERIOD\n"
    "[TriggerOutput1]\nID=$300100\n[TriggerOutput2]\nID=$300200\n[TriggerOutput3]\nID=$300300\n";

}  // namespace

int32_t GeneratorTypeScopeType(TGeneratorType type) { return type <= gtRZ5 ? kGeneratorScopeTypes[type] : stNone; }

QString GeneratorTypeRecord(TGeneratorType type) {
  switch (type) {
    case gtQV3:
    case gtZRM5000:
    case gtPellorin3: return QLatin1String(kRecordClassic);
    case gtQV805:
    case gtM8834: return QLatin1String(kRecordQV805);
    case gtQV5:
    case gtRZ5: return QLatin1String(kRecordQV5);
    default: return {};
  }
}

TGeneratorType GeneratorTypeOfPath(const QString& path) {
  TGeneratorType best = gtNone;
  qsizetype bestCount = 0;
  for (int t = gtQV3; t <= gtRZ5; ++t) {
    const QString name = ScopeTypeShortName(GeneratorTypeScopeType(TGeneratorType(t)));
    if (name.isEmpty() || !path.contains(name)) continue;
    qsizetype count = 0;
    while (count < path.size() && count < name.size() && path[count] == name[count]) ++count;
    if (count > bestCount) {
      bestCount = count;
      best = TGeneratorType(t);
    }
  }
  return best;
}

TGeneratorLimits ReadGeneratorLimits(const TMemIniFile& ini) {
  const TGeneratorRecordReader record(ini);
  TGeneratorLimits limits;
  limits.bHasOutputInvert = record.Flag("HasOutputInvert", false);
  limits.nBurstModesNative =
      int64_t(NamesToMask(record.Text("BurstModes", QStringLiteral("Disabled;Count")), kBurstModeNames));
  limits.nBurstCountMax = record.Count("BurstCountMax", "65535");
  if (limits.nBurstCountMax < 1) limits.nBurstModesNative &= ~(int64_t(1) << bmCount);
  limits.nBurstSampleCountMax = record.Count("BurstSampleCountMax", "0");
  if (limits.nBurstSampleCountMax < 1)
    limits.nBurstModesNative &= ~((int64_t(1) << bmSampleCount) | (int64_t(1) << bmSampleCountOutput));
  limits.dwSignalTypes = uint32_t(NamesToMask(
      record.Text("SignalTypes", QStringLiteral("Sine;Triangle;Square;DC;Noise;Arbitrary")), kSignalTypeNames));

  const QString modes = record.Text("Modes", QStringLiteral("SIG;SAM"));
  for (int type = 0; type < 7; ++type) {
    if (!(limits.dwSignalTypes & (1u << type))) continue;
    const QByteArray key = QByteArray("Modes") + kSignalTypeNames[type];
    limits.arModes[type] = uint32_t(NamesToMask(record.Text(key.constData(), modes), kModeNames));
    limits.Modes |= limits.arModes[type];
  }
  if (limits.Modes & (1u << gmSignalFrequency)) {
    limits.narFrequencyMin[gmSignalFrequency] = record.Fixed("SignalFrequencyMin", "1m", fg::kFrequencyBits);
    limits.narFrequencyMax[gmSignalFrequency] = record.Fixed("SignalFrequencyMax", "2M", fg::kFrequencyBits);
    ReadModeDataSizes(record, limits, gmSignalFrequency, "Sig");
  }
  const int64_t signalMax = limits.narFrequencyMax[gmSignalFrequency];
  limits.nSignalFrequencyPulseMax =
      ini.ValueExists(kSection, QStringLiteral("SignalFrequencyPulseMax"))
          ? std::min(signalMax, record.Fixed("SignalFrequencyPulseMax", "0", fg::kFrequencyBits))
          : signalMax;
  if (limits.Modes & (1u << gmSampleFrequency)) {
    limits.narFrequencyMin[gmSampleFrequency] = record.Fixed("SampleFrequencyMin", "100m", fg::kFrequencyBits);
    limits.narFrequencyMax[gmSampleFrequency] = record.Fixed("SampleFrequencyMax", "50M", fg::kFrequencyBits);
    ReadModeDataSizes(record, limits, gmSampleFrequency, "Sam");
  }
  limits.bIndependentAmplitudeAndOffset = record.Flag("IndependentAmplitudeAndOffset", false);
  limits.nAmplitudeMin = record.Fixed("AmplitudeMin", "0", fg::kVoltageBits);
  limits.nAmplitudeMax = record.Fixed("AmplitudeMax", "12", fg::kVoltageBits);
  limits.nOffsetMin = record.Fixed("OffsetMin", "-12", fg::kVoltageBits);
  limits.nOffsetMax = record.Fixed("OffsetMax", "12", fg::kVoltageBits);
  limits.dWidthMin = record.Float("WidthMin", "0");
  limits.nResolution = record.Count("Resolution", "14");
  limits.bHasPhase = record.Flag("HasPhase", false);
  limits.bHasEdgeTime = record.Flag("HasEdgeTime", false);
  limits.dEdgeTimeMin = record.Float("EdgeTimeMin", "0");
  return limits;
}

TGeneratorNativeMasks GeneratorNativeMasks(const TGeneratorLimits& limits) {
  const auto bit = [](TSettingIndex s) { return SettingBit(s); };
  TGeneratorNativeMasks masks{0xFBFFFFEF, 0xDB86557C};
  if (!limits.bHasOutputInvert) {
    masks.readable &= ~bit(fgs::OutputInvert);
    masks.writable &= ~bit(fgs::OutputInvert);
  }
  if (std::popcount(limits.Modes) <= 1) masks.writable &= ~bit(fgs::Mode);
  if (limits.nBurstCountMax < 1) {
    masks.readable &= ~(bit(fgs::BurstCount) | bit(fgs::BurstCountMax));
    masks.writable &= ~bit(fgs::BurstCount);
  }
  if (limits.nBurstSampleCountMax < 1) {
    masks.readable &= ~(bit(fgs::BurstSampleCount) | bit(fgs::BurstSampleCountMax));
    masks.writable &= ~bit(fgs::BurstSampleCount);
  }
  if (std::popcount(uint64_t(limits.nBurstModesNative)) <= 1) masks.writable &= ~bit(fgs::BurstMode);
  if (std::popcount(limits.dwSignalTypes) <= 1) masks.writable &= ~bit(fgs::SignalType);
  const auto has = [&](TGeneratorSignalType type) { return (limits.dwSignalTypes & (1u << type)) != 0; };
  if (limits.dwSignalTypes == (1u << gstDC)) {
    masks.writable &= ~uint64_t(0xC8821400);
  } else {
    if (!has(gstSine) && !has(gstTriangle) && !has(gstSquare)) masks.writable &= ~bit(fgs::Symmetry);
    if (!limits.bHasPhase) masks.writable &= ~bit(fgs::Phase);
    if (!has(gstPulse) || !limits.bHasEdgeTime)
      masks.writable &= ~(bit(fgs::LeadingEdgeTime) | bit(fgs::TrailingEdgeTime));
    if (!has(gstPulse)) masks.writable &= ~bit(fgs::Width);
  }
  if (limits.narDataSizeMax[gmSignalFrequency] < 1 && limits.narDataSizeMax[gmSampleFrequency] < 1)
    masks.writable &= ~bit(fgs::DataSizeArbitrary);
  return masks;
}

QString GeneratorModesText(uint64_t mask) { return MaskToNames(mask, kModeNames); }
QString GeneratorBurstModesText(uint64_t mask) { return MaskToNames(mask, kBurstModeNames); }
QString GeneratorSignalTypesText(uint64_t mask) { return MaskToNames(mask, kSignalTypeNames); }

bool VerifyGeneratorDataSize(const TGeneratorLimits& limits, int64_t& n, TGeneratorMode mode) {
  const int64_t low = limits.narDataSizeMin[mode], high = limits.narDataSizeMax[mode];
  const auto clamped = [&](int64_t x) { return std::max(low, std::min(x, high)); };
  int64_t x = clamped(n);
  if (x > limits.narDataSizeLimitsStart[mode]) {
    if (limits.barIsDataSizePowerOfTwo[mode] && x > 0)
      x = uint64_t(x) > (uint64_t(1) << 62) ? high : int64_t(std::bit_ceil(uint64_t(x)));
    if (limits.barIsDataSizeMultipleOfFour[mode] && x > 0) x &= ~int64_t(3);
    x = clamped(x);
  }
  const bool changed = x != n;
  n = x;
  return changed;
}

int64_t StandardGeneratorDataSize(const TGeneratorLimits& limits, TGeneratorSignalType type, TGeneratorMode mode,
                                  int64_t resolution, double symmetry) {
  const double s = symmetry > 0.5 ? 1 - symmetry : symmetry;
  constexpr double kMostPeriodsPerSample = 1000000;
  const double f = s <= 0 ? kMostPeriodsPerSample : std::min(0.5 / s, kMostPeriodsPerSample);
  const double g = std::ldexp(1.0, int(std::clamp<int64_t>(resolution, 0, 62)));
  // Beyond 2^62 the size is clipped to the limits anyway.
  const auto whole = [](double x) { return int64_t(std::min(std::ceil(x), 4611686018427387904.0)); };
  int64_t n = 1024;
  switch (type) {
    case gstSine: n = whole(f * M_PI * g); break;
    case gstTriangle: n = whole(f * 2 * g); break;
    case gstDC: n = 2; break;
    case gstNoise: n = limits.narDataSizeMax[mode]; break;
    default: break;
  }
  VerifyGeneratorDataSize(limits, n, mode);
  return n;
}

uint64_t AvailableBurstModes(const TGeneratorLimits& limits, TGeneratorSignalType type, TGeneratorMode mode) {
  // Only arbitrary waveforms count samples; DC has no periods, noise only a gate.
  constexpr uint64_t kBySignalType[] = {0xFF, 0xFF, 0xFF, 0x1, 0x9, 0x3FF, 0xFF};
  constexpr uint64_t kByMode[] = {0xFF, 0x3FF};
  if (type > gstPulse || mode > gmSampleFrequency) return 0;
  return uint64_t(limits.nBurstModesNative) & kBySignalType[type] & kByMode[mode];
}
