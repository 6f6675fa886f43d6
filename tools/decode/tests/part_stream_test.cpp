#include "part_stream.h"

#include "data/data_flags.h"
#include "data/kx_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// A stream whose parts are data sets made by the reading stage and passed on by the decoding
// one; it records each part's samples and flags as read and, in print order, what was printed.
// A stage named in FailAt raises at that part.
struct TRecordedStream {
  enum class EStage { None, Read, Decode, Print };
  EStage FailingStage = EStage::None;
  int64_t FailAt = -1;

  std::mutex Mutex;
  std::vector<std::pair<int64_t, int64_t>> Read;  // from, count
  std::vector<uint32_t> Flags;
  std::vector<TKXDataPtr> ReadSets;  // held, so that no later part takes the address of one let go of
  std::vector<IKXDataSet*> Printed;
  std::thread::id DecodingThread;
  bool DecodedOffTheCallingThread = false;

  TPartStages Stages() {
    TPartStages s;
    s.Read = [this](int64_t from, int64_t count, uint32_t flags) {
      const std::lock_guard lock(Mutex);
      const int64_t part = int64_t(Read.size());
      if (FailingStage == EStage::Read && part == FailAt) throw std::out_of_range("unreadable part");
      Read.emplace_back(from, count);
      Flags.push_back(flags);
      const auto data = NewData<TKXDataRanged>();
      data->SetFlags(flags);
      ReadSets.push_back(data);
      return TPartSets{data};
    };
    s.Decode = [this](const TPartSets& lines) {
      if (std::this_thread::get_id() != DecodingThread) DecodedOffTheCallingThread = true;
      const std::lock_guard lock(Mutex);
      const auto part = std::find(ReadSets.begin(), ReadSets.end(), lines[0]) - ReadSets.begin();
      if (FailingStage == EStage::Decode && part == FailAt) throw std::invalid_argument("undecodable part");
      return lines;
    };
    s.Print = [this](const TKXDataPtr& result) {
      const std::lock_guard lock(Mutex);
      if (FailingStage == EStage::Print && int64_t(Printed.size()) == FailAt) throw std::runtime_error("unwritable part");
      Printed.push_back(result.get());
    };
    return s;
  }

  void Run(int64_t ATotal, int64_t APart) {
    DecodingThread = std::this_thread::get_id();
    StreamParts(ATotal, APart, Stages());
  }
  std::vector<IKXDataSet*> FirstReadSets(size_t n) const {
    std::vector<IKXDataSet*> sets;
    for (size_t k = 0; k < n && k < ReadSets.size(); ++k) sets.push_back(ReadSets[k].get());
    return sets;
  }
};

TEST(PartStream, PrintsEveryPartInOrderWithItsRangeAndFlags) {
  struct TCase {
    int64_t Total, Part;
    std::vector<std::pair<int64_t, int64_t>> Parts;
  };
  const TCase cases[] = {
      {0, 10, {{0, 0}}},                                  // an empty capture still gives its one final part
      {7, 10, {{0, 7}}},                                  // one part: decoded without threads
      {10, 10, {{0, 10}}},
      {25, 10, {{0, 10}, {10, 10}, {20, 5}}},
      {3, 1, {{0, 1}, {1, 1}, {2, 1}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Total << " samples in parts of " << c.Part);
    TRecordedStream s;
    s.Run(c.Total, c.Part);
    EXPECT_EQ(s.Read, c.Parts);
    EXPECT_EQ(s.Printed, s.FirstReadSets(s.ReadSets.size()));
    EXPECT_FALSE(s.DecodedOffTheCallingThread);
    for (size_t k = 0; k < s.Flags.size(); ++k) {
      EXPECT_EQ((s.Flags[k] & kDataContinuation) != 0, k > 0) << "part " << k;
      EXPECT_EQ((s.Flags[k] & kDataFinal) != 0, k + 1 == s.Flags.size()) << "part " << k;
    }
  }
}

TEST(PartStream, LongStreamsKeepTheirOrderAcrossTheThreads) {
  TRecordedStream s;
  s.Run(5000, 1);
  ASSERT_EQ(s.ReadSets.size(), 5000u);
  EXPECT_EQ(s.Printed, s.FirstReadSets(s.ReadSets.size()));
  EXPECT_FALSE(s.DecodedOffTheCallingThread);
}

// Whichever stage fails, everything before the failing part is printed, nothing from it on, and
// the failure comes out of the stream as it was raised.
TEST(PartStream, AFailureEndsTheStreamAfterEverythingBeforeItIsPrinted) {
  using EStage = TRecordedStream::EStage;
  for (const EStage stage : {EStage::Read, EStage::Decode, EStage::Print}) {
    for (const int64_t failAt : {int64_t(0), int64_t(1), int64_t(37), int64_t(199)}) {
      SCOPED_TRACE(testing::Message() << "stage " << int(stage) << ", part " << failAt);
      TRecordedStream s;
      s.FailingStage = stage;
      s.FailAt = failAt;
      try {
        s.Run(200, 1);
        ADD_FAILURE() << "no failure came out";
      } catch (const std::out_of_range&) {
        EXPECT_EQ(stage, EStage::Read);
      } catch (const std::invalid_argument&) {
        EXPECT_EQ(stage, EStage::Decode);
      } catch (const std::runtime_error&) {
        EXPECT_EQ(stage, EStage::Print);
      }
      ASSERT_GE(s.ReadSets.size(), size_t(failAt));
      EXPECT_EQ(s.Printed, s.FirstReadSets(size_t(failAt)));
    }
  }
}

TEST(PartStream, AFailureOfTheOnlyPartComesOut) {
  TRecordedStream s;
  s.FailingStage = TRecordedStream::EStage::Decode;
  s.FailAt = 0;
  EXPECT_THROW(s.Run(5, 10), std::invalid_argument);
  EXPECT_TRUE(s.Printed.empty());
}

}  // namespace
