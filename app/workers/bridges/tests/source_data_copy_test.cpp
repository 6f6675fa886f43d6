/*
 * Checks the opposite direction, in which a data set is written into a sample source, along with
 * the range and peak helpers used for such sets. The tests build sets of different shapes
 * (sections, values on an axis, nested parts, values at explicit positions), pass them to
 * SetKXData and compare the source's size, timing, unit, range and samples. Position and time must
 * agree however a set is cut, so most expected numbers follow from the lowest position and the
 * axis start and delta.
 */
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "workers/bridges/source_data_copy.h"

#include "data/data_crop.h"
#include "data/data_queries.h"
#include "signals/settings/trigger_interfaces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A linear axis cut to the positions low..low+count-1.
TKXDataPtr AxisPart(double start, double delta, int64_t low, int64_t count) {
  // The start is the value at position 0, not at the cut: AxisPart(2.0, 0.001, 100, 50) begins at
  // 2.1.
  return CropData(LinearAxis(start, delta), low, count, 1, 0, 0);
}

ComPtr<TKXDataRanged> Samples(const std::vector<double>& values, int64_t low, double start = 0, double delta = 0.001,
                              const QString& unit = QStringLiteral("V")) {
  // The value array and its axis use the same low position, so value i sits at position low + i.
  // If the two differed, the values would be placed at other times.
  auto data = RangedOf<double>(vtFloat64, values, -10, 10, low);
  data->SetBase(AxisPart(start, delta, low, int64_t(values.size())));
  data->SetUnit(unit);
  return data;
}

// The buffer has a type but no size; the copy is expected to size it.
ComPtr<TBufferSource> EmptySource(uint32_t type = dtFloat64) {
  ComPtr<TBufferSource> s(NewObject<TBufferSource>(nullptr));
  s->SetDataTypeSI(type);
  return s;
}

// Reads the buffer as doubles whatever type is set, so it fits Float64 sources alone.
std::vector<double> Buffer(TBufferSource* s) { return {s->Samples<double>(), s->Samples<double>() + s->GetDataSize()}; }

TEST(SetKXData, SectionsBecomeAZeroOneSignal) {
  const std::vector<TSection32> sections{{10, 19}, {30, 39}};
  const auto data = NewData<TKXCustomData>();
  data->SetArray(TKXArray::CreateOfRaw(vtSection32, sections.data(), 2, 0));
  data->SetBase(LinearAxis(0.5, 0.01));
  const auto source = EmptySource();
  SetKXData(source.get(), data, true, true, 0, false);
  ASSERT_EQ(source->GetDataSize(), 30);
  const auto samples = Buffer(source.get());
  // The copy runs from the first section's start to the last one's end, positions 10 to 39, which
  // makes 30 samples. Sample 0 is position 10, so the ones are at 0..9 and 20..29 and the gap
  // between the sections is zero.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(samples[size_t(i)], (i < 10 || i >= 20) ? 1.0 : 0.0) << i;
  EXPECT_DOUBLE_EQ(source->GetSampleFrequency(), 100);
  EXPECT_DOUBLE_EQ(source->GetStartVal(), 0.5);
  EXPECT_EQ(source->GetMinVal(), 0);
  EXPECT_EQ(source->GetMaxVal(), 1);
}

TEST(SetKXData, ValuesWithTheirAxisAndPreSamples) {
  struct Case {
    int64_t low;
    bool allowNegative;
    int64_t preSamples;
    double startVal;
  };
  // All rows keep the time of the first sample, start value minus pre-samples x 0.001. Low -50
  // gives 50 pre-samples and 2.0 - 0.05 = 1.95. Low 20 cannot give pre-samples unless negative
  // counts are allowed, so the start value moves to 2.02; with them allowed, -20 pre-samples and a
  // start of 2.0 give 2.02 as well.
  const Case cases[] = {{-50, false, 50, 2.0}, {20, false, 0, 2.0 + 20 * 0.001}, {20, true, -20, 2.0}};
  for (const Case& c : cases) {
    const auto source = EmptySource();
    SetKXData(source.get(), Samples({1, 2, 3}, c.low, 2.0), true, true, 0, c.allowNegative);
    EXPECT_EQ(source->GetPreSamples(), c.preSamples) << c.low;
    EXPECT_DOUBLE_EQ(source->GetStartVal(), c.startVal) << c.low;
    EXPECT_EQ(source->GetDataSize(), 3);
    EXPECT_EQ(Buffer(source.get()), (std::vector<double>{1, 2, 3}));
    EXPECT_DOUBLE_EQ(source->GetSampleFrequency(), 1000);
    EXPECT_EQ(source->GetDomain(), dmTime);
    EXPECT_EQ(source->GetUnit(), QStringLiteral("V"));
  }
}

// An instrument channel: a source that can trigger.
class TChannelSource : public TBufferSource, public virtual IChannelTrigger {
 public:
  using TBufferSource::TBufferSource;
  // The copy asks only whether the source triggers, never for its settings.
  ComPtr<ISettings> GetCurrent() override { return {}; }
  ComPtr<ISettings> GetNext() override { return {}; }
  ComPtr<ISettings> GetCurNext(int32_t) override { return {}; }
  ComPtr<IChannelTriggerSettings> GetCurrentSettings() override { return {}; }
  ComPtr<IChannelTriggerSettings> GetNextSettings() override { return {}; }

 protected:
  // Answering this interface is what makes the source recognizable as a channel; the rest is left
  // to the buffer source.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IChannelTrigger::IID) return Provide<IChannelTrigger>(this, obj);
    return TBufferSource::GetOwnInterface(iid, obj);
  }
};

TEST(SetKXData, ChannelsKeepTheirPreSamplesAndStartOnTheInstrumentAxis) {
  for (const int64_t low : {-50, 20}) {
    ComPtr<TChannelSource> channel(NewObject<TChannelSource>(nullptr));
    channel->SetDataTypeSI(dtFloat64);
    // A count that neither low position would produce, so a copy that overwrites it is noticed.
    channel->SetPreSamples(7);
    SetKXData(channel.get(), Samples({1, 2, 3}, low, 2.0), true, true, 0, false);
    EXPECT_EQ(channel->GetPreSamples(), 7) << low;
    // With the pre-samples kept at 7, the start value has to make up the difference. For low -50
    // it is 2.0 - 43 x 0.001 = 1.957, for low 20 it is 2.027. Seven samples earlier lie 1.95 and
    // 2.02, the true times of the first value.
    EXPECT_DOUBLE_EQ(channel->GetStartVal(), 2.0 + double(low + 7) * 0.001) << low;
    EXPECT_EQ(Buffer(channel.get()), (std::vector<double>{1, 2, 3})) << low;
  }
}

TEST(SetKXData, NestedPartsFollowEachOther) {
  std::vector<double> first(100, 1.0), second(100, 2.0);
  // Both parts begin at position 0 of their own axis. They are still laid end to end, so the
  // second part starts at sample 100 instead of covering the first.
  const auto a = Samples(first, 0);
  const auto b = Samples(second, 0, 0, 0.001, QStringLiteral("A"));
  b->SetMin(-20);
  b->SetMax(20);
  std::vector<ComPtr<IKXData>> items{ComPtr<IKXData>(static_cast<IKXDataSet*>(a.get())),
                                     ComPtr<IKXData>(static_cast<IKXDataSet*>(b.get()))};
  const auto nested = NewData<TKXCustomData>();
  // The element type is an interface pointer and the array is built from raw memory, so this
  // relies on a ComPtr being laid out as the bare pointer.
  nested->SetArray(TKXArray::CreateOfRaw(vtIKXData, items.data(), 2, 0));
  const auto source = EmptySource();
  SetKXData(source.get(), nested, true, true, 0, false);
  ASSERT_EQ(source->GetDataSize(), 200);
  const auto samples = Buffer(source.get());
  EXPECT_EQ(samples[99], 1.0);
  EXPECT_EQ(samples[100], 2.0);
  EXPECT_EQ(samples[199], 2.0);
  EXPECT_EQ(source->GetUnit(), QStringLiteral("V"));  // later parts keep the first part's unit
  EXPECT_LE(source->GetMinVal(), -20);                // and widen the range
  EXPECT_GE(source->GetMaxVal(), 20);
}

// Values at explicit positions of an axis: index entries or sections, as measuring workers give them.
TKXDataPtr ValuesOnPositions(TKXVarType AKind, const void* APositions, int32_t ACount, const TKXDataPtr& AAxis,
                             const std::vector<double>& AValues, uint32_t AFlags) {
  // The sets form a chain: the values have the positions as their base, and the positions have the
  // axis as theirs. Value i belongs to entry i of the positions, so there must be as many values
  // as entries.
  const auto positions = NewData<TKXCustomData>();
  positions->SetArray(TKXArray::CreateOfRaw(AKind, APositions, ACount, 0));
  positions->SetBase(AAxis);
  auto data = RangedOf<double>(vtFloat64, AValues, -10, 10, 0);
  data->SetBase(positions);
  data->SetUnit(QStringLiteral("V"));
  data->SetFlags(AFlags);
  return data;
}

TEST(SetKXData, ValuesOnPositionsAreSizedAsTheyAreCopied) {
  const std::vector<int32_t> indexes{100, 120, 140};
  const std::vector<TSection32> sections{{5, 9}, {20, 24}};
  struct Case {
    const char* name;
    TKXDataPtr data;
    int64_t size;
    double startVal;
  } cases[] = {
      {"index entries over a part of the axis",
       ValuesOnPositions(vtIndex32, indexes.data(), 3, AxisPart(2.0, 0.001, 100, 50), {1, 2, 3}, kDataContinuous), 50,
       2.0 + 100 * 0.001},
      {"sections over the whole axis",
       ValuesOnPositions(vtSection32, sections.data(), 2, AxisPart(0.5, 0.01, 0, 30), {4, 5}, 0), 30, 0.5},
  };
  // The size comes from the axis part, not from the number of values: three index entries over
  // positions 100..149 need 50 samples, two sections over 0..29 need 30. The first start value is
  // that of position 100, 2.1.
  for (const Case& c : cases) {
    const auto sized = EmptySource(), copied = EmptySource();
    // With the fourth argument false the source gets its size and properties without samples.
    // Callers may prepare a buffer from this, so everything compared below must match what the
    // real copy sets. Two separate sources keep one call from hiding what the other left out.
    SetKXData(sized.get(), c.data, true, false, 0, false);
    SetKXData(copied.get(), c.data, true, true, 0, false);
    EXPECT_EQ(sized->GetDataSize(), c.size) << c.name;
    EXPECT_DOUBLE_EQ(sized->GetStartVal(), c.startVal) << c.name;
    EXPECT_EQ(sized->GetDataSize(), copied->GetDataSize()) << c.name;
    EXPECT_EQ(sized->GetPreSamples(), copied->GetPreSamples()) << c.name;
    EXPECT_EQ(sized->GetStartVal(), copied->GetStartVal()) << c.name;
    EXPECT_EQ(sized->GetSampleFrequency(), copied->GetSampleFrequency()) << c.name;
    EXPECT_EQ(sized->GetUnit(), copied->GetUnit()) << c.name;
    EXPECT_EQ(sized->GetMinVal(), copied->GetMinVal()) << c.name;
    EXPECT_EQ(sized->GetMaxVal(), copied->GetMaxVal()) << c.name;
    EXPECT_EQ(sized->GetResolution(), copied->GetResolution()) << c.name;
  }
}

TEST(SetKXData, OtherBuffersGetPropertiesButNoSamples) {
  const auto source = EmptySource(dtInt16);
  SetKXData(source.get(), Samples({1, 2, 3}, 0), true, true, 0, false);
  EXPECT_EQ(source->GetDataSize(), 3);
  // Three Int16 samples take 6 bytes. They stay zero because the doubles are not converted into a
  // buffer of another type.
  EXPECT_EQ(source->bytes, std::vector<uint8_t>(6, 0));
  EXPECT_EQ(source->GetUnit(), QStringLiteral("V"));
}

TEST(SetKXData, DataThatCannotBePlacedGivesNoSamples) {
  const auto source = EmptySource();
  // A size other than zero beforehand shows that the call resets it, rather than leaving the
  // source alone.
  source->SetDataSize(5);
  const auto noNumbers = NewData<TKXCustomData>();
  noNumbers->SetArray(TKXArray::CreateOfRaw(vtInt32, std::vector<int32_t>{1, 2}.data(), 2, 0));
  SetKXData(source.get(), noNumbers, true, true, 0, false);
  EXPECT_EQ(source->GetDataSize(), 0);
  SetKXData(source.get(), nullptr, true, true, 0, false);
  EXPECT_EQ(source->GetDataSize(), 0);
}

TEST(KXDataToSourceMinMax, RangesWidenedToAFullScale) {
  const auto codes = RangedOf<uint16_t>(vtUInt16, {0, 4095}, 0, 4095);
  const TKXDataPtr scaled = NewData<TKXDataRangedScaled>(TKXDataPtr(codes), 0.001, -2.0, QStringLiteral("V"));
  double min = 0, max = 0;
  // With the last argument true the maximum is taken one code further, to the end of the top step:
  // 4096 x 0.001 - 2 = 2.096. Without it the top code itself counts, 2.095.
  ASSERT_TRUE(KXDataToSourceMinMax(scaled, min, max, true));
  EXPECT_DOUBLE_EQ(min, -2.0);
  EXPECT_DOUBLE_EQ(max, 4096 * 0.001 - 2.0);
  ASSERT_TRUE(KXDataToSourceMinMax(scaled, min, max, false));
  EXPECT_DOUBLE_EQ(max, 4095 * 0.001 - 2.0);

  // The maximum is 1 - 1/32768, the top code of a 16-bit range over -1..1. Widening adds the
  // missing step and gives exactly 1.
  const auto odd = RangedOf<double>(vtFloat64, {0}, -1, 0.999969482421875);
  ASSERT_TRUE(KXDataToSourceMinMax(TKXDataPtr(odd), min, max, true));
  EXPECT_DOUBLE_EQ(min, -1);
  EXPECT_DOUBLE_EQ(max, 1);

  // Plain numeric data: its smallest and largest value.
  const auto numeric = NewData<TKXDataNumeric>();
  numeric->SetArray(TKXArray::CreateOfRaw(vtInt16, std::vector<int16_t>{3, -7, 5}.data(), 3, 0));
  ASSERT_TRUE(KXDataToSourceMinMax(TKXDataPtr(numeric), min, max, true));
  EXPECT_EQ(min, -7);
  EXPECT_EQ(max, 5);
  EXPECT_FALSE(KXDataToSourceMinMax(nullptr, min, max, true));
}

TEST(NormalizeDataPeak, LargestMagnitudeBecomesOne) {
  const auto numeric = NewData<TKXDataNumeric>();
  numeric->SetArray(TKXArray::CreateOfRaw(vtFloat64, std::vector<double>{-2, 0.5, 1}.data(), 3, 0));
  // The largest magnitude is 2, from the negative value, so the plain gain is 1/2. With 8 bits the
  // peak becomes 127/128, the largest positive value of a signed 8-bit code, and the gain is
  // 127/256. The sign is kept: -2 turns into -1 or -127/128.
  const struct {
    int32_t bits;
    double gain;
  } cases[] = {{-1, 0.5}, {8, 127.0 / 256}};
  for (const auto& c : cases) {
    const auto scaled = QueryAs<IKXDataNumeric>(NormalizeDataPeak(TKXDataPtr(numeric), c.bits));
    ASSERT_TRUE(scaled) << c.bits;
    EXPECT_DOUBLE_EQ(scaled->GetValue(0), -2 * c.gain) << c.bits;
    EXPECT_DOUBLE_EQ(scaled->GetValue(2), c.gain) << c.bits;
  }
  const auto zeros = NewData<TKXDataNumeric>();
  zeros->SetArray(TKXArray::CreateOfRaw(vtFloat64, std::vector<double>{0, 0}.data(), 2, 0));
  // Without a peak there is nothing to divide by, so the very same set comes back.
  EXPECT_TRUE(SameDataObject(NormalizeDataPeak(TKXDataPtr(zeros), -1).get(), zeros.get()));
  EXPECT_FALSE(NormalizeDataPeak(nullptr, -1));
}

}  // namespace
