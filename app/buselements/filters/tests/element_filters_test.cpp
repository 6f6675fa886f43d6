/*
 * Checks which element positions the CAN and range filters select, when they refuse an input, and
 * what they do to the index arrays they are given. RunElementFilter does the shared work: it
 * allocates the index arrays, calls Filter and copies the outcome into a TFilterRun. Most tests
 * walk a table of settings and compare the positions per output with a list written by hand. Each
 * table row gets a new filter, so no setting carries over from one row to the next.
 */
#include "buselements/filters/element_filter_in_range.h"
#include "buselements/filters/element_filters_can.h"
#include "buselements/filters/tests/can_frame_fixture.h"

#include "arrays/data_exceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The returned flag is kept apart from the arrays, because a filter can succeed with empty outputs
// or refuse and leave the arrays at their full length.
struct TFilterRun {
  bool result = false;
  std::vector<std::vector<int64_t>> positions;  // per output
  std::vector<int32_t> lengths;                 // per output, after the call
};

// GetItemRaw writes as many bytes as the element has, so each width needs a variable of its own
// type. The -1 for other types cannot be mistaken for a position.
int64_t SelectionItem(IArrayNew* array, int64_t i) {
  switch (array->GetElementType()) {
    case vtUInt8: {
      uint8_t v;
      array->GetItemRaw(i, &v);
      return v;
    }
    case vtUInt16: {
      uint16_t v;
      array->GetItemRaw(i, &v);
      return v;
    }
    case vtUInt32: {
      uint32_t v;
      array->GetItemRaw(i, &v);
      return v;
    }
    case vtInt32: {
      int32_t v;
      array->GetItemRaw(i, &v);
      return v;
    }
    default: return -1;
  }
}

// Runs a filter with `outputs` index arrays of `type`, each as long as the input.
TFilterRun RunElementFilter(IElementFilter* filter, const TKXDataPtr& input, int32_t outputs,
                            TKXVarType type = vtUInt16) {
  // Null input and input without an array lead to index arrays of length 0.
  const int32_t n = input && input->GetArray() ? input->GetArray()->GetLength() : 0;
  TElementSelections selections;
  for (int32_t k = 0; k < outputs; ++k) selections.push_back(TKXArray::Create(type, n, 0));
  TFilterRun run;
  run.result = filter->Filter(input, selections);
  for (const auto& selection : selections) {
    std::vector<int64_t> positions;
    // A successful filter shortens each array to the positions it recorded, so this loop sees no
    // unused entries. After a refusal it reads the untouched full length.
    for (int64_t i = selection->GetLow(); i <= selection->GetHigh(); ++i)
      positions.push_back(SelectionItem(selection.get(), i));
    run.positions.push_back(positions);
    run.lengths.push_back(selection->GetLength());
  }
  return run;
}

using FilterPositions = std::vector<int64_t>;

// Standard and extended frames, each error-free and with an error flag (bit 14).
const std::vector<TTestCANFrame> kIdentifierKindFrames = {
    {0x123, false, {1}},
    {0x124, false, {2}, 0x4000},
    {0x18FEF100, true, {3}},
    {0x18FEF101, true, {4}, 0x0001},
};

TEST(ElementFilterCANIDE, PassesFramesByIdentifierKindAndErrors) {
  struct Case {
    bool ide, invert, fullCheck;
    FilterPositions expected;
  };
  // Frame 2 is the only extended frame without an error flag. With FullCheck the inverted IDE
  // filter therefore gives 0, 1 and 3, including the faulty extended frame 3; without FullCheck
  // frame 3 matches and only 0 and 1 remain.
  const Case cases[] = {
      {false, false, true, {0}},     {true, false, true, {2}},     {true, true, true, {0, 1, 3}},
      {false, false, false, {0, 1}}, {true, false, false, {2, 3}}, {true, true, false, {0, 1}},
  };
  for (const Case& c : cases) {
    const auto filter = NewData<TElementFilterCANIDE>();
    filter->SetIDE(c.ide);
    filter->SetInvert(c.invert);
    filter->SetFullCheck(c.fullCheck);
    const TFilterRun run = RunElementFilter(filter.get(), CANFramesData(kIdentifierKindFrames), 1);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.positions[0], c.expected) << c.ide << c.invert << c.fullCheck;
  }
}

TEST(ElementFilterCANIDE, RefusesMoreOutputsThanItHasAndLeavesTheArrays) {
  const auto filter = NewData<TElementFilterCANIDE>();
  const TFilterRun run = RunElementFilter(filter.get(), CANFramesData(kIdentifierKindFrames), 2);
  EXPECT_FALSE(run.result);
  // Both arrays still have the input's length of 4, which shows that the refusal came before any
  // shortening.
  EXPECT_EQ(run.lengths, (std::vector<int32_t>{4, 4}));
  // No outputs at all is refused just like one too many.
  EXPECT_FALSE(RunElementFilter(filter.get(), CANFramesData(kIdentifierKindFrames), 0).result);
}

// The base decides before any frame is looked at: no base means a scan, an unsuitable base an
// empty result with success, and a base without an array a refusal.
TEST(ElementFilterCANIDE, BaseKindsDecideWhetherTheElementsAreScanned) {
  const auto filter = NewData<TElementFilterCANIDE>();
  filter->SetIDE(true);
  filter->SetFullCheck(false);
  // Without base: scanned as a linear sequence.
  EXPECT_EQ(RunElementFilter(filter.get(), CustomOf(CANMessageArray(kIdentifierKindFrames)), 1).positions[0],
            (FilterPositions{2, 3}));
  // A base of another kind than index or section entries: nothing passes, without error.
  for (const TKXDataPtr& base : {TKXDataPtr(CustomOf(ArrayOf<float>(vtIndexFloat32, {0, 1, 2, 3}))), LinearBase()}) {
    const TFilterRun run = RunElementFilter(filter.get(), CustomOf(CANMessageArray(kIdentifierKindFrames), base), 1);
    EXPECT_TRUE(run.result);
    // The frames at 2 and 3 would match, so a length of 0 shows that they were not scanned.
    EXPECT_EQ(run.lengths[0], 0);
  }
  // A base without array: not filtered.
  EXPECT_FALSE(
      RunElementFilter(filter.get(), CustomOf(CANMessageArray(kIdentifierKindFrames), CustomOf(nullptr)), 1).result);
}

TEST(ElementFilterCANIDE, WritesOnlyIntoUnsignedIndexArraysOfTheInputsLength) {
  const auto filter = NewData<TElementFilterCANIDE>();
  filter->SetFullCheck(false);
  for (const TKXVarType type : {vtUInt8, vtUInt16, vtUInt32})
    EXPECT_EQ(RunElementFilter(filter.get(), CANFramesData(kIdentifierKindFrames), 1, type).positions[0],
              (FilterPositions{0, 1}));
  // A signed index type is no error either: the call leaves the array empty.
  EXPECT_EQ(RunElementFilter(filter.get(), CANFramesData(kIdentifierKindFrames), 1, vtInt32).lengths[0], 0);
  // An index array shorter than the input would be written past its end: nothing is recorded.
  TElementSelections shortOne{TKXArray::Create(vtUInt8, 1, 0)};
  // The array has room for one position while the input has four frames and two matches. The call
  // still reports success.
  EXPECT_TRUE(filter->Filter(CANFramesData(kIdentifierKindFrames), shortOne));
  EXPECT_EQ(shortOne[0]->GetLength(), 0);
}

TEST(ElementFilterCAN, RefusesElementsThatAreNoCANFrames) {
  const ComPtr<IElementFilter> filters[] = {NewData<TElementFilterCANIDE>(), NewData<TElementFilterJ1939PGN>()};
  for (const auto& filter : filters) {
    EXPECT_THROW(RunElementFilter(filter.get(), NumericOf<uint8_t>(vtUInt8, {1, 2}), 1), EKXDUnsupportedInputDataType);
    // These elements are records too, so only the comparison of the record info can refuse them.
    const ComPtr<IArrayNew> lin =
        TKXArray::CreateEx(vtRecord, GetBusMessageRecordInfo(TypeInfoOf<TLINMessage>()), 2, 0);
    EXPECT_THROW(RunElementFilter(filter.get(), CustomOf(lin), 1), EKXDUnsupportedInputDataType);
  }
}

// Frame 3 has the group of frame 1 but carries an error flag, and frame 4 is a standard frame
// whose identifier 0x400 yields group 4, which no case lists.
TEST(ElementFilterJ1939PGN, AssignsFramesToTheOutputOfTheirGroup) {
  const std::vector<TTestCANFrame> frames = {
      {0x0CF00400, true, {}},                                                                   // 61444 (0xF004)
      {0x18FEEE00, true, {}},                                                                   // 65262 (0xFEEE)
      {0x0CF00300, true, {}},                                                                   // 61443 (0xF003)
      {0x18FEEE01, true, {}, 0x8000}, {0x0CF00400 & 0x7FF, false, {}}, {0x18FEF100, true, {}},  // 65265 (0xFEF1)
  };
  struct Case {
    std::vector<uint32_t> pgns;
    int32_t outputs;
    bool fullCheck;
    std::vector<FilterPositions> expected;
  };
  // With three groups and two outputs, group 61443 has no output and frame 2 goes nowhere. In the
  // third case 65262 is listed twice, so frame 1 goes to output 0 and output 2 stays empty.
  // Without FullCheck the faulty frame 3 joins frame 1.
  const Case cases[] = {
      {{61444, 65262, 61443}, 2, true, {{0}, {1}}},
      {{61444, 65262}, 3, true, {{0}, {1}, {}}},
      {{65262, 61444, 65262}, 3, true, {{1}, {0}, {}}},
      {{65262}, 1, false, {{1, 3}}},
      {{0xFEF1}, 1, true, {{5}}},
  };
  for (const Case& c : cases) {
    const auto filter = NewData<TElementFilterJ1939PGN>();
    filter->PGNs() = c.pgns;
    filter->SetFullCheck(c.fullCheck);
    const TFilterRun run = RunElementFilter(filter.get(), CANFramesData(frames), c.outputs);
    EXPECT_TRUE(run.result);
    // Comparing the whole list also checks that surplus outputs exist and are empty.
    EXPECT_EQ(run.positions, c.expected) << c.pgns.size() << " groups, " << c.outputs << " outputs";
  }
}

// A PDU1 frame (PDU format below 240) carries the destination address where a PDU2 frame carries
// the rest of its group number; such a group is listed with that byte 0.
TEST(ElementFilterJ1939PGN, MatchesAddressedFramesToTheirListedGroup) {
  const std::vector<TTestCANFrame> frames = {
      {0x18EAFF00, true, {}},  // request (0xEA00) to the global address
      {0x18EA2100, true, {}},  // request to address 0x21
      {0x18FEF100, true, {}},  // PDU2: 0xFEF1 stands as it is
  };
  struct Case {
    std::vector<uint32_t> pgns;
    std::vector<FilterPositions> expected;
  };
  // Frame 0 has group 0xEAFF and also matches 0xEA00, so the order of the list decides its output.
  // Listed first, 0xEAFF takes frame 0 and leaves frame 1 to 0xEA00; listed second, it gets
  // nothing. The PDU format of 0xFEF1 is 254, so its low byte is not cleared and 0xFE00 does not
  // match.
  const Case cases[] = {
      {{0xEA00}, {{0, 1}}},           {{0xEAFF}, {{0}}},
      {{0xEAFF, 0xEA00}, {{0}, {1}}}, {{0xEA00, 0xEAFF}, {{0, 1}, {}}},
      {{0xFE00, 0xFEF1}, {{}, {2}}},
  };
  for (const Case& c : cases) {
    const auto filter = NewData<TElementFilterJ1939PGN>();
    filter->PGNs() = c.pgns;
    const TFilterRun run = RunElementFilter(filter.get(), CANFramesData(frames), int32_t(c.pgns.size()));
    EXPECT_EQ(run.positions, c.expected) << std::hex << c.pgns[0];
  }
}

// A ranged UInt8..Float64 set of `values` declaring min..max.
template <class T>
TKXDataPtr RangedNumbersOf(TKXVarType type, const std::vector<T>& values, double min, double max) {
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(ArrayOf(type, values));
  // The values need a base of index or section entries as long as the array, or the filter would
  // not scan them. The entries themselves can all be 0, as the range test reads only the values.
  data->SetBase(CustomOf(ArrayOf<int32_t>(vtIndex32, std::vector<int32_t>(values.size(), 0))));
  data->SetMin(min);
  data->SetMax(max);
  data->SetFlags(kDataFinal);
  return data;
}

// Both lists are written out, because outside is not always the complement of inside: a NaN
// element appears in neither.
struct TInRangeCase {
  const char* name;
  TKXDataPtr input;
  FilterPositions inside, outside;
};

TEST(ElementFilterInRange, PassesTheRawValuesInsideTheDeclaredRange) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // The values sit on both sides of the limits used below, 9 beside 10 and 20 beside 21, so a
  // limit that is off by one changes the result.
  const std::vector<uint8_t> bytes = {0, 9, 10, 20, 21, 255};
  // Doubles just above 2^63 lie 2048 apart, so 2^63 + 4096 is exact as a double and stays distinct
  // from 2^63.
  const std::vector<uint64_t> wide = {0, uint64_t(1) << 63, (uint64_t(1) << 63) + 4096, ~uint64_t(0)};
  // Upper limits beyond the type, such as 300 for UInt8 or 1e30 for UInt64, act as its maximum.
  // The limit 9.3e18 lies above 2^63 + 4096, so only the largest value passes. In the scaled case
  // raw 250 is 85 °C and just inside, while raw 251 is 85.5 °C and outside.
  const TInRangeCase cases[] = {
      {"whole type", RangedNumbersOf<uint8_t>(vtUInt8, bytes, 0, 255), {0, 1, 2, 3, 4, 5}, {}},
      {"wider than the type", RangedNumbersOf<uint8_t>(vtUInt8, bytes, -10, 1000), {0, 1, 2, 3, 4, 5}, {}},
      {"halves round to even", RangedNumbersOf<uint8_t>(vtUInt8, bytes, 10.5, 20.5), {2, 3}, {0, 1, 4, 5}},
      {"clamped above", RangedNumbersOf<uint8_t>(vtUInt8, bytes, 20.5, 300), {3, 4, 5}, {0, 1, 2}},
      {"above the half", RangedNumbersOf<uint8_t>(vtUInt8, bytes, 20.6, 300), {4, 5}, {0, 1, 2, 3}},
      {"reversed limits", RangedNumbersOf<uint8_t>(vtUInt8, bytes, 20, 10), {}, {0, 1, 2, 3, 4, 5}},
      {"not a number", RangedNumbersOf<uint8_t>(vtUInt8, bytes, nan, 20), {}, {0, 1, 2, 3, 4, 5}},
      {"not ranged", NumericOf<uint8_t>(vtUInt8, bytes), {0, 1, 2, 3, 4, 5}, {}},
      {"signed", RangedNumbersOf<int16_t>(vtInt16, {-300, -1, 0, 7}, -1, 1e9), {1, 2, 3}, {0}},
      {"unsigned 64 above 2^63", RangedNumbersOf<uint64_t>(vtUInt64, wide, 9.3e18, 1e30), {3}, {0, 1, 2}},
      {"unsigned 64 from 2^63", RangedNumbersOf<uint64_t>(vtUInt64, wide, 9223372036854775808.0, 1e19), {1, 2}, {0, 3}},
      {"floats with NaN", RangedNumbersOf<double>(vtFloat64, {1.0, nan, 5.0, -1.0}, 0, 2), {0}, {2, 3}},
      {"float32 limits", RangedNumbersOf<float>(vtFloat32, {0.5f, 1.5f}, 0, 1.0), {0}, {1}},
      {"scaled",
       ScaleData(RangedNumbersOf<uint8_t>(vtUInt8, {0, 100, 250, 251}, 0, 250), 0.5, -40, "°C"),
       {0, 1, 2},
       {3}},
  };
  for (const TInRangeCase& c : cases) {
    for (const bool invert : {false, true}) {
      const auto filter = NewData<TElementFilterInRange>();
      filter->SetInvert(invert);
      const TFilterRun run = RunElementFilter(filter.get(), c.input, 1);
      EXPECT_TRUE(run.result) << c.name;
      EXPECT_EQ(run.positions[0], invert ? c.outside : c.inside) << c.name << (invert ? " inverted" : "");
    }
  }
}

TEST(ElementFilterInRange, RefusesElementsThatAreNoNumbers) {
  const auto filter = NewData<TElementFilterInRange>();
  // The set has to be ranged: for an unranged one the filter selects everything and returns before
  // it checks the element type.
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(CANMessageArray({{1, false, {}}}));
  data->SetMax(5);
  EXPECT_THROW(RunElementFilter(filter.get(), data, 1), EKXDUnsupportedInputDataType);
}

}  // namespace
