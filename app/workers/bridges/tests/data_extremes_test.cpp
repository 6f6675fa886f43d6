/*
 * Checks the minimum, maximum and top-top searches over a whole data set and over sections,
 * including a last section that the data do not fill.
 */
#include "workers/bridges/data_extremes.h"

#include "data/nested_crop.h"
#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

namespace {

// The cropped axis ends with the values, so the data's end is known to the section tests.
TKXDataPtr Samples(const std::vector<double>& values) {
  return NumericOf(vtFloat64, values, 0, CropData(LinearBase(), 0, int64_t(values.size()), 1, 0, 0));
}

TEST(DataExtremes, WholeDataValueLiesAtBaseIndexZero) {
  // Scaled by 0.5 and shifted by 1, the codes 4, -6 and 10 read 3, -2 and 6, hence a top-top of 8.
  const TKXDataPtr data =
      ScaleData(NumericOf<int16_t>(vtInt16, {4, -6, 10}, 0, LinearBase()), 0.5, 1, QStringLiteral("V"));
  struct Case {
    const char* name;
    TKXDataPtr result;
    double value;
  };
  const Case cases[] = {{"min", DataMin(data, nullptr, false), -2},
                        {"max", DataMax(data, nullptr, false), 6},
                        {"top-top", DataTopTop(data, nullptr), 8}};
  for (const Case& c : cases) {
    double value = 0;
    ASSERT_TRUE(TryGetValueAtBaseIndex(c.result, 0, value, nullptr)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
  // No data gives no result.
  EXPECT_FALSE(DataMin(nullptr, nullptr, false));

  // Unsigned 64-bit samples are measured in their own type.
  const TKXDataPtr wide = NumericOf<uint64_t>(vtUInt64, {5, 1ull << 40}, 0, LinearBase());
  const TKXDataPtr max = DataMax(wide, nullptr, false);
  ASSERT_EQ(max->GetArray()->GetElementType(), vtUInt64);
  uint64_t item = 0;
  max->GetArray()->GetItemRaw(0, &item);
  EXPECT_EQ(item, 1ull << 40);
}

TEST(DataExtremes, PerSectionAndTheOpenLastSection) {
  const TKXDataPtr data = Samples({1, 5, 2, 8, 3, 9, 0});
  // The indices bound half-open sections: {1, 5}, {2, 8} and one from 4 to 9. The samples end at
  // 7, so the last section is left out.
  const TKXDataPtr sections = IndexData({0, 2, 4, 9}, LinearBase());
  EXPECT_EQ(Values(DataMax(data, sections, false)), (std::vector<double>{5, 8}));
  EXPECT_EQ(Values(DataMin(data, sections, false)), (std::vector<double>{1, 2}));
  EXPECT_EQ(Values(DataTopTop(data, sections)), (std::vector<double>{4, 6}));
  // On a coarser axis the data end inside the last interval: it is output only when asked for.
  const TKXDataPtr coarse = CropData(LinearBase(0, 3), 0, 3, 1, 0, 0);
  // Steps of 3 split the samples into {1, 5, 2}, {8, 3, 9} and the unfinished {0}.
  EXPECT_EQ(Values(DataMax(data, coarse, false)), (std::vector<double>{5, 9}));
  EXPECT_EQ(Values(DataMax(data, coarse, true)), (std::vector<double>{5, 9, 0}));
}

}  // namespace
