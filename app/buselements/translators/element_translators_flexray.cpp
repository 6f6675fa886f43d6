#include "buselements/translators/element_translators_flexray.h"

#include "arrays/array_interfaces.h"
#include "arrays/array_routines.h"
#include "arrays/bus_message_fields.h"
#include "buselements/element_classes.h"
#include "buselements/translators/bus_translator_support.h"
#include "core/resources/text_ids.h"
#include "coregui/routines/canvas_text.h"
#include "core/resources/kx_strings.h"

namespace {

TFlexRayMessage FlexRayRecordOf(const TElementInfo& info) { return BusRecordOf<TFlexRayMessage>(info); }

class TCustomElementTranslatorFlexRay : public TCustomElementTranslator {
 public:
  QString Category() const override { return UIString(KXID_FLEXRAY_DECODER); }
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    if (!FlexRayMessageValid(FlexRayRecordOf(info))) font.Color = TElementFont::clRed;
  }
};

// The wide hexadecimal columns line their digits up in the monospaced family.
class TCustomElementTranslatorFlexRayWideHex : public TCustomElementTranslatorFlexRay {
 public:
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    TCustomElementTranslatorFlexRay::GetFont(info, font);
    font.Family = GetMonospaceFontName();
  }
};

// A column of one unsigned field, ordered three-way by it.
template <class TSelf, class TBase, class TField, TField TFlexRayMessage::*Field>
class TFlexRayFieldColumn : public TBusTranslator<TSelf, TBase> {
 public:
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(FlexRayRecordOf(info1).*Field, FlexRayRecordOf(info2).*Field);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = uint64_t(FlexRayRecordOf(info).*Field);
    return true;
  }
};

class TElementTranslatorFlexRayFrameIDHex
    : public TFlexRayFieldColumn<TElementTranslatorFlexRayFrameIDHex, TCustomElementTranslatorFlexRayWideHex, uint16_t,
                                 &TFlexRayMessage::wFrameID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayFrameIDHex";
  static constexpr QUuid kClassGUID = KxGuid("{CCC316B3-89E3-4326-AFA8-BA2A2DEC72BE}");
  TElementTranslatorFlexRayFrameIDHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_FLEXRAY_FRAME_ID, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override { return PrefixedHex(FlexRayRecordOf(info).wFrameID, 4); }
};

class TElementTranslatorFlexRayFrameIDDec
    : public TFlexRayFieldColumn<TElementTranslatorFlexRayFrameIDDec, TCustomElementTranslatorFlexRay, uint16_t,
                                 &TFlexRayMessage::wFrameID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayFrameIDDec";
  static constexpr QUuid kClassGUID = KxGuid("{E1E79644-94E2-4C29-8225-3FC47058CB76}");
  TElementTranslatorFlexRayFrameIDDec() { SetCaption(JoinedCaption(KXID_ELEMENT_FLEXRAY_FRAME_ID, KXID_ELEMENT_DEC)); }
  QString GetString(const TElementInfo& info) const override { return QString::number(FlexRayRecordOf(info).wFrameID); }
};

class TElementTranslatorFlexRayCycleCountDec
    : public TFlexRayFieldColumn<TElementTranslatorFlexRayCycleCountDec, TCustomElementTranslatorFlexRay, uint8_t,
                                 &TFlexRayMessage::byCycleCount> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayCycleCountDec";
  static constexpr QUuid kClassGUID = KxGuid("{878B2F55-0B7F-414E-B620-A2C9188BD754}");
  TElementTranslatorFlexRayCycleCountDec() { SetCaption(UIString(KXID_ELEMENT_CYCLE_COUNT)); }
  QString GetString(const TElementInfo& info) const override {
    return QString::number(FlexRayRecordOf(info).byCycleCount);
  }
};

class TElementTranslatorFlexRayHeaderCRCHex
    : public TFlexRayFieldColumn<TElementTranslatorFlexRayHeaderCRCHex, TCustomElementTranslatorFlexRayWideHex,
                                 uint16_t, &TFlexRayMessage::wHeaderCRC> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayHeaderCRCHex";
  static constexpr QUuid kClassGUID = KxGuid("{BB3E1F8F-80FF-4671-896E-29FB81D795F6}");
  TElementTranslatorFlexRayHeaderCRCHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_HEADER_CRC, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    return PrefixedHex(FlexRayRecordOf(info).wHeaderCRC, 4);
  }
};

class TElementTranslatorFlexRayHeaderCRCValid
    : public TValidMarkColumn<TElementTranslatorFlexRayHeaderCRCValid, TCustomElementTranslatorFlexRay, TFlexRayMessage,
                              FlexRayMessageHeaderCRCValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayHeaderCRCValid";
  static constexpr QUuid kClassGUID = KxGuid("{E1C5928A-A3C5-4CC5-A291-AE18090BB658}");
  TElementTranslatorFlexRayHeaderCRCValid() {
    SetCaption(UIString(KXID_ELEMENT_HEADER_CRC_VALID));
    SetVisible(false);
  }
};

ComPtr<IArrayNew> FlexRayDataArrayOf(const TElementInfo& info) {
  return QueryAs<IArrayNew>(FlexRayRecordOf(info).Data);
}

class TElementTranslatorFlexRayDataHex
    : public TBusTranslator<TElementTranslatorFlexRayDataHex, TCustomElementTranslatorFlexRayWideHex> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayDataHex";
  static constexpr QUuid kClassGUID = KxGuid("{09335C4E-3F72-4AFA-B38D-D5C7BC9879BD}");
  TElementTranslatorFlexRayDataHex() { SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_HEX)); }
  QString GetString(const TElementInfo& info) const override { return ArrayToHexText(FlexRayDataArrayOf(info).get()); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareArrays(FlexRayDataArrayOf(info1).get(), FlexRayDataArrayOf(info2).get());
  }
};

class TElementTranslatorFlexRayDataCRCHex
    : public TFlexRayFieldColumn<TElementTranslatorFlexRayDataCRCHex, TCustomElementTranslatorFlexRayWideHex, uint32_t,
                                 &TFlexRayMessage::dwDataCRC> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayDataCRCHex";
  static constexpr QUuid kClassGUID = KxGuid("{EDBAA0CE-0AE6-44A9-8CCD-7A9C24C7297A}");
  TElementTranslatorFlexRayDataCRCHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_DATA_CRC, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override { return PrefixedHex(FlexRayRecordOf(info).dwDataCRC, 8); }
};

class TElementTranslatorFlexRayDataCRCValid
    : public TValidMarkColumn<TElementTranslatorFlexRayDataCRCValid, TCustomElementTranslatorFlexRay, TFlexRayMessage,
                              FlexRayMessageDataCRCValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayDataCRCValid";
  static constexpr QUuid kClassGUID = KxGuid("{39C8B092-2684-4329-A4E3-1F702B82132F}");
  TElementTranslatorFlexRayDataCRCValid() {
    SetCaption(UIString(KXID_ELEMENT_DATA_CRC_VALID));
    SetVisible(false);
  }
};

class TElementTranslatorFlexRayValid
    : public TValidMarkColumn<TElementTranslatorFlexRayValid, TCustomElementTranslatorFlexRay, TFlexRayMessage,
                              FlexRayMessageValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayValid";
  static constexpr QUuid kClassGUID = KxGuid("{0699FDBA-D907-4E29-B873-9A1ACC142688}");
  TElementTranslatorFlexRayValid() { SetCaption(UIString(KXID_ELEMENT_VALID)); }
};

class TElementTranslatorFlexRayFlags
    : public TFlexRayFieldColumn<TElementTranslatorFlexRayFlags, TCustomElementTranslatorFlexRay, uint16_t,
                                 &TFlexRayMessage::wFlags> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorFlexRayFlags";
  static constexpr QUuid kClassGUID = KxGuid("{C5FF31B1-840C-4838-9DF8-173621A98846}");
  TElementTranslatorFlexRayFlags() { SetCaption(UIString(KXID_ELEMENT_FLAGS)); }
  QString GetString(const TElementInfo& info) const override {
    return FlagWordsText(FlexRayRecordOf(info).wFlags, kFlexRayFlags);
  }
};

}  // namespace

void CatalogueFlexRayElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayFrameIDHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayFrameIDDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayCycleCountDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayHeaderCRCHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayHeaderCRCValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayDataHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayDataCRCHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayDataCRCValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorFlexRayFlags>());
}
