/*
 * Builds the grid columns that show one decoded SPI word as hexadecimal, decimal, binary or ASCII
 * text. Each column reads the element's record through SPIRecordOf and formats dwValue, using
 * byValueSize where the width of the word matters. Ordering lives in the shared base class and
 * uses the number, not the text, so the four columns sort alike. CatalogueSPIElementTranslators
 * hands the four classes to the catalogue.
 */
#include "buselements/translators/element_translators_spi.h"

#include "arrays/array_text_forms.h"
#include "arrays/records.h"
#include "buselements/element_classes.h"
#include "buselements/translators/bus_translator_support.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

namespace {

TSPIMessage SPIRecordOf(const TElementInfo& info) { return BusRecordOf<TSPIMessage>(info); }

// A word wider than the 32-bit value has zeros above bit 31.
bool SPIValueBit(uint32_t value, int bit) { return bit < 32 && ((value >> bit) & 1); }

class TCustomElementTranslatorSPIValue : public TCustomElementTranslator {
 public:
  QString Category() const override { return QStringLiteral("SPI"); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(SPIRecordOf(info1).dwValue, SPIRecordOf(info2).dwValue);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    // The same field that Compare reads, widened without sign, so both ways of sorting must be
    // changed together. Words of different sizes with equal values get equal keys.
    key = SPIRecordOf(info).dwValue;
    return true;
  }
};

class TElementTranslatorSPIValueHex
    : public TBusTranslator<TElementTranslatorSPIValueHex, TCustomElementTranslatorSPIValue> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSPIValueHex";
  static constexpr QUuid kClassGUID = KxGuid("{C06F5088-9C25-4FA2-9830-0CCA1126EADE}");
  TElementTranslatorSPIValueHex() { SetCaption(JoinedCaption(KXID_ELEMENT_VALUE, KXID_ELEMENT_HEX)); }
  QString GetString(const TElementInfo& info) const override {
    const TSPIMessage m = SPIRecordOf(info);
    // One digit per started group of four bits: a 12-bit word holding 5 gives (12 + 3) / 4 = 3
    // digits, "005". rightJustified only pads here, so a longer number is not cut.
    return QString::number(m.dwValue, 16).toUpper().rightJustified((m.byValueSize + 3) / 4, QLatin1Char('0'));
  }
};

class TElementTranslatorSPIValueDec
    : public TBusTranslator<TElementTranslatorSPIValueDec, TCustomElementTranslatorSPIValue> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSPIValueDec";
  static constexpr QUuid kClassGUID = KxGuid("{328B769D-88F0-41F9-B2A5-FA91A766C9C3}");
  TElementTranslatorSPIValueDec() { SetCaption(JoinedCaption(KXID_ELEMENT_VALUE, KXID_ELEMENT_DEC)); }
  // The word size plays no part: 5 in a 16-bit word reads "5" here but "0005" in hexadecimal.
  QString GetString(const TElementInfo& info) const override { return QString::number(SPIRecordOf(info).dwValue); }
};

class TElementTranslatorSPIValueBin
    : public TBusTranslator<TElementTranslatorSPIValueBin, TCustomElementTranslatorSPIValue> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSPIValueBin";
  static constexpr QUuid kClassGUID = KxGuid("{8121021E-FA88-4521-9228-51BC1F432071}");
  TElementTranslatorSPIValueBin() { SetCaption(JoinedCaption(KXID_ELEMENT_VALUE, KXID_ELEMENT_BIN)); }
  // Groups of four digits aligned to the least significant bit.
  QString GetString(const TElementInfo& info) const override {
    const TSPIMessage m = SPIRecordOf(info);
    QString text;
    for (int bit = m.byValueSize - 1; bit >= 0; --bit) {
      text += SPIValueBit(m.dwValue, bit) ? QLatin1Char('1') : QLatin1Char('0');
      // A 6-bit 0x2D becomes "10 1101": the space follows bit 4, and the test for bit 0 prevents a
      // trailing one.
      if (bit % 4 == 0 && bit != 0) text += QLatin1Char(' ');
    }
    return text;
  }
};

class TElementTranslatorSPIValueAscii
    : public TBusTranslator<TElementTranslatorSPIValueAscii, TCustomElementTranslatorSPIValue> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSPIValueAscii";
  static constexpr QUuid kClassGUID = KxGuid("{52C22100-8879-4122-89EB-D70775F07C33}");
  TElementTranslatorSPIValueAscii() { SetCaption(JoinedCaption(KXID_ELEMENT_VALUE, KXID_ELEMENT_ASCII)); }
  QString GetString(const TElementInfo& info) const override {
    const TSPIMessage m = SPIRecordOf(info);
    // Blank unless the word has a character's size, so a 16-bit word holding 0x41 shows nothing.
    // The upper limit also means the cast below loses no bits.
    if ((m.byValueSize != 7 && m.byValueSize != 8) || m.dwValue > 127) return {};
    return AsciiCodeNameOrDefault(uint8_t(m.dwValue), QString());
  }
};

}  // namespace

// A new column class needs its own line here, as nothing else in this code catalogues it.
void CatalogueSPIElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSPIValueHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSPIValueDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSPIValueBin>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSPIValueAscii>());
}
