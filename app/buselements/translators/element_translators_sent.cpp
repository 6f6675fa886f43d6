/*
 * Turns decoded SENT records into the text, font and sort order of data-grid columns. One record
 * type serves both fast-channel frames and serial messages, so many columns first ask which kind
 * they have and stay blank for the other. Byte fields share a template that supplies their order,
 * while values extracted from a frame share a base built around GetDataValue. The columns for the
 * individual frame formats are generated from a table, one class per row.
 * CatalogueSENTElementTranslators registers the handwritten classes first and then the generated
 * ones.
 */
#include "buselements/translators/element_translators_sent.h"

#include "arrays/array_text_forms.h"
#include "arrays/bus_message_fields.h"
#include "buselements/element_classes.h"
#include "buselements/records/sent_formats.h"
#include "buselements/records/sent_texts.h"
#include "buselements/translators/bus_translator_support.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

#include <algorithm>
#include <utility>

namespace {

// Returns a copy of the record, which lets a caller test its kind and then read its fields from
// one consistent snapshot.
TSENTMessage SENTRecordOf(const TElementInfo& info) { return BusRecordOf<TSENTMessage>(info); }

// A length beyond the eight stored entries (nine nibbles, a loaded file) reads those eight.
int64_t SENTStoredDataLength(const TSENTMessage& m) { return std::min<int64_t>(m.byDataLength, sizeof m.byarData); }

// The root of the SENT columns. Subclasses that replace GetFont have to call this one first if
// they want to keep the red of invalid frames.
class TCustomElementTranslatorSENT : public TCustomElementTranslator {
 public:
  QString Category() const override { return UIString(KXID_SENT_DECODER); }
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    // Sets a colour only for an invalid frame and otherwise leaves the font as it was passed in.
    if (!SENTMessageValid(SENTRecordOf(info))) font.Color = TElementFont::clRed;
  }
};

// A column of one byte field, ordered three-way by it.
template <class TSelf, uint8_t TSENTMessage::*Field>
class TSENTByteColumn : public TBusTranslator<TSelf, TCustomElementTranslatorSENT> {
 public:
  // Field is a member pointer fixed at compile time, so each instantiation reads one byte of the
  // record and nothing is looked up at run time. The text is left to the subclass.
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(SENTRecordOf(info1).*Field, SENTRecordOf(info2).*Field);
  }
  // Gives the same order as Compare, with keys from 0 to 255. Both read the byte whatever the kind
  // of record, so rows whose text is blank are still ordered by the stored value.
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = SENTRecordOf(info).*Field;
    return true;
  }
};

// Shows the message ID, which has a meaning for serial messages only.
class TElementTranslatorSENTIDHex : public TSENTByteColumn<TElementTranslatorSENTIDHex, &TSENTMessage::byID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTIDHex";
  static constexpr QUuid kClassGUID = KxGuid("{6F58784F-6588-43EE-BBFD-0B3F565CB470}");
  TElementTranslatorSENTIDHex() { SetCaption(JoinedCaption(KXID_ELEMENT_ID, KXID_ELEMENT_HEX)); }
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    // A fast-channel frame carries no message ID, so the cell stays empty rather than showing the
    // stored byte as if it were one.
    if (!SENTMessageIsSerial(m)) return {};
    // With 16 data bits the enhanced serial format leaves four bits for the ID, and one digit
    // holds them. The other serial formats use two digits, enough for an eight-bit ID such as
    // 0x2A.
    return PrefixedHex(m.byID, SENTMessageIsEnhancedConfigData16Bit(m) ? 1 : 2);
  }
};

// Follows the hex column in what it leaves blank and in its order, but needs no width: an ID of
// 0x2A appears as 42.
class TElementTranslatorSENTIDDec : public TSENTByteColumn<TElementTranslatorSENTIDDec, &TSENTMessage::byID> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTIDDec";
  static constexpr QUuid kClassGUID = KxGuid("{137EDB87-D921-4DB4-836B-629D6F38D84B}");
  TElementTranslatorSENTIDDec() {
    SetCaption(JoinedCaption(KXID_ELEMENT_ID, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    return SENTMessageIsSerial(m) ? QString::number(m.byID) : QString();
  }
};

// Ordered by its text, through the base comparison.
class TElementTranslatorSENTIDAsText
    : public TBusTranslator<TElementTranslatorSENTIDAsText, TCustomElementTranslatorSENT> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTIDAsText";
  static constexpr QUuid kClassGUID = KxGuid("{9779BE8B-42CD-4E42-BAC3-F29F5A6E70C4}");
  TElementTranslatorSENTIDAsText() { SetCaption(JoinedCaption(KXID_ELEMENT_ID, KXID_ELEMENT_AS_TEXT)); }
  // The text is taken only when SENTMessageIDText reports success; an ID without a known meaning,
  // or a record without an ID, leaves the cell blank.
  QString GetString(const TElementInfo& info) const override {
    QString text;
    return SENTMessageIDText(SENTRecordOf(info), text) ? text : QString();
  }
};

// Shows the status nibble of fast-channel frames.
class TElementTranslatorSENTStatusHex
    : public TSENTByteColumn<TElementTranslatorSENTStatusHex, &TSENTMessage::byStatus> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTStatusHex";
  static constexpr QUuid kClassGUID = KxGuid("{2EFFB5C6-8903-4EAB-9AAC-EB389ACC864A}");
  TElementTranslatorSENTStatusHex() { SetCaption(JoinedCaption(KXID_STATUS, KXID_ELEMENT_HEX)); }
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    // The status is four bits wide, so one hex digit is enough. Serial messages get an empty cell,
    // though their stored byte still takes part in the sort.
    return SENTMessageIsFastChannel(m) ? PrefixedHex(m.byStatus, 1) : QString();
  }
};

class TElementTranslatorSENTStatusBin
    : public TSENTByteColumn<TElementTranslatorSENTStatusBin, &TSENTMessage::byStatus> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTStatusBin";
  static constexpr QUuid kClassGUID = KxGuid("{622C88D8-49A8-497D-B6CB-43A088F8B0B9}");
  TElementTranslatorSENTStatusBin() {
    // The caption is put together by hand from two translated texts, with the brackets added as
    // plain literals.
    SetCaption(UIString(KXID_STATUS) + QStringLiteral(" (") + UIString(KXID_BINARY) + QLatin1Char(')'));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    if (!SENTMessageIsFastChannel(m)) return {};
    // QString::number drops leading zeros, so the padding restores the fixed four places: status 5
    // becomes 101 and then 0101. The mask keeps a stored value above 15 from producing more than
    // four digits.
    return QString::number(m.byStatus & 0xF, 2).rightJustified(4, QLatin1Char('0'));
  }
};

// Orders both data columns by the stored entries, so the choice of hex or decimal does not affect
// the row order.
class TCustomElementTranslatorSENTData : public TCustomElementTranslatorSENT {
 public:
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const TSENTMessage m1 = SENTRecordOf(info1), m2 = SENTRecordOf(info2);
    // Both lengths are clamped before the arrays are read. A frame of nine nibbles therefore
    // compares by its first eight, and two such frames that differ only in the ninth tie.
    return CompareByteBlocks(m1.byarData, SENTStoredDataLength(m1), m2.byarData, SENTStoredDataLength(m2));
  }
};

// Serves both kinds of record with one column; the digits per entry tell nibbles from bytes. It
// does not hide itself, while the decimal column does.
class TElementTranslatorSENTDataHex
    : public TBusTranslator<TElementTranslatorSENTDataHex, TCustomElementTranslatorSENTData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTDataHex";
  static constexpr QUuid kClassGUID = KxGuid("{FF3BB603-44D5-4D50-A8F0-7C718BFD1220}");
  TElementTranslatorSENTDataHex() { SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_HEX)); }
  // One digit per nibble of a fast-channel frame, two per byte of a serial message.
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    return BytesToHexText(m.byarData, SENTStoredDataLength(m), SENTMessageIsFastChannel(m) ? 1 : 2);
  }
};

class TElementTranslatorSENTDataDec
    : public TBusTranslator<TElementTranslatorSENTDataDec, TCustomElementTranslatorSENTData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTDataDec";
  static constexpr QUuid kClassGUID = KxGuid("{F5848F88-939E-4B66-BF6A-B13176FEF5F7}");
  TElementTranslatorSENTDataDec() {
    SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    // Decimal needs no distinction between the two kinds: an entry of 10 reads 10 whether it was
    // stored as a nibble or as a byte.
    return BytesToDecText(m.byarData, SENTStoredDataLength(m));
  }
};

// Unlike the ID and status columns, this one shows a value for both kinds of record, since each
// has a checksum.
class TElementTranslatorSENTChecksumHex
    : public TSENTByteColumn<TElementTranslatorSENTChecksumHex, &TSENTMessage::byChecksum> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTChecksumHex";
  static constexpr QUuid kClassGUID = KxGuid("{4EFEB709-A009-4DF8-86FF-5D38D42A5049}");
  TElementTranslatorSENTChecksumHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_CHECKSUM, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    // The checksum of a fast-channel frame is a single nibble. Serial messages get two digits
    // because the enhanced format uses six bits, up to 0x3F.
    return PrefixedHex(m.byChecksum, SENTMessageIsFastChannel(m) ? 1 : 2);
  }
};

// The same byte in decimal, with no need to know the kind of record. Order and key come from the
// byte template, as in the hex column.
class TElementTranslatorSENTChecksumDec
    : public TSENTByteColumn<TElementTranslatorSENTChecksumDec, &TSENTMessage::byChecksum> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTChecksumDec";
  static constexpr QUuid kClassGUID = KxGuid("{EA6F1F03-8684-40E1-8A10-4B82B71AC849}");
  TElementTranslatorSENTChecksumDec() {
    SetCaption(JoinedCaption(KXID_ELEMENT_CHECKSUM, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override { return QString::number(SENTRecordOf(info).byChecksum); }
};

// Reports the checksum test on its own, separate from overall validity. The predicate is a
// template argument, so the class adds only its identity, its caption and its hidden start.
class TElementTranslatorSENTChecksumValid
    : public TValidMarkColumn<TElementTranslatorSENTChecksumValid, TCustomElementTranslatorSENT, TSENTMessage,
                              SENTMessageChecksumValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTChecksumValid";
  static constexpr QUuid kClassGUID = KxGuid("{39968601-0D4D-4CC2-B3C0-A9120C0D9646}");
  TElementTranslatorSENTChecksumValid() {
    SetCaption(UIString(KXID_ELEMENT_CHECKSUM_VALID));
    SetVisible(false);
  }
};

// Applies the same SENTMessageValid that turns rows red in the root base, so the mark always
// matches the colour rule there. It is visible by default, while the checksum mark starts hidden.
class TElementTranslatorSENTValid : public TValidMarkColumn<TElementTranslatorSENTValid, TCustomElementTranslatorSENT,
                                                            TSENTMessage, SENTMessageValid> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTValid";
  static constexpr QUuid kClassGUID = KxGuid("{06BAA119-B2DC-4E2A-9B9F-6692FC78F548}");
  TElementTranslatorSENTValid() { SetCaption(UIString(KXID_ELEMENT_VALID)); }
};

// Shows the flag bits as words from the kSENTFlags table but sorts by the number they form, so the
// order does not depend on the wording.
class TElementTranslatorSENTFlags : public TBusTranslator<TElementTranslatorSENTFlags, TCustomElementTranslatorSENT> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTFlags";
  static constexpr QUuid kClassGUID = KxGuid("{39B8E7B6-E61C-466D-8AD6-FDFEBCDAF2F5}");
  TElementTranslatorSENTFlags() {
    SetCaption(UIString(KXID_ELEMENT_FLAGS));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    return FlagWordsText(SENTRecordOf(info).dwFlags, kSENTFlags);
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(SENTRecordOf(info1).dwFlags, SENTRecordOf(info2).dwFlags);
  }
  // Carries the same number that Compare uses, so the two ways of sorting agree.
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = SENTRecordOf(info).dwFlags;
    return true;
  }
};

// The answer has three outcomes: valid, invalid, and not applicable because the frame has no such
// channel. That is why it is written out here and does not use TValidMarkColumn, whose predicates
// return a plain bool.
class TElementTranslatorSENTH4ChannelValid
    : public TBusTranslator<TElementTranslatorSENTH4ChannelValid, TCustomElementTranslatorSENT> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTH4ChannelValid";
  static constexpr QUuid kClassGUID = KxGuid("{34BF6441-EF5D-40F3-84A6-91CFD123D34C}");
  TElementTranslatorSENTH4ChannelValid() {
    SetCaption(QStringLiteral("H4 ") + UIString(KXID_CH) + QLatin1Char(' ') + UIString(KXID_ELEMENT_VALID));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    bool valid = false;
    // The return value says whether there is an answer and the out parameter says what it is.
    // Testing only the second would put an invalid mark on frames of other formats.
    return SENTMessageH4ChannelValid(SENTRecordOf(info), valid) ? ValidMark(valid) : QString();
  }
  // An unavailable answer counts as False.
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // Both start as False because the return values are dropped below, so there must be a defined
    // value to compare.
    bool valid1 = false, valid2 = false;
    SENTMessageH4ChannelValid(SENTRecordOf(info1), valid1);
    SENTMessageH4ChannelValid(SENTRecordOf(info2), valid2);
    return CompareBooleans(valid1, valid2);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    bool valid = false;
    SENTMessageH4ChannelValid(SENTRecordOf(info), valid);
    // Becomes 0 or 1 by the same rule as Compare, so blank rows and rows marked invalid share key
    // 0 and come before the valid ones in ascending order.
    key = valid;
    return true;
  }
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    // The inherited rule has to be called explicitly, as this override replaces it; without the
    // call an invalid frame would lose its red colour here.
    TCustomElementTranslatorSENT::GetFont(info, font);
    font.Bold = true;
  }
};

// The columns of one value of the frame; a frame without it shows nothing and sorts as 0.
class TCustomElementTranslatorSENTDataAsValue : public TCustomElementTranslatorSENT {
 public:
  // Runs for each serial value column and each format column, so they all start hidden without a
  // call of their own.
  TCustomElementTranslatorSENTDataAsValue() { SetVisible(false); }
  // The one thing a subclass must supply. It returns False when the frame does not carry the
  // value, and the callers here then ignore what is in the out parameter.
  virtual bool GetDataValue(const TSENTMessage& m, uint32_t& value) const = 0;
  QString GetString(const TElementInfo& info) const override {
    uint32_t value = 0;
    // A value of zero that is present shows 0, while a missing value shows an empty cell. The two
    // differ in text although both count as 0 in the sort.
    return GetDataValue(SENTRecordOf(info), value) ? QString::number(value) : QString();
  }
  double GetValue(const TElementInfo& info) const override {
    uint32_t value = 0;
    // A double represents every 32-bit unsigned integer exactly, so two different values never
    // become equal through the conversion.
    return GetDataValue(SENTRecordOf(info), value) ? double(value) : 0.0;
  }
  // Asks for ordering by GetValue and not by text. As text, 10 would come before 9; as numbers, 9
  // comes first.
  bool ComparesByValue(const TElementInfo&) const override { return true; }
};

// Binds GetDataValue to the data of a serial message. The three columns below share it and differ
// only in how they display the number.
class TCustomElementTranslatorSENTSerialValue : public TCustomElementTranslatorSENTDataAsValue {
 public:
  bool GetDataValue(const TSENTMessage& m, uint32_t& value) const override { return SENTMessageSerialValue(m, value); }
};

// Needs nothing but a caption and an identity: the decimal text and the numeric order are both
// inherited.
class TElementTranslatorSENTSerialValueDec
    : public TBusTranslator<TElementTranslatorSENTSerialValueDec, TCustomElementTranslatorSENTSerialValue> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTSerialValueDec";
  static constexpr QUuid kClassGUID = KxGuid("{81991B9C-CFB9-4BAE-8C60-DFA208C706B3}");
  TElementTranslatorSENTSerialValueDec() { SetCaption(JoinedCaption(KXID_ELEMENT_SERIAL_VALUE, KXID_ELEMENT_DEC)); }
};

class TElementTranslatorSENTSerialValueHex
    : public TBusTranslator<TElementTranslatorSENTSerialValueHex, TCustomElementTranslatorSENTSerialValue> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTSerialValueHex";
  static constexpr QUuid kClassGUID = KxGuid("{4E856B24-2738-45CF-93FC-4324DEDC6AF1}");
  TElementTranslatorSENTSerialValueHex() { SetCaption(JoinedCaption(KXID_ELEMENT_SERIAL_VALUE, KXID_ELEMENT_HEX)); }
  QString GetString(const TElementInfo& info) const override {
    const TSENTMessage m = SENTRecordOf(info);
    uint32_t value = 0;
    // The width follows the size of the data field, at four bits per digit: 8 bits give two
    // digits, 12 give three and 16 give four.
    return GetDataValue(m, value) ? PrefixedHex(value, SENTMessageSerialDataBits(m) / 4) : QString();
  }
};

// Replaces the text but not the value, so its rows still sort by the number behind the wording and
// keep the same order as the decimal and hex columns.
class TElementTranslatorSENTSerialValueAsText
    : public TBusTranslator<TElementTranslatorSENTSerialValueAsText, TCustomElementTranslatorSENTSerialValue> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorSENTSerialValueAsText";
  static constexpr QUuid kClassGUID = KxGuid("{CE6912AD-BE34-4C64-9645-249A56F92526}");
  TElementTranslatorSENTSerialValueAsText() {
    SetCaption(JoinedCaption(KXID_ELEMENT_SERIAL_VALUE, KXID_ELEMENT_AS_TEXT));
  }
  QString GetString(const TElementInfo& info) const override {
    QString text;
    // A value for which no text is defined leaves the cell empty; the number itself can still be
    // read in the two columns above.
    return SENTMessageSerialValueText(SENTRecordOf(info), text) ? text : QString();
  }
  // A defined error code is red whatever the frame's validity.
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    // The inherited rule runs first, so an invalid frame is red even without an error code. The
    // next step can only add red and never takes it away.
    TCustomElementTranslatorSENTSerialValue::GetFont(info, font);
    if (SENTMessageSerialValueIsError(SENTRecordOf(info))) font.Color = TElementFont::clRed;
  }
};

// The format columns, in registration order: the name, identity, caption parts and value of each.
struct TSENTFormatColumnRow {
  // Becomes kClassName of the generated class. String literals live as long as the program, so
  // storing the bare pointer is enough.
  const char* ClassName;
  QUuid ClassGUID;
  const char* Prefix;
  // Holds an ID and not the text, because the table is a compile-time constant while the
  // translated text is looked up when a column is constructed.
  uint32_t FieldTextID;
  // Follows the translated field name: it carries the channel number, if there is one, then an
  // opening bracket and the width in bits. The constructor adds the closing bracket.
  const char* Literal;
  // Extracts the value from a frame. It must return False for a frame that does not hold it, since
  // GetDataValue passes that result on unchanged and a blank cell depends on it.
  bool (*Value)(const TSENTMessage&, uint32_t&);
};

// The row index is the template argument of the generated class, so adding a row here is enough to
// add a column. Name, GUID and extractor travel together in the row, which means that reordering
// changes the registration order but not the identity of a column. The table must stay constexpr,
// because class constants and the index sequence are computed from it. The width in the literal is
// caption text only and has to match what the extractor returns.
constexpr TSENTFormatColumnRow kSENTFormatColumns[] = {
    {"TElementTranslatorSENTH1Channel1", KxGuid("{F5745FE6-9F96-498A-818F-AEC37DF324D0}"), "H1 ", KXID_CH, "1 ( 12",
     SENTMessageH1Channel1},
    {"TElementTranslatorSENTH1Channel2", KxGuid("{978A9BF6-FAB0-4964-88C0-028AF66EFCAE}"), "H1 ", KXID_CH, "2 ( 12",
     SENTMessageH1Channel2},
    {"TElementTranslatorSENTH2Channel", KxGuid("{73040EE8-2BE7-43B8-8E9D-0FF2D74760DA}"), "H2 ", KXID_CH, " ( 12",
     SENTMessageH2Channel},
    {"TElementTranslatorSENTH3Channel", KxGuid("{8D7FACCD-8CA8-4B9E-92A5-0496BE381712}"), "H3 ", KXID_CH, " ( 12",
     SENTMessageH3Channel},
    {"TElementTranslatorSENTH4Channel", KxGuid("{BA954F7F-A05A-427B-85BD-9B895B8ED12F}"), "H4 ", KXID_CH, " ( 12",
     SENTMessageH4Channel},
    {"TElementTranslatorSENTH4Counter", KxGuid("{B03A81CD-82B9-494A-9C35-37CD79E3626C}"), "H4 ", KXID_ELEMENT_COUNTER,
     " ( 8", SENTMessageH4Counter},
    {"TElementTranslatorSENTH5Channel", KxGuid("{52F2EDF7-0D7E-4A13-832F-091534F06A75}"), "H5 ", KXID_CH, " ( 12",
     SENTMessageH5Channel},
    {"TElementTranslatorSENTH6Channel1", KxGuid("{756D02B4-2FC1-4D9F-BC7F-417D70DE0085}"), "H6 ", KXID_CH, "1 ( 14",
     SENTMessageH6Channel1},
    {"TElementTranslatorSENTH6Channel2", KxGuid("{2426C01E-0528-484D-9650-E67AB46A093A}"), "H6 ", KXID_CH, "2 ( 10",
     SENTMessageH6Channel2},
    {"TElementTranslatorSENTH7Channel1", KxGuid("{93692617-DCCC-478A-A7E4-5FEE5CECA874}"), "H7 ", KXID_CH, "1 ( 16",
     SENTMessageH7Channel1},
    {"TElementTranslatorSENTH7Channel2", KxGuid("{6DA363C2-BE63-42DA-BDF0-B5F26B4DB92D}"), "H7 ", KXID_CH, "2 ( 8",
     SENTMessageH7Channel2},
    {"TElementTranslatorSENTFxFrameControl", KxGuid("{AA1D7D63-B0E9-4D82-B5FE-D4412F1CECE1}"), "Fx ",
     KXID_ELEMENT_FRAME_CONTROL, " ( 4", SENTMessageFrameControl},
    {"TElementTranslatorSENTF1_1Channel", KxGuid("{37D91FBB-F14D-491F-9FE6-9D888F6A2EC8}"), "F1_1 ", KXID_CH, " ( 12",
     SENTMessageF1_1Channel},
    {"TElementTranslatorSENTF1_1AppData", KxGuid("{8E6DCC52-C07C-4DA8-8876-B6DE61944610}"), "F1_1 ",
     KXID_ELEMENT_APP_DATA, " ( 8", SENTMessageF1_1AppData},
    {"TElementTranslatorSENTF1_2Channel", KxGuid("{4A8DEA5A-11A8-45F8-B631-E609A43C76AA}"), "F1_2 ", KXID_CH, " ( 12",
     SENTMessageF1_2Channel},
    {"TElementTranslatorSENTF1_3Channel", KxGuid("{AC98AADA-35F6-4295-A9C9-8B1965822BC9}"), "F1_3 ", KXID_CH, " ( 12",
     SENTMessageF1_3Channel},
    {"TElementTranslatorSENTF1_4Counter", KxGuid("{66465B43-A2CB-4FEB-9213-041A22F21BC5}"), "F1_4 ",
     KXID_ELEMENT_COUNTER, " ( 4", SENTMessageF1_4Counter},
    {"TElementTranslatorSENTF1_4Channel", KxGuid("{E206C1BB-2D81-416A-B8EF-671286C68CF9}"), "F1_4 ", KXID_CH, " ( 12",
     SENTMessageF1_4Channel},
    {"TElementTranslatorSENTF1_4AppData", KxGuid("{7EDEA684-737F-4B80-A123-FCAE5314E28C}"), "F1_4 ",
     KXID_ELEMENT_APP_DATA, " ( 4", SENTMessageF1_4AppData},
    {"TElementTranslatorSENTF1_5Counter", KxGuid("{FAC52636-BB9C-45C6-BED9-0C1E91B8072A}"), "F1_5 ",
     KXID_ELEMENT_COUNTER, " ( 4", SENTMessageF1_5Counter},
    {"TElementTranslatorSENTF1_5Channel", KxGuid("{FFC8A5EF-C1D1-4F89-9D06-033398B14ECA}"), "F1_5 ", KXID_CH, " ( 12",
     SENTMessageF1_5Channel},
    {"TElementTranslatorSENTF1_6Counter", KxGuid("{F944E931-5D24-40CD-866F-BFC9F541CDC4}"), "F1_6 ",
     KXID_ELEMENT_COUNTER, " ( 4", SENTMessageF1_6Counter},
    {"TElementTranslatorSENTF1_6Channel", KxGuid("{73895ABD-05E2-4891-9805-12D44F4A6D96}"), "F1_6 ", KXID_CH, " ( 12",
     SENTMessageF1_6Channel},
    {"TElementTranslatorSENTF2_1Channel", KxGuid("{FBE8F7AC-0067-485B-A5F8-1396E3E40648}"), "F2_1 ", KXID_CH, " ( 16",
     SENTMessageF2_1Channel},
    {"TElementTranslatorSENTF2_1AppData", KxGuid("{2A461171-1D77-49FB-8A24-2B85A586E9CC}"), "F2_1 ",
     KXID_ELEMENT_APP_DATA, " ( 4", SENTMessageF2_1AppData},
    {"TElementTranslatorSENTF2_2Channel", KxGuid("{2FAF7CDB-1446-4E66-A6E0-6EACD283081A}"), "F2_2 ", KXID_CH, " ( 16",
     SENTMessageF2_2Channel},
    {"TElementTranslatorSENTF2_3Channel", KxGuid("{872FDFE6-7471-4A1C-83C7-7F45455258E5}"), "F2_3 ", KXID_CH, " ( 16",
     SENTMessageF2_3Channel},
    {"TElementTranslatorSENTF2_4Counter", KxGuid("{795E90DC-8BC6-4F77-8722-EDBF5C5CD46E}"), "F2_4 ",
     KXID_ELEMENT_COUNTER, " ( 4", SENTMessageF2_4Counter},
    {"TElementTranslatorSENTF2_4Channel", KxGuid("{EA47AF88-65D9-4682-BAFC-50E9ABEC5396}"), "F2_4 ", KXID_CH, " ( 16",
     SENTMessageF2_4Channel},
    {"TElementTranslatorSENTF3_1Channel1", KxGuid("{500E0E95-EF3E-42CA-8688-D337EFFFB3C9}"), "F3_1 ", KXID_CH, "1 ( 12",
     SENTMessageF3_1Channel1},
    {"TElementTranslatorSENTF3_1Channel2", KxGuid("{95E54A06-8D6F-46A8-A12B-B52FFE09DBFB}"), "F3_1 ", KXID_CH, "2 ( 8",
     SENTMessageF3_1Channel2},
    {"TElementTranslatorSENTF3_2Channel1", KxGuid("{59485FCE-C0F6-4FF3-ADD8-77BE8601F974}"), "F3_2 ", KXID_CH, "1 ( 10",
     SENTMessageF3_2Channel1},
    {"TElementTranslatorSENTF3_2Channel2", KxGuid("{AF2781A5-D5F9-42CA-A64F-75A4EC180F10}"), "F3_2 ", KXID_CH, "2 ( 10",
     SENTMessageF3_2Channel2},
    {"TElementTranslatorSENTF3_3Channel1", KxGuid("{78E78745-18A6-4F6A-9B35-72455168F7E0}"), "F3_3 ", KXID_CH, "1 ( 16",
     SENTMessageF3_3Channel1},
    {"TElementTranslatorSENTF3_3Channel2", KxGuid("{BBE56C4A-7733-4910-8A17-2137406B72CB}"), "F3_3 ", KXID_CH, "2 ( 12",
     SENTMessageF3_3Channel2},
    {"TElementTranslatorSENTF3_4Channel1", KxGuid("{E383F72D-D5A5-426A-A540-E2E629E6BA5E}"), "F3_4 ", KXID_CH, "1 ( 14",
     SENTMessageF3_4Channel1},
    {"TElementTranslatorSENTF3_4Channel2", KxGuid("{FF144103-A65F-4BF6-81FF-92E9825C4C9F}"), "F3_4 ", KXID_CH, "2 ( 14",
     SENTMessageF3_4Channel2},
    {"TElementTranslatorSENTF3_5Counter", KxGuid("{B18ECDA3-0057-4EFD-B25A-57C907CD5A34}"), "F3_5 ",
     KXID_ELEMENT_COUNTER, " ( 4", SENTMessageF3_5Counter},
    {"TElementTranslatorSENTF3_5Channel1", KxGuid("{D45F2FCF-645F-4885-B6A1-5DB99ECFE9E9}"), "F3_5 ", KXID_CH, "1 ( 12",
     SENTMessageF3_5Channel1},
    {"TElementTranslatorSENTF3_5Channel2", KxGuid("{7144178B-7125-43C6-846E-31EE393F0339}"), "F3_5 ", KXID_CH, "2 ( 12",
     SENTMessageF3_5Channel2},
};

// Format column N of the table above.
template <size_t N>
class TElementTranslatorSENTFormat
    : public TBusTranslator<TElementTranslatorSENTFormat<N>, TCustomElementTranslatorSENTDataAsValue> {
 public:
  // Read from the table at compile time, so each instantiation has the same static members as a
  // handwritten column and can be registered in the same way.
  static constexpr const char* kClassName = kSENTFormatColumns[N].ClassName;
  static constexpr QUuid kClassGUID = kSENTFormatColumns[N].ClassGUID;
  TElementTranslatorSENTFormat() {
    const TSENTFormatColumnRow& row = kSENTFormatColumns[N];
    // The base depends on N, so the inherited SetCaption is found only through this->. For row 0
    // the parts are "H1 ", the text of KXID_CH, "1 ( 12", the text of KXID_BITS and " )".
    this->SetCaption(QLatin1String(row.Prefix) + UIString(row.FieldTextID) + QLatin1String(row.Literal) +
                     UIString(KXID_BITS) + QStringLiteral(" )"));
  }
  // Forwards to the function of this row. The base turns the result into text and sort value, so a
  // generated class contains no formatting of its own.
  bool GetDataValue(const TSENTMessage& m, uint32_t& value) const override {
    return kSENTFormatColumns[N].Value(m, value);
  }
};

// The fold over the comma operator runs from left to right, so the classes are registered in the
// order of the table rows.
template <size_t... N>
void CatalogueSENTFormatColumns(std::index_sequence<N...>) {
  (CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTFormat<N>>()), ...);
}

}  // namespace

// Registers the handwritten columns one by one and leaves the table-driven ones to the helper. The
// classes are local to this source, so a new handwritten column needs its own line here, whereas a
// new table row does not.
void CatalogueSENTElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTStatusHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTStatusBin>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTDataHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTDataDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTChecksumHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTChecksumDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTChecksumValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTFlags>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTIDHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTIDDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTIDAsText>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTSerialValueDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTSerialValueHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTSerialValueAsText>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorSENTH4ChannelValid>());
  // The sequence runs from 0 to the row count minus one and is taken from the array itself, so it
  // grows with the table and there is no separate count to maintain.
  CatalogueSENTFormatColumns(std::make_index_sequence<std::size(kSENTFormatColumns)>());
}
