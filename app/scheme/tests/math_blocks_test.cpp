/*
 * Checks the add/subtract and multiply/divide blocks on small buffers with known samples.
 * MathInput makes a source with a chosen rate, start, range and unit, and MathBlockOver connects
 * such sources to a new block in order, so that bit i of the operation mask belongs to input i.
 * The tests then read the block's data, output range, unit or composed name and compare them with
 * values worked out by hand or by a plain loop.
 */
#include "scheme/add_subtract_block.h"
#include "scheme/multiply_divide_block.h"

#include "objectmodel/values/units.h"
#include "signals/outputs.h"
#include "signals/tests/buffer_source.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {
ComPtr<TBufferSource> MathInput(std::vector<double> values, double fs = 1000, double start = 0, double min = -10,
                                double max = 10, const char* unit = "V") {
  ComPtr<TBufferSource> s = BufferSource(values, dtFloat64, min, max, fs);
  s->SetStartVal(start);
  s->SetUnit(unit);
  return s;
}

template <class Block>
ComPtr<Block> MathBlockOver(const std::vector<ComPtr<TBufferSource>>& inputs, uint32_t mask) {
  ComPtr<Block> block = MakeForThisTest<Block>(nullptr);
  block->GetOutputObj(0)->SetOutputRangeSnapToStd(false);  // the computed range itself
  block->SetOperationMask(mask);
  for (const ComPtr<TBufferSource>& s : inputs) EXPECT_EQ(block->ConnectSource(s.get()), connect_result::Done);
  return block;
}

// The expected texts are built from the name a source reports, not from the letter set, so they
// hold whatever the source adds to its name.
QString InputName(const ComPtr<TBufferSource>& s) { return s->GetName(0, TNameFlags(0)); }
}  // namespace

TEST(MathBlocks, SourcesNamesShowTheOperations) {
  const auto a = MathInput({1, 2}), b = MathInput({1, 2}), c = MathInput({1, 2});
  a->SetName("a");
  b->SetName("b");
  c->SetName("c");
  const QString na = InputName(a), nb = InputName(b), nc = InputName(c);
  EXPECT_EQ(MathBlockOver<TIOAddSubtract>({a, b, c}, 0b010)->GetSourcesName(0, TNameFlags(0)),
            "( " + na + " - " + nb + " + " + nc + " )");
  EXPECT_EQ(MathBlockOver<TIOAddSubtract>({a, b}, 0b01)->GetSourcesName(0, TNameFlags(0)),
            "( - " + na + " + " + nb + " )");
  // Mask 0b011 makes a and b divisors, so c is the only factor and is written first. With 0b11
  // over two inputs no factor is left and a 1 stands in its place.
  EXPECT_EQ(MathBlockOver<TIOMultiplyDivide>({a, b, c}, 0b011)->GetSourcesName(0, TNameFlags(0)),
            "( " + nc + " / ( " + na + " * " + nb + " ) )");
  EXPECT_EQ(MathBlockOver<TIOMultiplyDivide>({a, b}, 0b10)->GetSourcesName(0, TNameFlags(0)),
            "( " + na + " / " + nb + " )");
  EXPECT_EQ(MathBlockOver<TIOMultiplyDivide>({a, b}, 0b11)->GetSourcesName(0, TNameFlags(0)),
            "( 1 / ( " + na + " * " + nb + " ) )");
  EXPECT_EQ(MakeForThisTest<TIOAddSubtract>(nullptr)->GetSourcesName(0, TNameFlags(0)), "");
}

TEST(MathBlocks, SumsAlignInputsOfOtherRatesAndStarts) {
  struct Case {
    const char* what;
    std::vector<ComPtr<TBufferSource>> inputs;
    uint32_t mask;
    std::vector<double> expected;
  };
  // A slower input is held: 10, 20 at 500 Hz become 10, 10, 20, 20 beside 1, 2, 3, 4 at 1000 Hz.
  // The start of 0.5 s at 4 Hz drops two samples, leaving 3 + 10 and 4 + 20.
  const Case cases[] = {
      {"equal rates, b subtracted", {MathInput({1, 2, 3, 4}), MathInput({10, 20, 30, 40})}, 0b10, {-9, -18, -27, -36}},
      {"the master subtracted", {MathInput({1, 2, 3, 4}), MathInput({10, 20, 30, 40})}, 0b01, {9, 18, 27, 36}},
      {"half rate gives each sample twice", {MathInput({1, 2, 3, 4}), MathInput({10, 20}, 500)}, 0, {11, 12, 23, 24}},
      {"double rate: the master is the faster input",
       {MathInput({100, 200}, 500), MathInput({1, 2, 3, 4})},
       0,
       {101, 102, 203, 204}},
      {"a later start skips the earlier samples",
       {MathInput({1, 2, 3, 4}, 4), MathInput({10, 20, 30, 40}, 4, 0.5)},
       0,
       {13, 24}},
  };
  for (const Case& c : cases) {
    const auto block = MathBlockOver<TIOAddSubtract>(c.inputs, c.mask);
    EXPECT_EQ(block->Data(), c.expected) << c.what;
  }
}

// Long records of up to nine inputs, some subtracted, one at half rate, with NaN, infinities,
// signed zeros and values whose sum depends on its order: each result sample is the sum of its
// inputs in their order, bit for bit, whatever stretches the block adds them in.
TEST(MathBlocks, LongSumsAddEachSampleInTheInputsOrder) {
  const std::vector<double> special = {std::nan(""), INFINITY, -INFINITY, -0.0, 0.0, 1e308, -1e308, 1e-300, 3.0};
  for (const int64_t n : {1, 2, 4095, 4096, 4097, 20011}) {
    for (const int inputs : {2, 5, 7, 8, 9}) {
      std::vector<std::vector<double>> values;
      std::vector<ComPtr<TBufferSource>> sources;
      for (int i = 0; i < inputs; ++i) {
        const bool half = i == 3;  // at half the master's rate
        // Rounded up so that the last result sample has a partner: n = 4097 gives 2049 values, and
        // index 4096 / 2 = 2048 is the last of them.
        std::vector<double> v(size_t(half ? (n + 1) / 2 : n));
        for (size_t k = 0; k < v.size(); ++k)
          v[k] = (k * 31 + size_t(i)) % 97 == 0 ? special[(k + size_t(i)) % special.size()]
                                                : std::ldexp(double((k * 7919 + size_t(i) * 104729) % 65521) - 32760.5,
                                                             int((k + size_t(i)) % 60) - 30);
        values.push_back(v);
        sources.push_back(MathInput(v, half ? 500 : 1000));
      }
      // Bits 0, 2, 4, 5 and 8 are set. In the runs with fewer inputs some of them have no input,
      // and those must not affect the sum.
      const uint32_t mask = 0b100110101;
      const auto block = MathBlockOver<TIOAddSubtract>(sources, mask);
      ASSERT_EQ(int64_t(block->Data().size()), n);
      for (int64_t k = 0; k < n; ++k) {
        // Starts from the first value, not from 0, because 0.0 + -0.0 is 0.0 and would lose the
        // sign that the bitwise comparison looks at.
        double expected = mask & 1 ? -values[0][size_t(k)] : values[0][size_t(k)];
        for (int i = 1; i < inputs; ++i)
          expected += ((mask >> i) & 1 ? -1.0 : 1.0) * values[size_t(i)][size_t(i == 3 ? k / 2 : k)];
        const double got = block->Data()[size_t(k)];
        // memcmp tells -0.0 from 0.0, which == does not. NaNs are let through with any bit
        // pattern.
        ASSERT_TRUE(std::memcmp(&got, &expected, sizeof got) == 0 || (std::isnan(got) && std::isnan(expected)))
            << n << " samples, " << inputs << " inputs, at " << k << ": " << got << " vs " << expected;
      }
    }
  }
}

TEST(MathBlocks, QuotientsTakeTheReciprocalOfTheDivisorsFirst) {
  struct Case {
    const char* what;
    std::vector<ComPtr<TBufferSource>> inputs;
    uint32_t mask;
    std::vector<double> expected;
  };
  // Multiplying by the reciprocal shows in the zero case: 1 / 0 counts as 1e15, so the factor 2
  // gives 2e15. With both inputs as divisors the last sample is 1 / (5 * 2) = 0.1.
  const Case cases[] = {
      {"product", {MathInput({1, 2, 3, 4}), MathInput({2, 2, 2, 2})}, 0, {2, 4, 6, 8}},
      {"quotient", {MathInput({2, 4, 6, 8}), MathInput({2, 2, 2, 2})}, 0b10, {1, 2, 3, 4}},
      {"the master divides", {MathInput({2, 4, 5, 8}), MathInput({4, 4, 4, 4})}, 0b01, {2, 1, 0.8, 0.5}},
      {"a zero divisor gives 1e15 times the factors",
       {MathInput({1, 2, 3, 4}), MathInput({1, 0, 1, 1})},
       0b10,
       {1, 2e15, 3, 4}},
      {"every input a divisor", {MathInput({1, 2, 4, 5}), MathInput({1, 1, 1, 2})}, 0b11, {1, 0.5, 0.25, 0.1}},
      {"a slower divisor", {MathInput({2, 4, 6, 8}), MathInput({2, 4}, 500)}, 0b10, {1, 2, 1.5, 2}},
  };
  for (const Case& c : cases) {
    const auto block = MathBlockOver<TIOMultiplyDivide>(c.inputs, c.mask);
    ASSERT_EQ(block->Data().size(), c.expected.size()) << c.what;
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_DOUBLE_EQ(block->Data()[i], c.expected[i]) << c.what << i;
  }
}

TEST(MathBlocks, RangesAndUnitsFollowTheOperations) {
  const auto a = MathInput({1, 1}, 1000, 0, -1, 2, "V"), b = MathInput({1, 1}, 1000, 0, 0, 5, "A");
  const auto sum = MathBlockOver<TIOAddSubtract>({a, b}, 0b10);
  ISource* out = sum->GetOutput(0).get();
  // a - b spans -1 - 5 = -6 to 2 - 0 = 2. The ends come from the inputs' declared ranges, not from
  // the samples, which are all 1.
  EXPECT_DOUBLE_EQ(out->GetMinVal(), -6);
  EXPECT_DOUBLE_EQ(out->GetMaxVal(), 2);
  EXPECT_EQ(out->GetUnit(), "?") << "inputs of different units";
  EXPECT_EQ(MathBlockOver<TIOAddSubtract>({a, MathInput({1, 1})}, 0)->GetOutput(0)->GetUnit(), "V");

  struct Case {
    const char* what;
    double divisorMin, divisorMax, lo, hi;
  };
  // Factor range -1 .. 2 over the divisor's range.
  const Case cases[] = {
      {"divisor 2 .. 4 divides by the larger of 2 and 0.4", 2, 4, -0.5, 1},
      {"divisor -4 .. -2", -4, -2, -1, 0.5},
      {"divisor around 0 multiplies by 10 / its ends", -2, 4, -10, 5},
  };
  // Around zero the reciprocals 10 / -2 = -5 and 10 / 4 = 2.5 meet the factors -1 and 2: the
  // products are 5, -10, -2.5 and 5, hence -10 .. 5.
  for (const Case& c : cases) {
    const auto divisor = MathInput({1, 1}, 1000, 0, c.divisorMin, c.divisorMax, "A");
    const auto quotient = MathBlockOver<TIOMultiplyDivide>({a, divisor}, 0b10);
    EXPECT_DOUBLE_EQ(quotient->GetOutput(0)->GetMinVal(), c.lo) << c.what;
    EXPECT_DOUBLE_EQ(quotient->GetOutput(0)->GetMaxVal(), c.hi) << c.what;
  }
  EXPECT_EQ(MathBlockOver<TIOMultiplyDivide>({a, b}, 0b10)->GetOutput(0)->GetUnit(), UnitDivide("V", "A", true));
}

TEST(MathBlocks, AnInputWithoutRateLeavesTheResultAsItWas) {
  const auto a = MathInput({1, 2}), b = MathInput({1, 2});
  const auto sum = MathBlockOver<TIOAddSubtract>({a, b}, 0);
  ASSERT_EQ(sum->Data(), (std::vector<double>{2, 4}));
  b->SetSampleFrequency(0);
  // The change is announced with both flags, so the sum is told of a rate of 0 and of new data at
  // once; no sample of it may turn infinite or NaN.
  b->Changed(change::SampleFrequency | change::NewData);
  for (double v : sum->Data()) EXPECT_TRUE(std::isfinite(v));
}
