/*
 * Small workers that count their runs or record their inputs are wrapped in blocks of the three
 * arity classes, with a feeder as the source. The tests try or connect a source, feed data or
 * change a setting, then read the run counts and the data on the outputs. The counts matter as
 * much as the values: they tell a remembered trial from a second run, and a collapsed change from
 * a repeated one. The last test wraps a real trigger worker in the same kind of block.
 */
#include "processing/workerblocks/custom_worker_miso.h"
#include "processing/workerblocks/custom_worker_siso.h"
#include "processing/workerblocks/custom_worker_simo.h"

#include "arrays/data_exceptions.h"
#include "processing/tests/worker_block_test_helpers.h"
#include "workers/trigger_position/trigger_positions_worker.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Neither EAbstractError nor EKXDUnsupportedInputCount, which the blocks catch separately, so it
// stands for an ordinary failure of a worker.
class EWorkerFailed : public Exception {
 public:
  EWorkerFailed() : Exception(QStringLiteral("worker failed")) {}
};

// Passes its input on and counts its runs; fails on inputs whose first sample is negative.
class TCountingSISO : public TKXDataWorkerSISO {
 public:
  int runs = 0;
  // Makes DoProcess raise a property change in mid-run, while the block holds settings changes.
  bool changeWhileRunning = false;
  void SetLevel() { DoPropertyChanged(QStringLiteral("Level")); }

 protected:
  void DoProcess() override {
    // Counted before anything can raise, so failed runs count as well.
    ++runs;
    if (changeWhileRunning) SetLevel();
    const TKXDataPtr in = GetInput(0);
    // A missing or empty input passes. Only the first sample decides: {-1, 1} raises, {1, -1} does
    // not.
    if (in && !Values(in).empty() && Values(in)[0] < 0) throw EWorkerFailed();
    GetOutput(0) = in;
  }
};

class TSISOBlock : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{A3D06E51-92C4-4F1B-8E27-5B0C4A7D9E13}");
  static constexpr const char* kClassName = "TSISOBlock";
  explicit TSISOBlock(IInterface* controller)
      : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TCountingSISO>()); }) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSISOBlock>(); }
  // The cast holds because the factory in the constructor makes a TCountingSISO.
  TCountingSISO* Counting() const { return static_cast<TCountingSISO*>(Worker()); }
  TKXDataPtr Result() const { return WorkerOutput(0)->GetData(); }
};

ComPtr<TSISOBlock> SISOBlock() { return MakeForThisTest<TSISOBlock>(nullptr); }

TEST(WorkerBlocks, NewDataRunsTheWorkerAndPublishesItsResult) {
  const auto feeder = Feeder(Samples({1, 2, 3}));
  const auto block = SISOBlock();
  // The trial made for the connection runs the worker once and SourceConnected publishes what it
  // gave, so the count is 1 and not 2.
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  EXPECT_EQ(block->Counting()->runs, 1) << "the trial's result is published at the connection";
  EXPECT_EQ(Values(block->Result()), (std::vector<double>{1, 2, 3}));

  feeder->Feed(Samples({4, 5}));
  EXPECT_EQ(block->Counting()->runs, 2);
  EXPECT_EQ(Values(block->Result()), (std::vector<double>{4, 5}));

  // Name and colour changes reach the outputs but run nothing.
  feeder->Output()->Changed(change::General);
  feeder->Output()->Changed(change::Color);
  EXPECT_EQ(block->Counting()->runs, 2);
}

TEST(WorkerBlocks, AFailingWorkerLeavesNothingOnTheOutput) {
  const auto feeder = Feeder(Samples({1}));
  const auto block = SISOBlock();
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  ASSERT_TRUE(block->Result());
  // The failed run publishes none, which clears the {1} shown before. The second failure checks
  // that an empty output stays empty.
  feeder->Feed(Samples({-1}));
  EXPECT_FALSE(block->Result());
  feeder->Feed(Samples({-2}));
  EXPECT_FALSE(block->Result());
}

TEST(WorkerBlocks, SettingsChangesInsideAHoldReprocessOnceAtTheRelease) {
  const auto feeder = Feeder(Samples({1, 2}));
  const auto block = SISOBlock();
  block->ConnectSource(feeder->Source());
  // Read after the connection, so that the trial's run stays out of the differences below.
  const int before = block->Counting()->runs;

  // Inside the hold both calls only set the pending flags; the release finds them and processes
  // the unchanged {1, 2} once.
  block->HoldSettingsChanges();
  block->Counting()->SetLevel();
  block->Counting()->SetLevel();
  EXPECT_EQ(block->Counting()->runs, before);
  block->ReleaseSettingsChanges();
  EXPECT_EQ(block->Counting()->runs, before + 1);

  block->Counting()->SetLevel();
  EXPECT_EQ(block->Counting()->runs, before + 2) << "outside a hold each change reprocesses";
}

TEST(WorkerBlocks, AChangeTheWorkerMakesWhileRunningDoesNotReprocess) {
  const auto feeder = Feeder(Samples({1}));
  const auto block = SISOBlock();
  block->ConnectSource(feeder->Source());
  // The change arrives while SourceChanged holds settings changes, and the pending reprocess is
  // dropped before the release. Without that drop each run would ask for the next one without end.
  block->Counting()->changeWhileRunning = true;
  const int before = block->Counting()->runs;
  feeder->Feed(Samples({2}));
  EXPECT_EQ(block->Counting()->runs, before + 1);
}

TEST(WorkerBlocks, StreamPartsAreNotProcessedAgain) {
  // Each of these flag sets marks a part of a stream, so SourcesHoldWholeData refuses the
  // reprocess. kDataFinal alone, the default of Samples, is the whole set that the other tests
  // use.
  for (uint32_t flags : {0u, uint32_t(kDataContinuation), uint32_t(kDataContinuation | kDataFinal)}) {
    const auto feeder = Feeder(Samples({1}));
    const auto block = SISOBlock();
    block->ConnectSource(feeder->Source());
    feeder->Feed(Samples({2}, flags));
    // Feeding the part does run the worker; only the reprocess after it is refused, so the count
    // is read in between.
    const int before = block->Counting()->runs;
    block->Counting()->SetLevel();
    EXPECT_EQ(block->Counting()->runs, before) << flags;
  }
}

// Left open by the bracket's contract: a stray release must not leave later changes pending.
TEST(WorkerBlocks, AReleaseWithoutAHoldIsIgnored) {
  const auto feeder = Feeder(Samples({1}));
  const auto block = SISOBlock();
  block->ConnectSource(feeder->Source());
  // Had this taken the hold count to -1, the change below would be marked as pending and would not
  // run.
  block->ReleaseSettingsChanges();
  const int before = block->Counting()->runs;
  block->Counting()->SetLevel();
  EXPECT_EQ(block->Counting()->runs, before + 1);
}

TEST(WorkerBlocks, TheTrialRunsOncePerDataSetAndRefusesASourceWithoutData) {
  const auto block = SISOBlock();
  const auto empty = Feeder();
  // The data read is null and equals the initial null of the remembered set, so the initial
  // verdict, false, comes back without a run.
  EXPECT_FALSE(block->Compatible(empty->Source()));
  EXPECT_EQ(block->Counting()->runs, 0) << "no data: the remembered verdict answers";

  const auto feeder = Feeder(Samples({1}));
  EXPECT_TRUE(block->Compatible(feeder->Source()));
  // This question and the connection below meet the data set already tried, so both use the
  // remembered verdict and the count stays at 1.
  EXPECT_TRUE(block->Compatible(feeder->Source()));
  EXPECT_EQ(block->Counting()->runs, 1);
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  EXPECT_EQ(block->Counting()->runs, 1);
  EXPECT_EQ(Values(block->Result()), std::vector<double>{1});

  const auto failing = Feeder(Samples({-1}));
  // A fresh block, so that no earlier trial or connection has a part in the verdict.
  const auto other = SISOBlock();
  EXPECT_FALSE(other->Compatible(failing->Source()));
}

// Every new set of a source gets its own trial, however the sets before it were released.
TEST(WorkerBlocks, EveryNewDataSetGetsItsOwnTrial) {
  const auto block = SISOBlock();
  const auto feeder = Feeder(Samples({-1}));
  EXPECT_FALSE(block->Compatible(feeder->Source()));
  for (int i = 0; i < 20; ++i) {
    // The address of a freed set could be given to the next one. The block's counted reference to
    // the set last tried keeps the comparison by pointer valid.
    feeder->Feed(Samples({double(i + 1)}));  // the previous set is dropped by the feeder
    EXPECT_TRUE(block->Compatible(feeder->Source())) << i;
  }
  // One failed trial and 20 accepted ones.
  EXPECT_EQ(block->Counting()->runs, 21);
}

// Records its inputs; raises EKXDUnsupportedInputCount until `needed` inputs are present.
class TRecordingMISO : public TKXDataWorkerMISO {
 public:
  // One entry per run, with one flag per input; it is stored before the run can raise.
  std::vector<std::vector<bool>> present;
  int needed = 0;
  bool fail = false;

 protected:
  void DoProcess() override {
    std::vector<bool> p;
    for (int32_t i = 0; i < InputCount(); ++i) p.push_back(bool(GetInput(i)));
    present.push_back(p);
    if (fail) throw EWorkerFailed();
    if (std::count(p.begin(), p.end(), true) < needed) throw EKXDUnsupportedInputCount();
    // Runs from last to first, so the lowest present input wins: with inputs 0 and 1 present,
    // output 0 is set from 1 and then from 0.
    for (int32_t i = InputCount() - 1; i >= 0; --i)
      if (GetInput(i)) GetOutput(0) = GetInput(i);
  }
};

class TMISOBlock : public TCustomWorkerMISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6F41B2C8-0D3A-4E95-B7C1-2A8E5D9F3B60}");
  static constexpr const char* kClassName = "TMISOBlock";
  explicit TMISOBlock(IInterface* controller)
      : TCustomWorkerMISO(controller, [] { return ComPtr<TKXDataWorkerMISO>(NewData<TRecordingMISO>()); }) {
    SetMaxSourceCount(0);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TMISOBlock>(); }
  TRecordingMISO* Recording() const { return static_cast<TRecordingMISO*>(Worker()); }
};

TEST(WorkerBlocks, MisoHandsOnlyTheChangedSourceToTheWorker) {
  const auto a = Feeder(Samples({1}));
  const auto b = Feeder(Samples({2}));
  ComPtr<TMISOBlock> block = MakeForThisTest<TMISOBlock>(nullptr);
  ASSERT_EQ(block->ConnectSource(a->Source()), connect_result::Done);
  ASSERT_EQ(block->ConnectSource(b->Source()), connect_result::Done);
  // Drops the entries that the trials of the two connections left.
  block->Recording()->present.clear();
  b->Feed(Samples({3}));
  ASSERT_EQ(block->Recording()->present.size(), 1u);
  // The list has a slot for each of the two sources, but only that of b, index 1, is filled; the
  // data of a are not handed over again.
  EXPECT_EQ(block->Recording()->present[0], (std::vector<bool>{false, true}));
}

TEST(WorkerBlocks, MisoTrialAcceptsTooFewInputsButNoOtherFailure) {
  const auto a = Feeder(Samples({1}));
  ComPtr<TMISOBlock> block = MakeForThisTest<TMISOBlock>(nullptr);
  // A lone candidate gives one input, fewer than 2, so the run raises EKXDUnsupportedInputCount,
  // which the trial takes as waiting for more sources.
  block->Recording()->needed = 2;
  EXPECT_TRUE(block->Compatible(a->Source()));
  ASSERT_EQ(block->Recording()->present.size(), 1u);
  EXPECT_EQ(block->Recording()->present[0], std::vector<bool>{true}) << "the candidate is the last input";

  ComPtr<TMISOBlock> failing = MakeForThisTest<TMISOBlock>(nullptr);
  // EWorkerFailed ends in the general handler instead, which refuses the source.
  failing->Recording()->fail = true;
  EXPECT_FALSE(failing->Compatible(a->Source()));
}

// Makes one result per output: the input on output 0, its first sample + n on output n.
class TSplittingSIMO : public TKXDataWorkerSIMO {
 public:
  int runs = 0;

 protected:
  void DoProcess() override {
    ++runs;
    // The input must be present and hold at least one sample.
    const double first = Values(GetInput(0))[0];
    // Each run makes new sets, even for equal values, so a test can tell by the pointer whether an
    // output was written again.
    for (int32_t n = 0; n < OutputCount(); ++n) GetOutput(n) = Samples({first + n});
  }
};

class TSIMOBlock : public TCustomWorkerSIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{D2B7E4F0-15A9-4C3E-8B6D-7F0A1C9E2D58}");
  static constexpr const char* kClassName = "TSIMOBlock";
  explicit TSIMOBlock(IInterface* controller)
      : TCustomWorkerSIMO(controller, [] { return ComPtr<TKXDataWorkerSIMO>(NewData<TSplittingSIMO>()); }) {
    // The SIMO base creates no outputs, so the block adds its first one here.
    AddWorkerOutput();
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TSIMOBlock>(); }
  TSplittingSIMO* Splitting() const { return static_cast<TSplittingSIMO*>(Worker()); }
  void AddOne() { AddWorkerOutput(); }
  std::vector<double> Result(int32_t n) const {
    const TKXDataPtr d = WorkerOutput(n)->GetData();
    return d ? Values(d) : std::vector<double>{};
  }
  using TCustomWorkerSIMO::BeginOutputsUpdate;
  using TCustomWorkerSIMO::EndOutputsUpdate;
};

TEST(WorkerBlocks, SimoFeedsOnlyOutputsAddedInsideTheBracket) {
  const auto feeder = Feeder(Samples({10}));
  ComPtr<TSIMOBlock> block = MakeForThisTest<TSIMOBlock>(nullptr);
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  EXPECT_EQ(block->Result(0), std::vector<double>{10});

  // A bracket without a new output processes nothing.
  const int before = block->Splitting()->runs;
  block->BeginOutputsUpdate();
  block->EndOutputsUpdate();
  EXPECT_EQ(block->Splitting()->runs, before);

  // Output 0 keeps what it holds; the new output receives its result.
  const TKXDataPtr kept = block->WorkerOutput(0)->GetData();
  block->BeginOutputsUpdate();
  block->AddOne();
  block->EndOutputsUpdate();
  // The one run computes 10 and 11 for the two outputs, but only the 11 is published. The
  // unchanged pointer on output 0 shows that it was not even given an equal set.
  EXPECT_EQ(block->Splitting()->runs, before + 1);
  EXPECT_EQ(block->WorkerOutput(0)->GetData(), kept);
  EXPECT_EQ(block->Result(1), std::vector<double>{11});

  // The closed bracket has dropped its list, so new data reach both outputs again.
  feeder->Feed(Samples({20}));
  EXPECT_EQ(block->Result(0), std::vector<double>{20});
  EXPECT_EQ(block->Result(1), std::vector<double>{21});
}

}  // namespace

namespace {

// A block around the software trigger of the data workers: its settings reprocess the source.
class TTriggerBlock : public TCustomWorkerSISO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C41E7A93-2F05-4B68-9D1A-8E3B6F20A4C7}");
  static constexpr const char* kClassName = "TTriggerBlock";
  explicit TTriggerBlock(IInterface* controller)
      : TCustomWorkerSISO(controller, [] { return ComPtr<TKXDataWorkerSISO>(NewData<TWorkerTriggerPositions>()); }) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTriggerBlock>(); }
  TWorkerTriggerPositions* Trigger() const { return static_cast<TWorkerTriggerPositions*>(Worker()); }
  // Returns -1 when there is no result to read, which keeps a missing result apart from one with 0
  // events.
  int64_t Events() const {
    const TKXDataPtr result = WorkerOutput(0)->GetData();
    return result && result->GetBase() && result->GetBase()->GetArray() ? result->GetBase()->GetArray()->GetLength()
                                                                        : -1;
  }
};

TEST(WorkerBlocks, ATriggerWorkerFollowsItsSettings) {
  std::vector<double> sine(1000);
  // Ten periods of 100 samples. The period starts at samples 100, 200 and so on to 900 give nine
  // upward crossings inside the data; the one at sample 0 has no sample before it, hence the lower
  // bound of 9 below.
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = std::sin(2 * M_PI * double(i) / 100);
  const auto feeder = Feeder(Samples(sine));
  ComPtr<TTriggerBlock> block = MakeForThisTest<TTriggerBlock>(nullptr);
  EXPECT_TRUE(block->WorkerOutput(0)->GetData()) << "the worker's empty result from the start";
  // No source is connected yet, so the reprocess that this asks for has no source to report.
  block->Trigger()->SetLevel(0);
  ASSERT_EQ(block->ConnectSource(feeder->Source()), connect_result::Done);
  const int64_t crossings = block->Events();
  EXPECT_GE(crossings, 9);
  block->Trigger()->SetLevel(2);  // above every sample
  // The sine reaches at most 1. The count is 0 and not -1: a result is still published, with an
  // empty base.
  EXPECT_EQ(block->Events(), 0);
  // Nothing is fed here; the setting alone makes the block process the feeder's current data
  // again.
  block->Trigger()->SetLevel(0);
  EXPECT_EQ(block->Events(), crossings);
}

}  // namespace
