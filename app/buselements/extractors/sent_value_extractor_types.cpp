/*
 * Describes the enumerations of the SENT extractor: the type information with names and display
 * texts, the bit width of the layout fields and the unit of the converters. One table of layout
 * fields feeds both the widths and the extractor texts, so a label and the size used for
 * extraction cannot drift apart. Tables, name lists and text lists are matched by position alone,
 * so they all have to follow the order of the enumerators.
 */
#include "buselements/extractors/sent_value_extractor_types.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {

enum TSENTFieldKind : uint8_t { sfkChannel, sfkCounter, sfkAppData };

// One row per layout member, found by the member's value minus seH1Channel1; a row in the wrong
// place would give a field another one's width and label.
struct TSENTLayoutField {
  const char* format;
  TSENTFieldKind kind;
  int8_t channel;  // 0: the format has one
  int8_t bits;
};

// seH1Channel1 .. seF3_5Channel2, in value order.
constexpr TSENTLayoutField kSENTLayoutFields[] = {
    {"H1", sfkChannel, 1, 12},   {"H1", sfkChannel, 2, 12},   {"H2", sfkChannel, 0, 12},   {"H3", sfkChannel, 0, 12},
    {"H4", sfkChannel, 0, 12},   {"H4", sfkCounter, 0, 8},    {"H5", sfkChannel, 0, 12},   {"H6", sfkChannel, 1, 14},
    {"H6", sfkChannel, 2, 10},   {"H7", sfkChannel, 1, 16},   {"H7", sfkChannel, 2, 8},    {"F1_1", sfkChannel, 0, 12},
    {"F1_1", sfkAppData, 0, 8},  {"F1_2", sfkChannel, 0, 12}, {"F1_3", sfkChannel, 0, 12}, {"F1_4", sfkCounter, 0, 4},
    {"F1_4", sfkChannel, 0, 12}, {"F1_4", sfkAppData, 0, 4},  {"F1_5", sfkCounter, 0, 4},  {"F1_5", sfkChannel, 0, 12},
    {"F1_6", sfkCounter, 0, 4},  {"F1_6", sfkChannel, 0, 12}, {"F2_1", sfkChannel, 0, 16}, {"F2_1", sfkAppData, 0, 4},
    {"F2_2", sfkChannel, 0, 16}, {"F2_3", sfkChannel, 0, 16}, {"F2_4", sfkCounter, 0, 4},  {"F2_4", sfkChannel, 0, 16},
    {"F3_1", sfkChannel, 1, 12}, {"F3_1", sfkChannel, 2, 8},  {"F3_2", sfkChannel, 1, 10}, {"F3_2", sfkChannel, 2, 10},
    {"F3_3", sfkChannel, 1, 16}, {"F3_3", sfkChannel, 2, 12}, {"F3_4", sfkChannel, 1, 14}, {"F3_4", sfkChannel, 2, 14},
    {"F3_5", sfkCounter, 0, 4},  {"F3_5", sfkChannel, 1, 12}, {"F3_5", sfkChannel, 2, 12},
};
// The first layout member has the value 1, so the last one's value is the row count, 39. The check
// sees a wrong number of rows, not a wrong order.
static_assert(std::size(kSENTLayoutFields) == seF3_5Channel2);

// An empty string counts as not loaded. The caller then returns no texts at all, where it would
// otherwise build labels with gaps.
bool SENTTextsLoaded(std::initializer_list<uint32_t> ids) {
  for (uint32_t id : ids)
    if (UIString(id).isEmpty()) return false;
  return true;
}

QString WithSENTWidth(const QString& text, int32_t bits) {
  return QStringLiteral("%1( %2%3 )").arg(text).arg(bits).arg(UIString(KXID_BITS));
}

// "H1 Ch1( 12bits )": the format, the field and its width.
QStringList SENTExtractorTexts(PTypeInfo) {
  if (!SENTTextsLoaded({KXID_ELEMENT_SERIAL_VALUE, KXID_CH, KXID_ELEMENT_COUNTER, KXID_ELEMENT_APP_DATA, KXID_BITS,
                        KXID_INTEGER, KXID_UNSIGNED_INTEGER, KXID_FLOAT}))
    return {};
  QStringList texts{UIString(KXID_ELEMENT_SERIAL_VALUE)};
  for (const TSENTLayoutField& f : kSENTLayoutFields) {
    const uint32_t id = f.kind == sfkChannel   ? KXID_CH
                        : f.kind == sfkCounter ? KXID_ELEMENT_COUNTER
                                               : KXID_ELEMENT_APP_DATA;
    QString text = QStringLiteral("%1 %2").arg(QLatin1String(f.format), UIString(id));
    // The number follows the channel word without a space, giving "Ch1"; formats with a single
    // channel carry 0 and get no number.
    if (f.channel != 0) text += QString::number(f.channel);
    texts << WithSENTWidth(text, f.bits);
  }
  texts << UIString(KXID_INTEGER) << UIString(KXID_UNSIGNED_INTEGER) << UIString(KXID_FLOAT);
  return texts;
}

QStringList SENTConverterTexts(PTypeInfo) {
  // Indexed by the converter's value. Kelvin and Celsius variants share a text ID on purpose here
  // and are told apart only by the unit added below.
  constexpr uint32_t ids[] = {KXID_NONE,
                              KXID_GAIN_AND_OFFSET,
                              KXID_SENT_CONVERTER_X1Y1X2Y2,
                              KXID_SENT_CONVERTER_TEMPERATURE,
                              KXID_SENT_CONVERTER_TEMPERATURE,
                              KXID_SENT_CONVERTER_HIGH_TEMPERATURE,
                              KXID_SENT_CONVERTER_HIGH_TEMPERATURE,
                              KXID_SENT_CONVERTER_RATIO};
  QStringList texts;
  for (uint32_t c = 0; c < std::size(ids); ++c) {
    if (UIString(ids[c]).isEmpty()) return {};
    const QString unit = SENTConverterUnit(TSENTConverter(c));
    // Converters without a unit, such as scGainOffset, show the bare text, without empty
    // parentheses.
    texts << (unit.isEmpty() ? UIString(ids[c]) : QStringLiteral("%1 ( %2 )").arg(UIString(ids[c]), unit));
  }
  return texts;
}

// Holds the three type descriptions together. The constructor attaches the texts through the
// addresses of the members, so the object is to be built in place and not copied afterwards.
struct TSENTValueExtractorTypes {
  TKxTypeInfo Filter = TKxTypeInfo::Enumeration("TSENTFilter", {"sfFast", "sfFastMux", "sfSerial", "sfSerialEnhanced"});
  TKxTypeInfo Extractor = TKxTypeInfo::Enumeration(
      "TSENTExtractor",
      {"seSerialValue",  "seH1Channel1",   "seH1Channel2",   "seH2Channel",    "seH3Channel",    "seH4Channel",
       "seH4Counter",    "seH5Channel",    "seH6Channel1",   "seH6Channel2",   "seH7Channel1",   "seH7Channel2",
       "seF1_1Channel",  "seF1_1AppData",  "seF1_2Channel",  "seF1_3Channel",  "seF1_4Counter",  "seF1_4Channel",
       "seF1_4AppData",  "seF1_5Counter",  "seF1_5Channel",  "seF1_6Counter",  "seF1_6Channel",  "seF2_1Channel",
       "seF2_1AppData",  "seF2_2Channel",  "seF2_3Channel",  "seF2_4Counter",  "seF2_4Channel",  "seF3_1Channel1",
       "seF3_1Channel2", "seF3_2Channel1", "seF3_2Channel2", "seF3_3Channel1", "seF3_3Channel2", "seF3_4Channel1",
       "seF3_4Channel2", "seF3_5Counter",  "seF3_5Channel1", "seF3_5Channel2", "seInteger",      "seUnsignedInteger",
       "seFloat"});
  TKxTypeInfo Converter = TKxTypeInfo::Enumeration(
      "TSENTConverter", {"scNone", "scGainOffset", "scX1Y1X2Y2", "scTemperatureK", "scTemperatureC",
                         "scTemperatureHighK", "scTemperatureHighC", "scRatio"});

  TSENTValueExtractorTypes() {
    AddEnumItemStringIDs(&Filter, {KXID_SENT_FILTER_FAST, KXID_SENT_FILTER_FAST_MUX, KXID_SENT_FILTER_SERIAL,
                                   KXID_SENT_FILTER_SERIAL_ENHANCED});
    // Extractor and converter texts are put together from several strings and the width or unit,
    // so they come from callbacks; the filter texts are plain string IDs, one for each of the four
    // names.
    AddEnumItemAliasesCallback(&Extractor, SENTExtractorTexts);
    AddEnumItemAliasesCallback(&Converter, SENTConverterTexts);
  }
};

const TSENTValueExtractorTypes& SENTValueExtractorTypes() {
  // Created on first use, an initialisation C++ makes thread-safe, and kept until the program
  // ends, so the pointers the TypeInfo functions return stay valid and the same from call to call.
  static const TSENTValueExtractorTypes types;
  return types;
}

}  // namespace

// Gives 0 for the serial value and the free extractors, whose width is not fixed by a layout;
// callers have to handle those before. seH6Channel1, for example, gives 14.
int32_t SENTExtractorBits(TSENTExtractor AValue) {
  return AValue >= seH1Channel1 && AValue <= seF3_5Channel2 ? kSENTLayoutFields[AValue - seH1Channel1].bits : 0;
}

// Serves both the value's unit and the converter's display text. The two-point characteristic has
// none, as its result is in whatever unit X1 and X2 were entered.
QString SENTConverterUnit(TSENTConverter AValue) {
  switch (AValue) {
    case scTemperatureK:
    case scTemperatureHighK: return UIString(KXID_UNIT_KELVIN);
    case scTemperatureC:
    case scTemperatureHighC: return UIString(KXID_UNIT_DEGREE_CELSIUS);
    case scRatio: return UIString(KXID_UNIT_PERCENT);
    default: return QString();
  }
}

PTypeInfo TypeInfoSENTFilter() { return &SENTValueExtractorTypes().Filter; }
PTypeInfo TypeInfoSENTExtractor() { return &SENTValueExtractorTypes().Extractor; }
PTypeInfo TypeInfoSENTConverter() { return &SENTValueExtractorTypes().Converter; }
