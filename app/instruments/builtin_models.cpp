#include "instruments/builtin_models.h"

#include "core/resources/mem_ini_file.h"

namespace {

constexpr const char* kQV3Description = R"([Scope]
SampleFrequencyMaxBlock=100M;50M;50M/16;50M/256
MainSampleClockFrequency=50M
SampleClockDividerMin=4
SampleFrequencyExceptions=50M/2,50M,100M;50M/2,50M;50M/2/16,50M/16;50M/2/256,50M/256
SampleFrequencyScalerShifts=0;0;4;8
DataSizeMaxBlock=131067
DataSizeMaxStream=131067
ResolutionModes=FIXED;AUTONATIVE;AUTOALL
TriggerSourcesBlock=ALLCH;EXT;GENSTART;GENNEW;GENSTOP
ClockSources=INTERNAL;EXTERNAL
ClockSourceFrequenciesEXTERNAL=50M
ClockOutputs=SAMPLE
TriggerInputCount=4
[TriggerInput1]
ID=$300100
TriggerKindsBlock=RISING;FALLING
[TriggerInput2]
ID=$200000
[TriggerInput3]
ID=$200001
[TriggerInput4]
ID=$200002
)";

constexpr const char* kQV4Description = R"([Scope]
ChannelCount=4
SampleFrequencyMaxBlock=50M;50M/16;50M/256
SampleFrequencyMaxStream=500k
MainSampleClockFrequency=50M
SampleFrequencyScalerShifts=0;4;8
DataSizeMaxStream=16*1024*1024
Resolutions=12;14;16
EnhancedResolutions=0;1;1
ResolutionModes=FIXED;AUTONATIVE;AUTOALL
TriggerHoldOffCountMaxBlock=1024*1024
TriggerSourcesBlock=ALLCH;EXT
TriggerANDPossible=0
ClockSources=INTERNAL;EXTERNAL
ClockSourceFrequenciesEXTERNAL=100M
)";

constexpr const char* kQV805Description = R"([Scope]
DualRate=1
SampleFrequencyMaxBlock=500M
SampleFrequencyMaxStream=50k/2
Resolutions=8
EnhancedResolutions=0
DataSizeMaxBlock=32*1024*1024
DataSizeMaxStream=32*1024*1024
MainSampleClockFrequency=500M
SampleClockDividerMax=4*1024*1024*1024
SampleFrequencyExceptions=1G
ClockSources=INTERNAL;EXTERNAL
TriggerSourcesBlock=ALLCH
[ChDefault]
TriggerKindsBlock=RISING;FALLING
)";

constexpr const char* kPD3Description = R"([Scope]
ChannelCount=1
DataSizeMaxBlock=1024*1024
DataSizeMaxStream=16*1024*1024
SampleFrequencyMaxStream=10M
Resolutions=10
EnhancedResolutions=0
TriggerHoldOffCountMaxBlock=1024*1024
[ChDefault]
RangesV=200m;400m;800m;2;4;8;20;40;80;200;400;800
ConnectorType=BAN
InputDifferential=1
)";

constexpr const char* kKX450Description = R"([Scope]
ChannelCount=1
DataSizeMaxBlock=1024*1024
DataSizeMaxStream=1024*1024
SampleFrequencyMaxBlock=250k
SampleFrequencyMaxStream=250k
Resolutions=16
EnhancedResolutions=0
TriggerSourcesBlock=ALLCH
[ChDefault]
ConnectorType=BAN
InputDifferential=1
Couplings=DCV
RangesV=2;4;8;20;40;80;200;400;450
TriggerKindsBlock=RISING;FALLING;INWINDOW;OUTWINDOW
TriggerConditionsBlock=;;NONE,LONGER;NONE,LONGER
)";

constexpr const char* kQV5Description = R"([Scope]
DualRateBlock=1;1;;
DualRateStream=1;1;1;
SampleFrequencyMaxBlock=200M;200M;100M;100M/16
SampleFrequencyMaxStream=20M;20M/2;20M/2;100M/16
Resolutions=8;12;14;16
EnhancedResolutions=0;0;0;1
ResolutionModes=FIXED;AUTONATIVE;AUTOALL
DataSizeMaxBlock=64*1000*1000
DataSizeMaxStream=20*1024*1024
SampleClockDividerMin=4
SampleClockDividerMax=4*1024*1024*1024
SampleFrequencyExceptions=40M,50M,100M,200M,500M;50M,100M,200M,500M;50M,100M;50M/16,100M/16
SampleFrequencyScalerShifts=0;0;0;4
TriggerInputCount=6
TriggerSourcesBlock=ALLCH;EXT;EXT2;EXT3;GENSTART;GENNEW;GENSTOP
TriggerANDPossible=0
TriggerHoldOffCountMaxBlock=64*1024*1024
TriggerDelaySampleCountMaxBlock=4227858432
TriggerOutputCount=3
ClockSources=INTERNAL;EXTERNAL
ClockSourceFrequenciesEXTERNAL=10M;16.369M
ClockOutputs=DISABLED;FIXED
ClockOutputFrequenciesFIXED=10M;16.369M
HasConnectionTest=1
[ChDefault]
TriggerKindsBlock=RISING;FALLING;INWINDOW;OUTWINDOW;EDGE;ENTERWINDOW;EXITWINDOW;PULSEPOSITIVE;PULSENEGATIVE
TriggerConditionsBlock=;;NONE,LONGER;NONE,LONGER;;NONE,SHORTER,LONGER;NONE,SHORTER,LONGER;SHORTER,LONGER;SHORTER,LONGER
[TriggerInput1]
ID=$300100
TriggerKindsBlock=RISING;FALLING
[TriggerInput2]
ID=$300200
TriggerKindsBlock=RISING;FALLING
[TriggerInput3]
ID=$300300
TriggerKindsBlock=RISING;FALLING
[TriggerInput4]
ID=$200000
[TriggerInput5]
ID=$200001
[TriggerInput6]
ID=$200002
[TriggerOutputDefault]
TriggerEvents=OSCILLOSCOPE_RUNNING;OSCILLOSCOPE_TRIGGERED
[TriggerOutput1]
ID=$300100
[TriggerOutput2]
ID=$300200
[TriggerOutput3]
ID=$300300
)";

constexpr const char* kQV6Description = R"([Scope]
ChannelCount=4
DualRateAnyChannelBlock=1;1;0;0
QuadRateAnyChannelBlock=1;1;0;0
SampleFrequencyMaxBlock=200M;100M;100M;100M/16
SampleFrequencyMaxStream=20M;20M/2;20M/2;100M/16
Resolutions=8;12;14;16
EnhancedResolutions=0;0;0;1
ResolutionModes=FIXED;AUTONATIVE;AUTOALL
DataSizeMaxBlock=256*1000*1000
DataSizeMaxStream=20*1024*1024
SampleClockDividerMin=4
SampleClockDividerMax=4*1024*1024*1024
SampleFrequencyScalerShifts=0;0;0;4
TriggerInputCount=3
TriggerSourcesBlock=ALLCH;EXT;EXT2
TriggerANDPossible=0
TriggerHoldOffCountMaxBlock=64*1024*1024
TriggerDelaySampleCountMaxBlock=4227858432
ClockSources=INTERNAL;EXTERNAL
ClockSourceFrequenciesEXTERNAL=10M;16.369M
ClockOutputs=DISABLED;FIXED
ClockOutputFrequenciesFIXED=16.369M
SampleFrequencyExceptions=50M,100M,200M,500M,1G;50M,100M,200M,500M;100M/3,100M/2,100M;100M/48,100M/32,100M/16
[ChDefault]
TriggerKindsBlock=RISING;FALLING;INWINDOW;OUTWINDOW;EDGE;ENTERWINDOW;EXITWINDOW;PULSEPOSITIVE;PULSENEGATIVE
TriggerConditionsBlock=;;NONE,LONGER;NONE,LONGER;;NONE,SHORTER,LONGER;NONE,SHORTER,LONGER;SHORTER,LONGER;SHORTER,LONGER
Bandwidths=50M;100M;150M;250M
[TriggerInput1]
ID=$300100
TriggerKindsBlock=RISING;FALLING
[TriggerInput2]
ID=$300200
TriggerKindsBlock=RISING;FALLING
)";

// The texts given as differences: what each lays over its base.
constexpr const char* kOhmRanges = "Couplings=DCV;ACV;Ohm\nRangesOhm=100;200;1k;2k;10k;20k;100k;200k;1M\n";

QString Merged(const QString& base, const QString& overlay) { return MergeIniTexts(base, overlay); }

// The built-in description of each family of models, named after the family's first model (the
// models that share one are listed in kModels).
struct TBuiltinDescriptions {
  QString QV3, QV4, QV4Differential, ZRM5004D, QV805, M8834, PD3, KX450, QV5, QV6, QV6Differential, ZRM605004D,
      ZRM610004D;
  TBuiltinDescriptions() {
    QV3 = QString::fromLatin1(kQV3Description);
    QV4 = QString::fromLatin1(kQV4Description);
    QV4Differential = Merged(QV4, QStringLiteral("[ChDefault]\nInputDifferential=1\n"));
    ZRM5004D = Merged(QV4Differential, QStringLiteral("[ChDefault]\n") + QString::fromLatin1(kOhmRanges));
    QV805 = QString::fromLatin1(kQV805Description);
    M8834 =
        Merged(QV805, QStringLiteral("[Scope]\nTriggerSourcesBlock=ALLCH;EXTANALOG\nChannelCount=3\nSharedHW=2,3\n"
                                     "[Ch3]\nCouplings=DCV;ACV;DCA;ACA;Ohm\nConnectorType=BAN\nInputDifferential=1\n"));
    PD3 = QString::fromLatin1(kPD3Description);
    KX450 = QString::fromLatin1(kKX450Description);
    QV5 = QString::fromLatin1(kQV5Description);
    QV6 = QString::fromLatin1(kQV6Description);
    QV6Differential = Merged(QV6, QStringLiteral("[ChDefault]\nInputDifferential=1\nHasEarthlock=1\n"));
    ZRM605004D =
        Merged(QV6, QStringLiteral("[Scope]\nSampleFrequencyExceptions=50M,100M,200M,500M;50M,100M,200M;50M;50M/16\n"
                                   "[ChDefault]\nInputDifferential=1\n") +
                        QString::fromLatin1(kOhmRanges));
    ZRM610004D = Merged(
        QV6, QStringLiteral("[ChDefault]\nInputDifferential=1\nHasEarthlock=1\n") + QString::fromLatin1(kOhmRanges));
  }
};

struct TModel {
  const char* shortName;
  const char* longName;
  QString TBuiltinDescriptions::*description;
};

constexpr TModel kModels[] = {
    {"", "", nullptr},
    {"QV3", "Tavrin QV3", &TBuiltinDescriptions::QV3},
    {"ZRM5000", "ZRM5000", &TBuiltinDescriptions::QV3},
    {"PL3", "Pellorin 3", &TBuiltinDescriptions::QV3},
    {"QV4", "Tavrin QV4", &TBuiltinDescriptions::QV4},
    {"ZRM5004", "ZRM5004", &TBuiltinDescriptions::QV4},
    {"QV4D", "Tavrin QV4 DIFF", &TBuiltinDescriptions::QV4Differential},
    {"RZ4D", "Zephlyn RZ4 DIFF", &TBuiltinDescriptions::QV4Differential},
    {"ZRM5004D", "ZRM5004D", &TBuiltinDescriptions::ZRM5004D},
    {"ZRM5004DW", "ZRM5004DW", &TBuiltinDescriptions::ZRM5004D},
    {"QV805", "KorvexLAB QV805", &TBuiltinDescriptions::QV805},
    {"M8834-30", "Model 8834-30", &TBuiltinDescriptions::M8834},
    {"PD3", "Stilvan PD3", &TBuiltinDescriptions::PD3},
    {"KX450", "Tavrin KX450", &TBuiltinDescriptions::KX450},
    {"QV5", "Tavrin QV5", &TBuiltinDescriptions::QV5},
    {"RZ5", "Zephlyn RZ5", &TBuiltinDescriptions::QV5},
    {"QV6", "Tavrin QV6", &TBuiltinDescriptions::QV6},
    {"RZ6", "Zephlyn RZ6", &TBuiltinDescriptions::QV6},
    {"QV6D", "Tavrin QV6 DIFF", &TBuiltinDescriptions::QV6Differential},
    {"RZ6D", "Zephlyn RZ6 DIFF", &TBuiltinDescriptions::QV6Differential},
    {"ZRM605004D", "ZRM605004D", &TBuiltinDescriptions::ZRM605004D},
    {"ZRM605004DW", "ZRM605004DW", &TBuiltinDescriptions::ZRM605004D},
    {"ZRM610004D", "ZRM610004D", &TBuiltinDescriptions::ZRM610004D},
    {"ZRM610004DW", "ZRM610004DW", &TBuiltinDescriptions::ZRM610004D},
};
static_assert(std::size(kModels) == kScopeTypeLast + 1);

const TModel* ModelOf(int32_t scopeType) {
  return scopeType > stNone && scopeType <= kScopeTypeLast ? &kModels[scopeType] : nullptr;
}

}  // namespace

QString ScopeTypeShortName(int32_t scopeType) {
  const TModel* m = ModelOf(scopeType);
  return m ? QString::fromLatin1(m->shortName) : QString();
}

QString ScopeTypeLongName(int32_t scopeType) {
  const TModel* m = ModelOf(scopeType);
  return m ? QString::fromLatin1(m->longName) : QString();
}

QString ScopeTypeDescription(int32_t scopeType) {
  static const TBuiltinDescriptions descriptions;
  const TModel* m = ModelOf(scopeType);
  return m ? descriptions.*(m->description) : QString();
}

TScopeType ScopeTypeOfDescription(const QString& text) {
  TScopeType found = stNone;
  qsizetype longest = 0;
  for (int32_t t = stNone + 1; t <= kScopeTypeLast; ++t) {
    const QLatin1String name(kModels[t].shortName);
    if (name.size() > longest && text.startsWith(name, Qt::CaseSensitive)) {
      found = TScopeType(t);
      longest = name.size();
    }
  }
  return found;
}
