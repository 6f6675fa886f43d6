/*
 * Turns CAN frame records into grid columns of three categories: the plain fields of the frame,
 * J1939 views of extended identifiers and CANopen views of identifiers. A column copies the record
 * out of the element, makes its text from one field, and orders by the raw bits of that field.
 * Where a column gives a sort key, Compare and GetUnsignedSortKey read the same bits and must be
 * changed together. The classes are hidden in an unnamed namespace, so
 * CatalogueCANElementTranslators at the end is the way they reach the rest of the program.
 */
#include "buselements/translators/element_translators_can.h"

#include "arrays/array_text_forms.h"
#include "arrays/bus_message_fields.h"
#include "buselements/element_classes.h"
#include "buselements/translators/bus_translator_support.h"

#include <QtEndian>

#include <algorithm>
#include <cstddef>

namespace {

// The element must point to a whole TCANMessage; its ElementType is not looked at here.
TCANMessage CANRecordOf(const TElementInfo& info) { return BusRecordOf<TCANMessage>(info); }

// Of an FD frame only the identifier and its kind were read: the columns of the other fields stay
// empty rather than show the zeros of fields never decoded.
bool FieldsAfterIdentifierRead(const TCANMessage& m) { return !(m.dwFlags & CAN_FLAG_FDFRAME); }

class TCustomElementTranslatorCAN : public TCustomElementTranslator {
 public:
  QString Category() const override { return QStringLiteral("CAN"); }
};

// A column of one 16-bit Boolean field: "1" or "0", ordered by the raw words.
template <class TSelf, TVariantBool TCANMessage::*Field>
class TCANBitColumn : public TBusTranslator<TSelf, TAppendingTranslator<TCustomElementTranslatorCAN>> {
 public:
  // Writes nothing for a field that was not read, which leaves the caller's text as it was rather
  // than clearing it.
  void AppendString(const TElementInfo& info, QString& text) const override {
    const TCANMessage m = CANRecordOf(info);
    // The identifier's kind is known for FD frames too, so the IDE column is let through: an
    // extended FD frame shows "1" under IDE and an empty cell under RTR. Field is a template
    // argument, so the first test has one fixed answer for each column class.
    if (Field == &TCANMessage::bIDE || FieldsAfterIdentifierRead(m)) AppendBoolDigit(text, m.*Field);
  }
  QString TextCharacters() const override { return QString::fromUtf16(u"01"); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // The words are not reduced to 0 and 1 first: words 1 and 2 both show "1" but sort apart. Both
    // are widened to 32 bits before the subtraction, so a difference of 16-bit words cannot
    // overflow.
    return int32_t(CANRecordOf(info1).*Field) - int32_t(CANRecordOf(info2).*Field);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    // The raw word again, not its truth value, or rows that Compare tells apart would tie by key.
    key = CANRecordOf(info).*Field;
    return true;
  }
};

class TElementTranslatorCANID
    : public TBusTranslator<TElementTranslatorCANID, TAppendingTranslator<TCustomElementTranslatorCAN>> {
 public:
  // TranslatorClassOf reads this name and the GUID below from the class, so a concrete column has
  // to declare both. The sort key tests ask for the column by this very name.
  static constexpr const char* kClassName = "TElementTranslatorCANID";
  static constexpr QUuid kClassGUID = KxGuid("{B03B4807-71AE-49E7-B7E8-064BB02E69A4}");
  TElementTranslatorCANID() { SetCaption(QStringLiteral("ID")); }
  void AppendString(const TElementInfo& info, QString& text) const override {
    const TCANMessage m = CANRecordOf(info);
    // An extended identifier has 29 bits and fills up to eight digits, a standard one has 11 bits
    // and fills up to three. The padding makes the kind visible: 0x12 shows as 0x012 in a standard
    // frame and as 0x00000012 in an extended one.
    AppendPrefixedHex(text, m.dwID, m.bIDE ? 8 : 3);
  }
  QString TextCharacters() const override { return QString::fromUtf16(kPrefixedHexCharacters); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // Only the number counts: a standard and an extended frame with the same dwID compare equal
    // although their texts differ. The order is three-way because identifiers are whole 32-bit
    // words, whose difference need not fit the result.
    return CompareValues(CANRecordOf(info1).dwID, CANRecordOf(info2).dwID);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = CANRecordOf(info).dwID;
    return true;
  }
};

class TElementTranslatorCANRTR : public TCANBitColumn<TElementTranslatorCANRTR, &TCANMessage::bRTR> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANRTR";
  static constexpr QUuid kClassGUID = KxGuid("{872636A8-C668-464B-847A-B3D3C70D411B}");
  TElementTranslatorCANRTR() { SetCaption(QStringLiteral("RTR")); }
};

class TElementTranslatorCANIDE : public TCANBitColumn<TElementTranslatorCANIDE, &TCANMessage::bIDE> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANIDE";
  static constexpr QUuid kClassGUID = KxGuid("{1F87DBCF-EE4E-474F-81B4-F6674A89BDC8}");
  TElementTranslatorCANIDE() {
    SetCaption(QStringLiteral("IDE"));
    // Hidden is only the starting state; SetVisible can turn the column on later, and text and
    // order work the same while it is hidden.
    SetVisible(false);
  }
};

// The r1 bit exists only in extended frames; its order still reads the raw field.
class TElementTranslatorCANR1 : public TCANBitColumn<TElementTranslatorCANR1, &TCANMessage::bR1> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANR1";
  static constexpr QUuid kClassGUID = KxGuid("{F1201B4C-F326-4E80-9744-CF8D8D048843}");
  TElementTranslatorCANR1() {
    SetCaption(QStringLiteral("R1"));
    SetVisible(false);
  }
  // Replaces the text of TCANBitColumn, which would print a digit for standard frames as well. A
  // cell is filled only for an extended frame that is not FD; the named characters still hold,
  // since the text is one digit or nothing.
  void AppendString(const TElementInfo& info, QString& text) const override {
    const TCANMessage m = CANRecordOf(info);
    if (m.bIDE && FieldsAfterIdentifierRead(m)) AppendBoolDigit(text, m.bR1);
  }
};

class TElementTranslatorCANR0 : public TCANBitColumn<TElementTranslatorCANR0, &TCANMessage::bR0> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANR0";
  static constexpr QUuid kClassGUID = KxGuid("{B3D439A0-61C1-44AB-B6B0-065D24433FB7}");
  TElementTranslatorCANR0() {
    SetCaption(QStringLiteral("R0"));
    SetVisible(false);
  }
};

class TElementTranslatorCANDLC
    : public TBusTranslator<TElementTranslatorCANDLC, TAppendingTranslator<TCustomElementTranslatorCAN>> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANDLC";
  static constexpr QUuid kClassGUID = KxGuid("{09CD72EC-A06C-4844-B03D-8F22D5BA569E}");
  TElementTranslatorCANDLC() { SetCaption(QStringLiteral("DLC")); }
  void AppendString(const TElementInfo& info, QString& text) const override {
    const TCANMessage m = CANRecordOf(info);
    // The stored code is printed without a limit, so a code of 12 shows 12 here while the data
    // column shows eight bytes.
    if (FieldsAfterIdentifierRead(m)) AppendDecimal(text, m.wDLC);
  }
  QString TextCharacters() const override { return QString::fromUtf16(kDecimalCharacters); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // The FD flag plays no part in the order: a frame whose cell is empty still sorts by its
    // stored word, and the key below follows the same rule.
    return int32_t(CANRecordOf(info1).wDLC) - int32_t(CANRecordOf(info2).wDLC);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = CANRecordOf(info).wDLC;
    return true;
  }
};

// The eight data bytes as one little-endian number (byte 7 weighs most).
uint64_t CANDataWord(const TElementInfo& info) {
  uint64_t word;
  // Reads the bytes straight from the element without copying the whole record, as a sort calls
  // this for each comparison or key. The copy by memcpy allows an element on an odd address.
  std::memcpy(&word, static_cast<const uint8_t*>(info.pElement) + offsetof(TCANMessage, byarData), sizeof word);
  // Fixes the byte order, so that data starting 01 02 with zeros after it gives 0x0201 on hosts of
  // either endianness.
  return qFromLittleEndian(word);
}

class TElementTranslatorCANData
    : public TBusTranslator<TElementTranslatorCANData, TAppendingTranslator<TCustomElementTranslatorCAN>> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANData";
  static constexpr QUuid kClassGUID = KxGuid("{C943FB50-8F1C-42A0-958F-255E6CD9805D}");
  TElementTranslatorCANData() { SetCaption(QStringLiteral("Data")); }
  // A length code above 8 (CAN FD, another decoder, a loaded file) shows the 8 stored bytes.
  void AppendString(const TElementInfo& info, QString& text) const override {
    const TCANMessage m = CANRecordOf(info);
    // A frame marked with CAN_ERR_DLC has no length to go by, so its cell stays empty. Otherwise
    // the length is cut to the size of the stored array: a code of 3 shows three bytes, a code of
    // 12 shows eight, and nothing is read past the record's data.
    if (!(m.dwFlags & CAN_ERR_DLC) && FieldsAfterIdentifierRead(m))
      AppendBytesHexText(text, m.byarData, std::min<int64_t>(m.wDLC, sizeof m.byarData), 2);
  }
  QString TextCharacters() const override { return QString::fromUtf16(kHexBytesCharacters); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // The order runs over the eight stored bytes, whatever the length code says, and the last byte
    // weighs most. With zeros behind them, 02 gives 2 and 01 01 gives 257, so 02 comes first
    // although its text would sort after. Bytes beyond the shown length can therefore part two
    // rows that look alike.
    return CompareValues(CANDataWord(info1), CANDataWord(info2));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = CANDataWord(info);
    return true;
  }
};

class TElementTranslatorCANCRC
    : public TBusTranslator<TElementTranslatorCANCRC, TAppendingTranslator<TCustomElementTranslatorCAN>> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANCRC";
  static constexpr QUuid kClassGUID = KxGuid("{27872E2E-559E-4404-BD8E-2EA1FA63134B}");
  TElementTranslatorCANCRC() { SetCaption(QStringLiteral("CRC")); }
  void AppendString(const TElementInfo& info, QString& text) const override {
    const TCANMessage m = CANRecordOf(info);
    // Four digits hold the 15-bit checksum of a classic CAN frame; a small one is padded, so 0x1A
    // shows as 0x001A.
    if (FieldsAfterIdentifierRead(m)) AppendPrefixedHex(text, m.wCRC, 4);
  }
  QString TextCharacters() const override { return QString::fromUtf16(kPrefixedHexCharacters); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return int32_t(CANRecordOf(info1).wCRC) - int32_t(CANRecordOf(info2).wCRC);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = CANRecordOf(info).wCRC;
    return true;
  }
};

class TElementTranslatorCANCRCDelimiter
    : public TCANBitColumn<TElementTranslatorCANCRCDelimiter, &TCANMessage::bCRCDelimiter> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANCRCDelimiter";
  static constexpr QUuid kClassGUID = KxGuid("{1073167C-0CA1-4C4C-BE85-3BA0A77085D7}");  // not a text ID
  TElementTranslatorCANCRCDelimiter() {
    SetCaption(QStringLiteral("CRCDelimiter"));
    SetVisible(false);
  }
};

class TElementTranslatorCANAck : public TCANBitColumn<TElementTranslatorCANAck, &TCANMessage::bAcknowledged> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANAck";
  static constexpr QUuid kClassGUID = KxGuid("{DDDADEAA-034B-4FD4-8B1B-7FBD33078262}");
  TElementTranslatorCANAck() { SetCaption(QStringLiteral("Ack")); }
};

// Builds on the plain CAN base instead of the appending one: it overrides GetString, and the
// inherited AppendString appends that text.
class TElementTranslatorCANFlags : public TBusTranslator<TElementTranslatorCANFlags, TCustomElementTranslatorCAN> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANFlags";
  static constexpr QUuid kClassGUID = KxGuid("{83ED85AA-44A9-4BF4-971D-2FF601A859FC}");
  TElementTranslatorCANFlags() { SetCaption(QStringLiteral("Flags")); }
  QString GetString(const TElementInfo& info) const override {
    // There is no test for FD frames here, since the flags word is where that mark itself is kept.
    return FlagWordsText(CANRecordOf(info).dwFlags, kCANFlags);
  }
  QString TextCharacters() const override { return FlagWordsCharacters(kCANFlags); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // The whole word is ordered, bits without a name in kCANFlags included, so two rows with the
    // same words can still sort apart. Flags may use the top bit, hence the three-way comparison
    // instead of a difference.
    return CompareValues(CANRecordOf(info1).dwFlags, CANRecordOf(info2).dwFlags);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = CANRecordOf(info).dwFlags;
    return true;
  }
};

// Frames with a view sort after those without, and among themselves by the masked identifier.
int32_t CompareIdentifierViews(bool has1, uint32_t value1, bool has2, uint32_t value2) {
  // The values matter only when both frames have a view. With one view missing, the frame that has
  // it is greater; with both missing the result is 0, whatever the values hold.
  if (has1 && has2) return CompareValues(value1, value2);
  return CompareBooleans(has1, has2);
}

// The same order as one key: frames without a view first, then the values.
uint64_t IdentifierViewKey(bool has, uint32_t value) { return has ? (uint64_t(1) << 32) | value : 0; }

// The common part of the J1939 columns. A derived column supplies the mask of its bits and the
// text for an extended frame; this class decides whether there is a view at all and does the
// ordering, so the columns cannot differ in how they treat standard frames.
class TCustomElementTranslatorJ1939 : public TCustomElementTranslator {
 public:
  QString Category() const override { return QStringLiteral("J1939"); }
  virtual uint32_t IdentifierMask() const = 0;
  virtual QString ExtendedText(const TCANMessage& m) const = 0;
  QString GetString(const TElementInfo& info) const override {
    const TCANMessage m = CANRecordOf(info);
    // A J1939 identifier needs the 29 bits of an extended frame, so a standard frame gives an
    // empty text. ExtendedText may rely on bIDE being set when it is called from here.
    return m.bIDE ? ExtendedText(m) : QString();
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const TCANMessage m1 = CANRecordOf(info1), m2 = CANRecordOf(info2);
    // The masked bits are compared in place, without shifting them down, which does not change
    // their order: priorities 3 and 6 stand as 0x0C000000 and 0x18000000.
    return CompareIdentifierViews(m1.bIDE, m1.dwID & IdentifierMask(), m2.bIDE, m2.dwID & IdentifierMask());
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    const TCANMessage m = CANRecordOf(info);
    // Bit 32 marks that a view exists. An extended frame whose masked bits are 0 gets 0x100000000
    // and stays above a standard frame with key 0; without the mark the two would tie, while
    // Compare puts the standard frame first.
    key = IdentifierViewKey(m.bIDE, m.dwID & IdentifierMask());
    return true;
  }
};

// One J1939 column: its mask, and its text from the field reader of the view.
template <class TSelf, uint32_t Mask>
class TJ1939Column : public TBusTranslator<TSelf, TCustomElementTranslatorJ1939> {
 public:
  // The base depends on the template argument, so the compiler finds SetVisible only through
  // this->. The column starts hidden, and the derived constructor then adds the caption.
  TJ1939Column() { this->SetVisible(false); }
  uint32_t IdentifierMask() const override { return Mask; }
};

// Only tsTrue gives "1"; the two other states both give "0", so the cell of an extended frame is
// not left empty.
QString J1939TriStateDigit(TTriState state) { return BoolDigitText(state == tsTrue); }

// The mask keeps bits 26 to 28, the top three of the identifier.
class TElementTranslatorJ1939Priority : public TJ1939Column<TElementTranslatorJ1939Priority, 0x1C000000> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorJ1939Priority";
  static constexpr QUuid kClassGUID = KxGuid("{59347E7A-3B0A-4227-814B-05881EE572B9}");
  TElementTranslatorJ1939Priority() { SetCaption(QStringLiteral("Priority")); }
  QString ExtendedText(const TCANMessage& m) const override {
    // The reader's answer is not used; starting at 0 gives the text a defined number even if the
    // reader writes nothing. The other numeric J1939 columns do the same.
    uint16_t value = 0;
    CANMessageJ1939Priority(m, value);
    return QString::number(value);
  }
};

// The mask keeps bits 8 to 25, which is the union of the masks for Reserved, DataPage, PDU Format
// and PDU Specific. For 0x0CF00401 the order uses 0x00F00400: priority and source address drop
// out. The PDU Specific byte counts for each format, so two extended frames that differ in it
// never compare equal.
class TElementTranslatorJ1939PGN : public TJ1939Column<TElementTranslatorJ1939PGN, 0x03FFFF00> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorJ1939PGN";
  static constexpr QUuid kClassGUID = KxGuid("{6E4C25C3-41AE-4944-AC6F-F1926E74F5D8}");
  TElementTranslatorJ1939PGN() { SetCaption(QStringLiteral("PGN")); }
  QString ExtendedText(const TCANMessage& m) const override {
    uint32_t value = 0;
    CANMessageJ1939PGN(m, value);
    return QString::number(value);
  }
};

class TElementTranslatorJ1939SourceAddress : public TJ1939Column<TElementTranslatorJ1939SourceAddress, 0x000000FF> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorJ1939SourceAddress";
  static constexpr QUuid kClassGUID = KxGuid("{E8638147-F90D-476C-82D5-25D6601B116F}");
  TElementTranslatorJ1939SourceAddress() { SetCaption(QStringLiteral("SourceAddress")); }
  QString ExtendedText(const TCANMessage& m) const override {
    uint32_t value = 0;
    CANMessageJ1939SourceAddress(m, value);
    // Two digits cover the byte that the mask keeps, so address 5 shows as 0x05.
    return PrefixedHex(value, 2);
  }
};

// A single bit, number 25: extended frames take one of two keys, 0x100000000 or 0x102000000, and
// standard frames come before both.
class TElementTranslatorJ1939Reserved : public TJ1939Column<TElementTranslatorJ1939Reserved, 0x02000000> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorJ1939Reserved";
  static constexpr QUuid kClassGUID = KxGuid("{A471D5E6-415B-4A7F-8FB2-FE906948A594}");
  TElementTranslatorJ1939Reserved() { SetCaption(QStringLiteral("Reserved")); }
  QString ExtendedText(const TCANMessage& m) const override { return J1939TriStateDigit(CANMessageJ1939Reserved(m)); }
};

class TElementTranslatorJ1939DataPage : public TJ1939Column<TElementTranslatorJ1939DataPage, 0x01000000> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorJ1939DataPage";
  static constexpr QUuid kClassGUID = KxGuid("{AF100ADE-532C-4E47-A117-5CCE1CE41439}");
  TElementTranslatorJ1939DataPage() { SetCaption(QStringLiteral("DataPage")); }
  QString ExtendedText(const TCANMessage& m) const override { return J1939TriStateDigit(CANMessageJ1939DataPage(m)); }
};

// Bits 16 to 23, the upper byte of the pair that the next mask completes with bits 8 to 15. Moving
// one mask without the other and the PGN mask would make the three columns disagree.
class TElementTranslatorJ1939PDUFormat : public TJ1939Column<TElementTranslatorJ1939PDUFormat, 0x00FF0000> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorJ1939PDUFormat";
  static constexpr QUuid kClassGUID = KxGuid("{B2D5F2B6-8090-483F-A8DC-B7AF3BCAE2C6}");
  TElementTranslatorJ1939PDUFormat() { SetCaption(QStringLiteral("PDU Format")); }
  QString ExtendedText(const TCANMessage& m) const override {
    uint32_t value = 0;
    CANMessageJ1939PDUFormat(m, value);
    return PrefixedHex(value, 2);
  }
};

class TElementTranslatorJ1939PDUSpecific : public TJ1939Column<TElementTranslatorJ1939PDUSpecific, 0x0000FF00> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorJ1939PDUSpecific";
  static constexpr QUuid kClassGUID = KxGuid("{5E5BA133-F8D9-4B87-AD55-BB6D4AA24000}");
  TElementTranslatorJ1939PDUSpecific() { SetCaption(QStringLiteral("PDU Specific")); }
  QString ExtendedText(const TCANMessage& m) const override {
    uint32_t value = 0;
    CANMessageJ1939PDUSpecific(m, value);
    return PrefixedHex(value, 2);
  }
};

class TCustomElementTranslatorCANopen : public TCustomElementTranslator {
 public:
  // Hides the CANopen columns at the start in one place; the derived constructors set nothing but
  // their captions.
  TCustomElementTranslatorCANopen() { SetVisible(false); }
  QString Category() const override { return QStringLiteral("CANopen"); }
};

// A numeric CANopen column: the field of the standard identifier, shown in decimal.
class TCustomElementTranslatorCANopenField : public TCustomElementTranslatorCANopen {
 public:
  // Returns whether the frame has the field, and value counts only when it does. Text, comparison
  // and key all go through this one method, so a derived column has a single rule to define.
  virtual bool ReadField(const TCANMessage& m, uint16_t& value) const = 0;
  QString GetString(const TElementInfo& info) const override {
    uint16_t value = 0;
    // A missing field leaves the cell empty, while a field whose value is 0 shows "0"; the two
    // sort apart as well.
    return ReadField(CANRecordOf(info), value) ? QString::number(value) : QString();
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    uint16_t value1 = 0, value2 = 0;
    // Both fields are read before the comparison, since the order needs to know for each frame
    // whether it has one.
    const bool has1 = ReadField(CANRecordOf(info1), value1), has2 = ReadField(CANRecordOf(info2), value2);
    return CompareIdentifierViews(has1, value1, has2, value2);
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    uint16_t value = 0;
    const bool has = ReadField(CANRecordOf(info), value);
    // A value of 5 becomes 0x100000005 and a value of 0 becomes 0x100000000, both above the 0 of a
    // frame without the field, as in Compare.
    key = IdentifierViewKey(has, value);
    return true;
  }
};

class TElementTranslatorCANopenNodeID
    : public TBusTranslator<TElementTranslatorCANopenNodeID, TCustomElementTranslatorCANopenField> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANopenNodeID";
  static constexpr QUuid kClassGUID = KxGuid("{49342B74-42D9-4904-AE63-B32358B8EEC9}");
  TElementTranslatorCANopenNodeID() { SetCaption(QStringLiteral("Node ID")); }
  bool ReadField(const TCANMessage& m, uint16_t& value) const override { return CANMessageCANopenNodeID(m, value); }
};

class TElementTranslatorCANopenFunctionCode
    : public TBusTranslator<TElementTranslatorCANopenFunctionCode, TCustomElementTranslatorCANopenField> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANopenFunctionCode";
  static constexpr QUuid kClassGUID = KxGuid("{AA85B23F-E365-41A2-A14D-E141AD357CBD}");
  TElementTranslatorCANopenFunctionCode() { SetCaption(QStringLiteral("Function code")); }
  bool ReadField(const TCANMessage& m, uint16_t& value) const override {
    return CANMessageCANopenFunctionCode(m, value);
  }
};

// Ordered by its text, through the base comparison.
class TElementTranslatorCANopenObject
    : public TBusTranslator<TElementTranslatorCANopenObject, TCustomElementTranslatorCANopen> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorCANopenObject";
  static constexpr QUuid kClassGUID = KxGuid("{36704FF1-5E5D-4590-B7EA-48531178BADD}");
  TElementTranslatorCANopenObject() { SetCaption(QStringLiteral("Object")); }
  QString GetString(const TElementInfo& info) const override {
    QString name;
    // The name is used only when the reader reports success; a frame it has no name for shows an
    // empty cell. With no GetValue here, the inherited Compare meets NaN and builds both texts for
    // each comparison. GetUnsignedSortKey keeps the base answer of false, which the sort key test
    // expects.
    return CANMessageCANopenObjectName(CANRecordOf(info), name) ? name : QString();
  }
};

}  // namespace

// A class does not enter itself in the catalogue, so a new column needs its own line here.
// TranslatorClassOf supplies the class reference from the name and GUID that the class declares.
void CatalogueCANElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANID>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANRTR>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANIDE>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANR1>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANR0>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANDLC>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANData>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANCRC>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANCRCDelimiter>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANAck>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANFlags>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorJ1939Priority>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorJ1939PGN>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorJ1939SourceAddress>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorJ1939Reserved>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorJ1939DataPage>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorJ1939PDUFormat>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorJ1939PDUSpecific>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANopenNodeID>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANopenFunctionCode>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorCANopenObject>());
}
