/*
 * Describes the three serial enumerations to the type system and gives their values display texts.
 * The descriptions are created together at the first request and shared by everything that asks
 * for them. Registering the texts goes through the same accessors, so it needs no earlier setup.
 */
#include "decoders/serial/serial_types.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/values/number_format.h"

namespace {

// The names stand in the order of the enumerators in the header; a new value has to go to the same
// place in both.
struct TSerialEnumTypes {
  TKxTypeInfo ParityKind =
      TKxTypeInfo::Enumeration("TSerialParityKind", {"spNone", "spOdd", "spEven", "spMark", "spSpace"});
  TKxTypeInfo StopBitKind = TKxTypeInfo::Enumeration(
      "TSerialStopBitKind",
      {"sbNone", "sbOne", "sbOneAndHalf", "sbTwo", "sbTwoAndHalf", "sbThree", "sbThreeAndHalf", "sbFour"});
  TKxTypeInfo BitOrder = TKxTypeInfo::Enumeration("TBitOrder", {"boMSBFirst", "boLSBFirst"});
};

TSerialEnumTypes& SerialEnumTypes() {
  // Built at the first call and kept until the program ends, so the pointers handed out stay valid
  // and equal between calls.
  static TSerialEnumTypes types;
  return types;
}

// "1 bit", "1.5 bit" with the program's decimal separator; no stop bits reads as no parity.
QStringList StopBitAliases() {
  // One text for each entry of the length table, in its order. Entry 0 has its own text, so the
  // loop starts at 1.
  QStringList aliases{UIString(KXID_NONE)};
  for (size_t i = 1; i < std::size(kSerialStopBitLengths); ++i)
    aliases << QString::number(kSerialStopBitLengths[i], 'g', 15).replace(QLatin1Char('.'), DecimalSeparator()) +
                   QStringLiteral(" bit");
  return aliases;
}

}  // namespace

PTypeInfo TypeInfoSerialParityKind() { return &SerialEnumTypes().ParityKind; }
PTypeInfo TypeInfoSerialStopBitKind() { return &SerialEnumTypes().StopBitKind; }
PTypeInfo TypeInfoBitOrder() { return &SerialEnumTypes().BitOrder; }

void RegisterSerialEnumTexts() {
  // The initializer runs at the first call only. The stop-bit texts therefore keep the decimal
  // separator in force at that moment.
  static const bool registered = [] {
    AddEnumItemStringIDs(TypeInfoSerialParityKind(),
                         {KXID_NONE, KXID_PARITY_ODD, KXID_PARITY_EVEN, KXID_PARITY_MARK, KXID_PARITY_SPACE});
    AddEnumItemAliases(TypeInfoSerialStopBitKind(), StopBitAliases());
    // The IDs of the bit orders run downwards.
    AddEnumItemStringIDs(TypeInfoBitOrder(), {KXID_BIT_ORDER_MSB_FIRST, KXID_BIT_ORDER_LSB_FIRST});
    return true;
  }();
  (void)registered;
}
