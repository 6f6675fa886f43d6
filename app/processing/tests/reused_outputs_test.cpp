// SPDX-License-Identifier: GPL-3.0-or-later
// Long records through sample and hold: a record's output takes the storage of an earlier output
// that nobody holds any more, and never that of one a sink, a slice or a view still holds.
#include "processing/resampling/constant_resampling.h"

#include "arrays/kx_array.h"
#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <vector>

namespace {

// Doubled, 2^22 Int16 samples make outputs of 16 MiB, the size from which outputs are reused.
constexpr int kSamples = 1 << 22;
constexpr double kRatio = 2;

TKXDataPtr Record(int16_t seed, int samples = kSamples) {
  std::vector<int16_t> values(static_cast<size_t>(samples));
  for (int i = 0; i < samples; ++i) values[size_t(i)] = int16_t(seed + 3 * i);
  return NumericOf(vtInt16, values, 0, LinearBase(), kDataFinal);
}

ComPtr<TWorkerResamplingMethodConstant> Hold() {
  const auto w = NewData<TWorkerResamplingMethodConstant>();
  w->SetRatio(kRatio);
  return w;
}

const void* Storage(const TKXDataPtr& d) { return d->GetArray()->GetDataPointer(); }

std::vector<int16_t> Values(const ComPtr<IArrayNew>& a) {
  std::vector<int16_t> v(size_t(a->GetLength()));
  std::memcpy(v.data(), a->GetDataPointer(), v.size() * sizeof(int16_t));
  return v;
}

// Every output holds each sample of its record twice.
void ExpectHeldSamplesOf(const TKXDataPtr& out, int16_t seed, int samples = kSamples) {
  const std::vector<int16_t> v = Values(out->GetArray());
  ASSERT_EQ(v.size(), size_t(2 * samples));
  for (const int j : {0, 1, 2, 777, 2 * samples - 1})
    EXPECT_EQ(v[size_t(j)], int16_t(seed + 3 * (j / 2))) << "output " << j << " of record " << seed;
}

TEST(ReusedOutputs, AnOutputNobodyHoldsServesTheNextRecordOfItsSize) {
  const auto w = Hold();
  const void* first = nullptr;
  {
    const TKXDataPtr out = w->Process(Record(1));
    first = Storage(out);
  }
  const TKXDataPtr again = w->Process(Record(2));
  EXPECT_EQ(Storage(again), first);
  ExpectHeldSamplesOf(again, 2);
}

// A stream whose sink keeps the last record while the next one is made alternates between two
// outputs.
TEST(ReusedOutputs, AStreamWhoseSinkHoldsTheLastRecordAlternatesTwoOutputs) {
  const auto w = Hold();
  TKXDataPtr held = w->Process(Record(0));
  std::vector<const void*> storage{Storage(held)};
  for (int16_t k = 1; k <= 5; ++k) {
    const TKXDataPtr next = w->Process(Record(k));
    ExpectHeldSamplesOf(held, int16_t(k - 1));  // the held record is untouched
    ExpectHeldSamplesOf(next, k);
    storage.push_back(Storage(next));
    held = next;
  }
  for (size_t k = 2; k < storage.size(); ++k) EXPECT_EQ(storage[k], storage[k - 2]) << k;
  EXPECT_NE(storage[0], storage[1]);
}

int64_t MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Between the records of a stream other blocks make and drop large arrays of their own, which
// pushed the outputs' freed blocks out of the arrays' reuse; outputs beyond the heap's own reuse
// (32 MiB) then took fresh pages from the system for every record, one fault each.
TEST(ReusedOutputs, AStreamAmongOtherLargeArraysFaultsInNoFreshPages) {
  constexpr int kLongRecord = 9 << 20;  // outputs of 36 MiB
  constexpr int64_t kOutputPages = int64_t(2 * kLongRecord) * int64_t(sizeof(int16_t)) / 4096;
  const auto w = Hold();
  TKXDataPtr held = w->Process(Record(0, kLongRecord));
  for (int16_t k = 1; k <= 5; ++k) {
    for (int32_t extra = 1; extra <= 4; ++extra)
      TKXArray::CreateUnset(vtInt16, 2 * kSamples + 4096 * extra, 0)->GetDataPointer();
    const TKXDataPtr input = Record(k, kLongRecord);
    const int64_t before = MinorFaults();
    const TKXDataPtr next = w->Process(input);
    const int64_t faults = MinorFaults() - before;
    ExpectHeldSamplesOf(next, k, kLongRecord);
    // The first two records make the two outputs the stream then alternates between.
    if (k >= 2) {
      EXPECT_LT(faults, kOutputPages / 4) << "record " << k;
    }
    held = next;
  }
}

// Whatever still reaches an output's samples keeps them: the data set itself, a slice of its
// array (which does not keep the array alive but shares its storage), a shifted view of it.
TEST(ReusedOutputs, OutputsThatAnythingStillReachesAreNeverWritten) {
  struct Holder {
    const char* what;
    ComPtr<IArrayNew> (*hold)(const TKXDataPtr& out);
  };
  const Holder holders[] = {
      {"data set's array", [](const TKXDataPtr& out) { return out->GetArray(); }},
      {"slice", [](const TKXDataPtr& out) { return out->GetArray()->Slice(1000, 5000); }},
      {"shifted view", [](const TKXDataPtr& out) { return out->GetArray()->Shift(17); }},
  };
  for (const Holder& h : holders) {
    const auto w = Hold();
    ComPtr<IArrayNew> kept;
    std::vector<int16_t> before;
    {
      const TKXDataPtr out = w->Process(Record(10));
      kept = h.hold(out);
      before = Values(kept);
    }
    for (int16_t k = 11; k <= 13; ++k) ExpectHeldSamplesOf(w->Process(Record(k)), k);
    EXPECT_EQ(Values(kept), before) << h.what;
  }
}

}  // namespace
