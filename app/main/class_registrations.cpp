#include "main/class_registrations.h"

#include "analysis/resampling/resampling_methods.h"
#include "arrays/host_types.h"
#include "buselements/element_classes.h"
#include "core/resources/kx_strings.h"
#include "signals/signal_registry.h"
#include "signals/storage/key_ciphers.h"
#include "sinks/diskwriter/stream_format.h"
#include "sinks/output/writer_plugin.h"
#include "ui/sourcerows/source_labels.h"

#include <QStringList>

namespace {
template <class T>
QUuid RecordGUIDOf() {
  return TypeInfoOf<T>()->record->Guid();
}
}  // namespace

// Row order is registration order, and the registry keeps it for its menus and lists.
const std::vector<TSignalClassRow>& SourceAndProcessingRows() {
  static const std::vector<TSignalClassRow> rows = {
      {"TSourceSignalGenerator", 0x100052, signal_kind::Source, 372, 0x1001E5},
      {"TIOGainOffset", 0x10004C, signal_kind::InputOutput, 288, 0x100532},
      {"TIOAddSubtract", 0x1002CF, signal_kind::InputOutput, 264, 0x100532},
      {"TIOMultiplyDivide", 0x10004D, signal_kind::InputOutput, 301, 0x100532},
      {"TIOSqrt", 0x100248, signal_kind::InputOutput, 313, 0x100532},
      {"TIOABS", 0x10004E, signal_kind::InputOutput, 263, 0x100532},
      {"TIODifferentiate", 0x10004F, signal_kind::InputOutput, 273, 0x100532},
      {"TIOIntegrate", 0x100050, signal_kind::InputOutput, 291, 0x100532},
      {"TIOLog", 0x1002A2, signal_kind::InputOutput, 296, 0x100532},
      {"TIOLowPass", 0x100049, signal_kind::InputOutput, 286, 0x100533},
      {"TIOFilterIIR", 0x1002F1, signal_kind::InputOutput, 286, 0x100533},
      {"TIOIdealFilter", 0x1004E5, signal_kind::InputOutput, 285, 0x100533},
      {"TIONoiseReductor", 0x10051B, signal_kind::InputOutput, 302, 0x100533},
      {"TIOAverage", 0x100047, signal_kind::InputOutput, 265, 0x100533},
      {"TIODeskew", 0x1004E9, signal_kind::InputOutput, 272, 0x100534},
      {"TIOSlice", 0x100311, signal_kind::InputOutput, 312, 0x100534},
      {"TIOClipper", 0x10020B, signal_kind::InputOutput, 295, 0x100534},
      {"TIOComparator", 0x1004BE, signal_kind::InputOutput, 268, 0x100534},
      {"TIOResample", 0x100233, signal_kind::InputOutput, 309, 0x100534},
      {"TIOWindow", 0x1004E8, signal_kind::InputOutput, 314, 0x100534},
      {"TIOMinimumMaximum", 0x1001A4, signal_kind::InputOutput, 299, 0x100535},
      {"TIODataCollector", 0x10004A, signal_kind::InputOutput, 271, 0x100535},
      {"TIOMemHoldExtern", 0x10016E, signal_kind::InputOutput, 308, 0x100535},
      {"TIODutyCycle", 0x1001DA, signal_kind::InputOutput, 274, 0x100536},
      {"TIORMS", 0x100059, signal_kind::InputOutput, 306, 0x100536},
      {"TIOMaximum", 0x100057, signal_kind::InputOutput, 298, 0x100536},
      {"TIOMinimum", 0x100056, signal_kind::InputOutput, 300, 0x100536},
      {"TIOTopTop", 0x100576, signal_kind::InputOutput, 297, 0x100536},
      {"TIOPhaseDiff", 0x10053D, signal_kind::InputOutput, 304, 0x100536},
      {"TIOFFT", 0x100048, signal_kind::InputOutput, 278, 0x100536},
      {"TIOPSD", 0x100624, signal_kind::InputOutput, 303, 0x100536},
      {"TIOEMI", 0x100445, signal_kind::InputOutput, 275, 0x100536},
      {"TIOHistogram", 0x100630, signal_kind::InputOutput, 289, 0x100536},
      {"TIOCrankshaftAngle", 0x100433, signal_kind::InputOutput, 269, 0x100537},
      {"TIORPM", 0x1000AC, signal_kind::InputOutput, 307, 0x100537},
      {"TIOEVChargerControlPilot", 0x1005C4, signal_kind::InputOutput, 276, 0x100537},
      {"TIOPulseDecoder", 0x1002BE, signal_kind::InputOutput, 305, 0x100538},
      {"TIOI2CAnalyzer", 0x100524, signal_kind::InputOutput, 290, 0x100538},
      {"TIOCANDecoder", 0x100525, signal_kind::InputOutput, 267, 0x100538},
      {"TIOJ1939", 0x100529, signal_kind::InputOutput, 292, 0x100538},
      {"TIOSerialAnalyzer", 0x100548, signal_kind::InputOutput, 369, 0x100538},
      {"TIOSPI", 0x100461, signal_kind::InputOutput, 311, 0x100538},
      {"TIOLINDecoder", 0x10065E, signal_kind::InputOutput, 294, 0x100538},
      {"TIODMX512Decoder", 0x100666, signal_kind::InputOutput, 270, 0x100538},
      {"TIOSENTDecoder", 0x100693, signal_kind::InputOutput, 310, 0x100538},
      {"TIOFlexRayDecoder", 0x1006DD, signal_kind::InputOutput, 287, 0x100538},
      {"TIOBaseSectionToIndex", 0x10032E, signal_kind::InputOutput, 266, 0x100538},
      {"TIOElementValueExtractor", 0x1006C6, signal_kind::InputOutput, 277, 0x100538},
      {"TIOI2CValueExtractor", 0x1006C8, signal_kind::InputOutput, 262, 0x100538},
      {"TIOCANValueExtractor", 0x1006C4, signal_kind::InputOutput, 262, 0x100538},
      {"TIOCANOpenValueExtractor", 0x1006F3, signal_kind::InputOutput, 262, 0x100538},
      {"TIOJ1939ValueExtractor", 0x1006EE, signal_kind::InputOutput, 262, 0x100538},
      {"TIOUARTValueExtractor", 0x1006D5, signal_kind::InputOutput, 262, 0x100538},
      {"TIOSPIValueExtractor", 0x1006DB, signal_kind::InputOutput, 262, 0x100538},
      {"TIOLINValueExtractor", 0x1006CD, signal_kind::InputOutput, 262, 0x100538},
      {"TIODMX512ValueExtractor", 0x1006CF, signal_kind::InputOutput, 262, 0x100538},
      {"TIOSENTValueExtractor", 0x1006E2, signal_kind::InputOutput, 262, 0x100538},
      {"TIOFlexRayValueExtractor", 0x1006EA, signal_kind::InputOutput, 262, 0x100538},
      {"TIOAutoCorrelate", 0x100491, signal_kind::InputOutput, 262, 0x100539},
      {"TIOCrossCorrelate", 0x100490, signal_kind::InputOutput, 262, 0x100539},
  };
  return rows;
}

const std::vector<TInputNamesRow>& InputNamesRows() {
  static const std::vector<TInputNamesRow> rows = {
      {"TIOPhaseDiff", {{"A"}, {"B"}}},
      {"TIOPulseDecoder", {{"A"}, {"B"}, {"Z"}, {"Home"}}},
      {"TIOI2CAnalyzer", {{"SCL"}, {"SDA"}}},
      {"TIOSPI", {{nullptr, 0x100204}, {nullptr, 0x100480}}},
  };
  return rows;
}

const std::vector<TSignalClassRow>& SinkRows() {
  static const std::vector<TSignalClassRow> rows = {
      {"TSinkMeter", 0x1001B5, signal_kind::Sink, 368, 0x1001E5},
      {"TSinkDataGrid", 0x1002AF, signal_kind::Sink, 365, 0x1001E5},
      {"TSinkDiskWriter", 0x100229, signal_kind::Sink, 366, 0x1001E5, TRegistrationCondition::StreamFormats},
      {"TSinkAutoDisk", 0x1000B8, signal_kind::Sink, 363, 0x1001E5},
      {"TSinkWavSnd", 0x100256, signal_kind::Sink, 370, 0x1001E5},
      {"TSinkSerialAnalyzer", 0x100237, signal_kind::Sink, 369, 0x100538},
      {"TSinkI2CAnalyzer", 0x10018F, signal_kind::Sink, 290, 0x100538},
      {"TSinkCompressionTest", 0x1002AC, signal_kind::Sink, 364, 0x100538},
      {"TSinkDLLWriter", 0x100054, signal_kind::Sink, 362, 0x1001E5, TRegistrationCondition::WriterPlugin},
  };
  return rows;
}

const std::vector<TTranslatorRow>& ElementTranslatorRows() {
  static const std::vector<TTranslatorRow> rows = {
      {TTranslatorKeyKind::TypeCode, 11, nullptr, {}, {"TElementTranslatorNumeric"}},  // Float32
      {TTranslatorKeyKind::TypeCode, 12, nullptr, {}, {"TElementTranslatorNumeric"}},  // Float64
      {TTranslatorKeyKind::TypeCode, 7, nullptr, {}, {"TElementTranslatorNumeric"}},  // UInt8
      {TTranslatorKeyKind::TypeCode, 8, nullptr, {}, {"TElementTranslatorNumeric"}},  // UInt16
      {TTranslatorKeyKind::TypeCode, 9, nullptr, {}, {"TElementTranslatorNumeric"}},  // UInt32
      {TTranslatorKeyKind::TypeCode, 10, nullptr, {}, {"TElementTranslatorNumeric"}},  // UInt64
      {TTranslatorKeyKind::TypeCode, 3, nullptr, {}, {"TElementTranslatorNumeric"}},  // Int8
      {TTranslatorKeyKind::TypeCode, 4, nullptr, {}, {"TElementTranslatorNumeric"}},  // Int16
      {TTranslatorKeyKind::TypeCode, 5, nullptr, {}, {"TElementTranslatorNumeric"}},  // Int32
      {TTranslatorKeyKind::TypeCode, 6, nullptr, {}, {"TElementTranslatorNumeric"}},  // Int64
      {TTranslatorKeyKind::TypeCode, 2, nullptr, {}, {"TElementTranslatorBool16"}},  // Bool16
      {TTranslatorKeyKind::Enumeration, 0, "TEVState", {}, {"TElementTranslatorEnum"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TCANMessage>(),
       {"TElementTranslatorCANID", "TElementTranslatorCANRTR", "TElementTranslatorCANIDE",
        "TElementTranslatorCANR1", "TElementTranslatorCANR0", "TElementTranslatorCANDLC",
        "TElementTranslatorCANData", "TElementTranslatorCANCRC", "TElementTranslatorCANCRCDelimiter",
        "TElementTranslatorCANAck", "TElementTranslatorCANFlags", "TElementTranslatorJ1939Priority",
        "TElementTranslatorJ1939PGN", "TElementTranslatorJ1939SourceAddress", "TElementTranslatorJ1939Reserved",
        "TElementTranslatorJ1939DataPage", "TElementTranslatorJ1939PDUFormat",
        "TElementTranslatorJ1939PDUSpecific", "TElementTranslatorCANopenNodeID",
        "TElementTranslatorCANopenFunctionCode", "TElementTranslatorCANopenObject"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TSPIMessage>(),
       {"TElementTranslatorSPIValueHex", "TElementTranslatorSPIValueDec", "TElementTranslatorSPIValueBin",
        "TElementTranslatorSPIValueAscii"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TI2CMessage>(),
       {"TElementTranslatorI2CAddressDec", "TElementTranslatorI2CAddressHex", "TElementTranslatorI2CAddressAck",
        "TElementTranslatorI2CReadWrite", "TElementTranslatorI2CDataLength", "TElementTranslatorI2CDataHex",
        "TElementTranslatorI2CDataDec", "TElementTranslatorI2CDataASCII", "TElementTranslatorI2CDataAck",
        "TElementTranslatorI2CFlags"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TUARTMessage>(),
       {"TElementTranslatorUARTBreak", "TElementTranslatorUARTMarkAfterBreak", "TElementTranslatorUARTAddressHex",
        "TElementTranslatorUARTAddressDec", "TElementTranslatorUARTDataHex", "TElementTranslatorUARTDataDec",
        "TElementTranslatorUARTDataASCII", "TElementTranslatorUARTParityValid",
        "TElementTranslatorUARTStopBitValid", "TElementTranslatorUARTValid"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TLINMessage>(),
       {"TElementTranslatorLINPIDHex", "TElementTranslatorLINPIDDec", "TElementTranslatorLINFIDDec",
        "TElementTranslatorLINFIDHex", "TElementTranslatorLINDataHex", "TElementTranslatorLINDataDec",
        "TElementTranslatorLINDataASCII", "TElementTranslatorLINChecksumHex", "TElementTranslatorLINChecksumDec",
        "TElementTranslatorLINPIDParityValid", "TElementTranslatorLINChecksumV1Valid",
        "TElementTranslatorLINChecksumV2Valid", "TElementTranslatorLINValid", "TElementTranslatorLINFlags"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TDMX512Message>(),
       {"TElementTranslatorDMX512StartCodeDec", "TElementTranslatorDMX512StartCodeHex",
        "TElementTranslatorDMX512SlotsHex", "TElementTranslatorDMX512SlotsDec", "TElementTranslatorDMX512Flags",
        "TElementTranslatorDMX512Valid"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TSENTMessage>(),
       {"TElementTranslatorSENTStatusHex", "TElementTranslatorSENTStatusBin", "TElementTranslatorSENTDataHex",
        "TElementTranslatorSENTDataDec", "TElementTranslatorSENTChecksumHex", "TElementTranslatorSENTChecksumDec",
        "TElementTranslatorSENTChecksumValid", "TElementTranslatorSENTValid", "TElementTranslatorSENTFlags",
        "TElementTranslatorSENTIDHex", "TElementTranslatorSENTIDDec", "TElementTranslatorSENTIDAsText",
        "TElementTranslatorSENTSerialValueDec", "TElementTranslatorSENTSerialValueHex",
        "TElementTranslatorSENTSerialValueAsText", "TElementTranslatorSENTH1Channel1",
        "TElementTranslatorSENTH1Channel2", "TElementTranslatorSENTH2Channel", "TElementTranslatorSENTH3Channel",
        "TElementTranslatorSENTH4Channel", "TElementTranslatorSENTH4Counter",
        "TElementTranslatorSENTH4ChannelValid", "TElementTranslatorSENTH5Channel",
        "TElementTranslatorSENTH6Channel1", "TElementTranslatorSENTH6Channel2", "TElementTranslatorSENTH7Channel1",
        "TElementTranslatorSENTH7Channel2", "TElementTranslatorSENTFxFrameControl",
        "TElementTranslatorSENTF1_1Channel", "TElementTranslatorSENTF1_1AppData",
        "TElementTranslatorSENTF1_2Channel", "TElementTranslatorSENTF1_3Channel",
        "TElementTranslatorSENTF1_4Counter", "TElementTranslatorSENTF1_4Channel",
        "TElementTranslatorSENTF1_4AppData", "TElementTranslatorSENTF1_5Counter",
        "TElementTranslatorSENTF1_5Channel", "TElementTranslatorSENTF1_6Counter",
        "TElementTranslatorSENTF1_6Channel", "TElementTranslatorSENTF2_1Channel",
        "TElementTranslatorSENTF2_1AppData", "TElementTranslatorSENTF2_2Channel",
        "TElementTranslatorSENTF2_3Channel", "TElementTranslatorSENTF2_4Counter",
        "TElementTranslatorSENTF2_4Channel", "TElementTranslatorSENTF3_1Channel1",
        "TElementTranslatorSENTF3_1Channel2", "TElementTranslatorSENTF3_2Channel1",
        "TElementTranslatorSENTF3_2Channel2", "TElementTranslatorSENTF3_3Channel1",
        "TElementTranslatorSENTF3_3Channel2", "TElementTranslatorSENTF3_4Channel1",
        "TElementTranslatorSENTF3_4Channel2", "TElementTranslatorSENTF3_5Counter",
        "TElementTranslatorSENTF3_5Channel1", "TElementTranslatorSENTF3_5Channel2"}},
      {TTranslatorKeyKind::Record, 0, nullptr, RecordGUIDOf<TFlexRayMessage>(),
       {"TElementTranslatorFlexRayFrameIDHex", "TElementTranslatorFlexRayFrameIDDec",
        "TElementTranslatorFlexRayCycleCountDec", "TElementTranslatorFlexRayHeaderCRCHex",
        "TElementTranslatorFlexRayHeaderCRCValid", "TElementTranslatorFlexRayDataHex",
        "TElementTranslatorFlexRayDataCRCHex", "TElementTranslatorFlexRayDataCRCValid",
        "TElementTranslatorFlexRayValid", "TElementTranslatorFlexRayFlags"}},
  };
  return rows;
}

const std::vector<const char*>& ElementProxyRows() {
  static const std::vector<const char*> rows = {
      "TElementProxyI2C", "TElementProxyUART", "TElementProxyCAN", "TElementProxyJ1939", "TElementProxyCANopen",
      "TElementProxySPI", "TElementProxyEVState", "TElementProxyValueFloat32", "TElementProxyValueFloat64",
      "TElementProxyValueUInt8", "TElementProxyValueUInt16", "TElementProxyValueUInt32", "TElementProxyValueUInt64",
      "TElementProxyValueInt8", "TElementProxyValueInt16", "TElementProxyValueInt32", "TElementProxyValueInt64",
      "TElementProxyValueBool16", "TElementProxyLIN", "TElementProxyDMX512", "TElementProxySENT",
      "TElementProxyFlexRay"
  };
  return rows;
}

// Every method resamples both ways and has no picture.
const std::vector<TResamplingMethodRow>& ResamplingMethodRows() {
  static const std::vector<TResamplingMethodRow> rows = {
      {"TWorkerResamplingMethodConstant", 0x1001DB},
      {"TWorkerResamplingMethodLinear", 0x1000B0},
      {"TWorkerResamplingMethodAverage", 0x100047},
  };
  return rows;
}

// The graph view recreates its reference holders and trace slices by class: they are offered in
// no menu.
const std::vector<TSignalClassRow>& ClassOnlyRows() {
  static const std::vector<TSignalClassRow> rows = {
      {"TIOMemHold2", 0, 0, 308, 0},
      {"TIOMemHold3", 0, 0, 308, 0},
      {"ioSlice.TIOSlice", 0x100311, 0, 312, 0},
  };
  return rows;
}

TRegistrationConditions ProgramRegistrationConditions() {
  return {[] { return !StreamFormatClasses().empty(); }, [] { return !FindWriterPlugin().isEmpty(); }};
}

std::vector<TResolvedSignalClass> ResolveSignalClassRows(const std::vector<TSignalClassRow>& rows,
                                                         const TRegistrationConditions& conditions) {
  std::vector<TResolvedSignalClass> resolved;
  for (const TSignalClassRow& row : rows) {
    const TSignalClass* cls = FindCataloguedSignalClass(QString::fromLatin1(row.ClassName));
    if (!cls) continue;
    if (row.Condition == TRegistrationCondition::StreamFormats &&
        !(conditions.HasStreamFormats && conditions.HasStreamFormats()))
      continue;
    if (row.Condition == TRegistrationCondition::WriterPlugin &&
        !(conditions.HasWriterPlugin && conditions.HasWriterPlugin()))
      continue;
    resolved.push_back({cls, &row});
  }
  return resolved;
}

namespace {

void QueueSignalClasses(const std::vector<TSignalClassRow>& rows, const TRegistrationConditions& conditions) {
  for (const TResolvedSignalClass& entry : ResolveSignalClassRows(rows, conditions)) {
    const TSignalClassRow& row = *entry.Row;
    const QList<uint32_t> categories = row.Category ? QList<uint32_t>{row.Category} : QList<uint32_t>{};
    if (row.NameID != 0)
      RegisterLocalSignal(*entry.Class, row.NameID, row.Kind, row.ImageIndex, categories);
    else
      RegisterLocalSignal(*entry.Class, entry.Class->ClassName, row.Kind, row.ImageIndex, categories);
  }
}

void RegisterElementTranslators() {
  TElementTranslatorClasses& registry = ElementTranslatorClasses();
  for (const TTranslatorRow& row : ElementTranslatorRows())
    for (const char* name : row.Classes) {
      const TElementTranslatorClass* cls = FindCataloguedElementTranslatorClass(QString::fromLatin1(name));
      if (!cls) continue;
      switch (row.Kind) {
        case TTranslatorKeyKind::TypeCode:
          registry.Add(row.TypeCode, *cls);
          break;
        case TTranslatorKeyKind::Enumeration:
          registry.Add(QString::fromLatin1(row.EnumerationName), *cls);
          break;
        case TTranslatorKeyKind::Record:
          registry.Add(row.RecordGUID, *cls);
          break;
      }
    }
}

void RegisterElementProxies() {
  for (const char* name : ElementProxyRows())
    if (const TElementProxyClass* cls = FindCataloguedElementProxyClass(QString::fromLatin1(name)))
      ElementProxyClasses().append(cls);
}

void RegisterResamplingMethods() {
  for (const TResamplingMethodRow& row : ResamplingMethodRows())
    if (const TResamplingMethodClass* cls = FindCataloguedResamplingMethodClass(QString::fromLatin1(row.ClassName)))
      TWorkerResample::AvailableMethods().Add(*cls, row.NameID, rcDown | rcUp, QString());
}

void RegisterInputNames() {
  for (const TInputNamesRow& row : InputNamesRows()) {
    const TSignalClass* cls = FindCataloguedSignalClass(QString::fromLatin1(row.ClassName));
    if (!cls) continue;
    QStringList names;
    for (const TInputName& name : row.Names)
      names << (name.Text ? QString::fromLatin1(name.Text) : UIString(name.TextID));
    RegisterSourceLabels(cls->ClassGUID, names);
  }
}

}  // namespace

void RegisterGraphObjectClasses(const TRegistrationConditions& conditions) {
  QueueSignalClasses(SourceAndProcessingRows(), conditions);
  RegisterInputNames();
  QueueSignalClasses(SinkRows(), conditions);
  QueueSignalClasses(ClassOnlyRows(), conditions);
  RegisterElementTranslators();
  RegisterDataProtectionKinds();
  RegisterResamplingMethods();
  RegisterElementProxies();
}
