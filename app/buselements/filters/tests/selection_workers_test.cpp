/*
 * Covers the workers around the element filters: the selector turns a filter's positions into
 * index data, the extractor copies or drops the elements such data names, and the data filter does
 * both in one step. The helpers build inputs, run one worker and reduce its output to plain lists.
 * Several tests reuse one worker for successive calls, so the order of those calls is part of what
 * they check. Where an input should be passed on, pointers are compared, since equal contents
 * would not show that no copy was made.
 */
#include "buselements/filters/element_filter_in_range.h"
#include "buselements/filters/element_filters_can.h"
#include "buselements/filters/tests/can_frame_fixture.h"
#include "buselements/filters/worker_data_filter.h"
#include "buselements/filters/worker_selection_extractor.h"
#include "buselements/filters/worker_selector.h"

#include "arrays/data_exceptions.h"

#include <gtest/gtest.h>

namespace {

// Passes the elements whose plain value is odd; numbers only.
class TOddValueFilter : public TCustomElementFilterSimple {
 protected:
  // Reads the elements as int32_t without looking at the element type, so it suits vtInt32 input
  // only. A negative odd number leaves -1 as remainder and is selected as well.
  void FilterElements(const void* data, const void*, int64_t count) override {
    for (int64_t i = 0; i < count; ++i)
      if (static_cast<const int32_t*>(data)[i] % 2) SelectElement(i);
  }
};

// Takes the scaling off first and so returns the stored positions counted from 0, not the element
// indexes that a scaled reading gives.
std::vector<int64_t> SelectedPlainPositions(const TKXDataPtr& selection) {
  ComPtr<IKXDataScaled> scaled;
  const TKXDataPtr plain = GetPlainData(selection, scaled);
  std::vector<int64_t> result;
  const ComPtr<IArrayNew> array = plain->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
    uint32_t v = 0;
    array->GetItemRaw(i, &v);  // little-endian: the narrow types land in the low bytes
    // The masks keep just the bytes that belong to the element type.
    result.push_back(array->GetElementType() == vtUInt8    ? (v & 0xFF)
                     : array->GetElementType() == vtUInt16 ? (v & 0xFFFF)
                                                           : v);
  }
  return result;
}

TKXDataPtr RunWorkerSelector(TWorkerSelector* selector, const TKXDataPtr& input) {
  TKXDataPtr out;
  selector->Process(input, {&out});
  return out;
}

// The range filter selects every element of an unranged set, so the output is as long as the
// input.
TEST(WorkerSelector, NumbersWithTheNarrowestIndexType) {
  const auto selector = NewData<TWorkerSelector>();
  selector->SetElementFilter(NewData<TElementFilterInRange>());
  // The element count picks the type, not the highest position: 256 elements need positions 0 to
  // 255 only, yet the type is already vtUInt16.
  for (const auto& [count, type] : {std::pair{255, vtUInt8}, std::pair{256, vtUInt16}, std::pair{65536, vtUInt32}}) {
    const TKXDataPtr out =
        RunWorkerSelector(selector.get(), NumericOf<int32_t>(vtInt32, std::vector<int32_t>(count, 1)));
    ASSERT_TRUE(out) << count;
    EXPECT_EQ(out->GetArray()->GetElementType(), type) << count;
    EXPECT_EQ(out->GetArray()->GetLength(), count);
  }
}

TEST(WorkerSelector, ReadsAsElementIndexesOfAnArrayThatStartsLater) {
  const auto selector = NewData<TWorkerSelector>();
  selector->SetElementFilter(NewData<TOddValueFilter>());
  const TKXDataPtr out = RunWorkerSelector(selector.get(), NumericOf<int32_t>(vtInt32, {2, 3, 4, 5}, 1000));
  EXPECT_EQ(SelectedPlainPositions(out), (std::vector<int64_t>{1, 3}));
  // The input starts at index 1000 and 3 and 5 sit at positions 1 and 3. The positions stay small,
  // and the start index is added through the scaling.
  EXPECT_EQ(Values(out), (std::vector<double>{1001, 1003}));
}

TEST(WorkerSelector, RefusesMissingFilterAndUnfilteredInput) {
  const auto selector = NewData<TWorkerSelector>();
  TKXDataPtr out;
  // No element filter has been set at this point.
  EXPECT_THROW(selector->Process(NumericOf<int32_t>(vtInt32, {1}), {&out}), EKXDUnsupportedInputData);
  selector->SetElementFilter(NewData<TElementFilterCANIDE>());
  TKXDataPtr second;
  // The identifier filter has one output and returns false for two, which the selector turns into
  // an exception.
  EXPECT_THROW(selector->Process(CANFramesData({{1, false, {}}}), {&out, &second}), EKXDUnsupportedInputData);
}

TEST(WorkerSelector, ContinuesEachOutputsNumberingThroughAStream) {
  const auto selector = NewData<TWorkerSelector>();
  selector->SetElementFilter(NewData<TOddValueFilter>());
  struct Part {
    uint32_t flags;
    std::vector<int32_t> values;
    int64_t low, high;
  };
  // The first part has two odd values and fills 0 to 1, the next has one and continues at 2, and
  // the third adds 3 to 4. The last part has flags 0 again and restarts at 0. The numbering counts
  // selected elements, not input elements.
  const Part parts[] = {{0, {1, 3, 4}, 0, 1}, {2, {5, 6}, 2, 2}, {6, {7, 9}, 3, 4}, {0, {1}, 0, 0}};
  for (const Part& p : parts) {
    const TKXDataPtr out =
        RunWorkerSelector(selector.get(), NumericOf<int32_t>(vtInt32, p.values, 0, nullptr, p.flags));
    EXPECT_EQ(out->GetFlags(), p.flags & (kDataContinuation | kDataFinal)) << p.flags;
    EXPECT_EQ(out->GetArray()->GetLow(), p.low) << p.flags;
    EXPECT_EQ(out->GetArray()->GetHigh(), p.high) << p.flags;
  }
}

TKXDataPtr PositionSelectionOf(TKXVarType type, const std::vector<uint32_t>& positions) {
  std::vector<uint8_t> raw;
  const int32_t size = VarTypeSize(type);
  // Writes each position with its lowest byte first: 258 as vtUInt16 becomes the bytes 2 and 1.
  // Bytes beyond the width of the type are dropped, so positions must fit it.
  for (uint32_t p : positions)
    for (int32_t b = 0; b < size; ++b) raw.push_back(uint8_t(p >> (8 * b)));
  const auto data = NewData<TKXDataNumeric>();
  data->SetArray(TKXArray::CreateOfRaw(type, raw.data(), int32_t(positions.size()), 0));
  data->SetFlags(kDataFinal);
  return data;
}

TKXDataPtr ExtractSelected(bool invert, const TKXDataPtr& elements, const TKXDataPtr& selection) {
  const auto extractor = NewData<TWorkerSelectionExtractor>();
  extractor->SetInvertSelection(invert);
  // The order matters: elements first, selection second.
  return extractor->Process(TKXDataList{elements, selection});
}

// Identifier 10 + i marks frame i, so a list of identifiers shows which frames were kept.
const std::vector<TTestCANFrame> kFiveNumberedFrames = {
    {10, false, {}}, {11, false, {}}, {12, false, {}}, {13, false, {}}, {14, false, {}}};

TEST(WorkerSelectionExtractor, CopiesTheSelectedFramesWithTheirSections) {
  const TKXDataPtr frames = CANFramesData(kFiveNumberedFrames);
  struct Case {
    bool invert;
    std::vector<uint32_t> ids;
    std::vector<TSection64> sections;
  };
  // Positions 1 and 3 are the frames 11 and 13 with sections starting at 100 and 300. Inverted,
  // the other three remain with their own sections.
  const Case cases[] = {{false, {11, 13}, {{100, 180}, {300, 380}}},
                        {true, {10, 12, 14}, {{0, 80}, {200, 280}, {400, 480}}}};
  for (const Case& c : cases) {
    const TKXDataPtr out = ExtractSelected(c.invert, frames, PositionSelectionOf(vtUInt8, {1, 3}));
    ASSERT_TRUE(out);
    EXPECT_EQ(CANIdentifiers(out), c.ids);
    // The copied elements and their sections are both numbered from 0 again, so they still belong
    // together by index.
    EXPECT_EQ(out->GetArray()->GetLow(), 0);
    EXPECT_EQ(out->GetBase()->GetArray()->GetElementType(), vtSection64);
    EXPECT_EQ(out->GetBase()->GetArray()->GetLow(), 0);
    EXPECT_EQ(Sections(out->GetBase()), c.sections);
  }
}

TEST(WorkerSelectionExtractor, PassesTheInputOnWhenNothingIsRemoved) {
  const TKXDataPtr frames = CANFramesData(kFiveNumberedFrames);
  // Dropping an empty selection and keeping a full one both leave the input whole, so the same
  // object comes back.
  EXPECT_EQ(ExtractSelected(true, frames, PositionSelectionOf(vtUInt16, {})).get(), frames.get());
  EXPECT_EQ(ExtractSelected(false, frames, PositionSelectionOf(vtUInt32, {0, 1, 2, 3, 4})).get(), frames.get());
  // When no element is left the result is null, not a set with an empty array.
  EXPECT_FALSE(ExtractSelected(false, frames, PositionSelectionOf(vtUInt8, {})));
  EXPECT_FALSE(ExtractSelected(true, frames, PositionSelectionOf(vtUInt8, {0, 1, 2, 3, 4})));
}

TEST(WorkerSelectionExtractor, RefusesSelectionsItCannotUse) {
  const TKXDataPtr frames = CANFramesData(kFiveNumberedFrames);
  // The first entry fails by its signed type. The last two are scaled, one by a gain of 2 and one
  // by an offset of 0.5, so their values no longer name the stored positions.
  const TKXDataPtr bad[] = {
      NumericOf<int32_t>(vtInt32, {1, 3}),
      PositionSelectionOf(vtUInt8, {3, 1}),   // out of order
      PositionSelectionOf(vtUInt8, {1, 1}),   // repeated
      PositionSelectionOf(vtUInt16, {1, 5}),  // outside the elements
      ScaleData(PositionSelectionOf(vtUInt8, {1}), 2, 0, kUnknownUnit),
      ScaleData(PositionSelectionOf(vtUInt8, {1}), 1, 0.5, kUnknownUnit),
  };
  // Inversion must not change the verdict, so each selection is tried both ways.
  for (const TKXDataPtr& selection : bad)
    for (const bool invert : {false, true})
      EXPECT_THROW(ExtractSelected(invert, frames, selection), EKXDUnsupportedInputData);
  const auto extractor = NewData<TWorkerSelectionExtractor>();
  EXPECT_THROW(extractor->Process(TKXDataList{frames}), EKXDUnsupportedInputCount);
}

TEST(WorkerDataFilter, KeepsInvertSettingsPerOutput) {
  const auto worker = NewData<TWorkerDataFilter>();
  worker->SetInvertOutputs(3, true);
  worker->SetInvertOutputs(5, false);
  // Outputs that were never set, such as 4 or the invalid index -1, read as not inverted.
  for (int32_t i = -1; i <= 5; ++i) EXPECT_EQ(worker->GetInvertOutputs(i), i == 3) << i;
}

TEST(WorkerDataFilter, SplitsByTheFilterAndInvertsOutputs) {
  // Frames 0 and 2 belong to group 0xFEF1 and frame 1 to 0xF004. The standard frame 3 matches
  // neither group.
  const std::vector<TTestCANFrame> frames = {
      {0x18FEF100, true, {}}, {0x0CF00400, true, {}}, {0x18FEF101, true, {}}, {0x7FF, false, {}}};
  const auto pgns = NewData<TElementFilterJ1939PGN>();
  pgns->PGNs() = {0xFEF1, 0xF004};
  const auto worker = NewData<TWorkerDataFilter>();
  worker->SetInvertOutputs(1, true);  // before the first computation
  worker->SetElementFilter(pgns);
  TKXDataPtr out0, out1;
  worker->Process(CANFramesData(frames), {&out0, &out1});
  EXPECT_EQ(CANIdentifiers(out0), (std::vector<uint32_t>{0x18FEF100, 0x18FEF101}));
  // An inverted output holds everything its own group did not take, so the unmatched frame 0x7FF
  // appears along with the frames of output 0.
  EXPECT_EQ(CANIdentifiers(out1), (std::vector<uint32_t>{0x18FEF100, 0x18FEF101, 0x7FF}));
  worker->SetInvertOutputs(0, true);  // passed to the existing extractor at once
  // Output 0 now gives up the frames 0 and 2 that it held before and keeps the other two.
  worker->Process(CANFramesData(frames), {&out0, &out1});
  EXPECT_EQ(CANIdentifiers(out0), (std::vector<uint32_t>{0x0CF00400, 0x7FF}));
}

TEST(WorkerDataFilter, InvertedSingleOutputIsTheInputWhenTheFilterPassesNone) {
  const auto ide = NewData<TElementFilterCANIDE>();
  ide->SetIDE(true);
  ide->SetInvert(true);
  const auto worker = NewData<TWorkerDataFilter>();
  worker->SetElementFilter(ide);
  worker->SetInvertOutputs(0, true);
  // Both frames are extended and free of errors, so the inverted filter selects none of them and
  // the inverted output has nothing to remove.
  const TKXDataPtr valid = CANFramesData({{0x18FEF100, true, {}}, {0x18FEF101, true, {}}});
  TKXDataPtr out;
  worker->Process(valid, {&out});
  EXPECT_EQ(out.get(), valid.get());
  // The filter selects the standard frame and the one with an error flag, as the check for error
  // flags is on by default. The inverted output removes both and keeps the first frame.
  worker->Process(CANFramesData({{0x18FEF100, true, {}}, {0x100, false, {}}, {0x18FEF102, true, {}, 1}}), {&out});
  EXPECT_EQ(CANIdentifiers(out), (std::vector<uint32_t>{0x18FEF100}));
}

}  // namespace
