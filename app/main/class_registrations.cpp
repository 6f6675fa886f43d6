/*
 * Fills the program's registries from constant tables that name classes as text. The table-driven
 * steps look each name up in a catalogue and pass over those it does not hold. Graph class rows go
 * through ResolveSignalClassRows, which also applies the start-up conditions, and
 * QueueSignalClasses hands what remains to RegisterLocalSignal. Translators, proxies, resampling
 * methods and input labels go straight to their own registries. RegisterGraphObjectClasses runs
 * the steps in a fixed order and needs filled catalogues, since a name looked up too early is left
 * out without an error.
 */
#include "main/class_registrations.h"

#include "analysis/resampling/resampling_methods.h"
#include "arrays/host_types.h"
#include "buselements/element_classes.h"
#include "buselements/lua/bus_element_proxies.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "signals/signal_registry.h"
#include "signals/storage/key_ciphers.h"
#include "sinks/diskwriter/stream_format.h"
#include "sinks/output/writer_plugin.h"
#include "ui/sourcerows/source_labels.h"

#include <QStringList>

namespace {
// Takes the key from the type's own record information, so a translator row and its message type
// share one GUID and none has to be typed into the table. T must have type information with a
// record, because the pointer is followed directly.
template <class T>
QUuid RecordGUIDOf() {
  return TypeInfoOf<T>()->record->Guid();
}
}  // namespace

// Row order is registration order, and the registry keeps it for its menus and lists.
const std::vector<TSignalClassRow>& SourceAndProcessingRows() {
  // Built on the first call and kept until the program ends, which lets TResolvedSignalClass hold
  // plain pointers into the vector. Values stand in the field order of TSignalClassRow, and the
  // last two may be left off. The TIOEMI row gives name KXID_EMI, kind InputOutput, picture 275,
  // the measurements group and scOwnSettingsWindow, with Condition staying Always. Pictures are
  // not unique: TIOI2CValueExtractor and TIOAutoCorrelate both use 262, so the class name is what
  // identifies a row.
  static const std::vector<TSignalClassRow> rows = {
      {"TSourceSignalGenerator", KXID_SIGNAL_GENERATOR, signal_kind::Source, 372, KXID_SIGNAL_SINKS},
      {"TIOGainOffset", KXID_GAIN_AND_OFFSET, signal_kind::InputOutput, 288, KXID_ARITHMETIC},
      {"TIOAddSubtract", KXID_ADD_AND_SUBTRACT, signal_kind::InputOutput, 264, KXID_ARITHMETIC},
      {"TIOMultiplyDivide", KXID_MULTIPLY_AND_DIVIDE, signal_kind::InputOutput, 301, KXID_ARITHMETIC},
      {"TIOSqrt", KXID_SQUARE_ROOT, signal_kind::InputOutput, 313, KXID_ARITHMETIC},
      {"TIOABS", KXID_ABSOLUTE_VALUE, signal_kind::InputOutput, 263, KXID_ARITHMETIC},
      {"TIODifferentiate", KXID_DIFFERENTIATE, signal_kind::InputOutput, 273, KXID_ARITHMETIC},
      {"TIOIntegrate", KXID_INTEGRATE, signal_kind::InputOutput, 291, KXID_ARITHMETIC},
      {"TIOLog", KXID_LOGARITHM, signal_kind::InputOutput, 296, KXID_ARITHMETIC},
      {"TIOLowPass", KXID_LOW_PASS, signal_kind::InputOutput, 286, KXID_FILTERS_AND_AVERAGING},
      {"TIOFilterIIR", KXID_FILTER, signal_kind::InputOutput, 286, KXID_FILTERS_AND_AVERAGING},
      {"TIOIdealFilter", KXID_IDEAL_FILTER, signal_kind::InputOutput, 285, KXID_FILTERS_AND_AVERAGING},
      {"TIONoiseReductor", KXID_NOISE_REDUCTION, signal_kind::InputOutput, 302, KXID_FILTERS_AND_AVERAGING},
      {"TIOAverage", KXID_AVERAGE, signal_kind::InputOutput, 265, KXID_FILTERS_AND_AVERAGING},
      {"TIODeskew", KXID_DESKEW, signal_kind::InputOutput, 272, KXID_SIGNAL_SHAPING},
      {"TIOSlice", KXID_SLICE, signal_kind::InputOutput, 312, KXID_SIGNAL_SHAPING},
      {"TIOClipper", KXID_CLIPPER, signal_kind::InputOutput, 295, KXID_SIGNAL_SHAPING},
      {"TIOComparator", KXID_COMPARATOR, signal_kind::InputOutput, 268, KXID_SIGNAL_SHAPING},
      {"TIOResample", KXID_RESAMPLE, signal_kind::InputOutput, 309, KXID_SIGNAL_SHAPING},
      {"TIOWindow", KXID_WINDOW, signal_kind::InputOutput, 314, KXID_SIGNAL_SHAPING},
      {"TIOMinimumMaximum", KXID_MINIMUM_AND_MAXIMUM, signal_kind::InputOutput, 299, KXID_COLLECTING_AND_HOLDING},
      {"TIODataCollector", KXID_DATA_COLLECTOR, signal_kind::InputOutput, 271, KXID_COLLECTING_AND_HOLDING},
      {"TIOMemHoldExtern", KXID_MEMORY_HOLD, signal_kind::InputOutput, 308, KXID_COLLECTING_AND_HOLDING},
      {"TIODutyCycle", KXID_DUTY_CYCLE, signal_kind::InputOutput, 274, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIORMS", KXID_RMS, signal_kind::InputOutput, 306, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOMaximum", KXID_MAXIMUM, signal_kind::InputOutput, 298, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOMinimum", KXID_MINIMUM, signal_kind::InputOutput, 300, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOTopTop", KXID_TOP_TOP, signal_kind::InputOutput, 297, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOPhaseDiff", KXID_PHASE_DIFFERENCE, signal_kind::InputOutput, 304, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOFFT", KXID_FOURIER_TRANSFORM_100048, signal_kind::InputOutput, 278, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOPSD", KXID_POWER_SPECTRAL_DENSITY, signal_kind::InputOutput, 303, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOEMI", KXID_EMI, signal_kind::InputOutput, 275, KXID_MEASUREMENTS_AND_SPECTRA, scOwnSettingsWindow},
      {"TIOHistogram", KXID_HISTOGRAM, signal_kind::InputOutput, 289, KXID_MEASUREMENTS_AND_SPECTRA},
      {"TIOCrankshaftAngle", KXID_CRANKSHAFT_ANGLE, signal_kind::InputOutput, 269, KXID_AUTOMOTIVE_AND_CHARGING},
      {"TIORPM", KXID_UNIT_RPM, signal_kind::InputOutput, 307, KXID_AUTOMOTIVE_AND_CHARGING},
      {"TIOEVChargerControlPilot", KXID_EV_CHARGER_CONTROL_PILOT, signal_kind::InputOutput, 276,
       KXID_AUTOMOTIVE_AND_CHARGING},
      {"TIOPulseDecoder", KXID_PULSE_DECODER, signal_kind::InputOutput, 305, KXID_DECODERS_AND_ANALYZERS},
      {"TIOI2CAnalyzer", KXID_I2C_ANALYZER_100524, signal_kind::InputOutput, 290, KXID_DECODERS_AND_ANALYZERS,
       scOutputInOwnWindows},
      {"TIOCANDecoder", KXID_CAN_DECODER, signal_kind::InputOutput, 267, KXID_DECODERS_AND_ANALYZERS,
       scOutputInOwnWindows},
      {"TIOJ1939", KXID_J1939_DECODER, signal_kind::InputOutput, 292, KXID_DECODERS_AND_ANALYZERS, scOwnSettingsWindow},
      {"TIOSerialAnalyzer", KXID_SERIAL_ANALYZER_100548, signal_kind::InputOutput, 369, KXID_DECODERS_AND_ANALYZERS,
       scOutputInOwnWindows},
      {"TIOSPI", KXID_SPI_DECODER, signal_kind::InputOutput, 311, KXID_DECODERS_AND_ANALYZERS, scOutputInOwnWindows},
      {"TIOLINDecoder", KXID_LIN_DECODER, signal_kind::InputOutput, 294, KXID_DECODERS_AND_ANALYZERS,
       scOutputInOwnWindows},
      {"TIODMX512Decoder", KXID_DMX512_DECODER, signal_kind::InputOutput, 270, KXID_DECODERS_AND_ANALYZERS,
       scOutputInOwnWindows},
      {"TIOSENTDecoder", KXID_SENT_DECODER, signal_kind::InputOutput, 310, KXID_DECODERS_AND_ANALYZERS,
       scOutputInOwnWindows},
      {"TIOFlexRayDecoder", KXID_FLEXRAY_DECODER, signal_kind::InputOutput, 287, KXID_DECODERS_AND_ANALYZERS,
       scOutputInOwnWindows},
      {"TIOBaseSectionToIndex", KXID_BASE_SECTION_TO_INDEX, signal_kind::InputOutput, 266, KXID_DECODERS_AND_ANALYZERS},
      {"TIOElementValueExtractor", KXID_ELEMENT_VALUE_EXTRACTOR, signal_kind::InputOutput, 277,
       KXID_DECODERS_AND_ANALYZERS},
      {"TIOI2CValueExtractor", KXID_I2C_VALUE_EXTRACTOR, signal_kind::InputOutput, 262, KXID_DECODERS_AND_ANALYZERS},
      {"TIOCANValueExtractor", KXID_CAN_VALUE_EXTRACTOR, signal_kind::InputOutput, 262, KXID_DECODERS_AND_ANALYZERS},
      {"TIOCANOpenValueExtractor", KXID_CANOPEN_VALUE_EXTRACTOR, signal_kind::InputOutput, 262,
       KXID_DECODERS_AND_ANALYZERS},
      {"TIOJ1939ValueExtractor", KXID_J1939_VALUE_EXTRACTOR, signal_kind::InputOutput, 262,
       KXID_DECODERS_AND_ANALYZERS},
      {"TIOUARTValueExtractor", KXID_UART_VALUE_EXTRACTOR, signal_kind::InputOutput, 262, KXID_DECODERS_AND_ANALYZERS},
      {"TIOSPIValueExtractor", KXID_SPI_VALUE_EXTRACTOR, signal_kind::InputOutput, 262, KXID_DECODERS_AND_ANALYZERS},
      {"TIOLINValueExtractor", KXID_LIN_VALUE_EXTRACTOR, signal_kind::InputOutput, 262, KXID_DECODERS_AND_ANALYZERS},
      {"TIODMX512ValueExtractor", KXID_DMX512_VALUE_EXTRACTOR, signal_kind::InputOutput, 262,
       KXID_DECODERS_AND_ANALYZERS},
      {"TIOSENTValueExtractor", KXID_SENT_VALUE_EXTRACTOR, signal_kind::InputOutput, 262, KXID_DECODERS_AND_ANALYZERS},
      {"TIOFlexRayValueExtractor", KXID_FLEXRAY_VALUE_EXTRACTOR, signal_kind::InputOutput, 262,
       KXID_DECODERS_AND_ANALYZERS},
      {"TIOAutoCorrelate", KXID_AUTO_CORRELATION, signal_kind::InputOutput, 262, KXID_CORRELATION},
      {"TIOCrossCorrelate", KXID_CROSS_CORRELATION, signal_kind::InputOutput, 262, KXID_CORRELATION},
  };
  return rows;
}

const std::vector<TInputNamesRow>& InputNamesRows() {
  // One value in the inner braces sets Text and leaves TextID at 0; the form with nullptr sets
  // TextID instead. TIOSPI uses the second form for both names, so their texts are fetched in
  // RegisterInputNames and not when this table is built. The order of the names is the order of
  // the labels.
  static const std::vector<TInputNamesRow> rows = {
      {"TIOPhaseDiff", {{"A"}, {"B"}}},
      {"TIOPulseDecoder", {{"A"}, {"B"}, {"Z"}, {"Home"}}},
      {"TIOI2CAnalyzer", {{"SCL"}, {"SDA"}}},
      {"TIOSPI", {{nullptr, KXID_SPI}, {nullptr, KXID_DATA_100480}}},
  };
  return rows;
}

const std::vector<TSignalClassRow>& SinkRows() {
  // Condition is the seventh field, so the two conditional rows write out Capabilities as 0 to
  // reach it. TSinkDiskWriter waits for a stream format and TSinkDLLWriter for the plug-in file;
  // the other seven rows depend on the catalogue alone.
  static const std::vector<TSignalClassRow> rows = {
      {"TSinkMeter", KXID_METER, signal_kind::Sink, 368, KXID_SIGNAL_SINKS},
      {"TSinkDataGrid", KXID_DATA_GRID, signal_kind::Sink, 365, KXID_SIGNAL_SINKS},
      {"TSinkDiskWriter", KXID_DISK_WRITER, signal_kind::Sink, 366, KXID_SIGNAL_SINKS, 0,
       TRegistrationCondition::StreamFormats},
      {"TSinkAutoDisk", KXID_AUTOMATIC_DISK_WRITER, signal_kind::Sink, 363, KXID_SIGNAL_SINKS},
      {"TSinkWavSnd", KXID_SOUND_OUTPUT, signal_kind::Sink, 370, KXID_SIGNAL_SINKS},
      {"TSinkSerialAnalyzer", KXID_SERIAL_ANALYZER, signal_kind::Sink, 369, KXID_DECODERS_AND_ANALYZERS},
      {"TSinkI2CAnalyzer", KXID_I2C_ANALYZER, signal_kind::Sink, 290, KXID_DECODERS_AND_ANALYZERS},
      {"TSinkCompressionTest", KXID_COMPRESSION_TEST, signal_kind::Sink, 364, KXID_DECODERS_AND_ANALYZERS},
      {"TSinkDLLWriter", KXID_DLL_WRITER, signal_kind::Sink, 362, KXID_SIGNAL_SINKS, 0,
       TRegistrationCondition::WriterPlugin},
  };
  return rows;
}

// Kind tells which of the three key fields counts. The other two hold fillers (0, nullptr or an
// empty GUID) that RegisterElementTranslators does not read for that row.
const std::vector<TTranslatorRow>& ElementTranslatorRows() {
  // The numeric codes 3 to 12 share one translator class, while code 2 has its own. J1939 and
  // CANopen have no rows of their own: their translators belong to the TCANMessage record, so that
  // one GUID carries 21 classes. Building the table calls RecordGUIDOf, so the type information of
  // the message records must be available by the first call.
  static const std::vector<TTranslatorRow> rows = {
      {TTranslatorKeyKind::TypeCode, 11, nullptr, {}, {"TElementTranslatorNumeric"}},  // Float32
      {TTranslatorKeyKind::TypeCode, 12, nullptr, {}, {"TElementTranslatorNumeric"}},  // Float64
      {TTranslatorKeyKind::TypeCode, 7, nullptr, {}, {"TElementTranslatorNumeric"}},   // UInt8
      {TTranslatorKeyKind::TypeCode, 8, nullptr, {}, {"TElementTranslatorNumeric"}},   // UInt16
      {TTranslatorKeyKind::TypeCode, 9, nullptr, {}, {"TElementTranslatorNumeric"}},   // UInt32
      {TTranslatorKeyKind::TypeCode, 10, nullptr, {}, {"TElementTranslatorNumeric"}},  // UInt64
      {TTranslatorKeyKind::TypeCode, 3, nullptr, {}, {"TElementTranslatorNumeric"}},   // Int8
      {TTranslatorKeyKind::TypeCode, 4, nullptr, {}, {"TElementTranslatorNumeric"}},   // Int16
      {TTranslatorKeyKind::TypeCode, 5, nullptr, {}, {"TElementTranslatorNumeric"}},   // Int32
      {TTranslatorKeyKind::TypeCode, 6, nullptr, {}, {"TElementTranslatorNumeric"}},   // Int64
      {TTranslatorKeyKind::TypeCode, 2, nullptr, {}, {"TElementTranslatorBool16"}},    // Bool16
      {TTranslatorKeyKind::Enumeration, 0, "TEVState", {}, {"TElementTranslatorEnum"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TCANMessage>(),
       {"TElementTranslatorCANID",           "TElementTranslatorCANRTR",
        "TElementTranslatorCANIDE",          "TElementTranslatorCANR1",
        "TElementTranslatorCANR0",           "TElementTranslatorCANDLC",
        "TElementTranslatorCANData",         "TElementTranslatorCANCRC",
        "TElementTranslatorCANCRCDelimiter", "TElementTranslatorCANAck",
        "TElementTranslatorCANFlags",        "TElementTranslatorJ1939Priority",
        "TElementTranslatorJ1939PGN",        "TElementTranslatorJ1939SourceAddress",
        "TElementTranslatorJ1939Reserved",   "TElementTranslatorJ1939DataPage",
        "TElementTranslatorJ1939PDUFormat",  "TElementTranslatorJ1939PDUSpecific",
        "TElementTranslatorCANopenNodeID",   "TElementTranslatorCANopenFunctionCode",
        "TElementTranslatorCANopenObject"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TSPIMessage>(),
       {"TElementTranslatorSPIValueHex", "TElementTranslatorSPIValueDec", "TElementTranslatorSPIValueBin",
        "TElementTranslatorSPIValueAscii"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TI2CMessage>(),
       {"TElementTranslatorI2CAddressDec", "TElementTranslatorI2CAddressHex", "TElementTranslatorI2CAddressAck",
        "TElementTranslatorI2CReadWrite", "TElementTranslatorI2CDataLength", "TElementTranslatorI2CDataHex",
        "TElementTranslatorI2CDataDec", "TElementTranslatorI2CDataASCII", "TElementTranslatorI2CDataAck",
        "TElementTranslatorI2CFlags"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TUARTMessage>(),
       {"TElementTranslatorUARTBreak", "TElementTranslatorUARTMarkAfterBreak", "TElementTranslatorUARTAddressHex",
        "TElementTranslatorUARTAddressDec", "TElementTranslatorUARTDataHex", "TElementTranslatorUARTDataDec",
        "TElementTranslatorUARTDataASCII", "TElementTranslatorUARTParityValid", "TElementTranslatorUARTStopBitValid",
        "TElementTranslatorUARTStartInDoubt", "TElementTranslatorUARTValid"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TLINMessage>(),
       {"TElementTranslatorLINPIDHex", "TElementTranslatorLINPIDDec", "TElementTranslatorLINFIDDec",
        "TElementTranslatorLINFIDHex", "TElementTranslatorLINDataHex", "TElementTranslatorLINDataDec",
        "TElementTranslatorLINDataASCII", "TElementTranslatorLINChecksumHex", "TElementTranslatorLINChecksumDec",
        "TElementTranslatorLINPIDParityValid", "TElementTranslatorLINChecksumV1Valid",
        "TElementTranslatorLINChecksumV2Valid", "TElementTranslatorLINValid", "TElementTranslatorLINFlags"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TDMX512Message>(),
       {"TElementTranslatorDMX512StartCodeDec", "TElementTranslatorDMX512StartCodeHex",
        "TElementTranslatorDMX512SlotsHex", "TElementTranslatorDMX512SlotsDec", "TElementTranslatorDMX512Flags",
        "TElementTranslatorDMX512Valid"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TSENTMessage>(),
       {"TElementTranslatorSENTStatusHex",
        "TElementTranslatorSENTStatusBin",
        "TElementTranslatorSENTDataHex",
        "TElementTranslatorSENTDataDec",
        "TElementTranslatorSENTChecksumHex",
        "TElementTranslatorSENTChecksumDec",
        "TElementTranslatorSENTChecksumValid",
        "TElementTranslatorSENTValid",
        "TElementTranslatorSENTFlags",
        "TElementTranslatorSENTIDHex",
        "TElementTranslatorSENTIDDec",
        "TElementTranslatorSENTIDAsText",
        "TElementTranslatorSENTSerialValueDec",
        "TElementTranslatorSENTSerialValueHex",
        "TElementTranslatorSENTSerialValueAsText",
        "TElementTranslatorSENTH1Channel1",
        "TElementTranslatorSENTH1Channel2",
        "TElementTranslatorSENTH2Channel",
        "TElementTranslatorSENTH3Channel",
        "TElementTranslatorSENTH4Channel",
        "TElementTranslatorSENTH4Counter",
        "TElementTranslatorSENTH4ChannelValid",
        "TElementTranslatorSENTH5Channel",
        "TElementTranslatorSENTH6Channel1",
        "TElementTranslatorSENTH6Channel2",
        "TElementTranslatorSENTH7Channel1",
        "TElementTranslatorSENTH7Channel2",
        "TElementTranslatorSENTFxFrameControl",
        "TElementTranslatorSENTF1_1Channel",
        "TElementTranslatorSENTF1_1AppData",
        "TElementTranslatorSENTF1_2Channel",
        "TElementTranslatorSENTF1_3Channel",
        "TElementTranslatorSENTF1_4Counter",
        "TElementTranslatorSENTF1_4Channel",
        "TElementTranslatorSENTF1_4AppData",
        "TElementTranslatorSENTF1_5Counter",
        "TElementTranslatorSENTF1_5Channel",
        "TElementTranslatorSENTF1_6Counter",
        "TElementTranslatorSENTF1_6Channel",
        "TElementTranslatorSENTF2_1Channel",
        "TElementTranslatorSENTF2_1AppData",
        "TElementTranslatorSENTF2_2Channel",
        "TElementTranslatorSENTF2_3Channel",
        "TElementTranslatorSENTF2_4Counter",
        "TElementTranslatorSENTF2_4Channel",
        "TElementTranslatorSENTF3_1Channel1",
        "TElementTranslatorSENTF3_1Channel2",
        "TElementTranslatorSENTF3_2Channel1",
        "TElementTranslatorSENTF3_2Channel2",
        "TElementTranslatorSENTF3_3Channel1",
        "TElementTranslatorSENTF3_3Channel2",
        "TElementTranslatorSENTF3_4Channel1",
        "TElementTranslatorSENTF3_4Channel2",
        "TElementTranslatorSENTF3_5Counter",
        "TElementTranslatorSENTF3_5Channel1",
        "TElementTranslatorSENTF3_5Channel2"}},
      {TTranslatorKeyKind::Record,
       0,
       nullptr,
       RecordGUIDOf<TFlexRayMessage>(),
       {"TElementTranslatorFlexRayFrameIDHex", "TElementTranslatorFlexRayFrameIDDec",
        "TElementTranslatorFlexRayCycleCountDec", "TElementTranslatorFlexRayHeaderCRCHex",
        "TElementTranslatorFlexRayHeaderCRCValid", "TElementTranslatorFlexRayDataHex",
        "TElementTranslatorFlexRayDataCRCHex", "TElementTranslatorFlexRayDataCRCValid",
        "TElementTranslatorFlexRayValid", "TElementTranslatorFlexRayFlags"}},
  };
  return rows;
}

const std::vector<const char*>& ElementProxyRows() {
  // Plain names are enough here, because a proxy class is appended without a key, text ID or
  // picture. The order of the names becomes their order in the proxy list.
  static const std::vector<const char*> rows = {
      "TElementProxyI2C",          "TElementProxyUART",        "TElementProxyCAN",         "TElementProxyJ1939",
      "TElementProxyCANopen",      "TElementProxySPI",         "TElementProxyEVState",     "TElementProxyValueFloat32",
      "TElementProxyValueFloat64", "TElementProxyValueUInt8",  "TElementProxyValueUInt16", "TElementProxyValueUInt32",
      "TElementProxyValueUInt64",  "TElementProxyValueInt8",   "TElementProxyValueInt16",  "TElementProxyValueInt32",
      "TElementProxyValueInt64",   "TElementProxyValueBool16", "TElementProxyLIN",         "TElementProxyDMX512",
      "TElementProxySENT",         "TElementProxyFlexRay"};
  return rows;
}

// Every method resamples both ways and has no picture.
const std::vector<TResamplingMethodRow>& ResamplingMethodRows() {
  // The registered name is separate from the class name: the Constant class gets KXID_NORMAL.
  // KXID_AVERAGE is also the text ID of the TIOAverage block, so a change to that text reaches
  // both.
  static const std::vector<TResamplingMethodRow> rows = {
      {"TWorkerResamplingMethodConstant", KXID_NORMAL},
      {"TWorkerResamplingMethodLinear", KXID_LINEAR},
      {"TWorkerResamplingMethodAverage", KXID_AVERAGE},
  };
  return rows;
}

// The graph view recreates its reference holders and trace slices by class: they are offered in
// no menu.
const std::vector<TSignalClassRow>& ClassOnlyRows() {
  // With NameID 0, QueueSignalClasses registers TIOMemHold2 and TIOMemHold3 under their class
  // names. The third row is looked up as "ioSlice.TIOSlice", a different name from the "TIOSlice"
  // of the processing table, though both use KXID_SLICE and picture 312. Without the prefix, the
  // lookup would ask for the processing block's name.
  static const std::vector<TSignalClassRow> rows = {
      {"TIOMemHold2", 0, 0, 308, 0},
      {"TIOMemHold3", 0, 0, 308, 0},
      {"ioSlice.TIOSlice", KXID_SLICE, 0, 312, 0},
  };
  return rows;
}

TRegistrationConditions ProgramRegistrationConditions() {
  // Both lambdas ask when they are called, so the answer reflects the moment the rows are resolved
  // and not the moment this object is made. The order must follow the fields of
  // TRegistrationConditions: both have the same type, so swapped lambdas would still compile.
  return {[] { return !StreamFormatClasses().empty(); }, [] { return !FindWriterPlugin().isEmpty(); }};
}

// The result points into rows, so the vector passed in must outlive it and stay unchanged
// meanwhile; the static tables meet that. Rows are dropped but not reordered: from A, B, C with B
// not in the catalogue, the result is A, C.
std::vector<TResolvedSignalClass> ResolveSignalClassRows(const std::vector<TSignalClassRow>& rows,
                                                         const TRegistrationConditions& conditions) {
  std::vector<TResolvedSignalClass> resolved;
  for (const TSignalClassRow& row : rows) {
    // The catalogue is asked first, so the conditions, one of which looks for a file, are not
    // evaluated for a class that could not be registered anyway.
    const TSignalClass* cls = FindCataloguedSignalClass(QString::fromLatin1(row.ClassName));
    if (!cls) continue;
    // Calling an empty std::function throws, so it is tested first and counts as a condition that
    // does not hold. With default-constructed conditions the disk writer row is dropped, while
    // rows marked Always stay.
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
    // A row holds at most one category, but the registration takes a list. Category 0 becomes an
    // empty list, not a list with the entry 0.
    const QList<uint32_t> categories = row.Category ? QList<uint32_t>{row.Category} : QList<uint32_t>{};
    // The two calls differ in their second argument, a text ID or a string. NameID 0 stands for no
    // text, so TIOMemHold2 is registered with the ClassName of its catalogue entry.
    if (row.NameID != 0)
      RegisterLocalSignal(*entry.Class, row.NameID, row.Kind, row.ImageIndex, categories, row.Capabilities);
    else
      RegisterLocalSignal(*entry.Class, entry.Class->ClassName, row.Kind, row.ImageIndex, categories, row.Capabilities);
  }
}

// Flattens the table: a row with several classes gives one Add per class under the same key, in
// the order listed. The TSPIMessage row, with its four names, makes up to four Add calls with one
// GUID.
void RegisterElementTranslators() {
  TElementTranslatorClasses& registry = ElementTranslatorClasses();
  for (const TTranslatorRow& row : ElementTranslatorRows())
    for (const char* name : row.Classes) {
      const TElementTranslatorClass* cls = FindCataloguedElementTranslatorClass(QString::fromLatin1(name));
      // Skips one class and not the whole row, so the key's other translators keep their relative
      // order.
      if (!cls) continue;
      // Add receives a different key type in each case: a number, a name or a GUID. The first row,
      // for example, adds TElementTranslatorNumeric under 11. Kind must match the field the row
      // fills, or the class would be added under a filler key. There is no default, so a new key
      // kind needs its own case or its rows would register nothing.
      switch (row.Kind) {
        case TTranslatorKeyKind::TypeCode: registry.Add(row.TypeCode, *cls); break;
        case TTranslatorKeyKind::Enumeration: registry.Add(QString::fromLatin1(row.EnumerationName), *cls); break;
        case TTranslatorKeyKind::Record: registry.Add(row.RecordGUID, *cls); break;
      }
    }
}

void RegisterElementProxies() {
  // Entries are appended without a look for earlier ones, so a second run would append the same
  // class pointers again.
  for (const char* name : ElementProxyRows())
    if (const TElementProxyClass* cls = FindCataloguedElementProxyClass(QString::fromLatin1(name)))
      ElementProxyClasses().append(cls);
  // Called after the loop on the same list, so it finds the named proxies already in place.
  AppendRecordProxyClasses(ElementProxyClasses());
}

// The direction flags are given here and not in the table, so a method that resamples one way
// would need a further field in TResamplingMethodRow.
void RegisterResamplingMethods() {
  for (const TResamplingMethodRow& row : ResamplingMethodRows())
    if (const TResamplingMethodClass* cls = FindCataloguedResamplingMethodClass(QString::fromLatin1(row.ClassName)))
      TWorkerResample::AvailableMethods().Add(*cls, row.NameID, rcDown | rcUp, QString());
}

// Labels are registered by class GUID, which comes from the catalogue entry. A class therefore has
// to be in the catalogue, but this step does not depend on its having been queued. Blocks without
// a row get no labels from here.
void RegisterInputNames() {
  for (const TInputNamesRow& row : InputNamesRows()) {
    const TSignalClass* cls = FindCataloguedSignalClass(QString::fromLatin1(row.ClassName));
    if (!cls) continue;
    QStringList names;
    // Text wins when it is set, and TextID is read when Text is null. TIOPulseDecoder gives the
    // list A, B, Z, Home; TIOSPI gives the two texts that UIString returns.
    for (const TInputName& name : row.Names)
      names << (name.Text ? QString::fromLatin1(name.Text) : UIString(name.TextID));
    RegisterSourceLabels(cls->ClassGUID, names);
  }
}

}  // namespace

// The same conditions reach all three graph class tables, though the rows that use them are both
// sinks. A caller can pass its own, for example lambdas that return true, to resolve the
// conditional rows without a stream format or plug-in file present.
void RegisterGraphObjectClasses(const TRegistrationConditions& conditions) {
  // The three queue calls fix the order of the graph classes: sources and processing blocks, then
  // sinks, then those created by class alone. Moving a call changes the registration order.
  QueueSignalClasses(SourceAndProcessingRows(), conditions);
  RegisterInputNames();
  QueueSignalClasses(SinkRows(), conditions);
  QueueSignalClasses(ClassOnlyRows(), conditions);
  RegisterElementTranslators();
  RegisterDataProtectionKinds();
  RegisterResamplingMethods();
  RegisterElementProxies();
}
