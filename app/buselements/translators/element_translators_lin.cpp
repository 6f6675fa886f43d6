/*
 * Turns decoded LIN frames into the text, colour and sort order of data-grid columns. For each
 * query the frame is read again from the TElementInfo, and one of its fields, or a check computed
 * from it, is shown. Intermediate bases fix the order for a whole group, so the hex and decimal
 * forms of an identifier or checksum sort alike, and the root base colours the rows of invalid
 * frames. Data columns pass the stored length through one clamp before they touch the byte array.
 * CatalogueLINElementTranslators is the entry point that registers the concrete classes.
 */
#include "buselements/translators/element_translators_lin.h"

#include "arrays/array_text_forms.h"
#include "arrays/bus_message_fields.h"
#include "buselements/element_classes.h"
#include "buselements/translators/bus_translator_support.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <algorithm>

namespace {

// Returns a copy of the frame. The data columns keep it in a local, so the bytes and their length
// come from the same read.
TLINMessage LINRecordOf(const TElementInfo& info) { return BusRecordOf<TLINMessage>(info); }

// A length beyond the eight stored bytes (a foreign decoder, a loaded file) reads those eight.
int64_t LINStoredDataLength(const TLINMessage& m) { return std::min<int64_t>(m.wDataLength, sizeof m.byarData); }

// The root of the LIN columns. A subclass that does not override GetFont takes over the colouring
// of invalid frames without any code of its own.
class TCustomElementTranslatorLIN : public TCustomElementTranslator {
 public:
  QString Category() const override { return UIString(KXID_LIN_DECODER); }
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    // The font is touched only for an invalid frame; otherwise the colour the caller passed in
    // remains. The test looks at the whole frame, so an identifier is drawn red even when the
    // failure lies in the checksum.
    if (!LINMessageValid(LINRecordOf(info))) font.Color = TElementFont::clRed;
  }
};

// Orders by the whole protected identifier, parity bits included, so the order is not that of the
// frame ID. By the LIN parity rule frame ID 1 travels as 0xC1 and frame ID 2 as 0x42, so here ID 2
// comes before ID 1.
class TCustomElementTranslatorLINPID : public TCustomElementTranslatorLIN {
 public:
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(LINRecordOf(info1).byPID, LINRecordOf(info2).byPID);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    // The byte widens to a key from 0 to 255 and gives the same order as Compare.
    key = LINRecordOf(info).byPID;
    return true;
  }
};

class TElementTranslatorLINPIDHex : public TBusTranslator<TElementTranslatorLINPIDHex, TCustomElementTranslatorLINPID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINPIDHex";
  static constexpr QUuid kClassGUID = KxGuid("{882708AC-BBFF-4AA9-BAFB-03C1584675A4}");  // not a text ID
  // Both protected-identifier columns hide themselves; of the identifier columns, the decimal
  // frame ID is the one that does not.
  TElementTranslatorLINPIDHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_PID, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  // Two digits cover the full range of the byte, up to 0xFF.
  QString GetString(const TElementInfo& info) const override { return PrefixedHex(LINRecordOf(info).byPID, 2); }
};

class TElementTranslatorLINPIDDec : public TBusTranslator<TElementTranslatorLINPIDDec, TCustomElementTranslatorLINPID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINPIDDec";
  static constexpr QUuid kClassGUID = KxGuid("{48CCC4A6-29EA-4B45-BFB2-CBCC9B2862C3}");
  TElementTranslatorLINPIDDec() {
    SetCaption(JoinedCaption(KXID_ELEMENT_PID, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  // The same byte without a prefix or fixed width: 0xC1 appears as 193.
  QString GetString(const TElementInfo& info) const override { return QString::number(LINRecordOf(info).byPID); }
};

// Works on the identifier without its parity bits. Text, order and key all go through
// LINMessageFrameID, so a change there moves the three together.
class TCustomElementTranslatorLINFID : public TCustomElementTranslatorLIN {
 public:
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(LINMessageFrameID(LINRecordOf(info1)), LINMessageFrameID(LINRecordOf(info2)));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = LINMessageFrameID(LINRecordOf(info));
    return true;
  }
};

class TElementTranslatorLINFIDDec : public TBusTranslator<TElementTranslatorLINFIDDec, TCustomElementTranslatorLINFID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINFIDDec";
  static constexpr QUuid kClassGUID = KxGuid("{3361E15C-C971-4135-B9C7-39CE71C51C17}");
  TElementTranslatorLINFIDDec() { SetCaption(JoinedCaption(KXID_ELEMENT_FRAME_ID, KXID_ELEMENT_DEC)); }
  QString GetString(const TElementInfo& info) const override {
    // Frame IDs are six bits wide in LIN, so a frame shows a number from 0 to 63 here.
    return QString::number(LINMessageFrameID(LINRecordOf(info)));
  }
};

class TElementTranslatorLINFIDHex : public TBusTranslator<TElementTranslatorLINFIDHex, TCustomElementTranslatorLINFID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINFIDHex";
  static constexpr QUuid kClassGUID = KxGuid("{AA428B01-C0CA-49A1-B142-AC208AAF6A29}");
  TElementTranslatorLINFIDHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_FRAME_ID, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    // The largest six-bit frame ID is 0x3F, so two digits suffice.
    return PrefixedHex(LINMessageFrameID(LINRecordOf(info)), 2);
  }
};

// Orders the three data columns by the bytes themselves and not by the text on display. No numeric
// sort key is defined here: 64 bits can hold eight bytes but not their count too, so the one-byte
// block 00 and the two-byte block 00 00 would coincide.
class TCustomElementTranslatorLINData : public TCustomElementTranslatorLIN {
 public:
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const TLINMessage m1 = LINRecordOf(info1), m2 = LINRecordOf(info2);
    // Each side is limited by its own clamped length. A frame that claims 12 bytes takes part with
    // 8, so the comparison does not run past the end of byarData.
    return CompareByteBlocks(m1.byarData, LINStoredDataLength(m1), m2.byarData, LINStoredDataLength(m2));
  }
};

class TElementTranslatorLINDataHex
    : public TBusTranslator<TElementTranslatorLINDataHex, TCustomElementTranslatorLINData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINDataHex";
  static constexpr QUuid kClassGUID = KxGuid("{97F69312-BAEC-44F2-83EE-3EF33FA8346B}");
  TElementTranslatorLINDataHex() { SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_HEX)); }
  QString GetString(const TElementInfo& info) const override {
    const TLINMessage m = LINRecordOf(info);
    // The last argument asks for two hex digits per byte. The length must be the clamped one, as
    // wDataLength can exceed the array.
    return BytesToHexText(m.byarData, LINStoredDataLength(m), 2);
  }
};

// Shows the same bytes as the hex column in decimal, and starts hidden.
class TElementTranslatorLINDataDec
    : public TBusTranslator<TElementTranslatorLINDataDec, TCustomElementTranslatorLINData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINDataDec";
  static constexpr QUuid kClassGUID = KxGuid("{60C7C8AA-20CE-4F7A-8033-CA4587C63B52}");
  TElementTranslatorLINDataDec() {
    SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TLINMessage m = LINRecordOf(info);
    // A frame with length 0 passes an empty range here, so no stored byte is read.
    return BytesToDecText(m.byarData, LINStoredDataLength(m));
  }
};

// The character view of the payload. Its rows still sort by byte values through the inherited
// Compare, whatever characters are displayed.
class TElementTranslatorLINDataASCII
    : public TBusTranslator<TElementTranslatorLINDataASCII, TCustomElementTranslatorLINData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINDataASCII";
  static constexpr QUuid kClassGUID = KxGuid("{1C7D7C9A-2A94-4A0A-B03B-7F0A13D0146D}");
  TElementTranslatorLINDataASCII() {
    SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_ASCII));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TLINMessage m = LINRecordOf(info);
    return BytesToAsciiText(m.byarData, LINStoredDataLength(m));
  }
};

// Holds the order and the key for both checksum columns; the subclasses differ only in caption and
// number base.
class TCustomElementTranslatorLINChecksum : public TCustomElementTranslatorLIN {
 public:
  // The base constructor runs before that of the subclass, so both checksum columns start hidden
  // without asking for it. A subclass that should be visible would have to call SetVisible(true)
  // itself.
  TCustomElementTranslatorLINChecksum() { SetVisible(false); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(LINRecordOf(info1).byChecksum, LINRecordOf(info2).byChecksum);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = LINRecordOf(info).byChecksum;
    return true;
  }
};

class TElementTranslatorLINChecksumHex
    : public TBusTranslator<TElementTranslatorLINChecksumHex, TCustomElementTranslatorLINChecksum> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINChecksumHex";
  static constexpr QUuid kClassGUID = KxGuid("{05959237-5898-4B34-A50B-EBED70ED64E7}");
  TElementTranslatorLINChecksumHex() { SetCaption(JoinedCaption(KXID_ELEMENT_CHECKSUM, KXID_ELEMENT_HEX)); }
  // Shows the checksum as stored in the frame. Whether it matches is left to the validity columns
  // and the red colour.
  QString GetString(const TElementInfo& info) const override { return PrefixedHex(LINRecordOf(info).byChecksum, 2); }
};

class TElementTranslatorLINChecksumDec
    : public TBusTranslator<TElementTranslatorLINChecksumDec, TCustomElementTranslatorLINChecksum> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINChecksumDec";
  static constexpr QUuid kClassGUID = KxGuid("{049238F6-3790-4CA9-85CE-E443ED8671D4}");
  TElementTranslatorLINChecksumDec() { SetCaption(JoinedCaption(KXID_ELEMENT_CHECKSUM, KXID_ELEMENT_DEC)); }
  QString GetString(const TElementInfo& info) const override { return QString::number(LINRecordOf(info).byChecksum); }
};

// The check is a template argument, so this class contributes only a name, a GUID and a caption.
// The predicate must accept a TLINMessage, the record type named beside it.
class TElementTranslatorLINPIDParityValid
    : public TValidMarkColumn<TElementTranslatorLINPIDParityValid, TCustomElementTranslatorLIN, TLINMessage,
                              LINMessagePIDParityValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINPIDParityValid";
  static constexpr QUuid kClassGUID = KxGuid("{EE6B5D1A-FF31-4375-A08A-E4C7CEFD2E79}");
  TElementTranslatorLINPIDParityValid() {
    SetCaption(UIString(KXID_ELEMENT_PID_PARITY_VALID));
    SetVisible(false);
  }
};

// In LIN the version 1 checksum covers the data bytes alone, while version 2 also includes the
// protected identifier. The two rules therefore have separate columns, and a correct frame need
// not satisfy both.
class TElementTranslatorLINChecksumV1Valid
    : public TValidMarkColumn<TElementTranslatorLINChecksumV1Valid, TCustomElementTranslatorLIN, TLINMessage,
                              LINMessageChecksumV1Valid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINChecksumV1Valid";
  static constexpr QUuid kClassGUID = KxGuid("{1294E067-5A88-4CCF-9E8D-B0CBA05D6899}");
  TElementTranslatorLINChecksumV1Valid() {
    // The caption text is shared with the version 2 column, and the untranslated suffix tells the
    // two apart.
    SetCaption(UIString(KXID_ELEMENT_CHECKSUM_VALID) + QStringLiteral(" V1"));
    SetVisible(false);
  }
};

class TElementTranslatorLINChecksumV2Valid
    : public TValidMarkColumn<TElementTranslatorLINChecksumV2Valid, TCustomElementTranslatorLIN, TLINMessage,
                              LINMessageChecksumV2Valid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINChecksumV2Valid";
  static constexpr QUuid kClassGUID = KxGuid("{3604B08C-8928-4509-AA61-CBDD8E60556B}");
  TElementTranslatorLINChecksumV2Valid() {
    SetCaption(UIString(KXID_ELEMENT_CHECKSUM_VALID) + QStringLiteral(" V2"));
    SetVisible(false);
  }
};

// Uses the same LINMessageValid that decides the red colour in the root base, so the mark and the
// colour cannot disagree. It is the one validity column that does not hide itself.
class TElementTranslatorLINValid
    : public TValidMarkColumn<TElementTranslatorLINValid, TCustomElementTranslatorLIN, TLINMessage, LINMessageValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINValid";
  static constexpr QUuid kClassGUID = KxGuid("{8CA3E160-45B7-4C4C-B7F3-DA3B5FF73F3E}");
  TElementTranslatorLINValid() { SetCaption(UIString(KXID_ELEMENT_VALID)); }
};

// Shows the complete flag word as text but sorts by its number, so the order follows the highest
// differing bit and not the alphabet.
class TElementTranslatorLINFlags : public TBusTranslator<TElementTranslatorLINFlags, TCustomElementTranslatorLIN> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorLINFlags";
  static constexpr QUuid kClassGUID = KxGuid("{C27407DE-BE17-4563-9995-B6C5321DA73D}");
  TElementTranslatorLINFlags() {
    SetCaption(UIString(KXID_ELEMENT_FLAGS));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    // The kLINFlags table decides which bits have a word. The comparison and the key below use the
    // raw value, so rows with equal text can still differ in order if a bit has no entry there.
    return FlagWordsText(LINRecordOf(info).dwFlags, kLINFlags);
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(LINRecordOf(info1).dwFlags, LINRecordOf(info2).dwFlags);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = LINRecordOf(info).dwFlags;
    return true;
  }
};

}  // namespace

// Passes each concrete column to the catalogue; the TCustom bases are left out because they carry
// no class name or GUID. The classes are local to this source, so a column missing from this list
// cannot be registered from elsewhere.
void CatalogueLINElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINPIDHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINPIDDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINFIDDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINFIDHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINDataHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINDataDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINDataASCII>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINChecksumHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINChecksumDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINPIDParityValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINChecksumV1Valid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINChecksumV2Valid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorLINFlags>());
}
