#include "part_stream.h"

#include "data/data_flags.h"
#include "data/kx_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <stdexcept>
#include <atomic>
#include <thread>

namespace {

// How a stream is run: by how many readers, in how many steps of a preparing stage, on how many
// processors (with one for each thread, a stage that waits spins before it sleeps), and printed by
// Print or by so many threads formatting side by side.
struct TStreamShape {
  size_t Readers = 1;
  size_t PrepareSteps = 0;
  int32_t Processors = 1;
  int32_t Formatters = 0;
};
const TStreamShape kShapes[] = {{1, 0},       {2, 0},        {3, 1},       {1, 1},     {3, 2},
                                {1, 3},       {2, 0, 64},    {3, 1, 64},   {1, 3, 64}, {1, 0, 1, 2},
                                {3, 1, 1, 3}, {2, 0, 64, 3}, {3, 1, 64, 8}};

// A part's result as the text a formatter gives: the address of its set.
void PutAddress(const TKXDataPtr& AResult, TPrintedLines& ALines) {
  IKXDataSet* const set = AResult.get();
  if (ALines.Used + sizeof set > ALines.Size) {
    std::unique_ptr<char[]> text(new char[2 * ALines.Size + sizeof set]);
    std::copy_n(ALines.Text.get(), ALines.Used, text.get());
    ALines.Text = std::move(text);
    ALines.Size = 2 * ALines.Size + sizeof set;
  }
  std::copy_n(reinterpret_cast<const char*>(&set), sizeof set, ALines.Text.get() + ALines.Used);
  ALines.Used += sizeof set;
}

// A stream whose parts are data sets made by the reading stage and passed on by the others; it
// records each part's samples and flags as read, the order in which each step prepared the parts
// and, in print order, what was printed. A stage named in FailingStage raises at part FailAt, in
// step FailingStep where it is the preparing one.
struct TRecordedStream {
  enum class EStage { None, Read, Prepare, Decode, Print };
  TStreamShape Shape;
  EStage FailingStage = EStage::None;
  int64_t FailAt = -1;
  size_t FailingStep = 0;

  std::mutex Mutex;
  int64_t Part = 1;
  std::map<int64_t, std::pair<int64_t, int64_t>> Read;  // part: from, count
  std::map<int64_t, uint32_t> Flags;
  // Held, so that no later part takes the address of one let go of.
  std::map<int64_t, TKXDataPtr> ReadSets;
  std::vector<std::vector<int64_t>> PreparedParts;
  std::vector<IKXDataSet*> Printed;
  std::thread::id DecodingThread;
  bool DecodedOffTheCallingThread = false, PreparedOnTheCallingThread = false;

  int64_t PartOf(const TKXDataPtr& ALine) {
    for (const auto& [part, set] : ReadSets)
      if (set == ALine) return part;
    return -1;
  }

  TPartStages Stages() {
    TPartStages s;
    const TPartRead read = [this](int64_t from, int64_t count, uint32_t flags) {
      const std::lock_guard lock(Mutex);
      const int64_t part = from / Part;
      if (FailingStage == EStage::Read && part == FailAt) throw std::out_of_range("unreadable part");
      Read[part] = {from, count};
      Flags[part] = flags;
      const auto data = NewData<TKXDataRanged>();
      data->SetFlags(flags);
      ReadSets[part] = data;
      return TPartSets{data};
    };
    s.Reads.assign(Shape.Readers, read);
    s.Processors = Shape.Processors;
    PreparedParts.assign(Shape.PrepareSteps, {});
    for (size_t step = 0; step < Shape.PrepareSteps; ++step)
      s.Prepare.push_back([this, step](const TPartSets& lines) {
        const std::lock_guard lock(Mutex);
        const int64_t part = PartOf(lines[0]);
        if (std::this_thread::get_id() == DecodingThread) PreparedOnTheCallingThread = true;
        if (FailingStage == EStage::Prepare && step == FailingStep && part == FailAt)
          throw std::length_error("unpreparable part");
        PreparedParts[step].push_back(part);
        return lines;
      });
    s.Decode = [this](const TPartSets& lines) {
      if (std::this_thread::get_id() != DecodingThread) DecodedOffTheCallingThread = true;
      const std::lock_guard lock(Mutex);
      if (FailingStage == EStage::Decode && PartOf(lines[0]) == FailAt) throw std::invalid_argument("undecodable part");
      return lines;
    };
    s.Print = [this](const TKXDataPtr& result) {
      const std::lock_guard lock(Mutex);
      if (FailingStage == EStage::Print && int64_t(Printed.size()) == FailAt)
        throw std::runtime_error("unwritable part");
      Printed.push_back(result.get());
    };
    if (Shape.Formatters > 0) {
      s.Formatters = Shape.Formatters;
      s.Format = PutAddress;
      s.Write = [this](TPrintedLines& lines) {
        const std::lock_guard lock(Mutex);
        for (size_t at = 0; at < lines.Used; at += sizeof(IKXDataSet*)) {
          if (FailingStage == EStage::Print && int64_t(Printed.size()) == FailAt)
            throw std::runtime_error("unwritable part");
          IKXDataSet* set = nullptr;
          std::copy_n(lines.Text.get() + at, sizeof set, reinterpret_cast<char*>(&set));
          Printed.push_back(set);
        }
        lines.Used = 0;
      };
    }
    return s;
  }

  void Run(int64_t ATotal, int64_t APart) {
    DecodingThread = std::this_thread::get_id();
    Part = APart;
    StreamParts(ATotal, APart, Stages());
  }
  // The sets of parts 0 .. n - 1 as they were read.
  std::vector<IKXDataSet*> FirstReadSets(int64_t n) const {
    std::vector<IKXDataSet*> sets;
    for (int64_t k = 0; k < n && ReadSets.count(k); ++k) sets.push_back(ReadSets.at(k).get());
    return sets;
  }
  std::vector<int64_t> FirstParts(int64_t n) const {
    std::vector<int64_t> parts;
    for (int64_t k = 0; k < n; ++k) parts.push_back(k);
    return parts;
  }
};

std::string ShapeText(const TStreamShape& AShape) {
  return std::to_string(AShape.Readers) + " readers, " + std::to_string(AShape.PrepareSteps) + " preparing steps, " +
         std::to_string(AShape.Processors) + " processors, " + std::to_string(AShape.Formatters) + " formatters";
}

TEST(PartStream, PrintsEveryPartInOrderWithItsRangeAndFlags) {
  struct TCase {
    int64_t Total, Part;
    std::vector<std::pair<int64_t, int64_t>> Parts;
  };
  const TCase cases[] = {
      {0, 10, {{0, 0}}},  // an empty capture still gives its one final part
      {7, 10, {{0, 7}}},  // one part: decoded without threads
      {10, 10, {{0, 10}}},      {25, 10, {{0, 10}, {10, 10}, {20, 5}}}, {3, 1, {{0, 1}, {1, 1}, {2, 1}}},
      {2, 1, {{0, 1}, {1, 1}}},  // fewer parts than readers
  };
  for (const TStreamShape& shape : kShapes)
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << ShapeText(shape) << ": " << c.Total << " samples in parts of " << c.Part);
      TRecordedStream s;
      s.Shape = shape;
      s.Run(c.Total, c.Part);
      std::vector<std::pair<int64_t, int64_t>> read;
      for (const auto& [part, range] : s.Read) read.push_back(range);
      EXPECT_EQ(read, c.Parts);
      EXPECT_EQ(s.Printed, s.FirstReadSets(int64_t(s.ReadSets.size())));
      EXPECT_FALSE(s.DecodedOffTheCallingThread);
      for (const std::vector<int64_t>& prepared : s.PreparedParts)
        EXPECT_EQ(prepared, s.FirstParts(int64_t(c.Parts.size())));
      for (const auto& [part, flags] : s.Flags) {
        EXPECT_EQ((flags & kDataContinuation) != 0, part > 0) << "part " << part;
        EXPECT_EQ((flags & kDataFinal) != 0, part + 1 == int64_t(s.Flags.size())) << "part " << part;
      }
    }
}

TEST(PartStream, LongStreamsKeepTheirOrderAcrossTheThreads) {
  for (const TStreamShape& shape : kShapes) {
    SCOPED_TRACE(ShapeText(shape));
    TRecordedStream s;
    s.Shape = shape;
    s.Run(5000, 1);
    ASSERT_EQ(s.ReadSets.size(), 5000u);
    EXPECT_EQ(s.Printed, s.FirstReadSets(5000));
    EXPECT_FALSE(s.DecodedOffTheCallingThread);
    for (const std::vector<int64_t>& prepared : s.PreparedParts) EXPECT_EQ(prepared, s.FirstParts(5000));
    EXPECT_FALSE(s.PreparedOnTheCallingThread);
  }
}

// Whichever stage fails, everything before the failing part is printed, nothing from it on, and
// the failure comes out of the stream as it was raised.
TEST(PartStream, AFailureEndsTheStreamAfterEverythingBeforeItIsPrinted) {
  using EStage = TRecordedStream::EStage;
  for (const TStreamShape& shape : kShapes)
    for (const EStage stage : {EStage::Read, EStage::Prepare, EStage::Decode, EStage::Print})
      for (size_t step = 0; step < (stage == EStage::Prepare ? shape.PrepareSteps : 1); ++step)
        for (const int64_t failAt : {int64_t(0), int64_t(1), int64_t(37), int64_t(199)}) {
          SCOPED_TRACE(testing::Message()
                       << ShapeText(shape) << ", stage " << int(stage) << ", step " << step << ", part " << failAt);
          TRecordedStream s;
          s.Shape = shape;
          s.FailingStage = stage;
          s.FailingStep = step;
          s.FailAt = failAt;
          try {
            s.Run(200, 1);
            ADD_FAILURE() << "no failure came out";
          } catch (const std::out_of_range&) {
            EXPECT_EQ(stage, EStage::Read);
          } catch (const std::length_error&) {
            EXPECT_EQ(stage, EStage::Prepare);
          } catch (const std::invalid_argument&) {
            EXPECT_EQ(stage, EStage::Decode);
          } catch (const std::runtime_error&) {
            EXPECT_EQ(stage, EStage::Print);
          }
          EXPECT_EQ(s.Printed, s.FirstReadSets(failAt));
          EXPECT_EQ(s.Printed.size(), size_t(failAt));
          // No later step saw the failing part.
          for (size_t later = step + 1; stage == EStage::Prepare && later < shape.PrepareSteps; ++later)
            EXPECT_LE(s.PreparedParts[later].size(), size_t(failAt));
        }
}

TEST(PartStream, AFailureOfTheOnlyPartComesOut) {
  for (const TStreamShape& shape : kShapes) {
    SCOPED_TRACE(ShapeText(shape));
    TRecordedStream s;
    s.Shape = shape;
    s.FailingStage = TRecordedStream::EStage::Decode;
    s.FailAt = 0;
    EXPECT_THROW(s.Run(5, 10), std::invalid_argument);
    EXPECT_TRUE(s.Printed.empty());
  }
}

// A result that counts whether it was let go of on the decoding thread or on another.
class TWatchedResult : public TKXDataRanged {
 public:
  TWatchedResult(std::thread::id ADecoding, std::atomic<int>& AOnDecoding, std::atomic<int>& AElsewhere)
      : FDecoding(ADecoding), FOnDecoding(AOnDecoding), FElsewhere(AElsewhere) {}
  ~TWatchedResult() override { ++(std::this_thread::get_id() == FDecoding ? FOnDecoding : FElsewhere); }

 private:
  const std::thread::id FDecoding;
  std::atomic<int>&FOnDecoding, &FElsewhere;
};

// Printed results are let go of on the decoding thread or, where the stages ask, by the threads
// that printed them, with Print or formatting side by side.
TEST(PartStream, PrintedResultsAreLetGoOfWhereTheStagesSay) {
  for (const bool releasePrinted : {false, true})
    for (const TStreamShape& shape : {TStreamShape{1, 0}, TStreamShape{3, 1, 64}, TStreamShape{2, 1, 1, 3}}) {
      SCOPED_TRACE(testing::Message() << ShapeText(shape) << (releasePrinted ? ", let go of where printed" : ""));
      std::atomic<int> onDecoding{0}, elsewhere{0};
      {
        TRecordedStream s;
        s.Shape = shape;
        s.DecodingThread = std::this_thread::get_id();
        s.Part = 1;
        TPartStages stages = s.Stages();
        stages.ReleasePrinted = releasePrinted;
        const auto decode = stages.Decode;
        stages.Decode = [&](const TPartSets& lines) {
          decode(lines);
          return TPartSets{NewData<TWatchedResult>(s.DecodingThread, onDecoding, elsewhere)};
        };
        StreamParts(300, 1, stages);
        EXPECT_EQ(s.Printed.size(), 300u);
      }
      EXPECT_EQ(onDecoding + elsewhere, 300);
      EXPECT_EQ(elsewhere, releasePrinted ? 300 : 0);
    }
}

TEST(PartStream, AStreamWithoutAReaderIsRefused) {
  TPartStages stages;
  stages.Decode = [](const TPartSets& lines) { return lines; };
  stages.Print = [](const TKXDataPtr&) {};
  EXPECT_THROW(StreamParts(10, 5, stages), std::invalid_argument);
}

}  // namespace
