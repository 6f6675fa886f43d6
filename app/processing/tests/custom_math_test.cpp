/*
 * Tests the base class for sample-by-sample math through a small subclass that adds or subtracts
 * its inputs. The base picks the fastest source as master, finds the time span common to the
 * sources, sizes the result and calls Calculate, which only fills it in. Connecting a source or
 * changing the operation mask leads to a new result, so the tests change one of these and read the
 * values back. The inputs are constant signals, which makes each expected sum plain arithmetic.
 */
#include "processing/math/custom_math.h"

#include "processing/tests/chunk_round_trip.h"
#include "signals/outputs.h"
#include "workers/bridges/tests/bridge_test_helpers.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Adds the inputs whose mask bit is clear and subtracts the others, at the master's positions.
class TAddSubtract : public TCustomMath {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8B3F2C71-5E0A-4D96-A1C4-37E9B0F6D215}");
  static constexpr const char* kClassName = "TAddSubtract";
  explicit TAddSubtract(IInterface* controller) : TCustomMath(controller) { AddOutput(0x80000); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TAddSubtract>(); }
  // Returns a copy, so a result taken earlier doesn't change with the next calculation.
  std::vector<double> Result() const { return FData; }
  ISource* Output() { return GetOutput(0).get(); }
  int calculations = 0;

 protected:
  // Relies on the base having set the master, its frequency, the first index and the size of FData
  // before the call.
  void Calculate() override {
    ++calculations;
    ComPtr<ISource> master = GetSource(FMasterSource);
    for (size_t k = 0; k < FData.size(); ++k) {
      // The time of output sample k on the master's axis. For a master starting at 0 with 1000
      // samples per second and FDataMin 500, k = 0 gives 0.5 s. Each source then turns this time
      // into an index of its own, so sources may differ in start, rate and presamples.
      const double x =
          master->GetStartVal() + (double(FDataMin + int64_t(k)) - double(master->GetPreSamples())) / FMasterSourceFreq;
      double sum = 0;
      for (int32_t j = 0; j < GetSourceCount(); ++j) {
        ComPtr<ISource> s = GetSource(j);
        auto* source = dynamic_cast<TCustomSource*>(s.get());
        // The span ends one sample period after the shortest source's last sample, so the
        // nearest sample is taken within what the source holds.
        const int64_t i = std::clamp<int64_t>(
            int64_t(std::floor((x - s->GetStartVal()) * s->GetSampleFrequency() + 0.5)) + s->GetPreSamples(), 0,
            source->GetDataSize() - 1);
        // The data is read as doubles without a check, so the block may be fed only with Float64
        // sources, as TimeSource makes them.
        const double v = static_cast<const double*>(source->GetDataPointer())[i];
        // Bit j belongs to source j. Mask 2 has only bit 1 set, so inputs 1 and 2 give 1 - 2 = -1.
        sum += (FOperationMask >> j) & 1 ? -v : v;
      }
      FData[k] = sum;
    }
  }
};

ComPtr<TAddSubtract> MathBlock() { return MakeForThisTest<TAddSubtract>(nullptr); }

ComPtr<TBufferSource> TimeSource(double rate, int64_t size, double start = 0, double value = 1) {
  auto s = Float64Source(std::vector<double>(size_t(size), value), -10, 10);
  s->SetSampleFrequency(rate);
  s->SetStartVal(start);
  return s;
}

TEST(CustomMath, MaskTextFollowsTheOperationCharacters) {
  const auto block = MathBlock();
  std::vector<ComPtr<TBufferSource>> sources;
  for (int i = 0; i < 3; ++i) {
    sources.push_back(TimeSource(1000, 10));
    ASSERT_EQ(block->ConnectSource(sources.back().get()), connect_result::Done);
  }
  EXPECT_EQ(block->GetMask(), "+++");
  block->SetOperationMask(2);
  EXPECT_EQ(block->GetMask(), "+-+");
  EXPECT_EQ(block->GetInputName(1, 0, TNameFlags(0)), "-");
  // Characters run from the lowest bit up, so the minus signs at positions 1 and 2 give 2 + 4 = 6.
  block->SetMask("+--");
  EXPECT_EQ(block->GetOperationMask(), 6u);
  // A bad character must be found before anything is stored; the mask is still 6 afterwards.
  EXPECT_THROW(block->SetMask("+x-"), Exception);
  EXPECT_EQ(block->GetOperationMask(), 6u);
  block->SetMask("");
  EXPECT_EQ(block->GetOperationMask(), 0u);
  // Bit 5 lies beyond the three sources. The text grows to reach the highest set bit, six
  // characters here, so no part of the mask is lost in it.
  block->SetOperationMask(1u << 5);
  EXPECT_EQ(block->GetMask(), "+++++-");
  EXPECT_EQ(MathBlock()->GetMask(), "");
}

TEST(CustomMath, TheFastestSourceIsTheMaster) {
  const auto block = MathBlock();
  const auto slow = TimeSource(1000, 100), fast = TimeSource(2000, 200), same = TimeSource(2000, 200);
  block->ConnectSource(slow.get());
  block->ConnectSource(fast.get());
  EXPECT_EQ(block->MasterSource(), 1);
  EXPECT_EQ(block->Output()->GetSampleFrequency(), 2000);
  block->ConnectSource(same.get());
  EXPECT_EQ(block->MasterSource(), 1) << "ties keep the first";

  // The master is kept as an index. With source 0 gone the fast source moves from 1 to 0, and the
  // index has to follow it.
  block->DisconnectSource(slow.get());
  EXPECT_EQ(block->MasterSource(), 0) << "a source below the master moves it down";
  block->DisconnectSource(fast.get());
  EXPECT_EQ(block->MasterSource(), 0) << "the master is found again among the rest";
  EXPECT_EQ(block->Output()->GetSampleFrequency(), 2000);
}

TEST(CustomMath, TheResultCoversTheCommonSpan) {
  const auto block = MathBlock();
  // The sources cover 0 to 1 and 0.5 to 1.5, so they share 0.5 to 1. Both have the same rate, so
  // the first is master, and its samples 500 to 999 make 500 results of 1 + 2 = 3.
  const auto early = TimeSource(1000, 1000, 0, 1), late = TimeSource(1000, 1000, 0.5, 2);
  block->ConnectSource(early.get());
  block->ConnectSource(late.get());
  EXPECT_DOUBLE_EQ(block->HMinVal(), 0.5);
  EXPECT_DOUBLE_EQ(block->HMaxVal(), 1.0);
  EXPECT_EQ(block->DataMin(), 500);
  EXPECT_EQ(block->DataMax(), 999);
  EXPECT_EQ(block->Output()->GetDataSize(), 500);
  EXPECT_DOUBLE_EQ(block->Output()->GetStartVal(), 0.5);
  EXPECT_EQ(block->Output()->GetPreSamples(), 0);
  EXPECT_EQ(block->Result(), std::vector<double>(500, 3.0));

  const int before = block->calculations;
  block->SetOperationMask(2);
  // Only an increase is required, since how often the base calculates for one change isn't fixed.
  EXPECT_GT(block->calculations, before) << "a new mask recomputes";
  EXPECT_EQ(block->Result(), std::vector<double>(500, -1.0));
}

TEST(CustomMath, ASourceWithoutRateZeroesTheResult) {
  const auto block = MathBlock();
  const auto a = TimeSource(1000, 10, 0, 1), b = TimeSource(1000, 10, 0, 2);
  block->ConnectSource(a.get());
  block->ConnectSource(b.get());
  ASSERT_EQ(block->Result(), std::vector<double>(10, 3.0));
  // A rate of zero gives no end time, so there is no common span. The source is still connected,
  // and the ten old values become zeros and don't remain as a stale result.
  const auto stopped = TimeSource(0, 10, 0, 5);
  block->ConnectSource(stopped.get());
  EXPECT_EQ(block->Result(), std::vector<double>(10, 0.0)) << "its end cannot be computed";
}

TEST(CustomMath, TheFirstSourceFixesTheDomain) {
  const auto block = MathBlock();
  const auto spectrum = TimeSource(1000, 10);
  spectrum->SetDomain(dmFrequency);
  const auto bins = TimeSource(1000, 10);
  bins->SetDomain(dmBin);
  // Bins are refused even while the block is empty, whereas the spectrum is refused once a time
  // source has set the domain.
  EXPECT_FALSE(block->Compatible(bins.get()));
  const auto time = TimeSource(1000, 10);
  block->ConnectSource(time.get());
  EXPECT_FALSE(block->Compatible(spectrum.get()));
  // A different rate or length is no obstacle, only the domain counts here.
  EXPECT_TRUE(block->Compatible(TimeSource(100, 5).get()));
  EXPECT_EQ(block->ConnectSource(time.get()), connect_result::Done) << "the same source may enter twice";
  EXPECT_EQ(block->GetSourceCount(), 2);
}

TEST(CustomMath, TheMaskIsStoredAndDefaultsToZero) {
  const auto block = MathBlock();
  // The mask is set without sources connected, so it is stored as it is and not trimmed to the
  // number of inputs.
  block->SetOperationMask(5);
  EXPECT_EQ(RoundTrip(block.get())->GetOperationMask(), 5u);
  EXPECT_EQ(RoundTrip(block.get(), [](TIFFHelper& h) { h.Remove("MAMA"); })->GetOperationMask(), 0u);
  // Any size loads: a short record gives what the reader makes of it, and never more than 32 inputs.
  for (uint32_t size : {0u, 3u, 16u}) {
    const std::vector<uint8_t> bytes(size, 0xFF);
    const auto loaded = RoundTrip(block.get(), [&](TIFFHelper& h) { h.Write("MAMA", bytes.data(), size); });
    // No sources are connected, so the length of the text comes from the loaded bits alone, and 32
    // bits can't ask for more than 32 characters.
    EXPECT_LE(loaded->GetMask().size(), 32) << size;
  }
}

}  // namespace
