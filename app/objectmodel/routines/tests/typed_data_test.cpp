#include "objectmodel/routines/typed_data.h"

#include "core/objects/exception.h"
#include "objectmodel/values/number_format.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  const char* type;
  const char* data;
  const char* hexBytes;  // nullptr: an error with message
  const char* message;
};

const Case kCases[] = {
    {"INT16", "-32768", "0080", nullptr},
    {"int16", "32768", nullptr, "Invalid data, not within data type range"},
    {"int8", "-1", "ff", nullptr},
    {"int8", "$7F", "7f", nullptr},
    {"uint8", "-1", nullptr, "Invalid data, not within data type range"},
    {"uint8", "255", "ff", nullptr},
    {"int32", "-2147483648", "00000080", nullptr},
    {"uint32", "4294967296", nullptr, "Invalid data, not within data type range"},
    {"int64", "-9223372036854775808", "0000000000000080", nullptr},
    {"int64", "9223372036854775808", nullptr, "Invalid data"},
    {"uint64", "18446744073709551615", "ffffffffffffffff", nullptr},
    {"uint64", "-1", nullptr, "Invalid data"},
    {"uint16", "0x1234", "3412", nullptr},
    {"int16", "12a", nullptr, "Invalid data"},
    {"int16", "", nullptr, "Invalid data"},
    {"raw", "0aFF", "0aff", nullptr},
    {"raw", "", "", nullptr},
    {"raw", "abc", nullptr, "Invalid data length, must be multiple of 2"},
    {"raw", "zz", nullptr, "Invalid character in data: z"},
    {"bool16", "2", "ffff", nullptr},
    {"bool16", "False", "0000", nullptr},
    {"bool32", "TRUE", "ffffffff", nullptr},
    {"bool16", "maybe", nullptr, "Invalid data"},
    {"float32", "1.5", "0000c03f", nullptr},
    {"float64", "-2", "00000000000000c0", nullptr},
    {"float64", "x", nullptr, "Invalid data"},
    {"text", "1", nullptr, "Unknown type: text"},
    {"Text", "1", nullptr, "Unknown type: text"},
};

TEST(TypedData, TurnsTypedTextIntoBytes) {
  for (const auto& c : kCases) {
    if (c.hexBytes) {
      EXPECT_EQ(TypedDataFromString(c.type, c.data).toHex(), QByteArray(c.hexBytes)) << c.type << " " << c.data;
      continue;
    }
    try {
      TypedDataFromString(c.type, c.data);
      ADD_FAILURE() << c.type << " " << c.data;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message)) << c.type << " " << c.data;
    }
  }
}

TEST(TypedData, ReadsFloatsWithTheProcessWideSeparator) {
  SetDecimalSeparator(u',');
  EXPECT_EQ(TypedDataFromString("float32", "1,5").toHex(), "0000c03f");
  EXPECT_THROW(TypedDataFromString("float32", "1.5"), EConvertError);
  SetDecimalSeparator(u'.');
  EXPECT_EQ(HexDigitValue('b'), 11);
  EXPECT_THROW(HexDigitValue('g'), EConvertError);
}

}  // namespace
