/*
 * Builds the grid columns of decoded UART elements: address and data words as text, marks for
 * special elements, and the results of the parity, stop bit and overall checks. Every column
 * unpacks the element through UARTRecordOf and asks the UARTMessage functions about it. A base
 * class turns the text of invalid elements red. Below it, one branch handles words and sorts them
 * by kind and value, while the other handles bold marks and sorts them by flags. In both, Compare
 * and GetUnsignedSortKey are built from the same tests, so a change to one belongs in the other
 * too.
 */
#include "buselements/translators/element_translators_uart.h"

#include "arrays/array_text_forms.h"
#include "arrays/uart_message.h"
#include "buselements/element_classes.h"
#include "buselements/translators/bus_translator_support.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

namespace {

TUARTMessage UARTRecordOf(const TElementInfo& info) { return BusRecordOf<TUARTMessage>(info); }

// A data size of 0 (an idle element) asks for no fixed width: the value takes what it needs.
QString UARTHexText(TUARTMessage m) { return PrefixedHex(UARTMessageData(m), (UARTMessageDataSize(m) + 3) / 4); }

class TCustomElementTranslatorUART : public TCustomElementTranslator {
 public:
  QString Category() const override { return UIString(KXID_ELEMENT_UART); }
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    // The colour is touched only for an invalid element, so a valid one keeps what the caller put
    // in font. The test concerns the whole element, not this column's own cell: a parity mark can
    // be red because of some other failure.
    if (!UARTMessageValid(UARTRecordOf(info))) font.Color = TElementFont::clRed;
  }
};

// Words of the column's kind sort after the others, and among themselves by value.
class TCustomElementTranslatorUARTWord : public TCustomElementTranslatorUART {
 public:
  // Decides the sorting group of an element for both Compare and the sort key. The GetString
  // methods of the derived columns repeat the same test by hand, so the two have to agree, or
  // blank cells would be sorted in among the words.
  virtual bool IsShownKind(TUARTMessage m) const = 0;
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const TUARTMessage m1 = UARTRecordOf(info1), m2 = UARTRecordOf(info2);
    const bool shown1 = IsShownKind(m1), shown2 = IsShownKind(m2);
    // The sign of the difference gives the order: 0x20 against 0x41 gives 32 - 65 = -33, so the
    // first sorts earlier. The values are made signed before subtracting, because an unsigned
    // difference could not be negative.
    if (shown1 && shown2) return int32_t(UARTMessageData(m1)) - int32_t(UARTMessageData(m2));
    return CompareBooleans(shown1, shown2);
  }
  // Other kinds first, then the words by value.
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // Bit 32 lifts a shown word above every other element: data 0x41 gives 0x100000041, and data 0
    // gives 0x100000000. Without that bit, a word of value 0 would share key 0 with the elements
    // of other kinds. The cast to 64 bits has to come before the shift, which would not fit a
    // 32-bit type.
    key = IsShownKind(m) ? (uint64_t(1) << 32) | UARTMessageData(m) : 0;
    return true;
  }
};

class TCustomElementTranslatorUARTAddress : public TCustomElementTranslatorUARTWord {
 public:
  bool IsShownKind(TUARTMessage m) const override { return UARTMessageIsAddress(m); }
};

class TCustomElementTranslatorUARTData : public TCustomElementTranslatorUARTWord {
 public:
  bool IsShownKind(TUARTMessage m) const override { return UARTMessageIsData(m); }
};

class TElementTranslatorUARTAddressHex
    : public TBusTranslator<TElementTranslatorUARTAddressHex, TCustomElementTranslatorUARTAddress> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTAddressHex";
  static constexpr QUuid kClassGUID = KxGuid("{7050E88E-68B6-4E08-9A6E-6E9AA0128124}");
  TElementTranslatorUARTAddressHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_ADDRESS, KXID_ELEMENT_HEX));
    // Both address columns begin hidden, while of the data columns only the hexadecimal one keeps
    // the default visibility.
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // A data word is blank here and appears in the data columns instead. For an address, the width
    // follows the data size: 9 bits give (9 + 3) / 4 = 3 digits, 8 bits give 2.
    return UARTMessageIsAddress(m) ? UARTHexText(m) : QString();
  }
};

class TElementTranslatorUARTAddressDec
    : public TBusTranslator<TElementTranslatorUARTAddressDec, TCustomElementTranslatorUARTAddress> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTAddressDec";
  static constexpr QUuid kClassGUID = KxGuid("{78EB5E7D-A30D-4B23-B12D-E5664110338F}");
  TElementTranslatorUARTAddressDec() {
    SetCaption(JoinedCaption(KXID_ELEMENT_ADDRESS, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // Plain decimal without padding, so unlike the hexadecimal text it does not depend on the data
    // size.
    return UARTMessageIsAddress(m) ? QString::number(UARTMessageData(m)) : QString();
  }
};

class TElementTranslatorUARTDataHex
    : public TBusTranslator<TElementTranslatorUARTDataHex, TCustomElementTranslatorUARTData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTDataHex";
  static constexpr QUuid kClassGUID = KxGuid("{35FF8E17-5F8E-4F43-B831-FA89F31EA522}");
  TElementTranslatorUARTDataHex() { SetCaption(JoinedCaption(KXID_ELEMENT_VALUE, KXID_ELEMENT_HEX)); }
  QString GetString(const TElementInfo& info) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // The kind test matters even though UARTHexText accepts any record: breaks and other elements
    // that are not data would otherwise show a number in this column.
    return UARTMessageIsData(m) ? UARTHexText(m) : QString();
  }
};

class TElementTranslatorUARTDataDec
    : public TBusTranslator<TElementTranslatorUARTDataDec, TCustomElementTranslatorUARTData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTDataDec";
  static constexpr QUuid kClassGUID = KxGuid("{0EDC1F6E-CBD6-424D-9DB0-ABA8096542F9}");
  TElementTranslatorUARTDataDec() {
    SetCaption(JoinedCaption(KXID_ELEMENT_VALUE, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TUARTMessage m = UARTRecordOf(info);
    return UARTMessageIsData(m) ? QString::number(UARTMessageData(m)) : QString();
  }
};

class TElementTranslatorUARTDataASCII
    : public TBusTranslator<TElementTranslatorUARTDataASCII, TCustomElementTranslatorUARTData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTDataASCII";
  static constexpr QUuid kClassGUID = KxGuid("{DCA7B8D9-1357-4605-8C18-3EF4A668090D}");
  TElementTranslatorUARTDataASCII() {
    SetCaption(JoinedCaption(KXID_ELEMENT_VALUE, KXID_ELEMENT_ASCII));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // The range is tested on the full value, before the cast to eight bits. A value of 0x141 would
    // otherwise be cut to 0x41 and read as the letter A. The word's size is not looked at, only
    // its value.
    if (!UARTMessageIsData(m) || UARTMessageData(m) >= 128) return {};
    return AsciiCodeNameOrDefault(uint8_t(UARTMessageData(m)), QString());
  }
};

// The mark columns draw in bold after the validity colour.
class TCustomElementTranslatorUARTMark : public TCustomElementTranslatorUART {
 public:
  void GetFont(const TElementInfo& info, TElementFont& font) const override {
    // The base call must stay: this override replaces the base's GetFont, and without the call
    // invalid elements would lose their red in all the mark columns. Bold is set whether or not
    // the cell has any text.
    TCustomElementTranslatorUART::GetFont(info, font);
    font.Bold = true;
  }
};

// A column that marks the elements of one kind; they sort after the others.
class TCustomElementTranslatorUARTKindMark : public TCustomElementTranslatorUARTMark {
 public:
  // The single test a derived column supplies; text, comparison and sort key all follow from it,
  // so they cannot disagree about which elements are marked.
  virtual bool IsMarked(TUARTMessage m) const = 0;
  QString GetString(const TElementInfo& info) const override {
    // An unmarked element gets an empty cell, not a negative mark, since not being of this kind is
    // no failure.
    return IsMarked(UARTRecordOf(info)) ? ValidMark(true) : QString();
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareBooleans(IsMarked(UARTRecordOf(info1)), IsMarked(UARTRecordOf(info2)));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    // The flag converts to 0 or 1, which puts marked elements after the rest, as Compare does.
    key = IsMarked(UARTRecordOf(info));
    return true;
  }
};

class TElementTranslatorUARTBreak
    : public TBusTranslator<TElementTranslatorUARTBreak, TCustomElementTranslatorUARTKindMark> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTBreak";
  static constexpr QUuid kClassGUID = KxGuid("{C79FE7A9-3675-4F1D-9367-9FFF7E329209}");
  TElementTranslatorUARTBreak() {
    SetCaption(UIString(KXID_ELEMENT_BREAK));
    SetVisible(false);
  }
  bool IsMarked(TUARTMessage m) const override { return UARTMessageIsBreak(m); }
};

class TElementTranslatorUARTMarkAfterBreak
    : public TBusTranslator<TElementTranslatorUARTMarkAfterBreak, TCustomElementTranslatorUARTKindMark> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTMarkAfterBreak";
  static constexpr QUuid kClassGUID = KxGuid("{6C45D2FD-9F18-475B-A945-0D55DB734DEE}");
  TElementTranslatorUARTMarkAfterBreak() {
    SetCaption(UIString(KXID_ELEMENT_MARK_AFTER_BREAK));
    SetVisible(false);
  }
  bool IsMarked(TUARTMessage m) const override { return UARTMessageIsMarkAfterBreak(m); }
};

// Words read from a start edge that may be a data bit's, at the start of a record cut inside a word.
class TElementTranslatorUARTStartInDoubt
    : public TBusTranslator<TElementTranslatorUARTStartInDoubt, TCustomElementTranslatorUARTKindMark> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTStartInDoubt";
  static constexpr QUuid kClassGUID = KxGuid("{85C3A276-841A-4638-A23E-1102A3856812}");
  // Left at the default visibility, unlike the break and mark-after-break columns, which start
  // hidden.
  TElementTranslatorUARTStartInDoubt() { SetCaption(UIString(KXID_ELEMENT_START_IN_DOUBT)); }
  bool IsMarked(TUARTMessage m) const override { return UARTMessageStartInDoubt(m); }
};

// Has three states, not two: no parity bit, a wrong one and a right one. The first shows as a
// blank cell, so a word sent without parity is not mistaken for one that failed the check.
class TElementTranslatorUARTParityValid
    : public TBusTranslator<TElementTranslatorUARTParityValid, TCustomElementTranslatorUARTMark> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTParityValid";
  static constexpr QUuid kClassGUID = KxGuid("{7CF2391C-2C01-4D01-B013-8C5C296EB3AB}");
  TElementTranslatorUARTParityValid() { SetCaption(UIString(KXID_ELEMENT_PARITY_VALID)); }
  QString GetString(const TElementInfo& info) const override {
    const TUARTMessage m = UARTRecordOf(info);
    return UARTMessageHasParity(m) ? ValidMark(UARTMessageParityValid(m)) : QString();
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const TUARTMessage m1 = UARTRecordOf(info1), m2 = UARTRecordOf(info2);
    // Each element passes a pair of flags, first whether it has parity and then whether the parity
    // is right. The second is read even when the first is false, so UARTMessageParityValid has to
    // accept records without parity. Swapping the two within a pair would still compile, as both
    // serve as truth values.
    return CompareOptionalBooleans(UARTMessageHasParity(m1), UARTMessageParityValid(m1), UARTMessageHasParity(m2),
                                   UARTMessageParityValid(m2));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // Takes the same pair as Compare, so elements without parity stay a group of their own here
    // too.
    key = OptionalBooleanKey(UARTMessageHasParity(m), UARTMessageParityValid(m));
    return true;
  }
};

class TElementTranslatorUARTStopBitValid
    : public TBusTranslator<TElementTranslatorUARTStopBitValid, TCustomElementTranslatorUARTMark> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTStopBitValid";
  static constexpr QUuid kClassGUID = KxGuid("{11A03168-FC47-4513-9B17-1FC32F834C4A}");
  TElementTranslatorUARTStopBitValid() { SetCaption(UIString(KXID_ELEMENT_STOP_BIT_VALID)); }
  QString GetString(const TElementInfo& info) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // Works like the parity column: an element without a stop bit is left blank, and a negative
    // mark appears only where a stop bit exists and was found wrong.
    return UARTMessageHasStopBit(m) ? ValidMark(UARTMessageStopBitValid(m)) : QString();
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const TUARTMessage m1 = UARTRecordOf(info1), m2 = UARTRecordOf(info2);
    return CompareOptionalBooleans(UARTMessageHasStopBit(m1), UARTMessageStopBitValid(m1), UARTMessageHasStopBit(m2),
                                   UARTMessageStopBitValid(m2));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    const TUARTMessage m = UARTRecordOf(info);
    // The presence flag goes first, as in Compare; the validity flag alone could not tell a
    // missing stop bit from a bad one.
    key = OptionalBooleanKey(UARTMessageHasStopBit(m), UARTMessageStopBitValid(m));
    return true;
  }
};

// The overall verdict, with no blank state: every element gets a mark, including those whose
// parity and stop bit cells are empty. It uses the same test as the base class's GetFont, so the
// negative marks in this column are exactly the ones drawn in red.
class TElementTranslatorUARTValid
    : public TBusTranslator<TElementTranslatorUARTValid, TCustomElementTranslatorUARTMark> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorUARTValid";
  static constexpr QUuid kClassGUID = KxGuid("{17197428-7FA8-4E78-A56A-136BDD67A7FD}");
  TElementTranslatorUARTValid() { SetCaption(UIString(KXID_ELEMENT_VALID)); }
  QString GetString(const TElementInfo& info) const override { return ValidMark(UARTMessageValid(UARTRecordOf(info))); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareBooleans(UARTMessageValid(UARTRecordOf(info1)), UARTMessageValid(UARTRecordOf(info2)));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    // Gives 0 for invalid and 1 for valid, so invalid elements come first in ascending order.
    key = UARTMessageValid(UARTRecordOf(info));
    return true;
  }
};

}  // namespace

// Catalogues the columns in an order of its own, not that of the class definitions: the
// start-in-doubt column comes after the parity and stop bit ones here. The abstract bases are left
// out, since they lack a class name and GUID. A new column has to be added here as well as defined
// above.
void CatalogueUARTElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTBreak>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTMarkAfterBreak>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTAddressHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTAddressDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTDataHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTDataDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTDataASCII>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTParityValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTStopBitValid>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTStartInDoubt>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorUARTValid>());
}
