/*
 * Tests the extractor that turns CAN frames into one number each, calling the worker directly
 * without a block. Process takes an array of frames whose base is a set of sections over a sample
 * axis; it skips frames too short for the selection and places each value at the start of its
 * section. The selection is either a bit count with a byte offset and an element order, or a
 * compiled formula, and an optional gain and offset turns the result into float64. Between calls
 * the extractor keeps its output position, so parts of a stream join up.
 */
#include "processing/tests/can_value_extractor.h"

#include "arrays/array_routines.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/enum_texts.h"
#include "objectmodel/values/expression_evaluator.h"

#include <gtest/gtest.h>

#include <random>

namespace {

ComPtr<TCANValueExtractor> Extractor() { return NewData<TCANValueExtractor>(); }

// Goes by the array's own bounds, since a continued stream part does not start at index 0.
std::vector<QVariant> Items(const TKXDataPtr& data) {
  std::vector<QVariant> items;
  const ComPtr<IArrayNew> array = data->GetArray();
  for (int64_t i = array->GetLow(); i <= array->GetHigh(); ++i) {
    uint64_t raw = 0;
    if (array->GetElementType() == vtUInt64) array->GetItemRaw(i, &raw);
    items.push_back(array->GetElementType() == vtUInt64 ? QVariant(qulonglong(raw))
                                                        : GetArrayItemAsVariant(array.get(), i));
  }
  return items;
}

struct ReadCase {
  TCustomValueExtractor extractor;
  TBitsToExtract bits;
  uint32_t byteOffset;
  TEndianness order;
  std::vector<uint8_t> frame;
  TKXVarType type;
  double value;
};

// Widths without a type of their own go into a larger one: 24 bits into vtUInt32, and bteAll into
// vtUInt64 even for three bytes. Signed reads take the top bit as the sign, so 0x80 0x00 most
// significant first is 0x8000, or -32768 in 16 bits.
TEST(ValueExtractor, ReadsTheChosenBytesInTheChosenOrderAndType) {
  const ReadCase cases[] = {
      {cveUnsignedInteger, bte16Bits, 1, enLSB, {0x12, 0x34, 0x56, 0x78}, vtUInt16, 0x3412},
      {cveUnsignedInteger, bte16Bits, 1, enMSB, {0x12, 0x34, 0x56, 0x78}, vtUInt16, 0x1234},
      {cveUnsignedInteger, bte24Bits, 2, enMSB, {0x12, 0x34, 0x56, 0x78}, vtUInt32, 0x345678},
      {cveUnsignedInteger, bteAll, 1, enLSB, {0x12, 0x34, 0x56}, vtUInt64, 0x563412},
      {cveInteger, bte8Bits, 1, enLSB, {0xFF}, vtInt8, -1},
      {cveInteger, bte8Bits, 1, enLSB, {0x7F}, vtInt8, 127},
      {cveInteger, bte16Bits, 2, enMSB, {0, 0x80, 0x00}, vtInt16, -32768},
      {cveInteger, bte64Bits, 1, enMSB, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}, vtInt64, -2},
      {cveFloat, bte32Bits, 1, enLSB, {0x00, 0x00, 0x80, 0x3F}, vtFloat32, 1.0},
      {cveFloat, bte32Bits, 1, enMSB, {0x3F, 0x80, 0x00, 0x00}, vtFloat32, 1.0},
      {cveFloat, bte64Bits, 1, enMSB, {0x40, 0x09, 0x21, 0xFB, 0x54, 0x44, 0x2D, 0x18}, vtFloat64, 3.141592653589793},
  };
  for (const ReadCase& c : cases) {
    const auto e = Extractor();
    e->SetExtractor(c.extractor);
    e->SetBitsToExtract(c.bits);
    e->SetByteOffset(c.byteOffset);
    e->SetEndianness(c.order);
    const TKXDataPtr out = e->Process(CanFrames({CanFrame(c.frame)}));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->GetArray()->GetElementType(), c.type) << int(c.extractor) << " " << int(c.bits);
    ASSERT_EQ(out->GetArray()->GetLength(), 1);
    EXPECT_EQ(Items(out)[0].toDouble(), c.value) << int(c.extractor) << " " << int(c.bits);
  }
}

// A skipped frame leaves neither a value nor an index, and a call that keeps no frame still
// returns data, only empty. The integer case needs bytes 3 to 6, which the 4-byte frame lacks and
// the 8-byte frame has; 20 is the start of that second frame.
TEST(ValueExtractor, FramesThatCannotBeReadAreSkipped) {
  struct Case {
    TCustomValueExtractor extractor;
    TBitsToExtract bits;
    uint32_t byteOffset;
  } const cases[] = {
      {cveUnsignedInteger, bte32Bits, 3},  // elements 3..6 of 4
      {cveFloat, bte16Bits, 1},            // no float of 16 bits
      {cveCustom, bte16Bits, 1},
  };
  for (const Case& c : cases) {
    const auto e = Extractor();
    e->SetExtractor(c.extractor);
    e->SetBitsToExtract(c.bits);
    e->SetByteOffset(c.byteOffset);
    const TKXDataPtr out = e->Process(CanFrames({CanFrame({1, 2, 3, 4}), CanFrame({1, 2, 3, 4, 5, 6, 7, 8})}));
    ASSERT_TRUE(out);
    const size_t kept = c.extractor == cveUnsignedInteger ? 1 : 0;
    EXPECT_EQ(Items(out).size(), kept) << int(c.extractor);
    EXPECT_EQ(Indexes(out->GetBase()).size(), kept);
    if (kept) {
      EXPECT_EQ(Indexes(out->GetBase())[0], 20) << "the index of the frame that was read";
    }
  }
}

// The input is built as frames over sections over a sample axis. The output drops the section
// layer: its base holds the section starts as plain indices and rests directly on the axis the
// sections had.
TEST(ValueExtractor, PlacesValuesAtTheFrameStartsOnTheSampleAxis) {
  const auto e = Extractor();
  e->SetBitsToExtract(bte8Bits);
  const TKXDataPtr in = CanFrames({CanFrame({1}), CanFrame({2}), CanFrame({3})});
  const TKXDataPtr out = e->Process(in);
  EXPECT_EQ(Indexes(out->GetBase()), (std::vector<int64_t>{10, 20, 30}));
  EXPECT_EQ(out->GetBase()->GetArray()->GetElementType(), vtIndex32);
  EXPECT_EQ(out->GetBase()->GetBase(), in->GetBase()->GetBase()) << "the axis under the sections";
  EXPECT_EQ(out->GetFlags(), kDataContinuous | kDataFinal);
  EXPECT_EQ(GetDataUnit(out), QString());
}

TEST(ValueExtractor, ConvertsWithGainAndOffsetIntoFloat64) {
  const auto e = Extractor();
  e->SetBitsToExtract(bte8Bits);
  e->SetConverter(cvcGainOffset);
  e->SetGain(0.5);
  e->SetOffset(1);
  // 10 * 0.5 + 1 is 6, so the gain comes before the offset; the other order would give 5.5.
  const TKXDataPtr out = e->Process(CanFrames({CanFrame({10})}));
  EXPECT_EQ(out->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(Values(out), std::vector<double>{6.0});
}

TEST(ValueExtractor, SettersNormaliseAndReportOnlyChanges) {
  const auto e = Extractor();
  QStringList changed;
  e->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { changed << name; });
  // 0 is raised to 1, the value already held, so nothing is reported.
  e->SetByteOffset(0);
  EXPECT_EQ(e->GetByteOffset(), 1u);
  e->SetByteOffset(3);
  e->SetByteOffset(3);
  // NaN never equals itself, so a comparison with the old value sees a change each time and Gain
  // is reported twice.
  e->SetGain(std::nan(""));
  e->SetGain(std::nan(""));
  e->SetEndianness(enMSB);
  EXPECT_EQ(changed, (QStringList{"ByteOffset", "Gain", "Gain", "Endianness"}));
}

// A failed compile must throw before anything is replaced, so that text and compiled form stay a
// matching pair. The final Process shows it: 0xAB followed by the low four bits of 0x0C is 0xABC.
TEST(ValueExtractor, AFormulaThatDoesNotCompileLeavesThePreviousOne) {
  const auto e = Extractor();
  e->SetBitsToExtract(bteExpression);
  e->SetExtractionFormula("1 4[3..0]");
  EXPECT_EQ(e->GetFirstDataIndex(), 1);
  EXPECT_EQ(e->GetLastDataIndex(), 4);
  EXPECT_EQ(e->GetValueKXVarType(), vtUInt16) << "12 bits";
  EXPECT_THROW(e->SetExtractionFormula("1 ["), EExpressionErrorPos);
  EXPECT_EQ(e->GetExtractionFormula(), "1 4[3..0]");
  const TKXDataPtr out = e->Process(CanFrames({CanFrame({0xAB, 0, 0, 0x0C}), CanFrame({0xAB, 0, 0})}));
  EXPECT_EQ(Values(out), std::vector<double>{0xABC}) << "the short frame is skipped";
}

// With all bits selected the end is open, expressed as a last index below the first. A fixed width
// gives offset + bytes - 1, so 24 bits from byte 2 end at 4; cveCustom reports 1..1 and ignores
// the offset still set.
TEST(ValueExtractor, DataRangeFollowsTheBitSelection) {
  const auto e = Extractor();
  EXPECT_EQ(e->GetFirstDataIndex(), 1);
  EXPECT_EQ(e->GetLastDataIndex(), 0) << "all bits";
  e->SetBitsToExtract(bte24Bits);
  e->SetByteOffset(2);
  EXPECT_EQ(e->GetFirstDataIndex(), 2);
  EXPECT_EQ(e->GetLastDataIndex(), 4);
  e->SetExtractor(cveCustom);
  EXPECT_EQ(e->GetFirstDataIndex(), 1);
  EXPECT_EQ(e->GetLastDataIndex(), 1);
}

// The inputs are null, frames without a base, indices in place of sections, one section for two
// frames, and numbers in place of CAN messages. Each gives a null result, unlike the empty data
// returned when frames are merely skipped.
TEST(ValueExtractor, InputsOfTheWrongShapeGiveNothing) {
  const auto e = Extractor();
  const std::vector<TCANMessage> frames = {CanFrame({1}), CanFrame({2})};
  const TKXDataPtr noBase = CustomOf(CanArray(frames));
  const TKXDataPtr indexBase = CustomOf(CanArray(frames), IndexData({1, 2}, LinearBase()));
  const TKXDataPtr shortBase = CustomOf(CanArray(frames), SectionData({{1, 2}}, LinearBase()));
  const TKXDataPtr numbers = NumericOf(vtFloat64, std::vector<double>{1, 2}, 0, LinearBase());
  for (const TKXDataPtr& in : {TKXDataPtr(), noBase, indexBase, shortBase, numbers}) EXPECT_FALSE(e->Process(in));
}

TEST(ValueExtractor, TheEmptyResultHasTheValueTypeOverEmptyIndices) {
  const auto e = Extractor();
  e->SetBitsToExtract(bte16Bits);
  const TKXDataPtr empty = e->GetEmptyResult();
  EXPECT_EQ(empty->GetArray()->GetElementType(), vtUInt16);
  EXPECT_EQ(empty->GetArray()->GetLength(), 0);
  EXPECT_EQ(empty->GetFlags(), kDataFinal);
  EXPECT_EQ(empty->GetBase()->GetArray()->GetElementType(), vtIndex64);
  const TKXDataPtr none = e->Process(CanFrames({}));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->GetArray()->GetLength(), 0);
}

// A stream cut anywhere gives the same values at the same positions, with touching index ranges.
TEST(ValueExtractor, StreamPartsContinueTheOutputIndex) {
  std::vector<TCANMessage> frames;
  // The second byte reaches 117 at most, so i * 3 fits. Least significant byte first, frame 5
  // gives 5 + 256 * 15 = 3845.
  for (int i = 0; i < 40; ++i) frames.push_back(CanFrame({uint8_t(i), uint8_t(i * 3)}));
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    const auto e = Extractor();
    e->SetBitsToExtract(bte16Bits);
    std::vector<double> values;
    int64_t next = 0;
    size_t at = 0;
    while (at < frames.size()) {
      // The part length is 0 to 6, so empty parts can occur, also before the first frame. Such a
      // part must leave the next output index where it was.
      const size_t n = std::min<size_t>(frames.size() - at, random() % 7);
      // The position decides, not the number of calls: after an empty opening part the next one is
      // still sent without the continuation flag.
      const bool first = at == 0, last = at + n == frames.size();
      const uint32_t flags = (first ? 0 : kDataContinuation) | (last ? kDataFinal : 0);
      const TKXDataPtr out = e->Process(CanFrames({frames.begin() + at, frames.begin() + at + n}, flags, int64_t(at)));
      ASSERT_TRUE(out);
      EXPECT_EQ(out->GetArray()->GetLow(), next);
      EXPECT_EQ(bool(out->GetFlags() & kDataContinuation), !first);
      const std::vector<double> part = Values(out);
      values.insert(values.end(), part.begin(), part.end());
      next += int64_t(part.size());
      at += n;
    }
    ASSERT_EQ(values.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(values[i], double(i + 256 * ((i * 3) & 0xFF)));
    // The frame comes without kDataContinuation, so the 40 values already given no longer count.
    const TKXDataPtr restart = e->Process(CanFrames({frames[0]}));
    EXPECT_EQ(restart->GetArray()->GetLow(), 0) << "a set that continues nothing starts again";
  }
}

// A bit-size label is put together from several texts: the bit count, the byte count with the
// singular for 1 and the plural above it, and the name of the offset. cveCustom reads as an empty
// text.
TEST(ValueExtractorTypes, ChoicesReadAsTheUserSeesThem) {
  UIStrings = std::make_unique<TKXIDWideStrings>();
  const std::pair<uint32_t, const char*> texts[] = {{KXID_ALL, "All"},
                                                    {KXID_EXPRESSION, "Expression"},
                                                    {KXID_BITS, "bits"},
                                                    {KXID_BYTE, "byte"},
                                                    {KXID_BYTES_1006C1, "bytes"},
                                                    {KXID_BYTE_OFFSET, "Byte offset"},
                                                    {KXID_INTEGER, "Integer"},
                                                    {KXID_UNSIGNED_INTEGER, "Unsigned integer"},
                                                    {KXID_FLOAT, "Float"},
                                                    {KXID_NONE, "None"},
                                                    {KXID_GAIN_AND_OFFSET, "Gain and offset"}};
  for (const auto& [id, text] : texts) UIStrings->AddItem(id, text);
  EXPECT_EQ(EnumValueToUIString(TypeInfoBitsToExtract(), bte8Bits), "8 bits( 1 byte ) + Byte offset");
  EXPECT_EQ(EnumValueToUIString(TypeInfoBitsToExtract(), bte16Bits), "16 bits( 2 bytes ) + Byte offset");
  EXPECT_EQ(EnumValueToUIString(TypeInfoBitsToExtract(), bteExpression), "Expression");
  EXPECT_EQ(EnumValueToUIString(TypeInfoCustomValueExtractor(), cveCustom), "");
  EXPECT_EQ(EnumValueToUIString(TypeInfoCustomValueExtractor(), cveFloat), "Float");
  EXPECT_EQ(EnumValueToUIString(TypeInfoCustomValueConverter(), cvcGainOffset), "Gain and offset");
  UIStrings.reset();
}

}  // namespace
