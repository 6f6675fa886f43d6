/*
 * Tests two ways of reading a bit field out of CAN frames: a worker that addresses the field from
 * the start of the whole record, and an extractor that sees just the data bytes. The first tests
 * send frames through a fresh worker and compare raw bits, scaled values, units, flags and base.
 * The range tests then check how physical limits become raw bounds, and which frames those bounds
 * let through. Offsets in the record tests therefore need kCanDataBit added, while those given to
 * TCanFieldExtractor start at the first data byte.
 */
#include "buselements/extractors/field_info_extractor.h"

#include "arrays/data_exceptions.h"
#include "buselements/extractors/tests/bus_frames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Bit 112 is byte 14 of the record (112 / 8), the place from which the record-based tests count
// their offsets.
constexpr uint16_t kCanDataBit = 112;  // the data bytes of a CAN record

// Reads its field from the data bytes of every CAN frame.
class TCanFieldExtractor : public TCustomWorkerFieldInfoValueExtractor {
 public:
  bool SupportsInputElementType(const TKxElementTypeInfo* AType) const override {
    return AType == TypeInfoOf<TCANMessage>();
  }

 protected:
  // The field is read from byarData, so its offset is relative to the data. The length code is
  // capped at 8 because codes above 8 still go with eight bytes; uncapped, a larger code would let
  // the read run past the array. A frame too short for the field yields no item.
  bool StoreValue(const void* AElement, void* ADest) override {
    const auto* frame = static_cast<const TCANMessage*>(AElement);
    return ExtractField(frame->byarData, std::min<int64_t>(frame->wDLC, 8), ADest);
  }
};

// With the defaults the raw number is the value: gain 1, offset 0. Equal limits of 0 and 0 count
// as "no range given", not as a range that holds just zero.
TFieldInfo Field(uint16_t offset, uint16_t size, TKXVarType type, double gain = 1, double offsetValue = 0,
                 double min = 0, double max = 0) {
  TFieldInfo f;
  f.wOffset = offset;
  f.wSize = size;
  f.DataType = type;
  f.dGain = gain;
  f.dOffset = offsetValue;
  f.dMin = min;
  f.dMax = max;
  return f;
}

// Each call uses a new worker, so no stream state passes from one call to the next. A test that
// needs a second part of the same stream has to keep its own worker.
TKXDataPtr RunFieldWorker(const TFieldInfo& f, const TKXDataPtr& input, bool continuousFlag = false) {
  const auto worker = NewData<TWorkerValueExtractor>();
  worker->SetFieldInfo(f);
  worker->SetAddOutputContinuousFlag(continuousFlag);
  return worker->Process(input);
}

struct FieldBitsCase {
  const char* what;
  uint16_t offset, size;
  TKXVarType type;
  std::vector<uint8_t> data;
  uint64_t expected;
};

// Bits count from the lowest bit of each byte upwards. In the first case bit 12 is bit 4 of byte
// 1: 0xA0 supplies 0xA as the low four bits, 0xFF supplies two more ones above them, and 3 * 16 +
// 10 is 0x3A. Items are compared as raw bits, so the float appears as 0x3F800000 and the signed
// byte as 0xFF.
TEST(FieldValueExtractor, StoresTheFieldRightAlignedAndCutToTheElement) {
  const FieldBitsCase cases[] = {
      {"six bits across bytes 1 and 2", 12, 6, vtUInt8, {0x00, 0xA0, 0xFF}, 0x3A},
      {"twelve bits kept to their low eight", 0, 12, vtUInt8, {0x34, 0x12}, 0x34},
      {"a 64-bit field at bit 0", 0, 64, vtUInt64, {1, 2, 3, 4, 5, 6, 7, 8}, 0x0807060504030201},
      {"a 64-bit field at an odd offset stays as created",
       3,
       64,
       vtUInt64,
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
       0},
      {"61 bits at bit 3", 3, 61, vtUInt64, {0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, (uint64_t(1) << 61) - 1},
      {"raw 32 bits into a float", 8, 32, vtFloat32, {0x00, 0x00, 0x00, 0x80, 0x3F}, 0x3F800000},
      {"a signed byte", 4, 8, vtInt8, {0xF0, 0x0F}, 0xFF},
      {"two whole bytes into a section", 16, 16, vtSection64, {1, 2, 0x34, 0x12}, 0x1234},
  };
  for (const FieldBitsCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The second frame has no data, yet an item is expected for it too: this worker reads the
    // fixed record and does not look at the length code.
    const TKXDataPtr out = RunFieldWorker(Field(uint16_t(kCanDataBit + c.offset), c.size, c.type),
                                          Frames({CanData(1, c.data), CanData(2, {})}));
    ASSERT_TRUE(out);
    const std::vector<uint64_t> items = RawItems(out);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], c.expected);
  }
}

// Two kinds of refusal are told apart: a null result for a field that cannot be stored, a gain of
// 0 or missing input, and an exception for a field that overruns the element or a type that is not
// supported.
TEST(FieldValueExtractor, FieldsItCannotStoreGiveNoResultOrAnError) {
  const TKXDataPtr frames = Frames({CanData(1, {1, 2})});
  // A fractional field cannot be copied byte-wise into a 16-byte element.
  EXPECT_FALSE(RunFieldWorker(Field(kCanDataBit + 4, 16, vtSection64), frames));
  EXPECT_FALSE(RunFieldWorker(Field(kCanDataBit, 8, vtUInt8, 0), frames)) << "gain 0";
  EXPECT_FALSE(RunFieldWorker(Field(kCanDataBit, 8, vtUInt8), nullptr));
  // The size comes from the record itself, so the boundary stays exact if the record changes. A
  // field of 8 bits starting at recordBits - 8 ends on the last bit; one starting at recordBits -
  // 7 needs one bit more than there is.
  const int32_t recordBits = 8 * int32_t(sizeof(TCANMessage));
  EXPECT_TRUE(RunFieldWorker(Field(uint16_t(recordBits - 8), 8, vtUInt8), frames));
  try {
    RunFieldWorker(Field(uint16_t(recordBits - 7), 8, vtUInt8), frames);
    ADD_FAILURE() << "a field past the element";
  } catch (const EKXDInputDataTooSmall& e) {
    EXPECT_EQ(e.Message(), "Input data element size is too small to contain the field.");
  }
  // Raw bus bytes must not become references: data, array and interface slots are refused like records.
  for (TKXVarType type : {vtIKXData, vtIKXArray, vtIUnknown, vtRecord}) {
    SCOPED_TRACE(int(type));
    EXPECT_THROW(RunFieldWorker(Field(kCanDataBit, 64, type), frames), EKXDUnsupportedOutputDataType);
    const auto worker = NewData<TWorkerValueExtractor>();
    worker->SetFieldInfo(Field(kCanDataBit, 64, type));
    // The type is refused without any input as well, so a caller asking for the empty result meets
    // the same error as one that processes data.
    EXPECT_THROW(worker->GetEmptyResult(), EKXDUnsupportedOutputDataType);
  }
}

// Raw 10 becomes 10 * 0.5 - 40 = -35 and raw 20 becomes -30. The limits -40 and 210 are physical
// values and are passed on unscaled.
TEST(FieldValueExtractor, NumbersAreRangedAndScaledOverTheInputsBase) {
  const TKXDataPtr frames = Frames({CanData(1, {10}), CanData(2, {20})});
  TFieldInfo f = Field(kCanDataBit, 8, vtUInt8, 0.5, -40, -40, 210);
  f.Unit_ = "°C";
  const TKXDataPtr out = RunFieldWorker(f, frames);
  ASSERT_TRUE(out);
  EXPECT_EQ(Values(out), (std::vector<double>{-35, -30}));
  EXPECT_EQ(GetDataUnit(out), "°C");
  EXPECT_EQ(out->GetBase(), frames->GetBase());
  const auto ranged = QueryAs<IKXDataRanged>(out);
  ASSERT_TRUE(ranged);
  EXPECT_DOUBLE_EQ(ranged->GetMin(), -40);
  EXPECT_DOUBLE_EQ(ranged->GetMax(), 210);

  // Without limits the output offers no range interface, but it is still numeric and keeps its
  // unit.
  f = Field(kCanDataBit, 8, vtUInt8);
  f.Unit_ = "V";
  const TKXDataPtr plain = RunFieldWorker(f, frames);
  EXPECT_FALSE(QueryAs<IKXDataRanged>(plain));
  EXPECT_EQ(GetDataUnit(plain), "V");
  EXPECT_EQ(Values(plain), (std::vector<double>{10, 20}));
  EXPECT_FALSE(QueryAs<IKXDataNumeric>(RunFieldWorker(Field(kCanDataBit, 8, vtBool8), frames)));
}

// The continuous flag needs both the option and an input that allows it: a single range section or
// samples on a linear base. Two sections do not get it even with the option on.
TEST(FieldValueExtractor, FlagsFollowTheInputAndTheContinuousOption) {
  const TKXDataPtr sectioned = Frames({CanData(1, {1}), CanData(2, {2})}, kDataFinal | kDataContinuation);
  const TFieldInfo f = Field(kCanDataBit, 8, vtUInt8);
  EXPECT_EQ(RunFieldWorker(f, sectioned)->GetFlags(), kDataFinal) << "continuation only inside a stream";
  EXPECT_EQ(RunFieldWorker(f, sectioned, true)->GetFlags(), kDataFinal) << "elements on sections";
  const TKXDataPtr oneRange = Frames({CanData(1, {1})});
  EXPECT_EQ(RunFieldWorker(f, oneRange, true)->GetFlags(), kDataFinal | kDataContinuous) << "one range section";
  const TKXDataPtr onSamples =
      CustomOf(RecordArray(std::vector<TCANMessage>{CanData(1, {1})}), LinearBase(), kDataFinal);
  EXPECT_EQ(RunFieldWorker(f, onSamples, true)->GetFlags(), kDataFinal | kDataContinuous);
  EXPECT_EQ(RunFieldWorker(f, onSamples, false)->GetFlags(), kDataFinal);

  // The same worker must see both parts. The first opens the stream without the final flag, so the
  // continuation flag of the second one is kept, whereas a fresh worker drops it.
  const auto worker = NewData<TWorkerValueExtractor>();
  worker->SetFieldInfo(f);
  worker->Process(Frames({CanData(1, {1})}, kDataContinuation));
  EXPECT_EQ(worker->Process(Frames({CanData(1, {1})}, kDataContinuation))->GetFlags(), kDataContinuation);
}

// The empty result must offer the same interfaces as a real one: ranged just when limits are set,
// and numeric by type, which vtIndex32 is not. It is final and has length 0.
TEST(FieldValueExtractor, TheEmptyResultHasTheFieldsTypeAndUnit) {
  struct Case {
    TFieldInfo field;
    bool numeric, ranged;
    QString unit;
  };
  TFieldInfo scaled = Field(0, 8, vtUInt16, 2, 1, 0, 100);
  scaled.Unit_ = "A";
  TFieldInfo plain = Field(0, 8, vtInt32);
  plain.Unit_ = "A";
  const Case cases[] = {
      {scaled, true, true, "A"}, {plain, true, false, "A"}, {Field(0, 8, vtIndex32), false, false, ""}};
  for (const Case& c : cases) {
    const auto worker = NewData<TWorkerValueExtractor>();
    worker->SetFieldInfo(c.field);
    const TKXDataPtr empty = worker->GetEmptyResult();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetFlags(), kDataFinal);
    EXPECT_EQ(empty->GetArray()->GetLength(), 0);
    EXPECT_EQ(bool(QueryAs<IKXDataNumeric>(empty)), c.numeric);
    EXPECT_EQ(bool(QueryAs<IKXDataRanged>(empty)), c.ranged);
    // The unit is read for numeric results only; the index case has none to ask for.
    if (c.numeric) {
      EXPECT_EQ(GetDataUnit(empty), c.unit);
    }
  }
}

// A missing maximum is filled in as 2^size - 1, so 7 bits give 127 and 12 bits give 4095. The
// 8-bit field is left at 0, and so are fields with a gain other than 1 or an offset other than 0.
// A maximum that is already set, such as 50, stays.
TEST(FieldInfo, CompletingTheRangeCoversFractionalFieldsWithoutScaling) {
  struct Case {
    TFieldInfo field;
    double max;
  };
  const Case cases[] = {
      {Field(0, 7, vtUInt8), 127},  {Field(0, 8, vtUInt8), 0},       {Field(0, 12, vtUInt16), 4095},
      {Field(0, 7, vtUInt8, 2), 0}, {Field(0, 7, vtUInt8, 1, 1), 0}, {Field(0, 7, vtUInt8, 1, 0, 0, 50), 50},
  };
  // Taken by value because CompleteFieldRange writes to the field it is given.
  for (Case c : cases) {
    CompleteFieldRange(c.field);
    EXPECT_EQ(c.field.dMax, c.max) << c.field.wSize;
  }
}

// The bounds are raw numbers, before gain and offset. 0 to UINT64_MAX means no filtering, and 1 to
// 0 is an empty interval that no value can satisfy.
struct RangeCase {
  const char* what;
  TFieldInfo field;
  uint64_t min, max;
};

// A limit goes back to raw as (limit - offset) / gain: (-40 + 40) / 0.5 = 0 and (210 + 40) / 0.5 =
// 500. The result is rounded and clamped to what the field can hold, so -10 to 300 becomes 0 to
// 255 in 8 bits. Limits that are not finite, before or after the division, switch the filter off
// instead of emptying it.
TEST(FieldInfoValueExtractor, DerivesTheRawRangeFromThePhysicalLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const RangeCase cases[] = {
      {"gain and offset", Field(0, 16, vtUInt16, 0.5, -40, -40, 210), 0, 500},
      {"no range given", Field(0, 8, vtUInt8, 1, 0, 0, 0), 0, UINT64_MAX},
      {"gain 0 takes the limits", Field(0, 8, vtUInt8, 0, 0, 3, 7), 3, 7},
      {"halves round to even", Field(0, 8, vtUInt8, 1, 0, 2.5, 3.5), 2, 4},
      {"limits clamped to the field", Field(0, 8, vtUInt8, 1, 0, -10, 300), 0, 255},
      {"a 64-bit field up to its top", Field(0, 64, vtUInt64, 1, 0, 1, 1e30), 1, UINT64_MAX},
      {"minimum above maximum", Field(0, 8, vtUInt8, 1, 0, 9, 3), 1, 0},
      {"all above the field", Field(0, 8, vtUInt8, 1, 0, 256, 300), 1, 0},
      {"all below zero", Field(0, 8, vtUInt8, 1, 0, -9, -3), 1, 0},
      {"a NaN limit", Field(0, 8, vtUInt8, 1, 0, nan, 3), 0, UINT64_MAX},
      {"an infinite limit", Field(0, 8, vtUInt8, 1, 0, 1, inf), 0, UINT64_MAX},
      {"a division that overflows", Field(0, 8, vtUInt8, 1e-300, 0, 0, 1e300), 0, UINT64_MAX},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto worker = NewData<TCanFieldExtractor>();
    worker->SetFieldInfo(c.field);
    EXPECT_EQ(worker->RangeMin(), c.min);
    EXPECT_EQ(worker->RangeMax(), c.max);
  }
}

// Three calls give two notifications: the second call repeats the first one's values and stays
// silent, while a change of the unit alone is reported.
TEST(FieldInfoValueExtractor, ReportsOnlyChangedFieldInfos) {
  const auto worker = NewData<TCanFieldExtractor>();
  EXPECT_EQ(worker->FieldInfo().DataType, vtUInt8);
  QStringList changes;
  worker->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { changes << name; });
  TFieldInfo f = Field(0, 8, vtUInt8, 1);
  worker->SetFieldInfo(f);
  worker->SetFieldInfo(f);
  f.Unit_ = "m";
  worker->SetFieldInfo(f);
  EXPECT_EQ(changes, (QStringList{"FieldInfo", "FieldInfo"}));
}

// The frames stand at 10, 20, 30 and so on. With limits 1 to 127 the bytes 5 and 127 pass, while 0
// and 0xC8 (200) are dropped. The fifth frame has no data and is absent from every result.
TEST(FieldInfoValueExtractor, PassesValuesInsideTheRawRangeAtTheirFrames) {
  const TKXDataPtr frames = Frames(
      {CanData(1, {0x05, 0}), CanData(2, {0x7F, 0}), CanData(3, {0x00, 0}), CanData(4, {0xC8, 0}), CanData(5, {})});
  struct Case {
    const char* what;
    TFieldInfo field;
    std::vector<int64_t> positions;
  };
  TFieldInfo seven = Field(0, 7, vtUInt8), eight = Field(0, 8, vtUInt8);
  // The seven-bit field now ends at 127, which every 7-bit number meets: 0xC8 reads as 0x48, or
  // 72. The eight-bit field keeps 0 and 0 and so has no filter.
  CompleteFieldRange(seven);
  CompleteFieldRange(eight);
  const Case cases[] = {
      {"seven bits complete to 0..127", seven, {10, 20, 30, 40}},
      {"eight bits without range keep every value", eight, {10, 20, 30, 40}},
      {"limits 1 to 127", Field(0, 8, vtUInt8, 1, 0, 1, 127), {10, 20}},
      {"whole-byte copies skip the range", Field(0, 16, vtSection64, 1, 0, 1, 2), {10, 20, 30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto worker = NewData<TCanFieldExtractor>();
    worker->SetFieldInfo(c.field);
    const TKXDataPtr out = worker->Process(frames);
    ASSERT_TRUE(out);
    EXPECT_EQ(Indexes(out->GetBase()), c.positions);
  }
}

// Bit 4 onwards of 0x80 0x02 takes 8 from the first byte and 2 from the second: 0x28, or 40, and
// 40 * 0.5 - 40 = -20. The all-zero frame lies exactly on the lower limit and must pass.
TEST(FieldInfoValueExtractor, TheOutputCarriesTheScalingAndPhysicalRange) {
  TFieldInfo f = Field(4, 8, vtUInt8, 0.5, -40, -40, 210);
  f.Unit_ = "°C";
  const auto worker = NewData<TCanFieldExtractor>();
  worker->SetFieldInfo(f);
  const TKXDataPtr out = worker->Process(Frames({CanData(1, {0x80, 0x02}), CanData(2, {0x00, 0x00})}));
  ASSERT_TRUE(out);
  EXPECT_EQ(Values(out), (std::vector<double>{-20, -40}));
  EXPECT_EQ(GetDataUnit(out), "°C");
  const auto ranged = QueryAs<IKXDataRanged>(out);
  ASSERT_TRUE(ranged);
  EXPECT_DOUBLE_EQ(ranged->GetMin(), -40);
  EXPECT_DOUBLE_EQ(ranged->GetMax(), 210);
}

}  // namespace
