#include "data/data_continuation.h"

#include "data/tests/data_test_helpers.h"

namespace {

// The axis both blocks lie on, and values at low.. on it with the axis cut to their positions.
TKXDataPtr Axis() {
  static const TKXDataPtr axis = LinearBase(0, 1);
  return axis;
}

template <class T>
TKXDataPtr BlockOf(TKXVarType type, const std::vector<T>& values, int64_t low = 0, uint32_t flags = kDataFinal) {
  const TKXDataPtr base = CropData(Axis(), low, int64_t(values.size()), 1, kExtendToNeighbour, kExtendToNeighbour);
  return NumericOf(type, values, low, base, flags);
}

TEST(DataContinuation, ANextBlockGoesOnWhereThePreviousStopped) {
  const TKXDataPtr previous = BlockOf<int16_t>(vtInt16, {1, 2, 3}, 0, 0);
  const auto next = [](TKXVarType type, int64_t low, uint32_t flags, const TKXDataPtr& axis) {
    return NumericOf<int32_t>(type, {4, 5}, low, CropData(axis, low, 2, 1, kExtendToNeighbour, kExtendToNeighbour),
                              flags);
  };
  struct Case {
    const char* name;
    TKXDataPtr previous, next;
    bool continues;
  };
  const Case cases[] = {
      {"continuing block", previous, next(vtInt32, 3, kDataContinuation, Axis()), true},
      {"other number type", previous, next(vtFloat32, 3, kDataContinuation | kDataFinal, Axis()), true},
      {"gap", previous, next(vtInt32, 4, kDataContinuation, Axis()), false},
      {"not marked as continuation", previous, next(vtInt32, 3, 0, Axis()), false},
      {"previous ended its stream", BlockOf<int16_t>(vtInt16, {1, 2, 3}), next(vtInt32, 3, kDataContinuation, Axis()),
       false},
      {"positions after numbers", previous, next(vtIndex32, 3, kDataContinuation, Axis()), false},
      {"other axis", previous, next(vtInt32, 3, kDataContinuation, LinearBase(0, 2)), false},
      {"no previous block", nullptr, next(vtInt32, 3, kDataContinuation, Axis()), false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsDataContinuation(c.previous, c.next), c.continues) << c.name;
}

}  // namespace
