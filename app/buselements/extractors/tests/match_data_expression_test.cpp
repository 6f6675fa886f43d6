/*
 * Checks lists of numbers compiled into word patterns, and the sliding buffer that holds stream
 * words under running numbers. Patterns are matched in one go, in pieces, or by a search that
 * resumes. In the last two forms the caller keeps the position and the count of matched words
 * between calls. The buffer tests check that items and their numbers survive pops, growth, shifts
 * and a reset.
 */
#include "buselements/extractors/match_data_expression.h"

#include "arrays/host_types.h"
#include "buselements/extractors/sliding_buffer.h"
#include "data/tests/data_test_helpers.h"
#include "objectmodel/values/expression_evaluator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The last argument is the result an empty expression gives; here an empty text matches nothing.
// The default maximum of 255 limits words to bytes.
ComPtr<ICompiledMatchDataExpression> Compiled(const char* text, uint64_t max = 255) {
  return CompileMatchDataExpression(QString::fromUtf8(text), max, false);
}

template <class T>
bool Matches(const ComPtr<ICompiledMatchDataExpression>& e, const std::vector<T>& words) {
  return e->MatchData(TypeInfoOf<T>(), words.data(), int64_t(words.size()));
}

TEST(MatchDataExpression, CompilesBlankSeparatedNumbersInDecimalAndHex) {
  struct Case {
    const char* text;
    uint64_t max;
    std::vector<uint64_t> words;
  };
  const Case cases[] = {
      {"16 0x2A $FF", 255, {16, 42, 255}},
      {"\t 7\n", 255, {7}},
      {"511", 511, {511}},
      {"18446744073709551615 0xFFFFFFFFFFFFFFFF", UINT64_MAX, {UINT64_MAX, UINT64_MAX}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto e = Compiled(c.text, c.max);
    EXPECT_TRUE(Matches(e, c.words));
    std::vector<uint64_t> longer = c.words;
    longer.push_back(1);
    EXPECT_TRUE(Matches(e, longer)) << "the data may be longer";
    // Flipping one bit of the first word must spoil the match, whatever follows it.
    longer[0] ^= 1;
    EXPECT_FALSE(Matches(e, longer));
  }
}

// Positions count from 1. In "10 x" the fourth character is at fault. A prefix without digits is
// reported at its own start, and in "0X10" the capital X at 2 is no part of a number.
TEST(MatchDataExpression, TextThatIsNoListRaisesWithItsPosition) {
  struct Case {
    const char* text;
    int32_t pos;
  };
  const Case cases[] = {{"10 x", 4}, {"1,2", 2}, {"-1", 1}, {"0x", 1}, {"$g", 1}, {"0X10", 2}, {"1 2 +", 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Compiled(c.text);
      ADD_FAILURE() << "compiled";
    } catch (const EExpressionErrorPos& e) {
      EXPECT_EQ(e.FPos, c.pos);
    }
  }
}

// 18446744073709551616 is 2^64 and would wrap to 0, which is below every maximum. The overflow has
// to be noticed while the digits are read, and the message must name the maximum.
TEST(MatchDataExpression, ValuesAboveTheMaximumRaiseTheRangeErrorWithoutWrapping) {
  struct Case {
    const char* text;
    uint64_t max;
  };
  const Case cases[] = {{"300", 255},
                        {"512", 511},
                        {"18446744073709551616", UINT64_MAX},
                        {"0x10000000000000000", UINT64_MAX},
                        {"99999999999999999999999", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Compiled(c.text, c.max);
      ADD_FAILURE() << "compiled";
    } catch (const EExpressionErrorPos&) {
      // Handlers are tried in order, so the position error is listed first, before the more
      // general one can take it.
      ADD_FAILURE() << "a position error";
    } catch (const EExpressionError& e) {
      EXPECT_TRUE(e.Message().contains(QString::number(c.max))) << e.Message().toStdString();
    }
  }
}

TEST(MatchDataExpression, MatchesInPiecesAndTellsUndecidedFromDifferent) {
  const auto e = Compiled("0x10 0x20");
  const std::vector<uint8_t> whole{0x10, 0x20, 0x30}, start{0x10}, wrong{0x10, 0x21};
  EXPECT_TRUE(Matches(e, whole));
  EXPECT_FALSE(Matches(e, start));
  // matched is both input and output: it counts the pattern words already found. The last argument
  // is the number of the first word in the piece passed, which is how the second call can start at
  // word 1.
  int32_t matched = 0;
  EXPECT_EQ(e->MatchDataProgressive(TypeInfoOf<uint8_t>(), start.data(), 1, matched, 0), tsUndefined);
  EXPECT_EQ(matched, 1);
  // The next piece holds word 1 only: word 0 is not compared again.
  const uint8_t second = 0x20;
  EXPECT_EQ(e->MatchDataProgressive(TypeInfoOf<uint8_t>(), &second, 1, matched, 1), tsTrue);
  matched = 0;
  // The first word fits and the second does not, so the answer is a definite no and the count goes
  // back to 0. A piece that merely ends too early gives tsUndefined.
  EXPECT_EQ(e->MatchDataProgressive(TypeInfoOf<uint8_t>(), wrong.data(), 2, matched, 0), tsFalse);
  EXPECT_EQ(matched, 0);
  // The low byte of 0x120 is 0x20, so a comparison cut to eight bits would match by mistake.
  const std::vector<uint16_t> nine{0x10, 0x120};
  EXPECT_FALSE(Matches(Compiled("0x10 0x20", 511), nine)) << "words are compared in full";
  EXPECT_FALSE(e->MatchData(nullptr));
  EXPECT_TRUE(e->MatchData(ArrayOf(vtUInt8, whole).get()));
  EXPECT_FALSE(e->MatchData(ArrayOf(vtUInt8, std::vector<uint8_t>{}).get()));
}

// Blanks alone count as empty. A search that can never succeed uses up its data: the piece starts
// at word 5 and has 3 words, so the position becomes 8.
TEST(MatchDataExpression, AnEmptyExpressionGivesItsEmptyResult) {
  const std::vector<uint8_t> words{1, 2, 3};
  for (const char* text : {"", "  \t"}) {
    const auto never = Compiled(text);
    EXPECT_FALSE(Matches(never, words));
    int64_t pos = 0;
    int32_t matched = 0;
    EXPECT_FALSE(never->SearchDataProgressive(TypeInfoOf<uint8_t>(), words.data(), 3, pos, matched, 5));
    EXPECT_EQ(pos, 8) << "moved to the end of the data";
    EXPECT_TRUE(Matches(CompileMatchDataExpression(text, 255, true), words));
  }
}

// The piece grows by one word per call while pos and matched carry over. The second 1 breaks the
// match begun at word 0 and starts another at word 1, which the 2 completes.
TEST(MatchDataExpression, SearchResumesWordByWord) {
  const auto e = Compiled("1 2");
  const std::vector<uint8_t> stream{1, 1, 2};
  int64_t pos = 0;
  int32_t matched = 0;
  std::vector<bool> found;
  for (int64_t n = 1; n <= 3; ++n)
    found.push_back(e->SearchDataProgressive(TypeInfoOf<uint8_t>(), stream.data(), n, pos, matched, 0));
  EXPECT_EQ(found, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(pos, 1);
}

TEST(SlidingBuffer, KeepsItsItemsAcrossCompactionAndGrowth) {
  TSlidingBuffer<uint64_t> buffer;
  // Pops begin with the eleventh push and are 2990 in all, which leaves ten items numbered from
  // 2990. The first of them must hold 2990 * 7 = 20930.
  for (uint64_t i = 0; i < 3000; ++i) {
    buffer.Push(i * 7);
    if (i >= 10) buffer.Pop(1);
  }
  ASSERT_EQ(buffer.GetCount(), 10);
  EXPECT_EQ(buffer.GetLow(), 2990);
  for (int64_t k = 0; k < 10; ++k) EXPECT_EQ(buffer.GetData()[k], uint64_t(2990 + k) * 7);

  TSlidingBuffer<uint16_t> words;
  for (uint16_t i = 0; i < 5000; ++i) words.Push(i);  // no pops: it grows
  EXPECT_EQ(words.GetCount(), 5000);
  EXPECT_EQ(words[4999], 4999);
  EXPECT_EQ(words.GetElementTypeInfo(), TypeInfoOf<uint16_t>());
}

// A pop may go beyond what is stored: after two pushes Pop(5) empties the buffer, and the next
// item gets number 5. Shift subtracts from the numbers, so Shift(4) turns 5 into 1 and Shift(-2)
// turns 1 into 3; the items stay as they are. Reset also sets the numbering back to 0.
TEST(SlidingBuffer, NumberingContinuesThroughPopsAndShifts) {
  TSlidingBuffer<uint16_t> buffer;
  EXPECT_EQ(buffer.GetData(), nullptr);
  buffer.Push(1);
  buffer.Push(2);
  buffer.Pop(5);
  EXPECT_EQ(buffer.GetCount(), 0);
  buffer.Push(3);
  EXPECT_EQ(buffer.GetLow(), 5) << "the numbers of the items never pushed are skipped";
  buffer.Shift(4);
  EXPECT_EQ(buffer.GetLow(), 1);
  EXPECT_EQ(buffer[1], 3);
  buffer.Shift(-2);
  EXPECT_EQ(buffer.GetHigh(), 3);
  buffer.Reset();
  EXPECT_EQ(buffer.GetCount(), 0);
  buffer.Push(9);
  EXPECT_EQ(buffer.GetLow(), 0);
  EXPECT_EQ(buffer.GetData()[0], 9);
}

}  // namespace
