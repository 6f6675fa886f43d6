/*
 * Describes the extractor choices at run time: each enumeration with its member names and display
 * texts, and set types for three of them. The descriptions live in one object, built on the first
 * call to an accessor, and that same step registers the texts. The element order is registered by
 * text IDs; the others use callbacks, which answer with an empty list as long as a text is
 * missing.
 */
#include "processing/extractors/value_extractor_types.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"

namespace {

// The texts of the IDs, an ID of 0 giving the empty text; none until the text table is loaded,
// so that the registry asks again.
QStringList TextsOf(std::initializer_list<uint32_t> ids) {
  QStringList texts;
  for (uint32_t id : ids) {
    // One missing text discards the whole list, since a partial one would shift the later texts
    // onto the wrong enum members.
    if (id != 0 && UIString(id).isEmpty()) return {};
    texts << (id == 0 ? QString() : UIString(id));
  }
  return texts;
}

// Position n holds the text of enum value n; the leading 0 gives cveCustom an empty text.
QStringList ExtractorTexts(PTypeInfo) { return TextsOf({0, KXID_INTEGER, KXID_UNSIGNED_INTEGER, KXID_FLOAT}); }
QStringList ConverterTexts(PTypeInfo) { return TextsOf({0, KXID_NONE, KXID_GAIN_AND_OFFSET}); }

QStringList BitsToExtractTypeTexts(PTypeInfo) { return BitsToExtractTexts(KXID_BYTE_OFFSET); }

struct TValueExtractorTypes {
  TKxTypeInfo Extractor =
      TKxTypeInfo::Enumeration("TCustomValueExtractor", {"cveCustom", "cveInteger", "cveUnsignedInteger", "cveFloat"});
  TKxTypeInfo Converter = TKxTypeInfo::Enumeration("TCustomValueConverter", {"cvcCustom", "cvcNone", "cvcGainOffset"});
  TKxTypeInfo Endianness = TKxTypeInfo::Enumeration("TEndianness", {"enLSB", "enMSB"});
  // BitsToExtractTexts supplies the texts by position, so its list and this one need the same ten
  // entries in the same order.
  TKxTypeInfo BitsToExtract =
      TKxTypeInfo::Enumeration("TBitsToExtract", {"bteAll", "bte8Bits", "bte16Bits", "bte24Bits", "bte32Bits",
                                                  "bte40Bits", "bte48Bits", "bte56Bits", "bte64Bits", "bteExpression"});
  // Each set type is given the address of its element type, which stays valid because the only
  // instance is static.
  TKxTypeInfo Extractors = TKxTypeInfo::Set("TCustomValueExtractors", &Extractor);
  TKxTypeInfo Converters = TKxTypeInfo::Set("TCustomValueConverters", &Converter);
  TKxTypeInfo BitsToExtracts = TKxTypeInfo::Set("TBitsToExtracts", &BitsToExtract);

  TValueExtractorTypes() {
    AddEnumItemAliasesCallback(&Extractor, ExtractorTexts);
    AddEnumItemAliasesCallback(&Converter, ConverterTexts);
    AddEnumItemStringIDs(&Endianness, {KXID_LSB_FIRST, KXID_MSB_FIRST});
    AddEnumItemAliasesCallback(&BitsToExtract, BitsToExtractTypeTexts);
  }
};

const TValueExtractorTypes& ValueExtractorTypes() {
  static const TValueExtractorTypes types;  // registers the texts once
  return types;
}

}  // namespace

PTypeInfo TypeInfoCustomValueExtractor() { return &ValueExtractorTypes().Extractor; }
PTypeInfo TypeInfoCustomValueConverter() { return &ValueExtractorTypes().Converter; }
PTypeInfo TypeInfoEndianness() { return &ValueExtractorTypes().Endianness; }
PTypeInfo TypeInfoBitsToExtract() { return &ValueExtractorTypes().BitsToExtract; }
PTypeInfo TypeInfoCustomValueExtractors() { return &ValueExtractorTypes().Extractors; }
PTypeInfo TypeInfoCustomValueConverters() { return &ValueExtractorTypes().Converters; }
PTypeInfo TypeInfoBitsToExtracts() { return &ValueExtractorTypes().BitsToExtracts; }

// "16 bits( 2 bytes ) + Byte offset"
QStringList BitsToExtractTexts(uint32_t AOffsetTextID) {
  if (TextsOf({KXID_ALL, KXID_EXPRESSION, KXID_BITS, KXID_BYTE, KXID_BYTES_1006C1, AOffsetTextID}).isEmpty()) return {};
  QStringList texts{UIString(KXID_ALL)};
  // n is both the byte count and the enum value: n = 3 gives the 24-bit text at index 3, which is
  // bte24Bits.
  for (int n = 1; n <= 8; ++n)
    texts << QStringLiteral("%1 %2( %3 %4 ) + %5")
                 .arg(8 * n)
                 .arg(UIString(KXID_BITS))
                 .arg(n)
                 .arg(UIString(n == 1 ? KXID_BYTE : KXID_BYTES_1006C1))
                 .arg(UIString(AOffsetTextID));
  texts << UIString(KXID_EXPRESSION);
  return texts;
}
