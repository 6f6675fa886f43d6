/*
 * Checks how array elements become grid text, sort order and numbers. The registry tests go from
 * an array or a class GUID to translator classes; the others hand a translator a TElementInfo,
 * which is a pointer to an element with its type, and look at GetString, Compare and GetValue. An
 * enumeration and an array translator defined here stand beside the library's own.
 */
#include "arrays/array_templates.h"
#include "arrays/bus_flags.h"
#include "arrays/explicit_array.h"
#include "arrays/host_types.h"
#include "arrays/kx_array.h"
#include "buselements/element_classes.h"
#include "buselements/translators/custom_element_translator_array.h"
#include "buselements/translators/enum_element_translator.h"
#include "buselements/translators/record_element_translator.h"
#include "buselements/translators/standard_element_translators.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/items/type_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A charging-state enumeration as the decoders declare theirs: registered by its type name.
enum class TTestChargeState : uint8_t { Idle, Connected, Charging };

namespace {
// A function-local static, so the element type info and the alias test below work with one and the
// same type object.
PTypeInfo ChargeStateType() {
  static const TKxTypeInfo t = TKxTypeInfo::Enumeration("TEVState", {"evIdle", "evConnected", "evCharging"});
  return &t;
}
}  // namespace

// Must stand before the first use of TypeInfoOf for this enumeration, since a specialisation
// declared after that is ill-formed. The vtUndefined type says nothing about the elements, which
// leaves the name TEVState to find the translators by.
template <>
const TKxElementTypeInfo* TypeInfoOf<TTestChargeState>() {
  static const TKxElementTypeInfo info{"TEVState", vtUndefined, false, nullptr, ChargeStateType()};
  return &info;
}

namespace {

// Keeps only the address of the element, which must therefore outlive the result. Nothing ties the
// type argument to T: the caller has to pass the one that matches, as in vtInt32 for an int32_t.
template <class T>
TElementInfo InfoOf(const T& element, TKXVarType type) {
  return TElementInfo{&element, type, VarTypeToTypeInfo(type)};
}

TEST(ElementTranslatorRegistry, ArraysFindTheirClassesByRecordTypeOrEnumeration) {
  TElementTranslatorClasses registry;
  const TElementTranslatorClass& numeric = TranslatorClassOf<TElementTranslatorNumeric>();
  const TElementTranslatorClass& enumeration = TranslatorClassOf<TElementTranslatorEnum>();
  const TElementTranslatorClass& bool16 = TranslatorClassOf<TElementTranslatorBool16>();
  registry.Add(int32_t(vtFloat64), numeric);
  registry.Add(int32_t(vtBool16), bool16);
  registry.Add(QStringLiteral("TEVState"), enumeration);
  const QUuid canRecord = TypeInfoOf<TCANMessage>()->record->Guid();
  // Registered in the opposite order to the types above, so the lookup below shows that the order
  // of registration counts.
  registry.Add(canRecord, bool16);
  registry.Add(canRecord, numeric);

  using TClasses = QList<const TElementTranslatorClass*>;
  EXPECT_EQ(registry.GetTranslatorClasses(TKXArray::Create(vtFloat64, 3, 0).get()), TClasses{&numeric});
  // The registration for vtBool16 does not serve vtBool8: the element type has to match exactly.
  EXPECT_TRUE(registry.GetTranslatorClasses(TKXArray::Create(vtBool8, 3, 0).get()).isEmpty());
  EXPECT_EQ(registry.GetTranslatorClasses(TKXArray::CreateEx(vtRecord, TypeInfoOf<TCANMessage>()->record, 2, 0).get()),
            (TClasses{&bool16, &numeric}));
  // A record without registrations stays empty: its element type is not asked.
  EXPECT_TRUE(registry.GetTranslatorClasses(TKXArray::CreateEx(vtRecord, TypeInfoOf<TLINMessage>()->record, 2, 0).get())
                  .isEmpty());
  // This array is found by its enumeration's name, the third kind of key.
  ComPtr<TArrayNew<TTestChargeState>> states(
      new TArrayNew<TTestChargeState>(TKxValues<TTestChargeState>({TTestChargeState::Charging}), 0));
  EXPECT_EQ(registry.GetTranslatorClasses(static_cast<IArrayNew*>(states.get())), TClasses{&enumeration});
  EXPECT_TRUE(registry.GetTranslatorClasses(nullptr).isEmpty());
}

TEST(ElementTranslatorRegistry, RemoveTakesOutOnePlaceAndDropsAnEmptiedKey) {
  TElementTranslatorClasses registry;
  const TElementTranslatorClass& numeric = TranslatorClassOf<TElementTranslatorNumeric>();
  const TElementTranslatorClass& bool16 = TranslatorClassOf<TElementTranslatorBool16>();
  const QUuid record = TypeInfoOf<TSPIMessage>()->record->Guid();
  registry.Add(record, numeric);
  registry.Add(record, bool16);
  registry.Add(record, numeric);
  using TClasses = QList<const TElementTranslatorClass*>;
  EXPECT_EQ(registry.ClassesOf(record), (TClasses{&numeric, &bool16, &numeric}));
  // Only the first match goes: numeric, bool16, numeric becomes bool16, numeric.
  registry.Remove(record, numeric);
  EXPECT_EQ(registry.ClassesOf(record), (TClasses{&bool16, &numeric}));
  registry.Remove(QUuid(), numeric);  // unknown key: nothing changes
  // The key is known but the class is not in its list, which also changes nothing.
  registry.Remove(record, TranslatorClassOf<TElementTranslatorEnum>());
  EXPECT_EQ(registry.ClassesOf(record), (TClasses{&bool16, &numeric}));
  registry.Remove(record, bool16);
  registry.Remove(record, numeric);
  EXPECT_TRUE(registry.ClassesOf(record).isEmpty());
  // The search by GUID covers the registered classes, so numeric can no longer be found once its
  // last registration is gone.
  EXPECT_EQ(registry.GetTranslatorClassFromClassGUID(TElementTranslatorNumeric::kClassGUID), nullptr);

  // The same for the other two kinds of key, the variable type and the type name.
  registry.Add(int32_t(vtUInt8), numeric);
  registry.Remove(int32_t(vtUInt8), numeric);
  registry.Add(QStringLiteral("TEVState"), bool16);
  registry.Remove(QStringLiteral("TEVState"), bool16);
  EXPECT_TRUE(registry.ClassesOf(int32_t(vtUInt8)).isEmpty());
  EXPECT_TRUE(registry.ClassesOf(QStringLiteral("TEVState")).isEmpty());
}

TEST(ElementTranslatorRegistry, ClassesAreFoundAndMadeByTheirGUID) {
  TElementTranslatorClasses registry;
  registry.Add(int32_t(vtInt8), TranslatorClassOf<TElementTranslatorNumeric>());
  registry.Add(QStringLiteral("TEVState"), TranslatorClassOf<TElementTranslatorEnum>());
  const TElementTranslatorClass standIn{QStringLiteral("TStandIn")};  // a class without a GUID
  registry.Add(int32_t(vtInt16), standIn);

  EXPECT_EQ(registry.GetTranslatorClassFromClassGUID(TElementTranslatorEnum::kClassGUID),
            &TranslatorClassOf<TElementTranslatorEnum>());
  // The record translator is a real class, but this registry was never given it.
  EXPECT_EQ(registry.GetTranslatorClassFromClassGUID(TElementTranslatorRecord::kClassGUID), nullptr);
  // A null GUID must not find standIn, although that class is registered without one.
  EXPECT_EQ(registry.GetTranslatorClassFromClassGUID(QUuid()), nullptr);
  const std::unique_ptr<TCustomElementTranslator> made =
      registry.CreateTranslatorFromClassGUID(TElementTranslatorNumeric::kClassGUID);
  ASSERT_TRUE(made);
  EXPECT_NE(dynamic_cast<TElementTranslatorNumeric*>(made.get()), nullptr);
  EXPECT_EQ(made->ClassGUID(), TElementTranslatorNumeric::kClassGUID);
  EXPECT_TRUE(made->Visible());
  EXPECT_EQ(made->Alignment(), TElementAlignment::taLeftJustify);
  // An unregistered class gives a null pointer, so callers have to test the result before they use
  // it.
  EXPECT_EQ(registry.CreateTranslatorFromClassGUID(TElementTranslatorBool16::kClassGUID), nullptr);
}

TEST(NumericElementTranslator, TextsAndOrderOfNumbers) {
  const TElementTranslatorNumeric numeric;
  // The largest uint64_t has no exact double, so its full digits show that the text is not made by
  // way of one. Read as signed it would be -1 and sort below zero, which the comparisons rule out.
  const uint64_t maximum = std::numeric_limits<uint64_t>::max(), zero = 0;
  EXPECT_EQ(numeric.GetString(InfoOf(maximum, vtUInt64)), QStringLiteral("18446744073709551615"));
  EXPECT_GT(numeric.Compare(InfoOf(maximum, vtUInt64), InfoOf(zero, vtUInt64)), 0);
  EXPECT_LT(numeric.Compare(InfoOf(zero, vtUInt64), InfoOf(maximum, vtUInt64)), 0);
  const int32_t fifteenHundred = 1500;
  // The text is scaled, 1500 / 1000 with the prefix k, while GetValue returns the plain number.
  EXPECT_EQ(numeric.GetString(InfoOf(fifteenHundred, vtInt32)), QStringLiteral("1.5 k"));
  EXPECT_EQ(numeric.GetValue(InfoOf(fifteenHundred, vtInt32)), 1500.0);
  const int8_t minusOne = -1;
  const uint8_t byteMax = 255;
  EXPECT_EQ(numeric.GetValue(InfoOf(minusOne, vtInt8)), -1.0);
  // Both elements hold the byte 0xFF. They differ only when each is read by its own type, as -1
  // and as 255.
  EXPECT_LT(numeric.Compare(InfoOf(minusOne, vtInt8), InfoOf(byteMax, vtUInt8)), 0);
  const double nan = std::nan(""), one = 1;
  EXPECT_EQ(numeric.GetString(InfoOf(nan, vtFloat64)), QString());
  // NaN is not equal to itself in C++, yet sorting needs a consistent answer, so two NaNs count as
  // equal here.
  EXPECT_EQ(numeric.Compare(InfoOf(nan, vtFloat64), InfoOf(nan, vtFloat64)), 0);
  EXPECT_NE(numeric.Compare(InfoOf(nan, vtFloat64), InfoOf(one, vtFloat64)), 0);  // by text: "" before "1"
  const TSection64 section{1, 2};
  // A section is a pair and has no single number, which GetValue reports as NaN.
  EXPECT_TRUE(std::isnan(numeric.GetValue(InfoOf(section, vtSection64))));
  EXPECT_EQ(numeric.Unit_(), QStringLiteral("?"));
}

TEST(Bool16ElementTranslator, DifferentTrueWordsShowAlikeButDoNotCompareEqual) {
  const TElementTranslatorBool16 bool16;
  // Two words that both mean true. Text and value reduce them to 1, but Compare looks at the words
  // themselves, 1 against 65535.
  const uint16_t one = 1, minusOne = 0xFFFF, zero = 0;
  EXPECT_EQ(bool16.GetString(InfoOf(one, vtBool16)), QStringLiteral("1"));
  EXPECT_EQ(bool16.GetString(InfoOf(minusOne, vtBool16)), QStringLiteral("1"));
  EXPECT_EQ(bool16.GetString(InfoOf(zero, vtBool16)), QStringLiteral("0"));
  EXPECT_NE(bool16.Compare(InfoOf(one, vtBool16), InfoOf(minusOne, vtBool16)), 0);
  EXPECT_EQ(bool16.GetValue(InfoOf(minusOne, vtBool16)), 1.0);
}

TEST(RecordElementTranslator, ReadsFieldsByName) {
  ComPtr<IArrayNew> bytes = TKXArray::Create(vtUInt8, 3, 0);
  auto typedBytes = TypedArray<uint8_t>(bytes);
  ASSERT_TRUE(typedBytes);
  // The pointer is borrowed for writing and given back with ReleaseDataPointer before a translator
  // reads the array.
  uint8_t* raw = static_cast<uint8_t*>(bytes->GetDataPointer());
  raw[0] = 0x01, raw[1] = 0xAB, raw[2] = 0xFF;
  bytes->ReleaseDataPointer();
  ComPtr<IArrayNew> other = TKXArray::Create(vtFloat32, 1, 0);
  TI2CMessage i2c{};
  i2c.wAddress = 0x50;
  i2c.Data = bytes.get();
  // An Ack that holds a null interface shows as an empty text.
  i2c.Ack = static_cast<IInterface*>(nullptr);
  TCANMessage can{};
  // The largest value is 7 * 30 = 210, which still fits a byte.
  for (int i = 0; i < 8; ++i) can.byarData[i] = uint8_t(i * 30);
  can.wDLC = 12;  // a length code beyond the eight bytes shows the eight
  can.bRTR = 0xFFFF;
  // CRC comes first in this expression but START comes first in the text: the order is that of the
  // flag set.
  can.dwFlags = CAN_ERR_CRC | CAN_ERR_START | 0x10000;  // a bit the flag set does not name shows nothing
  TLINMessage lin{};
  // Two bytes count, 7 and the zero left by the initialiser. The 9 at index 2 lies beyond the
  // length and must not appear.
  lin.wDataLength = 2;
  lin.byarData[0] = 7, lin.byarData[2] = 9;
  TDMX512Message dmx{};
  dmx.Slots = other.get();

  // The element is an untyped pointer, so type must describe the very record it points to; a wrong
  // pair would read foreign memory.
  struct Case {
    const TKxElementTypeInfo* type;
    const void* element;
    const char* field;
    const char* text;
  };
  const Case cases[] = {
      {TypeInfoOf<TI2CMessage>(), &i2c, "wAddress", "80"},
      {TypeInfoOf<TI2CMessage>(), &i2c, "Data", "01 AB FF"},
      {TypeInfoOf<TI2CMessage>(), &i2c, "Ack", ""},
      {TypeInfoOf<TCANMessage>(), &can, "byarData", "0 30 60 90 120 150 180 210"},  // all eight, no " ..."
      {TypeInfoOf<TLINMessage>(), &lin, "byarData", "7 0"},                         // the bytes the length counts
      {TypeInfoOf<TCANMessage>(), &can, "dwFlags", "START CRC"},  // the words of the grid's flag column
      {TypeInfoOf<TCANMessage>(), &can, "bRTR", "True"},
      {TypeInfoOf<TCANMessage>(), &can, "bIDE", "False"},
      {TypeInfoOf<TDMX512Message>(), &dmx, "Slots", ""},  // an array, but not of bytes or Booleans
      {TypeInfoOf<TCANMessage>(), &can, "NoSuchField", ""},
  };
  for (const Case& c : cases) {
    TElementTranslatorRecord translator;
    translator.SetRecordInfo(c.type->record);
    translator.SetFieldName(QString::fromLatin1(c.field));
    // The caption is the field's name even when the record has no such field, as with NoSuchField.
    EXPECT_EQ(translator.Caption(), QString::fromLatin1(c.field));
    const TElementInfo info{c.element, vtRecord, c.type};
    EXPECT_EQ(translator.GetString(info), QString::fromUtf8(c.text)) << c.field;
    // Holds for numeric fields as well: wAddress shows 80 but gives no number.
    EXPECT_TRUE(std::isnan(translator.GetValue(info)));
  }
}

TEST(EnumElementTranslator, ShowsAliasesAndOrdersByOrdinal) {
  // Two aliases for three items, so evCharging with ordinal 2 is left without a text.
  AddEnumItemAliases(ChargeStateType(), {QStringLiteral("Idle"), QStringLiteral("Connected")});
  const TElementTranslatorEnum translator;
  const TTestChargeState idle = TTestChargeState::Idle, connected = TTestChargeState::Connected,
                         charging = TTestChargeState::Charging;
  auto info = [](const TTestChargeState& s) { return TElementInfo{&s, vtUndefined, TypeInfoOf<TTestChargeState>()}; };
  EXPECT_EQ(translator.GetString(info(connected)), QStringLiteral("Connected"));
  EXPECT_EQ(translator.GetString(info(charging)), QStringLiteral("-?-"));  // beyond the aliases
  // The ordinal is available without an alias, so sorting still works for items that show as
  // unknown.
  EXPECT_EQ(translator.GetValue(info(charging)), 2.0);
  EXPECT_LT(translator.Compare(info(idle), info(charging)), 0);
  EXPECT_GT(translator.Compare(info(connected), info(idle)), 0);
}

TEST(ElementTranslatorRoutines, MarksAndOrders) {
  EXPECT_EQ(ValidMark(true), QStringLiteral("\u2713"));
  EXPECT_EQ(ValidMark(false), QStringLiteral("\u2715"));
  EXPECT_EQ(TriStateMark(tsUndefined), QString());
  EXPECT_EQ(TriStateMark(tsTrue), QStringLiteral("\u2713"));
  EXPECT_EQ(TriStateMark(tsFalse), QStringLiteral("\u2715"));
  EXPECT_EQ(CompareBooleans(true, false), 1);
  EXPECT_EQ(CompareBooleans(false, true), -1);
  EXPECT_EQ(CompareBooleans(true, true), 0);
  // The arguments go in pairs, validity before value. A valid false ranks above an invalid true,
  // and two invalid ones are equal whatever their values.
  EXPECT_EQ(CompareOptionalBooleans(true, false, false, true), 1);
  EXPECT_EQ(CompareOptionalBooleans(false, true, true, false), -1);
  EXPECT_EQ(CompareOptionalBooleans(false, true, false, false), 0);
  const uint8_t a[] = {1, 2}, b[] = {1, 2, 3}, c[] = {2}, d[] = {1, 0xFF};
  // When one block is the start of the other, the shorter comes first.
  EXPECT_LT(CompareByteBlocks(a, 2, b, 3), 0);
  // The first differing byte decides before the length does: 2 against 1 puts the one-byte block
  // after the two-byte one.
  EXPECT_GT(CompareByteBlocks(c, 1, d, 2), 0);
  EXPECT_EQ(CompareByteBlocks(a, 2, a, 2), 0);
  // Only the top bit is set, so a test of the low byte alone would wrongly give 0.
  EXPECT_EQ(BoolDigitText(0x8000), QStringLiteral("1"));
}

// An array aspect: the data bytes of an I2C transfer.
class TArrayAspectStandIn : public TCustomElementTranslatorKXArray {
 public:
  static constexpr const char* kClassName = "TArrayAspectStandIn";
  static constexpr QUuid kClassGUID = QUuid(0x1, 0x2, 0x3, 0, 0, 0, 0, 0, 0, 0, 4);
  const TElementTranslatorClass& ClassType() const override { return TranslatorClassOf<TArrayAspectStandIn>(); }
  // Reads the element as a TI2CMessage without a check, so this translator may only be given such
  // records. A message without data leads to no array.
  ComPtr<IArrayNew> GetArray(const TElementInfo& info) const override {
    return QueryAs<IArrayNew>(static_cast<const TI2CMessage*>(info.pElement)->Data);
  }
};

TEST(ArrayElementTranslator, ShowsHexAndOrdersNoArrayFirst) {
  ComPtr<IArrayNew> shortBytes = TKXArray::Create(vtUInt8, 1, 0), longBytes = TKXArray::Create(vtUInt8, 2, 0);
  TI2CMessage none{}, one{}, two{};
  one.Data = shortBytes.get();
  two.Data = longBytes.get();
  const TArrayAspectStandIn translator;
  auto info = [](const TI2CMessage& m) { return TElementInfo{&m, vtRecord, TypeInfoOf<TI2CMessage>()}; };
  // The bytes were never written; the text relies on a new array starting with zeros.
  EXPECT_EQ(translator.GetString(info(two)), QStringLiteral("00 00"));
  EXPECT_EQ(translator.GetString(info(none)), QString());
  EXPECT_LT(translator.Compare(info(none), info(one)), 0);
  // The bytes are all zero, so the length alone puts one byte before two.
  EXPECT_LT(translator.Compare(info(one), info(two)), 0);
}

}  // namespace
