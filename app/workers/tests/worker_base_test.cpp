/*
 * Checks the frame that the worker base classes put around DoProcess, for workers with one,
 * several or no inputs and one or several outputs. Small workers record their runs, so a case can
 * tell whether, how often and with which inputs the frame called them. Process skips absent input,
 * walks nested data element by element, brings synchronised inputs to a common range and resets
 * cached state at the limits of a stream. Results travel through GetOutput, either to the return
 * value or to locations the caller supplies, which an error leaves null.
 */
#include "workers/worker_base.h"

#include "data/tests/data_test_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// With the defaults this is a complete block starting at index 0; cases that build a stream pass
// their own flags.
TKXDataPtr Float64Data(std::vector<double> values, uint32_t flags = kDataFinal, int64_t low = 0) {
  return NumericOf(vtFloat64, values, low, LinearBase(), flags);
}

class EWorkerFailed : public Exception {
 public:
  EWorkerFailed() : Exception(QStringLiteral("worker failed")) {}
};

// Records what the frame runs; its result is the input, or what `result` makes of it.
class RecordingSISO : public TKXDataWorkerSISO {
 public:
  std::vector<std::string> log;
  // Replaceable per case; a lambda that captures locals by reference must not be run after they
  // have gone.
  std::function<TKXDataPtr(const TKXDataPtr&)> result = [](const TKXDataPtr& in) { return in; };
  bool fail = false;

  // These setters open protected settings of the base class to the cases.
  void HandleEmptyInput() { FWorkHandlesEmptyInput = true; }
  void PackInto(TKXVarType type) {
    FPackNested = true;
    FPackElementType = type;
  }
  // Logs the call and then passes it on, so that the base class still does its own reset.
  void InvalidateCache() override {
    log.push_back("invalidate");
    TKXDataWorkerSISO::InvalidateCache();
  }
  void SetLevel(double) { DoPropertyChanged(QStringLiteral("Level")); }

 protected:
  void DoProcess() override {
    log.push_back(InStream() ? "process in stream" : "process");
    // The output is set before the possible throw, so a failing run leaves a result behind that
    // the frame has to deal with.
    GetOutput(0) = result(GetInput(0));
    if (fail) throw EWorkerFailed();
  }
};

TEST(WorkerBase, SisoSkipsANullInputUnlessTheWorkerHandlesIt) {
  const auto worker = NewData<RecordingSISO>();
  // Neither a run nor a cache reset is logged for a null input.
  EXPECT_EQ(worker->Process(nullptr), nullptr);
  EXPECT_TRUE(worker->log.empty());
  EXPECT_FALSE(worker->InStream());

  worker->HandleEmptyInput();
  worker->result = [](const TKXDataPtr&) { return Float64Data({1}); };
  EXPECT_NE(worker->Process(nullptr), nullptr);
  EXPECT_EQ(worker->log, std::vector<std::string>{"process"}) << "no stream flags to follow without input";
}

TEST(WorkerBase, SisoKeepsStateOnlyWithinOneStream) {
  const auto worker = NewData<RecordingSISO>();
  // The flags make a stream of three blocks: opening, continuing, and continuing and final. The
  // cache is reset before the first and after the last, and InStream is still false while the
  // first block is processed.
  for (uint32_t flags : {0u, uint32_t(kDataContinuation), uint32_t(kDataContinuation | kDataFinal)})
    worker->Process(Float64Data({1, 2}, flags));
  EXPECT_EQ(worker->log, (std::vector<std::string>{"invalidate", "process", "process in stream", "process in stream",
                                                   "invalidate"}));
  EXPECT_FALSE(worker->InStream());

  // A complete block starts afresh and leaves nothing pending.
  worker->log.clear();
  // A final block without the continuation flag is a whole stream by itself, so both resets
  // surround the one run.
  worker->Process(Float64Data({1}, kDataFinal));
  EXPECT_EQ(worker->log, (std::vector<std::string>{"invalidate", "process", "invalidate"}));
}

TEST(WorkerBase, SisoClearsTheResultAndPassesErrorsOn) {
  const auto worker = NewData<RecordingSISO>();
  worker->fail = true;
  EXPECT_THROW(worker->Process(Float64Data({1})), EWorkerFailed);
  worker->fail = false;
  // The exception must not leave the worker stuck in the failed call; the same object gives a
  // result again.
  EXPECT_NE(worker->Process(Float64Data({1})), nullptr) << "the worker serves the next call";
}

TEST(WorkerBase, SisoRunsOncePerElementOfNestedInput) {
  const auto worker = NewData<RecordingSISO>();
  // The outer array starts at 5 and the result must keep that, so index 6 is the second element,
  // with the values 2 and 3.
  const TKXDataPtr nested = Nested({Float64Data({1}), Float64Data({2, 3}), Float64Data({4})}, 5);
  const TKXDataPtr result = worker->Process(nested);
  EXPECT_EQ(std::count(worker->log.begin(), worker->log.end(), "process"), 3);
  ASSERT_NE(result, nullptr);
  const ComPtr<IArrayNew> array = result->GetArray();
  ASSERT_EQ(array->GetElementType(), vtIKXData);
  EXPECT_EQ(array->GetLow(), 5);
  EXPECT_EQ(array->GetLength(), 3);
  EXPECT_EQ(Values(GetNestedElement(array.get(), 6)), (std::vector<double>{2, 3}));
}

TEST(WorkerBase, SisoAppliesTheScalingOfNestedInputToEachElement) {
  const auto worker = NewData<RecordingSISO>();
  // The factor 2 and offset 1 belong to the outer data, yet the worker must see scaled leaves: 1
  // becomes 3 and 2 becomes 5.
  const TKXDataPtr scaled = ScaleData(Nested({Float64Data({1}), Float64Data({2})}), 2, 1, QStringLiteral("V"));
  std::vector<double> seen;
  worker->result = [&](const TKXDataPtr& in) {
    for (double v : Values(in)) seen.push_back(v);
    return in;
  };
  worker->Process(scaled);
  EXPECT_EQ(seen, (std::vector<double>{3, 5}));
}

TEST(WorkerBase, SisoPacksOneSampleResultsOfNestedInput) {
  const auto worker = NewData<RecordingSISO>();
  // With packing on, results of one sample are gathered into one flat array of the given type
  // instead of an array of nested data: the sums 1 + 2 and 3 + 4 + 5 become 3 and 12.
  worker->PackInto(vtFloat64);
  worker->result = [](const TKXDataPtr& in) {
    double sum = 0;
    for (double v : Values(in)) sum += v;
    return TKXDataPtr(NumericOf(vtFloat64, std::vector<double>{sum}));
  };
  const TKXDataPtr result = worker->Process(Nested({Float64Data({1, 2}), Float64Data({3, 4, 5})}));
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->GetArray()->GetElementType(), vtFloat64);
  EXPECT_EQ(Values(result), (std::vector<double>{3, 12}));
}

TEST(WorkerBase, PropertyChangesReachTheOwner) {
  const auto worker = NewData<RecordingSISO>();
  QString heard;
  TKXDataWorker* sender = nullptr;
  // The callback receives the worker itself as well as the property name, so an owner can tell
  // several workers apart.
  worker->SetOnPropertyChanged([&](TKXDataWorker* s, const QString& name) {
    sender = s;
    heard = name;
  });
  worker->SetLevel(1);
  EXPECT_EQ(heard, QStringLiteral("Level"));
  EXPECT_EQ(sender, worker.get());
}

TEST(WorkerBase, InterfacesOfTheArityClasses) {
  const auto worker = NewData<RecordingSISO>();
  EXPECT_TRUE(QueryAs<IKXDataWorker>(worker.get()));
  EXPECT_TRUE(QueryAs<IKXDataWorkerIO>(worker.get()));
  // A worker with one input must not answer to the interface for several inputs.
  EXPECT_FALSE(QueryAs<IKXDataWorkerMISO>(worker.get()));
  const auto invalidate = QueryAs<IKXDataWorkerI>(worker.get());
  ASSERT_TRUE(invalidate);
  // A call through the interface must reach the override in RecordingSISO, which the log entry
  // shows.
  invalidate->InvalidateCache();
  EXPECT_EQ(worker->log, std::vector<std::string>{"invalidate"});
  // RecordingSISO does not define an empty result, so asking for one raises the abstract error.
  EXPECT_THROW(worker->GetEmptyResult(), EAbstractError);
}

// Several inputs: hands its inputs' lengths out as one set, or fails when asked to.
class CountingMISO : public TKXDataWorkerMISO {
 public:
  int runs = 0;
  std::vector<TKXDataList> seen;
  // Turns on the alignment of inputs and requires two of them before a run.
  void Synchronise() {
    FSyncInputs = true;
    FSyncInputCountMin = 2;
  }

 protected:
  void DoProcess() override {
    ++runs;
    TKXDataList inputs;
    for (int32_t i = 0; i < InputCount(); ++i) inputs.push_back(GetInput(i));
    // Keeps references to the inputs of each run, so the ranges and values the frame handed over
    // can be examined after Process returns.
    seen.push_back(inputs);
    GetOutput(0) = Float64Data({double(InputCount())});
  }
};

TEST(WorkerBase, MisoWithAllInputsNullRunsNothing) {
  const auto worker = NewData<CountingMISO>();
  EXPECT_EQ(worker->Process(TKXDataList{nullptr, nullptr}), nullptr);
  EXPECT_EQ(worker->Process(TKXDataList{}), nullptr);
  EXPECT_EQ(worker->runs, 0);
  // Without synchronisation one present input is enough for a run, even if the other is null.
  EXPECT_NE(worker->Process(TKXDataList{Float64Data({1}), nullptr}), nullptr);
  EXPECT_EQ(worker->runs, 1);
}

TEST(WorkerBase, MisoWalksNestedInputsLeafByLeaf) {
  const auto worker = NewData<CountingMISO>();
  // The two nested inputs are walked in step: the first run gets the leaves 1 and 10, the second 2
  // and 20.
  const TKXDataPtr a = Nested({Float64Data({1}), Float64Data({2})});
  const TKXDataPtr b = Nested({Float64Data({10}), Float64Data({20})});
  EXPECT_NE(worker->Process(TKXDataList{a, b}), nullptr);
  ASSERT_EQ(worker->runs, 2);
  for (int row = 0; row < 2; ++row) {
    ASSERT_EQ(worker->seen[row].size(), 2u);
    EXPECT_EQ(Values(worker->seen[row][0]), std::vector<double>{double(row + 1)});
    EXPECT_EQ(Values(worker->seen[row][1]), std::vector<double>{double(10 * (row + 1))});
  }
}

TEST(WorkerBase, SynchronisedInputsShareTheirCommonRange) {
  const auto worker = NewData<CountingMISO>();
  worker->Synchronise();
  std::vector<double> a(100), b(190);
  for (size_t i = 0; i < a.size(); ++i) a[i] = double(i);
  // The second input covers 10..199 and its values are 1000 plus the sample's index, so a value
  // tells which sample it is.
  for (size_t i = 0; i < b.size(); ++i) b[i] = 1000.0 + double(i + 10);
  // The first input alone cannot be synchronised.
  EXPECT_EQ(worker->Process(TKXDataList{Float64Data(a), nullptr}), nullptr);
  EXPECT_EQ(worker->runs, 0);
  // The first input is null here, but its samples 0..99 were kept from the call before. The ranges
  // 0..99 and 10..199 share 10..99, the range both inputs are cut to.
  EXPECT_NE(worker->Process(TKXDataList{nullptr, Float64Data(b, kDataFinal, 10)}), nullptr);
  ASSERT_EQ(worker->runs, 1);
  const TKXDataList& synced = worker->seen[0];
  ASSERT_EQ(synced.size(), 2u);
  for (const TKXDataPtr& d : synced) {
    EXPECT_EQ(d->GetArray()->GetLow(), 10);
    EXPECT_EQ(d->GetArray()->GetHigh(), 99);
  }
  EXPECT_EQ(Values(synced[1]).front(), 1010);

  // The second input kept 99..199: a further first-input part at 100..149 synchronises with it.
  std::vector<double> c(50);
  for (size_t i = 0; i < c.size(); ++i) c[i] = double(i + 100);
  // Only the first input brings data; the run uses samples 100..149 that the second delivered
  // earlier, beginning with the value 1100.
  EXPECT_NE(worker->Process(TKXDataList{Float64Data(c, kDataFinal, 100), nullptr}), nullptr);
  ASSERT_EQ(worker->runs, 2);
  EXPECT_EQ(worker->seen[1][1]->GetArray()->GetLow(), 100);
  EXPECT_EQ(worker->seen[1][1]->GetArray()->GetHigh(), 149);
  EXPECT_EQ(Values(worker->seen[1][1]).front(), 1100);
}

class FailingMIMO : public TKXDataWorkerMIMO {
 protected:
  // Fills every output before failing, so the frame has finished results to discard.
  void DoProcess() override {
    for (int32_t i = 0; i < OutputCount(); ++i) GetOutput(i) = Float64Data({double(i)});
    throw EWorkerFailed();
  }
};

TEST(WorkerBase, MimoErrorLeavesEveryResultNull) {
  const auto worker = NewData<FailingMIMO>();
  // Two locations hold data beforehand. After the error neither that old data nor the new results
  // may remain in them.
  TKXDataPtr r0 = Float64Data({9}), r1, r2 = Float64Data({9});
  EXPECT_THROW(worker->Process(TKXDataList{Float64Data({1})}, TKXDataOutputList{&r0, &r1, &r2}), EWorkerFailed);
  EXPECT_EQ(r0, nullptr);
  EXPECT_EQ(r1, nullptr);
  EXPECT_EQ(r2, nullptr);
}

class TwoOutputsSIMO : public TKXDataWorkerSIMO {
 public:
  int runs = 0;

 protected:
  // Leaves output 0 unset on purpose, to show what its location holds afterwards.
  void DoProcess() override {
    ++runs;
    GetOutput(1) = GetInput(0);
  }
};

TEST(WorkerBase, SimoFillsItsResultLocationsAndSkipsANullInput) {
  const auto worker = NewData<TwoOutputsSIMO>();
  const TKXDataPtr input = Float64Data({1});
  // The old content of the first location has to go although the worker never writes there, and
  // the second receives the input object itself.
  TKXDataPtr first = Float64Data({9}), second;
  worker->Process(input, TKXDataOutputList{&first, &second});
  EXPECT_EQ(first, nullptr);
  EXPECT_EQ(second, input);
  // A null input skips the run but still clears the results, so the caller does not mistake the
  // earlier one for a new result.
  worker->Process(nullptr, TKXDataOutputList{&first, &second});
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(worker->runs, 1);
}

}  // namespace

namespace {

class OneSampleSO : public TKXDataWorkerSO {
 protected:
  void DoProcess() override { GetOutput(0) = Float64Data({7}); }
};

class FillingMO : public TKXDataWorkerMO {
 public:
  int runs = 0;

 protected:
  void DoProcess() override {
    ++runs;
    // Output i gets the value i, which shows that results reach their locations in order.
    for (int32_t i = 0; i < OutputCount(); ++i) GetOutput(i) = Float64Data({double(i)});
  }
};

TEST(WorkerBase, OutputOnlyWorkersFillTheirResults) {
  const auto so = NewData<OneSampleSO>();
  const TKXDataPtr made = so->Process();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Values(made), std::vector<double>{7});

  const auto mo = NewData<FillingMO>();
  // With no locations the worker is not run at all, whereas the worker with one output above runs
  // without any argument.
  mo->Process(TKXDataOutputList{});
  EXPECT_EQ(mo->runs, 0) << "no result locations, nothing to compute";
  TKXDataPtr a, b;
  mo->Process(TKXDataOutputList{&a, &b});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Values(b), std::vector<double>{1});
}

}  // namespace
