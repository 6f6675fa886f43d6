/*
 * Turns decoded I2C transfer records into the text, font and sort order of data-grid columns. The
 * column classes hold no row data: each query passes a TElementInfo, the record is read from it
 * anew, and the text, comparison and sort key are worked out from its fields. Shared bases carry
 * what sibling columns have in common, such as the address order or the acknowledge marks, while
 * the leaf classes add a caption, an identity and a text form. All of them sit in an unnamed
 * namespace, so CatalogueI2CElementTranslators is the one way in from outside.
 */
#include "buselements/translators/element_translators_i2c.h"

#include "arrays/array_interfaces.h"
#include "arrays/array_routines.h"
#include "arrays/bus_message_fields.h"
#include "buselements/element_classes.h"
#include "buselements/translators/bus_translator_support.h"
#include "buselements/translators/custom_element_translator_array.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"

namespace {

// Returns the record by value, so code that needs two fields of one row, such as the hex address
// text, takes a local copy and reads both from it.
TI2CMessage I2CRecordOf(const TElementInfo& info) { return BusRecordOf<TI2CMessage>(info); }

// Built on the first call and shared from then on. It is a free function because two separate
// bases need the same category: the plain I2C columns and the array-backed data columns.
const QString& I2CCategory() {
  static const QString category = QStringLiteral("I\u00B2C");
  return category;
}

class TCustomElementTranslatorI2C : public TCustomElementTranslator {
 public:
  QString Category() const override { return I2CCategory(); }
};

// Orders both address columns by the number, so switching between decimal and hex leaves the row
// order unchanged.
class TCustomElementTranslatorI2CAddress : public TCustomElementTranslatorI2C {
 public:
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // Both sides become signed before the subtraction, so the result can go below zero: 0x50
    // against 0x68 gives 80 - 104 = -24, and the first row sorts first.
    return int32_t(I2CRecordOf(info1).wAddress) - int32_t(I2CRecordOf(info2).wAddress);
  }
  // The key is the number that Compare subtracts, so sorting by key and sorting by comparison
  // agree. Change one and the other must follow.
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = I2CRecordOf(info).wAddress;
    return true;
  }
};

class TElementTranslatorI2CAddressDec
    : public TBusTranslator<TElementTranslatorI2CAddressDec, TCustomElementTranslatorI2CAddress> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CAddressDec";
  static constexpr QUuid kClassGUID = KxGuid("{B59AABE5-C8A0-4CD3-8FBE-99D184921E39}");
  TElementTranslatorI2CAddressDec() { SetCaption(JoinedCaption(KXID_ELEMENT_ADDRESS, KXID_ELEMENT_DEC)); }
  QString GetString(const TElementInfo& info) const override { return QString::number(I2CRecordOf(info).wAddress); }
};

class TElementTranslatorI2CAddressHex
    : public TBusTranslator<TElementTranslatorI2CAddressHex, TCustomElementTranslatorI2CAddress> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CAddressHex";
  static constexpr QUuid kClassGUID = KxGuid("{6BBE1F90-A596-4404-9B0F-A91AFE6D5B48}");
  // Hides itself at construction, unlike the decimal column, so the two forms of one address do
  // not both appear by default.
  TElementTranslatorI2CAddressHex() {
    SetCaption(JoinedCaption(KXID_ELEMENT_ADDRESS, KXID_ELEMENT_HEX));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const TI2CMessage m = I2CRecordOf(info);
    // The width follows the addressing mode: a seven-bit address ends at 0x7F and fits two digits,
    // a ten-bit one can reach 0x3FF and needs three.
    return PrefixedHex(m.wAddress, I2CMessageIsTenBitAddress(m) ? 3 : 2);
  }
};

// A subclass supplies only GetAckState; the mark, the order, the sort key and the bold font are
// all derived from that one answer.
class TCustomElementTranslatorI2CAck : public TCustomElementTranslatorI2C {
 public:
  virtual TTriState GetAckState(const TElementInfo& info) const = 0;
  QString GetString(const TElementInfo& info) const override { return TriStateMark(GetAckState(info)); }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    // Subtracting ordinals from 0 to 2 cannot overflow. An acknowledged row against a refused one
    // gives 2 - 1 = 1 and sorts after it.
    return int32_t(AckOrdinal(GetAckState(info1))) - int32_t(AckOrdinal(GetAckState(info2)));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = uint64_t(AckOrdinal(GetAckState(info)));
    return true;
  }
  void GetFont(const TElementInfo&, TElementFont& font) const override { font.Bold = true; }

 private:
  // Fixes the order as unknown, False, True without relying on the numeric values of the
  // enumeration. The default branch catches a state that is neither True nor False, so such rows
  // come first in ascending order.
  static int AckOrdinal(TTriState state) {
    switch (state) {
      case tsFalse: return 1;
      case tsTrue: return 2;
      default: return 0;
    }
  }
};

class TElementTranslatorI2CAddressAck
    : public TBusTranslator<TElementTranslatorI2CAddressAck, TCustomElementTranslatorI2CAck> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CAddressAck";
  static constexpr QUuid kClassGUID = KxGuid("{B2311951-9A1F-4AFA-942A-75900C3B32BF}");
  TElementTranslatorI2CAddressAck() { SetCaption(UIString(KXID_ELEMENT_ADDRESS_ACK)); }
  TTriState GetAckState(const TElementInfo& info) const override { return I2CMessageAddressAck(I2CRecordOf(info)); }
};

class TElementTranslatorI2CDataAck
    : public TBusTranslator<TElementTranslatorI2CDataAck, TCustomElementTranslatorI2CAck> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CDataAck";
  static constexpr QUuid kClassGUID = KxGuid("{BCF88C0A-6535-46DC-9671-99F0D6F539F8}");
  TElementTranslatorI2CDataAck() { SetCaption(UIString(KXID_ELEMENT_DATA_ACK)); }
  TTriState GetAckState(const TElementInfo& info) const override { return I2CMessageDataAck(I2CRecordOf(info)); }
};

// Shows the direction of the transfer. The read flag is displayed here, which is why the flags
// column masks it out.
class TElementTranslatorI2CReadWrite
    : public TBusTranslator<TElementTranslatorI2CReadWrite, TCustomElementTranslatorI2C> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CReadWrite";
  static constexpr QUuid kClassGUID = KxGuid("{F0A299F9-8E80-4A57-BDBE-143B2D225ED9}");
  TElementTranslatorI2CReadWrite() { SetCaption(QStringLiteral("R/W")); }
  QString GetString(const TElementInfo& info) const override {
    // There is no third outcome: a record that does not count as a read is shown as a write.
    return I2CMessageIsRead(I2CRecordOf(info)) ? QStringLiteral("R") : QStringLiteral("W");
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareBooleans(I2CMessageIsRead(I2CRecordOf(info1)), I2CMessageIsRead(I2CRecordOf(info2)));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    // The bool widens to 0 or 1, so in ascending key order the writes come before the reads.
    key = I2CMessageIsRead(I2CRecordOf(info));
    return true;
  }
};

// The result may be null when the record has no array to offer, and callers have to allow for
// that. The ComPtr holds its own reference, so the array outlives the temporary record it was
// taken from.
ComPtr<IArrayNew> I2CDataArrayOf(const TElementInfo& info) { return QueryAs<IArrayNew>(I2CRecordOf(info).Data); }

class TElementTranslatorI2CDataLength
    : public TBusTranslator<TElementTranslatorI2CDataLength, TCustomElementTranslatorI2C> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CDataLength";
  static constexpr QUuid kClassGUID = KxGuid("{9E700C25-3C92-4554-AAAE-834F0872580E}");
  TElementTranslatorI2CDataLength() {
    SetCaption(UIString(KXID_ARBITRARY_DATA_SIZE));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    const ComPtr<IArrayNew> data = I2CDataArrayOf(info);
    // A record without an array shows 0, the same text as an array of length zero.
    return QString::number(data ? data->GetLength() : 0);
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    const ComPtr<IArrayNew> data1 = I2CDataArrayOf(info1), data2 = I2CDataArrayOf(info2);
    if (!data1 || !data2) return 0;
    return CompareValues(data1->GetLength(), data2->GetLength());
  }
};

// Derives from the array column base and not from the I2C one, so the category has to be given
// again here. GetArray is the hook through which the inherited code and the subclasses below reach
// the payload.
class TCustomElementTranslatorI2CData : public TCustomElementTranslatorKXArray {
 public:
  QString Category() const override { return I2CCategory(); }
  ComPtr<IArrayNew> GetArray(const TElementInfo& info) const override { return I2CDataArrayOf(info); }
};

// Adds no GetString, so its text is the one inherited from the bases; the decimal and ASCII
// columns replace it.
class TElementTranslatorI2CDataHex
    : public TBusTranslator<TElementTranslatorI2CDataHex, TCustomElementTranslatorI2CData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CDataHex";
  static constexpr QUuid kClassGUID = KxGuid("{2BA82564-A833-49D1-9F21-F64D68562D2D}");
  TElementTranslatorI2CDataHex() { SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_HEX)); }
};

class TElementTranslatorI2CDataDec
    : public TBusTranslator<TElementTranslatorI2CDataDec, TCustomElementTranslatorI2CData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CDataDec";
  static constexpr QUuid kClassGUID = KxGuid("{CF1DEA1C-3729-4354-B2CA-E4BC7F8C2D74}");
  TElementTranslatorI2CDataDec() {
    SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_DEC));
    SetVisible(false);
  }
  // The temporary ComPtr lives until the end of the full expression, so the raw pointer stays
  // valid while the text is being built. Storing the pointer for later use would break that.
  QString GetString(const TElementInfo& info) const override { return ArrayToDecimalText(GetArray(info).get()); }
};

class TElementTranslatorI2CDataASCII
    : public TBusTranslator<TElementTranslatorI2CDataASCII, TCustomElementTranslatorI2CData> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CDataASCII";
  static constexpr QUuid kClassGUID = KxGuid("{CA4C4652-719C-4983-B60C-50FA9042FC75}");
  TElementTranslatorI2CDataASCII() {
    SetCaption(JoinedCaption(KXID_DATA_100480, KXID_ELEMENT_ASCII));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override { return ArrayToAsciiText(GetArray(info).get()); }
};

// Lists the flags of the transfer apart from the read bit. Text, comparison and key apply the same
// mask, so two rows that differ in direction alone show the same text and tie.
class TElementTranslatorI2CFlags : public TBusTranslator<TElementTranslatorI2CFlags, TCustomElementTranslatorI2C> {
 public:
  static constexpr const char* kClassName = "TElementTranslatorI2CFlags";
  static constexpr QUuid kClassGUID = KxGuid("{37AC29A8-B88F-4834-B95A-22E65012EB15}");
  TElementTranslatorI2CFlags() {
    SetCaption(UIString(KXID_ELEMENT_FLAGS));
    SetVisible(false);
  }
  QString GetString(const TElementInfo& info) const override {
    // The cast makes the complement a 32-bit unsigned value with the read bit alone cleared. A
    // record whose sole flag is the read bit therefore passes 0 to FlagWordsText.
    return FlagWordsText(I2CRecordOf(info).dwFlags & ~uint32_t(I2C_FLAG_READ), kI2CFlags);
  }
  int32_t Compare(const TElementInfo& info1, const TElementInfo& info2) const override {
    return CompareValues(I2CRecordOf(info1).dwFlags & ~uint32_t(I2C_FLAG_READ),
                         I2CRecordOf(info2).dwFlags & ~uint32_t(I2C_FLAG_READ));
  }
  bool GetUnsignedSortKey(const TElementInfo& info, uint64_t& key) const override {
    key = I2CRecordOf(info).dwFlags & ~uint32_t(I2C_FLAG_READ);
    return true;
  }
};

}  // namespace

// Registers the concrete columns; the TCustom bases have no class name or GUID of their own and
// stay out. A new column needs a line here as well, since its class cannot be named from another
// source file.
void CatalogueI2CElementTranslators() {
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CAddressDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CAddressHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CAddressAck>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CReadWrite>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CDataLength>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CDataHex>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CDataDec>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CDataASCII>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CDataAck>());
  CatalogueElementTranslatorClass(TranslatorClassOf<TElementTranslatorI2CFlags>());
}
