#include "buselements/translators/element_translators_dmx512.h"

#include "arrays/array_interfaces.h"
#include "arrays/array_routines.h"
#include "arrays/bus_message_fields.h"
#include "buselements/element_classes.h"
#include "buselements/translators/bus_translator_support.h"
#include "buselements/translators/custom_element_translator_array.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

namespace {

TDMX512Message DMX512RecordOf(const TElementInfo& info) { return BusRecordOf<TDMX512Message>(info); }

// Packets keep the view's colour whatever their validity.
class TCustomElementTranslatorDMX512 : public TCustomElementTranslator {
 public:
  QString Category() const override { return QStringLiteral("DMX512"); }
};

class TCustomElementTranslatorDMX512StartCode : public TCustomElementTranslatorDMX512 {
 public:
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return int32_t(DMX512RecordOf(info1).byStartCode) - int32_t(DMX512RecordOf(info2).byStartCode);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = DMX512RecordOf(info).byStartCode;
    return true;
  }
};

class TElementTranslatorDMX512StartCodeDec
    : public TBusTranslator<TElementTranslatorDMX512StartCodeDec, TCustomElementTranslatorDMX512StartCode> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorDMX512StartCodeDec";
  static constexpr QUuid kClassGUID = KxGuid("{E326E812-35AF-4AD1-8749-8194A4E08D99}");
  TElementTranslatorDMX512StartCodeDec() { SetCaption(JoinedCaption(KXID_ELEMENT_START_CODE, KXID_ELEMENT_DEC)); }
  QString GetString(const TElementInfo& info) const override {
    return QString::number(DMX512RecordOf(info).byStartCode);
  }
};

class TElementTranslatorDMX512StartCodeHex
    : public TBusTranslator<TElementTranslatorDMX512StartCodeHex, TCustomElementTranslatorDMX512StartCode> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorDMX512StartCodeHex";
  static constexpr QUuid kClassGUID = KxGuid("{8D1CD011-B239-441F-BAA7-5DE4A1686677}");
  TElementTranslatorDMX512StartCodeHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_START_CODE, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    return PrefixedHex(DMX512RecordOf(info).byStartCode, 2);
  }
};

class TCustomElementTranslatorDMX512Slots : public TCustomElementTranslatorKXArray {
 public:
  QString Category() const override { return QStringLiteral("DMX512"); }
  ComPtr<IArrayNew> GetArray(const TElementInfo& info) const override {
    return QueryAs<IArrayNew>(DMX512RecordOf(info).Slots);
  }
};

class TElementTranslatorDMX512SlotsHex
    : public TBusTranslator<TElementTranslatorDMX512SlotsHex, TCustomElementTranslatorDMX512Slots> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorDMX512SlotsHex";
  static constexpr QUuid kClassGUID = KxGuid("{7D5A3AC4-2AEC-4ADD-9C67-62D920E1B104}");
  TElementTranslatorDMX512SlotsHex() { SetCaption(JoinedCaption(KXID_ELEMENT_SLOTS, KXID_ELEMENT_HEX)); }
};

class TElementTranslatorDMX512SlotsDec
    : public TBusTranslator<TElementTranslatorDMX512SlotsDec, TCustomElementTranslatorDMX512Slots> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorDMX512SlotsDec";
  static constexpr QUuid kClassGUID = KxGuid("{55769149-ABAE-48CE-AB80-1E4D38BCFC3E}");
  TElementTranslatorDMX512SlotsDec() {
    SetCaption(JoinedCaption(KXID_ELEMENT_SLOTS, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override { return ArrayToDecimalText(GetArray(info).get()); }
};

class TElementTranslatorDMX512Flags
    : public TBusTranslator<TElementTranslatorDMX512Flags, TCustomElementTranslatorDMX512> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorDMX512Flags";
  static constexpr QUuid kClassGUID = KxGuid("{50D42C35-B92D-49BF-955C-C0E1046FD793}");
  TElementTranslatorDMX512Flags() {
    SetCaption(UIString(KXID_ELEMENT_FLAGS));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    return FlagWordsText(DMX512RecordOf(info).dwFlags, kDMX512Flags);
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const int order = GetString(info1).compare(GetString(info2), Qt::CaseInsensitive);
    return (order > 0) - (order < 0);
  }
};

class TElementTranslatorDMX512Valid
    : public TValidMarkColumn<TElementTranslatorDMX512Valid, TCustomElementTranslatorDMX512, TDMX512Message,
                              DMX512MessageValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorDMX512Valid";
  static constexpr QUuid kClassGUID = KxGuid("{ED3D0A81-22F8-4F92-B203-AD9B28E4C5E8}");
  TElementTranslatorDMX512Valid() {
    SetCaption(UIString(KXID_ELEMENT_VALID));
    SetVisible(false);
  }
};

}  // namespace

void CatalogueDMX512ElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorDMX512StartCodeDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorDMX512StartCodeHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorDMX512SlotsHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorDMX512SlotsDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorDMX512Flags>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorDMX512Valid>());
}
