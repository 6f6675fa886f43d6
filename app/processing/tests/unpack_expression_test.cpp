/*
 * Checks the small language that picks bits out of numbered elements and joins them into one value
 * of up to 64 bits. Compiling a text yields an object that reports its bit width and the lowest
 * and highest element it needs; Run then evaluates one frame and RunFrames a series of frames.
 * Hand-written cases fix the syntax, the values and the error messages, while a table of shapes is
 * compared with a slow bit-by-bit reference over unsigned elements of 8 to 64 bits. The fixture
 * fills the global UIStrings first, because the error messages are built from it.
 */
#include "processing/extractors/unpack_expression.h"

#include "arrays/host_types.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "objectmodel/values/expression_evaluator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Messages read "<text ID>:<arguments>", so a test sees which text and which argument came.
class UnpackExpression : public ::testing::Test {
 protected:
  // The format of a text must suit its argument: no placeholder for fixed texts, %d where a number
  // is reported, %s where the missing token is.
  void SetUp() override {
    UIStrings = std::make_unique<TKXIDWideStrings>();
    for (uint32_t id : {KXID_NUMBER_EXPECTED, KXID_AN_ELEMENT_NUMBER_MUST_NOT, KXID_TEXT_REMAINS_AFTER_THE_EXPRESSION})
      UIStrings->AddItem(id, QString::number(id) + ":");
    for (uint32_t id : {KXID_THE_BIT_NUMBER_MUST_BE, KXID_MORE_THAN_BITS, KXID_NOT_ENOUGH_DATA_BYTES_NEEDED})
      UIStrings->AddItem(id, QString::number(id) + ":%d");
    UIStrings->AddItem(KXID_EXPECTED, QString::number(KXID_EXPECTED) + ":%s");
  }
  void TearDown() override { UIStrings.reset(); }
};

uint64_t RunBytes(const QString& text, const std::vector<uint8_t>& bytes) {
  return CompileUnpackExpression(text, 8, 8)->Run(TypeInfoOf<uint8_t>(), bytes.data(), int64_t(bytes.size()), 1);
}

// A blank text needs the range 1..0, which is empty, so even a null pointer with zero elements
// covers it and Run gives 0.
TEST_F(UnpackExpression, BlankTextsReadNothing) {
  for (const char* text : {"", "   ", "\t\r\n"}) {
    const auto e = CompileUnpackExpression(text, 8, 8);
    EXPECT_EQ(e->BitCountResult(), 0) << text;
    EXPECT_EQ(e->MinDataLow(), 1);
    EXPECT_EQ(e->MinDataHigh(), 0);
    EXPECT_EQ(e->Run(TypeInfoOf<uint8_t>(), nullptr, 0, 1), 0u);
  }
}

// Brackets count bits from the least significant end of whatever stands before them, and a rising
// range reverses the bits. (1 2) is 0x1234, so [11..4] gives 0x23, binary 00100011, and [4..11]
// gives its mirror 11000100, which is 0xC4.
TEST_F(UnpackExpression, AssemblesFieldsMostSignificantFirst) {
  const std::vector<uint8_t> frame = {0x12, 0x34, 0x56, 0x78};
  struct Case {
    const char* text;
    uint64_t value;
    int32_t bits;
  } const cases[] = {
      {"1 2", 0x1234, 16},
      {"2 1", 0x3412, 16},
      {"1..4", 0x12345678, 32},
      {"4..1", 0x78563412, 32},
      {"1[3..0] 2", 0x234, 12},
      {"(1 2)[11..4]", 0x23, 8},
      {"1[0..7]", 0x48, 8},
      {"1[7]", 0, 1},
      {"2[6]", 0, 1},
      {"2[5]", 1, 1},
      {"$2 0x3", 0x3456, 16},
      {"  1 ( 2 ) ", 0x1234, 16},
      {"1[7..4]..2[3..0]", 0x14, 8},
      {"1..1[3..0]", 0x2, 4},
      {"(1 2)[4..11]", 0xC4, 8},
      {"(1[0..3])[3..0]", 0x4, 4},
      {"()", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RunBytes(c.text, frame), c.value) << c.text;
    // The width is checked apart from the value because leading zeros do not show in it: 1[7] is 0
    // yet one bit wide, and () is 0 with no bits.
    EXPECT_EQ(CompileUnpackExpression(c.text, 8, 8)->BitCountResult(), c.bits) << c.text;
  }
}

TEST_F(UnpackExpression, ReadsWordsAndAFull64BitElement) {
  const std::vector<uint16_t> words = {0xABCD, 0x1234};
  EXPECT_EQ(CompileUnpackExpression("2 1", 16, 16)->Run(TypeInfoOf<uint16_t>(), words.data(), 2, 1), 0x1234ABCDu);
  const uint64_t big = 0xFEDCBA9876543210u;
  const auto whole = CompileUnpackExpression("1", 64, 64);
  EXPECT_EQ(whole->BitCountResult(), 64);
  EXPECT_EQ(whole->Run(TypeInfoOf<uint64_t>(), &big, 1, 1), big);
  const int8_t signedBytes[] = {1};
  EXPECT_EQ(CompileUnpackExpression("1", 8, 8)->Run(TypeInfoOf<int8_t>(), signedBytes, 1, 1), 0u)
      << "only unsigned elements are read";
}

// Positions count from 1 and point at the start of the token that failed, or one past the end when
// the text stops early: 1[7..4 has six characters and reports 7. For a bit that is too high the
// argument is the highest one allowed, 15 for the two bytes of (1 2) and -1 for the empty ().
TEST_F(UnpackExpression, ParseErrorsNameTheTextTheArgumentAndThePosition) {
  struct Case {
    const char* text;
    const char* message;
    int32_t pos;
  } const cases[] = {
      {"1 0", "1050299:", 3},     {"1[8]", "1050300:7", 3},       {"1[7..4", "1050298:]", 7}, {"1 + 2", "1049984:", 3},
      {"0X10", "1050299:", 1},    {"1[", "1050297:", 3},          {"1[3..]", "1050297:", 6},  {"1..", "1050297:", 4},
      {"(1 2", "1050298:)", 5},   {"(1 2)[16]", "1050300:15", 7}, {"$", "1050297:", 1},       {"+", "1049984:", 1},
      {"1..0", "1050299:", 4},    {"1[7 .. 9 ]", "1050300:7", 8}, {"()[0]", "1050300:-1", 4}, {"1.2", "1049984:", 2},
      {"1[3.0]", "1050298:]", 4},
  };
  for (const Case& c : cases) {
    try {
      CompileUnpackExpression(c.text, 8, 8);
      ADD_FAILURE() << c.text << " compiled";
    } catch (const EExpressionErrorPos& e) {
      EXPECT_EQ(e.Message(), c.message) << c.text;
      EXPECT_EQ(e.FPos, c.pos) << c.text;
    }
  }
  EXPECT_NO_THROW(CompileUnpackExpression("1[7]", 8, 8));
}

// Nine bytes would need 72 bits. The limit applies to the finished result, not to what a bracket
// selects from: (1..100) spans 800 bits but is accepted once [63..0] cuts it to 64.
TEST_F(UnpackExpression, ResultsWiderThan64BitsAndHugeNumbersFail) {
  // The handler for the positional type comes first, so a positional error can never reach the
  // handler that accepts the plain one.
  try {
    CompileUnpackExpression("1 2 3 4 5 6 7 8 9", 8, 8);
    ADD_FAILURE();
  } catch (const EExpressionErrorPos&) {
    ADD_FAILURE() << "no position for the width";
  } catch (const EExpressionError& e) {
    EXPECT_EQ(e.Message(), "1050301:64");
  }
  EXPECT_NO_THROW(CompileUnpackExpression("(1..100)[63..0]", 8, 8));
  EXPECT_THROW(CompileUnpackExpression("1..1000000000", 8, 8), EExpressionError);
  EXPECT_THROW(CompileUnpackExpression("99999999999999999999", 8, 8), EConvertError);
  EXPECT_THROW(CompileUnpackExpression("1", 0, 8), EExpressionError);
  EXPECT_NO_THROW(CompileUnpackExpression(QString(150, '(') + "1" + QString(150, ')'), 8, 8));
  EXPECT_THROW(CompileUnpackExpression(QString(100000, '(') + "1" + QString(100000, ')'), 8, 8), EExpressionErrorPos)
      << "deep nesting is refused, not a stack overflow";
}

// The text needs elements 3 and 4. Three elements numbered from 1 end at 3, numbered from 2 they
// cover 2..4 and give data[1] and data[2], and numbered from 4 they start too late.
TEST_F(UnpackExpression, RunRaisesWhenTheElementsDoNotCoverTheExpression) {
  const auto e = CompileUnpackExpression("3 4", 8, 8);
  EXPECT_EQ(e->MinDataLow(), 3);
  EXPECT_EQ(e->MinDataHigh(), 4);
  const uint8_t data[] = {1, 2, 3};
  try {
    e->Run(TypeInfoOf<uint8_t>(), data, 3, 1);
    ADD_FAILURE();
  } catch (const ERunUnpackExpression& x) {
    EXPECT_EQ(x.Message(), "1050302:2");
  }
  EXPECT_EQ(e->Run(TypeInfoOf<uint8_t>(), data, 3, 2), 0x0203u) << "elements numbered from 2";
  EXPECT_THROW(e->Run(TypeInfoOf<uint8_t>(), data, 3, 4), ERunUnpackExpression);
  // Adding this count to this first number would overflow int64_t, so the call must be refused
  // without a wrapped sum seeming to fit.
  EXPECT_THROW(e->Run(TypeInfoOf<uint8_t>(), data, INT64_MAX, INT64_MAX), ERunUnpackExpression);
  // The sevens are sentinels: both frames lack element 4, and the coverage is checked before the
  // first value is stored.
  uint64_t values[2] = {7, 7};
  EXPECT_THROW(e->RunFrames(TypeInfoOf<uint8_t>(), data, 3, 2, 3, 1, values), ERunUnpackExpression);
  EXPECT_EQ(values[0], 7u) << "nothing is written before the error";
}

// Contiguous bits of one element cost one instruction; the order decides.
TEST_F(UnpackExpression, NeighbouringBitsMergeOnlyInReadingOrder) {
  // 0xA5 is 10100101, the same bits in both directions, so 1[0..7] cannot show a reversal. The
  // lowest two bits are 01 and can: downwards they read 1, upwards 2.
  const std::vector<uint8_t> frame = {0xA5};
  EXPECT_EQ(RunBytes("1[3..0] 1[7..4]", frame), 0x5Au);
  EXPECT_EQ(RunBytes("1[7..4] 1[3..0]", frame), 0xA5u);
  EXPECT_EQ(RunBytes("1[0..7]", frame), 0xA5u) << "a palindrome of bits";
  EXPECT_EQ(RunBytes("1[1..0]", frame), 1u);
  EXPECT_EQ(RunBytes("1[0..1]", frame), 2u);
}

// The value of an expression's fields taken bit by bit, as the user reads the text: each field
// gives bits From down to (or up to) To of its element, the first field most significant.
struct TExpectedUnpackField {
  int64_t Ix;
  int32_t From;
  int32_t To;
};

template <class T>
uint64_t DirectUnpack(const std::vector<TExpectedUnpackField>& fields, const T* frame, int64_t low) {
  uint64_t result = 0;
  for (const TExpectedUnpackField& f : fields) {
    const int32_t step = f.From >= f.To ? -1 : 1;
    for (int32_t bit = f.From;; bit += step) {
      // Widening to 64 bits first makes bits above T read as zero: 1[15..4] over uint8_t yields
      // eight zeros and then bits 7..4.
      const uint64_t element = uint64_t(frame[f.Ix - low]);
      // Shifting a 64-bit value by 64 or more is undefined in C++, so such a bit counts as 0.
      result = (result << 1) | (bit < 64 ? (element >> bit) & 1 : 0);
      if (bit == f.To) break;
    }
  }
  return result;
}

struct TUnpackShapeCase {
  const char* text;
  // Also picks the element types to test: the shape runs on each unsigned type at least this wide.
  int32_t bitsPerElement;
  int32_t bitLimit;
  std::vector<TExpectedUnpackField> fields;
};

// One to four fields, more than four, fields moving up and down in the result, reversed bits,
// bits above the element's own width and a single 64-bit field.
const TUnpackShapeCase kUnpackShapes[] = {
    {"2", 8, 8, {{2, 7, 0}}},
    {"1[3..0] 2 4[7..4]", 8, 8, {{1, 3, 0}, {2, 7, 0}, {4, 7, 4}}},
    {"3[7..1] 1[0]", 8, 8, {{3, 7, 1}, {1, 0, 0}}},
    {"1[6..5] 2[7..6] 3[1..0] 4[4..3]", 8, 8, {{1, 6, 5}, {2, 7, 6}, {3, 1, 0}, {4, 4, 3}}},
    {"1..6", 8, 8, {{1, 7, 0}, {2, 7, 0}, {3, 7, 0}, {4, 7, 0}, {5, 7, 0}, {6, 7, 0}}},
    {"2[0..5]", 8, 8, {{2, 0, 5}}},
    {"(1 2)[4..11] 3[2..4]", 8, 8, {{2, 4, 7}, {1, 0, 3}, {3, 2, 4}}},
    {"1[15..4]", 8, 16, {{1, 15, 4}}},
    {"2 1", 16, 16, {{2, 15, 0}, {1, 15, 0}}},
    {"1[31..17] 2[3..0] 1[16..0]", 32, 32, {{1, 31, 17}, {2, 3, 0}, {1, 16, 0}}},
    {"1", 64, 64, {{1, 63, 0}}},
    {"2[63..32] 1[31..0]", 64, 64, {{2, 63, 32}, {1, 31, 0}}},
    {"1[0] 2[63] 3[0..2] 1[62..60]", 64, 64, {{1, 0, 0}, {2, 63, 63}, {3, 0, 2}, {1, 62, 60}}},
};

// Frames one after another in a buffer, none at the buffer's own start, with the elements
// numbered from 1 and from -1.
template <class T>
void ExpectRunGivesTheDirectValues(const TUnpackShapeCase& c) {
  const auto e = CompileUnpackExpression(c.text, c.bitsPerElement, c.bitLimit);
  constexpr int64_t kStride = 9;  // odd, and frames numbered from -1 still reach element 6
  constexpr int64_t kFrames = 8;
  std::vector<T> data(size_t(kFrames * kStride + 1));
  for (size_t i = 0; i < data.size(); ++i) data[i] = T(0x9E3779B97F4A7C15u * (i + 1) >> 3);
  // With -1 as the first number, element 1 sits at frame[2] and the nine elements run from -1 to
  // 7.
  for (const int64_t low : {int64_t(1), int64_t(-1)}) {
    for (int64_t f = 0; f < kFrames; ++f) {
      const T* frame = data.data() + 1 + f * kStride;
      EXPECT_EQ(e->Run(TypeInfoOf<T>(), frame, kStride, low), DirectUnpack(c.fields, frame, low))
          << c.text << " in " << sizeof(T) << "-byte elements, frame " << f << ", numbered from " << low;
    }
  }
}

// A run of frames in a byte buffer at an odd address, a frame stride that is no multiple of the
// element size, and runs of 0, 1 and an odd number of frames: each frame gives its direct value.
template <class T>
void ExpectRunFramesGivesTheDirectValues(const TUnpackShapeCase& c) {
  const auto e = CompileUnpackExpression(c.text, c.bitsPerElement, c.bitLimit);
  constexpr int64_t kElements = 7;
  // The stride is in bytes. The three extra ones give 17, 31 and 59 for elements of 2, 4 and 8
  // bytes, so successive frames start at changing alignments.
  constexpr int64_t kStride = kElements * int64_t(sizeof(T)) + 3;
  constexpr int64_t kFrames = 13;
  std::vector<uint8_t> bytes(size_t(1 + kFrames * kStride));
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0x9E3779B97F4A7C15u * (i + 1) >> 51);
  for (const int64_t frames : {int64_t(0), int64_t(1), kFrames}) {
    // The one slot past the frames keeps its sentinel if RunFrames writes no more values than
    // asked; with 0 frames it is the only slot.
    std::vector<uint64_t> values(size_t(frames) + 1, 0xABCDu);
    e->RunFrames(TypeInfoOf<T>(), bytes.data() + 1, kStride, frames, kElements, 1, values.data());
    for (int64_t f = 0; f < frames; ++f) {
      // Copying avoids reading a T through a misaligned address, which C++ leaves undefined.
      T frame[kElements];
      std::memcpy(frame, bytes.data() + 1 + f * kStride, sizeof(frame));
      EXPECT_EQ(values[size_t(f)], DirectUnpack(c.fields, frame, 1))
          << c.text << " in " << sizeof(T) << "-byte elements, frame " << f << " of " << frames;
    }
    EXPECT_EQ(values[size_t(frames)], 0xABCDu) << "nothing past the run";
  }
}

TEST_F(UnpackExpression, RunFramesGivesTheDirectValuesOfEveryShapeAndElementType) {
  for (const TUnpackShapeCase& c : kUnpackShapes) {
    if (c.bitsPerElement <= 8) ExpectRunFramesGivesTheDirectValues<uint8_t>(c);
    if (c.bitsPerElement <= 16) ExpectRunFramesGivesTheDirectValues<uint16_t>(c);
    if (c.bitsPerElement <= 32) ExpectRunFramesGivesTheDirectValues<uint32_t>(c);
    ExpectRunFramesGivesTheDirectValues<uint64_t>(c);
  }
  // All bits are set, so zeros can only come from refusing the type. The sevens show that zeros
  // are really stored and the slots not left alone.
  const int8_t signedBytes[] = {-1, -1};
  uint64_t values[2] = {7, 7};
  CompileUnpackExpression("1", 8, 8)->RunFrames(TypeInfoOf<int8_t>(), signedBytes, 1, 2, 1, 1, values);
  EXPECT_EQ(values[0] | values[1], 0u) << "other element types give 0";
}

TEST_F(UnpackExpression, RunGivesTheDirectValueOfEveryShapeAndElementType) {
  for (const TUnpackShapeCase& c : kUnpackShapes) {
    if (c.bitsPerElement <= 8) ExpectRunGivesTheDirectValues<uint8_t>(c);
    if (c.bitsPerElement <= 16) ExpectRunGivesTheDirectValues<uint16_t>(c);
    if (c.bitsPerElement <= 32) ExpectRunGivesTheDirectValues<uint32_t>(c);
    ExpectRunGivesTheDirectValues<uint64_t>(c);
  }
}

}  // namespace
