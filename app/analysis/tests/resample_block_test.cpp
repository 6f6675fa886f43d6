/*
 * Drives the resample block from outside: its defaults, which of its values can be edited, the
 * 32-byte RSET record it is stored in, and how it passes on the end of a stream. The block leaves
 * mode, ratio, frequency and method to its worker, so the tests set values on the worker and look
 * for the effect in the block's interface items. Stored settings are checked through RoundTrip,
 * whose callback can read or replace chunks between storing and loading. The resampling methods
 * have to be registered and listed before a block is made.
 */
#include "analysis/resampling/resample_block.h"

#include "analysis/analysis_registration.h"
#include "analysis/resampling/average_resampling.h"
#include "analysis/resampling/linear_resampling.h"
#include "analysis/resampling/resampling_methods.h"
#include "analysis/tests/resampling_test_helpers.h"
#include "core/resources/text_ids.h"
#include "objectmodel/items/item_list_object.h"
#include "processing/resampling/constant_resampling.h"
#include "processing/tests/chunk_round_trip.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

class ResampleBlock : public testing::Test {
 protected:
  // Registration comes first because the class lookup is dereferenced without a check. The list is
  // shared by the whole program and this constructor runs for each test; a class added again
  // merges with its entry instead of making a second one.
  ResampleBlock() {
    RegisterAnalysisClasses();
    for (const auto& [name, id] : {std::pair{"TWorkerResamplingMethodConstant", KXID_NORMAL},
                                   std::pair{"TWorkerResamplingMethodLinear", KXID_LINEAR},
                                   std::pair{"TWorkerResamplingMethodAverage", KXID_AVERAGE}})
      TWorkerResample::AvailableMethods().Add(*FindCataloguedResamplingMethodClass(QString::fromLatin1(name)), id,
                                              rcDown | rcUp, QString());
    // Made last, since a new block starts with the averaging method and that has to be listed by
    // then.
    block = MakeForThisTest<TIOResample>(nullptr);
  }
  // The item has to exist, as the lookup is dereferenced. The test of a new block checks the four
  // names on their own.
  bool Enabled(const char* item) const {
    return block->InterfaceItems()->InterfaceItemObjectOf(QString::fromLatin1(item))->GetEnabled();
  }
  // Asks the worker's method object for its class, so a test sees what really runs and not just
  // the id the block reports.
  QUuid MethodClass(const TIOResample& b) const { return b.WorkerResample()->GetMethodUp()->ClassGUID(); }

  ComPtr<TIOResample> block;
};

TEST_F(ResampleBlock, ANewBlockAveragesByRatioOne) {
  EXPECT_EQ(block->GetMethodUp(), KXID_AVERAGE);
  EXPECT_EQ(MethodClass(*block), TWorkerResamplingMethodAverage::kClassGUID);
  EXPECT_EQ(block->WorkerResample()->GetMode(), rmRatio);
  EXPECT_EQ(block->WorkerResample()->GetRatio(), 1);
  EXPECT_EQ(block->WorkerResample()->GetOutputSampleFrequency(), 1000000);
  // A bit set with one bit for each mode on offer. rmLinearBase exists as a mode but is not among
  // them.
  EXPECT_EQ(block->GetModes(), (1u << rmRatio) | (1u << rmSampleFrequency));
  // Only the value that the current mode uses can be edited; the other one keeps its number but is
  // disabled.
  EXPECT_TRUE(Enabled("Ratio"));
  EXPECT_FALSE(Enabled("OutputSampleFrequency"));
  for (const char* item : {"Mode", "Ratio", "OutputSampleFrequency", "MethodUp"})
    EXPECT_TRUE(block->InterfaceItems()->InterfaceItemObjectOf(QString::fromLatin1(item))) << item;
}

TEST_F(ResampleBlock, AFrequencySwitchesTheModeAndWhichValueCanBeEdited) {
  // No call to SetMode is needed: setting either value selects the mode that uses it.
  block->WorkerResample()->SetOutputSampleFrequency(5000);
  EXPECT_EQ(block->WorkerResample()->GetMode(), rmSampleFrequency);
  EXPECT_FALSE(Enabled("Ratio"));
  EXPECT_TRUE(Enabled("OutputSampleFrequency"));
  block->WorkerResample()->SetRatio(0.5);
  EXPECT_TRUE(Enabled("Ratio"));
  EXPECT_FALSE(Enabled("OutputSampleFrequency"));
}

TEST_F(ResampleBlock, AnotherMethodKeepsTheSettingsAndAnUnknownOneChangesNothing) {
  block->WorkerResample()->SetOutputSampleFrequency(5000);
  block->SetMethodUp(KXID_LINEAR);
  EXPECT_EQ(block->GetMethodUp(), KXID_LINEAR);
  EXPECT_EQ(MethodClass(*block), TWorkerResamplingMethodLinear::kClassGUID);
  EXPECT_EQ(block->WorkerResample()->GetMode(), rmSampleFrequency);
  EXPECT_EQ(block->WorkerResample()->GetOutputSampleFrequency(), 5000);
  // The address is kept to show that an unknown id leaves the very same method object in place,
  // not a new one of the same class.
  const TCustomWorkerResamplingMethod* linear = block->WorkerResample()->GetMethodUp();
  block->SetMethodUp(0x123456);
  EXPECT_EQ(block->GetMethodUp(), KXID_LINEAR);
  EXPECT_EQ(block->WorkerResample()->GetMethodUp(), linear);
}

// Returns the bytes of RSET as the block writes them. The size is read first because the buffer
// must be large enough before ReadN fills it.
QByteArray StoredSettings(TIOResample* b) {
  QByteArray stored;
  RoundTrip(b, [&](TIFFHelper& chunk) {
    stored.resize(int(chunk.GetSize("RSET")));
    chunk.ReadN("RSET", stored.data(), uint32_t(stored.size()));
  });
  return stored;
}

TEST_F(ResampleBlock, StoresModeRatioFrequencyAndMethodInRSET) {
  // The ratio is set before the frequency, so the block ends in frequency mode while still holding
  // 0.25. The record carries both values.
  block->WorkerResample()->SetRatio(0.25);
  block->WorkerResample()->SetOutputSampleFrequency(5000);
  block->SetMethodUp(KXID_LINEAR);
  // The layout is a 4-byte mode, 4 zero bytes, ratio at offset 8, frequency at 16, a 4-byte method
  // at 24 and 4 more zero bytes. Mode 1 is by frequency.
  QByteArray expected = QByteArray::fromHex(
      "01000000"
      "00000000");
  const double ratio = 0.25, frequency = 5000;
  expected.append(reinterpret_cast<const char*>(&ratio), 8);
  expected.append(reinterpret_cast<const char*>(&frequency), 8);
  // The method is stored as a small code, here 1 for linear, and not as the text id that
  // SetMethodUp takes.
  expected.append(
      QByteArray::fromHex("01000000"
                          "00000000"));
  EXPECT_EQ(StoredSettings(block.get()).toHex(), expected.toHex());
  const ComPtr<TIOResample> loaded = RoundTrip(block.get());
  EXPECT_EQ(loaded->WorkerResample()->GetMode(), rmSampleFrequency);
  EXPECT_EQ(loaded->WorkerResample()->GetOutputSampleFrequency(), 5000);
  EXPECT_EQ(loaded->WorkerResample()->GetRatio(), 1) << "by frequency the stored ratio is not read";
  EXPECT_EQ(loaded->GetMethodUp(), KXID_LINEAR);
}

TEST_F(ResampleBlock, LoadsStoredSettingsOverTheDefaults) {
  struct Case {
    const char* what;
    QByteArray rset;  // empty: no chunk
    TResampleMode mode;
    double ratio, frequency;
    QUuid method;
  };
  // Builds a record by hand with the same offsets. Bytes 4 to 7 and 28 to 31 stay zero, as in a
  // stored one.
  const auto record = [](int32_t mode, double ratio, double frequency, int32_t method) {
    QByteArray bytes(32, '\0');
    std::memcpy(bytes.data(), &mode, 4);
    std::memcpy(bytes.data() + 8, &ratio, 8);
    std::memcpy(bytes.data() + 16, &frequency, 8);
    std::memcpy(bytes.data() + 24, &method, 4);
    return bytes;
  };
  // Method codes 0, 1 and 2 are constant, linear and averaging. Only the value of the loaded mode
  // is taken over: by ratio, the stored 7000 is passed by and the frequency stays at 1000000. In
  // the last row 12 bytes hold the mode and half of the ratio. Frequency and method then come from
  // the record's own defaults, 1000 and constant, and not from those of a new block, 1000000 and
  // averaging.
  const Case kCases[] = {
      {"no RSET: ratio 1, constant", {}, rmRatio, 1, 1000000, TWorkerResamplingMethodConstant::kClassGUID},
      {"mode code 2 loads as ratio", record(2, 3, 7000, 2), rmRatio, 3, 1000000,
       TWorkerResamplingMethodAverage::kClassGUID},
      {"frequency", record(1, 3, 7000, 1), rmSampleFrequency, 1, 7000, TWorkerResamplingMethodLinear::kClassGUID},
      {"a method code beyond 2 is constant", record(0, 2, 7000, 9), rmRatio, 2, 1000000,
       TWorkerResamplingMethodConstant::kClassGUID},
      {"ratio 0 is ignored", record(0, 0, 7000, 2), rmRatio, 1, 1000000, TWorkerResamplingMethodAverage::kClassGUID},
      {"a short record replaces its leading bytes", record(1, 3, 7000, 2).left(12), rmSampleFrequency, 1, 1000,
       TWorkerResamplingMethodConstant::kClassGUID},
  };
  for (const Case& c : kCases) {
    const ComPtr<TIOResample> loaded = RoundTrip(block.get(), [&](TIFFHelper& chunk) {
      // The chunk just stored is taken out first, so an empty case really loads without RSET.
      chunk.Remove("RSET");
      if (!c.rset.isEmpty()) chunk.Write("RSET", c.rset.constData(), uint32_t(c.rset.size()));
    });
    EXPECT_EQ(loaded->WorkerResample()->GetMode(), c.mode) << c.what;
    EXPECT_EQ(loaded->WorkerResample()->GetRatio(), c.ratio) << c.what;
    EXPECT_EQ(loaded->WorkerResample()->GetOutputSampleFrequency(), c.frequency) << c.what;
    EXPECT_EQ(MethodClass(*loaded), c.method) << c.what;
  }
}

// Records the change flags its source raises.
class TChangesSink : public graph_test::TSink {
 public:
  using graph_test::TSink::TSink;
  std::vector<uint32_t> seen;

 protected:
  // Notes the flags and still passes the call on, so the sink goes on behaving like its base
  // class.
  void SourceChanged(ISource* source, uint32_t changes) override {
    seen.push_back(changes);
    graph_test::TSink::SourceChanged(source, changes);
  }
};

TEST_F(ResampleBlock, TheEndOfAStreamWithoutNewDataEndsTheOutputsStream) {
  const auto feeder = Feeder(ResamplingInput(vtFloat64, std::vector<double>{1, 2, 3, 4}, 0, ResamplingAxis()));
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  const auto sink = MakeForThisTest<TChangesSink>(nullptr);
  ASSERT_EQ(sink->ConnectSource(block->GetOutput(0).get()), connect_result::Done);
  struct Case {
    uint32_t changes;
    bool ends;
  };
  // A bare FinalPart brings no samples, so the output has to signal the end by itself. When new
  // data or a continuation comes with it, no separate FinalPart may follow.
  for (const Case c : {Case{change::FinalPart, true}, Case{change::NewData | change::FinalPart, false},
                       Case{change::ContinuationPart | change::FinalPart, false}}) {
    // The cases share one sink, and connecting may already have raised changes.
    sink->seen.clear();
    static_cast<TCustomSource*>(feeder->Output())->Changed(c.changes);
    // The search is for exactly FinalPart. A change that combines it with other flags does not
    // count as the separate signal.
    const bool ended = std::find(sink->seen.begin(), sink->seen.end(), change::FinalPart) != sink->seen.end();
    EXPECT_EQ(ended, c.ends) << std::hex << c.changes;
  }
}

}  // namespace
