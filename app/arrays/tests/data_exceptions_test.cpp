/*
 * Checks the exceptions of the data and array code from three sides: the exact message text, the
 * type details they carry, and the base classes that catch them. Exceptions about unsupported
 * types can be built from a type code or from a host type description, and that choice decides
 * which details are available later. Handlers depend on the class tree, so moving a class to
 * another base is a change in behaviour that the last test detects.
 */
#include "arrays/data_exceptions.h"
#include "arrays/host_types.h"

#include <gtest/gtest.h>

namespace {

TEST(DataExceptions, Messages) {
  // For a record the message names the record itself when a description is given, and falls back
  // to the plain word Record when that is null. An exception built from a host type uses the host
  // name, so TSection32 appears there instead of Section32.
  const std::pair<QString, const char*> kCases[] = {
      {EKXData().Message(), "KXData error."},
      {EKXDInvalidSettings().Message(), "Invalid settings."},
      {EKXDNegativeLength().Message(), "Negative length is not allowed."},
      {EKXDMissingInputRangeSection().Message(), "Missing input range section."},
      {EKXArray().Message(), "KXArray error."},
      {EKXACannotAppendDifferentRoots().Message(), "Cannot append arrays with different roots."},
      {EKXACannotAppendNonTouching().Message(), "Cannot append arrays that do not touch each other."},
      {EKXAUnsupportedData().Message(), "Unsupported data."},
      {EKXDIndexOutOfBounds(12, 0, 9).Message(), "Index (12) out of bounds ([0..9])."},
      {EKXDIndexOutOfBounds(-5, -4611686018427387904LL, 3).Message(),
       "Index (-5) out of bounds ([-4611686018427387904..3])."},
      {EKXDUnsupportedInputDataType(vtSectionFloat64, nullptr).Message(),
       "Unsupported input data type: SectionFloat64."},
      {EKXDUnsupportedDataType(vtInt8, nullptr).Message(), "Unsupported data type: Int8"},
      {EKXDUnsupportedOutputDataType(vtRecord, TypeInfoOf<TLINMessage>()->record).Message(),
       "Unsupported output data type: TLINMessage."},
      {EKXDUnsupportedOutputDataType(vtRecord, nullptr).Message(), "Unsupported output data type: Record."},
      {EKXDUnsupportedOutputDataType(vtIKXArray, nullptr).Message(), "Unsupported output data type: IKXArray."},
      {EKXDUnsupportedInputOutputDataTypeCombination(vtUInt64, vtIKXData, nullptr, nullptr).Message(),
       "Unsupported combination of input and output data types: UInt64 -> IKXData."},
      {EKXDUnsupportedInputDataType(TypeInfoOf<TSection32>()).Message(), "Unsupported input data type: TSection32."},
  };
  for (const auto& [message, expected] : kCases) EXPECT_EQ(message, QLatin1String(expected));
}

TEST(DataExceptions, TypeFieldsFromHostTypes) {
  // Both type codes are derived from the host types. The message record also brings its record
  // description, while int16_t has none and leaves that field null.
  const EKXDUnsupportedInputOutputDataTypeCombination e(TypeInfoOf<TCANMessage>(), TypeInfoOf<int16_t>());
  EXPECT_EQ(e.InputDataType(), vtRecord);
  EXPECT_EQ(e.RecordInfo(), TypeInfoOf<TCANMessage>()->record);
  EXPECT_EQ(e.TypeInfo(), TypeInfoOf<TCANMessage>());
  EXPECT_EQ(e.OutputDataType(), vtInt16);
  EXPECT_EQ(e.OutputRecordInfo(), nullptr);
  EXPECT_EQ(e.OutputTypeInfo(), TypeInfoOf<int16_t>());
  // A bare type code does not lead back to a host type, so TypeInfo stays null even though float
  // would match.
  const EKXDUnsupportedDataType byCode(vtFloat32, nullptr);
  EXPECT_EQ(byCode.DataType(), vtFloat32);
  EXPECT_EQ(byCode.TypeInfo(), nullptr);
  // A record that is not a bus message has no record description.
  EXPECT_EQ(EKXDUnsupportedDataType(TypeInfoOf<TSection64>()).RecordInfo(), nullptr);
}

// Throws the error and tells whether a handler for Catch takes it. The throw expression uses the
// static type of the parameter, so callers pass the concrete class; passing a base reference would
// slice the object. The second handler turns a mismatch into false instead of letting it escape
// and end the test.
template <class Catch, class Throw>
bool Catches(Throw error) {
  try {
    throw error;
  } catch (const Catch&) {
    return true;
  } catch (...) {
    return false;
  }
}

TEST(DataExceptions, CaughtByClass) {
  // One handler for the common base covers both reasons for a failed append.
  EXPECT_TRUE(Catches<EKXACannotAppend>(EKXACannotAppendDifferentRoots()));
  EXPECT_TRUE(Catches<EKXACannotAppend>(EKXACannotAppendNonTouching()));
  EXPECT_TRUE(Catches<EKXDUnsupportedData>(EKXDUnsupportedInputCount()));
  EXPECT_TRUE(Catches<EKXDUnsupportedData>(EKXDUnsupportedOutputDataType(vtInt8, nullptr)));
  EXPECT_TRUE(
      Catches<EKXDUnsupportedData>(EKXDUnsupportedInputOutputDataTypeCombination(vtInt8, vtInt16, nullptr, nullptr)));
  EXPECT_FALSE(Catches<EKXDUnsupportedData>(EKXDInvalidData()));
  EXPECT_FALSE(Catches<EKXDUnsupportedData>(EKXDNegativeLength()));
  // This name differs from the caught class in its fourth letter alone, yet it sits on another
  // branch. The two meet at EKXData, as the next check shows.
  EXPECT_FALSE(Catches<EKXDUnsupportedData>(EKXAUnsupportedData()));
  EXPECT_TRUE(Catches<EKXData>(EKXAUnsupportedData()));
  EXPECT_TRUE(Catches<Exception>(EKXDIndexOutOfBounds(1, 2, 3)));
}

}  // namespace
