/*
 * Checks that enumeration values are shown as readable text, with the decimal separator in use and
 * not a fixed one.
 */
#include "decoders/serial/serial_types.h"

#include "objectmodel/items/enum_texts.h"
#include "objectmodel/values/number_format.h"

#include <gtest/gtest.h>

namespace {

TEST(SerialTypes, StopBitsReadAsTheirLengthWithTheDecimalSeparator) {
  // The texts are looked up in a registry, so they are registered first.
  RegisterSerialEnumTexts();
  EXPECT_EQ(EnumValueToUIString(TypeInfoSerialStopBitKind(), sbOne), QStringLiteral("1 bit"));
  EXPECT_EQ(EnumValueToUIString(TypeInfoSerialStopBitKind(), sbOneAndHalf),
            QStringLiteral("1") + DecimalSeparator() + QStringLiteral("5 bit"));
  EXPECT_EQ(EnumValueToUIString(TypeInfoSerialStopBitKind(), sbFour), QStringLiteral("4 bit"));
  // No stop bits and no parity share one word.
  EXPECT_EQ(EnumValueToUIString(TypeInfoSerialStopBitKind(), sbNone),
            EnumValueToUIString(TypeInfoSerialParityKind(), spNone));
}

}  // namespace
