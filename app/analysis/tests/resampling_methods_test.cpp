/*
 * Tests the list of resampling methods, the methods themselves and the worker that runs one of
 * them. The list maps a name id to a class, the class creates a method, and the worker hands its
 * input to the method it holds while keeping mode, ratio and frequency when the method changes.
 * The list is shared by the program and must be filled before a worker is made, because a new
 * worker starts with its first entry. Sample values are checked on small inputs that can be
 * followed by hand, buffer reuse on records of several million samples.
 */
#include "analysis/analysis_registration.h"
#include "analysis/resampling/resampling_methods.h"

#include "analysis/resampling/average_resampling.h"
#include "analysis/resampling/linear_resampling.h"
#include "analysis/tests/resampling_test_helpers.h"
#include "core/resources/text_ids.h"
#include "processing/resampling/constant_resampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

TEST(ResamplingMethodList, AClassListedAgainGainsCapabilitiesOnly) {
  // Entries point to these class objects, so both are declared before the list and outlive it.
  const TResamplingMethodClass a{QStringLiteral("TA"), nullptr}, b{QStringLiteral("TB"), nullptr};
  TCustomWorkerResamplingMethodList list;
  list.Add(a, 1, rcDown, QString());
  list.Add(b, 2, rcUp, QStringLiteral("picture"));
  // The same class object again: its capabilities are added to the first entry, rcDown | rcUp,
  // while the new id 3 and the picture "other" are dropped.
  list.Add(a, 3, rcUp, QStringLiteral("other"));
  ASSERT_EQ(list.Entries().size(), 2);
  EXPECT_EQ(list.Entries()[0].MethodClass, &a);
  EXPECT_EQ(list.Entries()[0].NameID, 1u);
  EXPECT_EQ(list.Entries()[0].Capabilities, rcDown | rcUp);
  EXPECT_TRUE(list.Entries()[0].BitmapName.isEmpty());
  EXPECT_EQ(list.Entries()[1].BitmapName, "picture");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(1), &list.Entries()[1]);
  // An index outside the list gives null, on either side.
  EXPECT_EQ(list.Items(-1), nullptr);
  EXPECT_EQ(list.Items(list.Count()), nullptr);
  EXPECT_EQ(list.FindByNameID(2), &list.Entries()[1]);
  EXPECT_EQ(list.FindByNameID(3), nullptr) << "a merged name is no key";
}

// Sample and hold keeps a stream going past 2^31 and 2^32 output samples, as the other methods do.
TEST(ConstantResampling, StreamsFarIntoTheirAxisSplitAsOneBlock) {
  // 2.0 and 1.5 repeat samples, while 0.4 and 1 / 7.3 leave some out. The last two have no exact
  // double, so a rounding error that grew along the axis would show.
  ExpectFarStreamsMatchOneBlock<TWorkerResamplingMethodConstant>({2.0, 1.5, 0.4, 1 / 7.3});
}

// Long records take the output of an earlier record of their size once nobody holds it: what was
// in it must not show through. A record after another one gives the samples that a new method
// gives it, on each path (interpolating up and down, averaging with whole and split samples).
template <class TMethod>
void ExpectReusedOutputsLikeNewOnes(double R) {
  // The smallest output comes from R = 0.4: 11 Mi * 0.4 samples of 4 bytes are 17.6 MiB. Shorter
  // records might not take the path that reuses outputs.
  constexpr int kSamples = 11 << 20;  // Float32 outputs of 17 MiB and more
  std::vector<int16_t> first(kSamples), second(kSamples);
  // The products wrap around in 16 bits, for example 7 * 5000 = 35000 becomes -30536. The two
  // records differ, so samples left from the first one would show.
  for (int i = 0; i < kSamples; ++i) first[size_t(i)] = int16_t(7 * i), second[size_t(i)] = int16_t(-3 * i + 11);
  const TKXDataPtr axis = ResamplingAxis(1e-6);
  const auto method = ResamplingMethodAt<TMethod>(R);
  // Only the address is kept. The result itself is released at the end of this statement, which is
  // what frees its memory for the next record; holding it in a variable would prevent the reuse.
  // The pointer is compared later and never read through.
  const void* earlier = method->Process(ResamplingInput(vtInt16, first, 0, axis))->GetArray()->GetDataPointer();
  const TKXDataPtr reused = method->Process(ResamplingInput(vtInt16, second, 0, axis));
  // The reused output is still held here, so the new method has to write to other memory and the
  // comparison is between two separate buffers.
  const TKXDataPtr fresh = ResamplingMethodAt<TMethod>(R)->Process(ResamplingInput(vtInt16, second, 0, axis));
  const ComPtr<IArrayNew> a = reused->GetArray(), b = fresh->GetArray();
  // Proves that the memory was taken over. Without this, equal samples would say nothing about
  // reuse.
  EXPECT_EQ(a->GetDataPointer(), earlier) << "R = " << R << ": the output of the record before";
  ASSERT_EQ(a->GetElementType(), b->GetElementType()) << R;
  ASSERT_EQ(a->GetLength(), b->GetLength()) << R;
  EXPECT_EQ(std::memcmp(a->GetDataPointer(), b->GetDataPointer(), size_t(a->GetLength()) * size_t(a->GetElementSize())),
            0)
      << "R = " << R;
}

TEST(ResamplingMethods, ReusedOutputsGiveTheSamplesOfNewOnes) {
  // Interpolation is run upwards with 2.0 and 1.5 and downwards with 0.75.
  for (const double R : {2.0, 1.5, 0.75}) ExpectReusedOutputsLikeNewOnes<TWorkerResamplingMethodLinear>(R);
  // At 0.5 an output averages two whole input samples; at 0.4 it spans 2.5 of them, so samples are
  // split between neighbours.
  for (const double R : {0.5, 0.4}) ExpectReusedOutputsLikeNewOnes<TWorkerResamplingMethodAverage>(R);
}

TEST(ResamplingMethodList, TheAreaCataloguesTheMethodsItHolds) {
  RegisterAnalysisClasses();
  const struct {
    const char* name;
    QUuid guid;
  } kClasses[] = {{"TWorkerResamplingMethodConstant", TWorkerResamplingMethodConstant::kClassGUID},
                  {"TWorkerResamplingMethodLinear", TWorkerResamplingMethodLinear::kClassGUID},
                  {"TWorkerResamplingMethodAverage", TWorkerResamplingMethodAverage::kClassGUID}};
  for (const auto& c : kClasses) {
    const TResamplingMethodClass* cls = FindCataloguedResamplingMethodClass(QString::fromLatin1(c.name));
    ASSERT_TRUE(cls) << c.name;
    const ComPtr<TCustomWorkerResamplingMethod> method = cls->Create();
    ASSERT_TRUE(method) << c.name;
    // The created object and the catalogue entry must name the same class, since stored data and
    // the list would otherwise disagree on it.
    EXPECT_EQ(method->ClassGUID(), c.guid) << c.name;
    EXPECT_EQ(cls->ClassGUID, c.guid) << c.name;
  }
  // An unknown name gives null, which is why callers that dereference the result need the
  // registration first.
  EXPECT_FALSE(FindCataloguedResamplingMethodClass(QStringLiteral("TWorkerResamplingMethodCubic")));
}

// The program's list as start-up fills it: constant, linear, averaging.
void ListTheThreeMethods() {
  RegisterAnalysisClasses();
  // The order matters: a new worker takes the first row, the constant method.
  const std::pair<const char*, uint32_t> kRows[] = {{"TWorkerResamplingMethodConstant", KXID_NORMAL},
                                                    {"TWorkerResamplingMethodLinear", KXID_LINEAR},
                                                    {"TWorkerResamplingMethodAverage", KXID_AVERAGE}};
  for (const auto& [name, id] : kRows)
    TWorkerResample::AvailableMethods().Add(*FindCataloguedResamplingMethodClass(QString::fromLatin1(name)), id,
                                            rcDown | rcUp, QString());
}

// Each call makes a new method object. The id has to be listed already, because FindByNameID gives
// null for an unknown one and the result is used unchecked.
ComPtr<TCustomWorkerResamplingMethod> NewMethod(uint32_t nameId) {
  return TWorkerResample::AvailableMethods().FindByNameID(nameId)->MethodClass->Create();
}

class ResampleWorker : public testing::Test {
 protected:
  // The list is filled before the worker is made, and the listener is attached afterwards, so
  // reports holds only what a test changes.
  ResampleWorker() {
    ListTheThreeMethods();
    worker = NewData<TWorkerResample>();
    worker->SetOnPropertyChanged([this](TKXDataWorker*, const QString& name) { reports << name; });
  }
  ComPtr<TWorkerResample> worker;
  QStringList reports;
};

TEST_F(ResampleWorker, StartsWithTheFirstListedMethodAndItsDefaults) {
  ASSERT_TRUE(worker->GetMethodUp());
  // The worker alone starts with the constant method, whereas a new resample block chooses
  // averaging.
  EXPECT_EQ(worker->GetMethodUp()->ClassGUID(), TWorkerResamplingMethodConstant::kClassGUID);
  EXPECT_EQ(worker->GetMode(), rmRatio);
  EXPECT_EQ(worker->GetRatio(), 1);
  EXPECT_EQ(worker->GetOutputSampleFrequency(), 1000000);
  EXPECT_TRUE(QueryAs<IWorkerResample>(static_cast<IKXDataWorkerSISO*>(worker.get())));
  // Still three, although the fixture adds the classes again for each test: repeated classes
  // merge.
  EXPECT_EQ(TWorkerResample::AvailableMethods().Count(), 3);
}

TEST_F(ResampleWorker, ANewMethodKeepsModeRatioAndFrequencyAndIsReported) {
  // Frequency and ratio each switch the mode, so SetMode comes last. Mode, ratio and frequency
  // then all differ from their defaults, and a method that failed to take one over would be
  // noticed.
  worker->SetOutputSampleFrequency(5000);
  worker->SetRatio(2);
  worker->SetMode(rmSampleFrequency);
  reports.clear();
  const ComPtr<TCustomWorkerResamplingMethod> linear = NewMethod(KXID_LINEAR);
  worker->SetMethodUp(linear);
  EXPECT_EQ(worker->GetMethodUp(), linear.get());
  EXPECT_EQ(worker->GetMode(), rmSampleFrequency);
  EXPECT_EQ(worker->GetOutputSampleFrequency(), 5000);
  EXPECT_EQ(worker->GetRatio(), 2);
  EXPECT_EQ(reports, QStringList({"MethodUp"})) << "the new method is not yet connected while it takes the values";
  reports.clear();
  // Null is ignored: the worker keeps its method and reports nothing.
  worker->SetMethodUp(nullptr);
  EXPECT_EQ(worker->GetMethodUp(), linear.get());
  EXPECT_TRUE(reports.isEmpty());
}

TEST_F(ResampleWorker, RatioAndFrequencySwitchTheModeFirstAndIgnoreValuesNotAboveZero) {
  struct Case {
    TResampleMode from;
    bool ratio;  // else the frequency
    double value;
    TResampleMode mode;
    double ratioAfter, frequencyAfter;
    QStringList reports;
  };
  // NaN is not above zero either, so it is turned away like 0 and -2.
  const double nan = std::nan("");
  // The mode switches even when the value is refused: a ratio of 0 in frequency mode reports
  // "Mode" alone and leaves the ratio at 1. If the mode is already right, a refused value reports
  // nothing.
  const Case kCases[] = {
      {rmSampleFrequency, true, 4, rmRatio, 4, 1000000, {"Mode", "Ratio"}},
      {rmRatio, true, 4, rmRatio, 4, 1000000, {"Ratio"}},
      {rmSampleFrequency, true, 0, rmRatio, 1, 1000000, {"Mode"}},
      {rmSampleFrequency, true, -2, rmRatio, 1, 1000000, {"Mode"}},
      {rmRatio, true, nan, rmRatio, 1, 1000000, {}},
      {rmRatio, false, 5000, rmSampleFrequency, 1, 5000, {"Mode", "OutputSampleFrequency"}},
      {rmLinearBase, false, 0, rmSampleFrequency, 1, 1000000, {"Mode"}},
  };
  for (const Case& c : kCases) {
    // A new worker for each case, so the values start from the defaults 1 and 1000000.
    const auto w = NewData<TWorkerResample>();
    // Set before the listener is attached, so this change is not among the reports.
    w->SetMode(c.from);
    QStringList seen;
    w->SetOnPropertyChanged([&](TKXDataWorker*, const QString& name) { seen << name; });
    if (c.ratio)
      w->SetRatio(c.value);
    else
      w->SetOutputSampleFrequency(c.value);
    EXPECT_EQ(w->GetMode(), c.mode) << c.value;
    EXPECT_EQ(w->GetRatio(), c.ratioAfter) << c.value;
    EXPECT_EQ(w->GetOutputSampleFrequency(), c.frequencyAfter) << c.value;
    EXPECT_EQ(seen, c.reports) << c.value;
  }
}

TEST_F(ResampleWorker, HandsItsInputToTheMethodWhichKeepsTheStream) {
  worker->SetMethodUp(NewMethod(KXID_LINEAR));
  worker->SetRatio(2);
  const TKXDataPtr axis = ResamplingAxis();
  const TKXDataPtr first = worker->Process(ResamplingInput(vtInt16, std::vector<int16_t>{0, 10, 20}, 0, axis, 0));
  // Three samples give five and not six: the point after 20 lies between 20 and a sample that has
  // not arrived yet.
  EXPECT_EQ(ResampledValues(first), (std::vector<double>{0, 5, 10, 15, 20}));
  // The part starts at input index 3 and continues the stream. The method still holds the 20, so
  // it can give 25 before 30, and the output goes on at index 5 after the five samples of the
  // first part.
  const TKXDataPtr second =
      worker->Process(ResamplingInput(vtInt16, std::vector<int16_t>{30}, 3, axis, kDataContinuation | kDataFinal));
  EXPECT_EQ(ResampledValues(second), (std::vector<double>{25, 30})) << "the seam joins the parts";
  EXPECT_EQ(second->GetArray()->GetLow(), 5);
  EXPECT_THROW(worker->Process(ResamplingInput(vtInt16, std::vector<int16_t>{1, 2})), EKXDUnsupportedInputData)
      << "no axis: the method's refusal passes through";
  // The refused input does not stop the worker from giving an empty result.
  EXPECT_TRUE(worker->GetEmptyResult());
}

// A set of sets reaches the method whole, which resamples each element as a stream of its own.
TEST_F(ResampleWorker, ResamplesEachSetOfANestedInput) {
  worker->SetMethodUp(NewMethod(KXID_LINEAR));
  worker->SetRatio(2);
  const TKXDataPtr axis = ResamplingAxis();
  const auto nested = NewData<TKXCustomData>();
  // The sets differ in length, 2 and 3 samples, and come out with 3 and 5.
  nested->SetArray(CreateNestedArray({ResamplingInput(vtInt16, std::vector<int16_t>{0, 10}, 0, axis),
                                      ResamplingInput(vtInt16, std::vector<int16_t>{4, 8, 12}, 0, axis)},
                                     0));
  nested->SetFlags(kDataFinal);
  const TKXDataPtr out = worker->Process(nested);
  ASSERT_TRUE(out);
  const ComPtr<IArrayNew> sets = out->GetArray();
  ASSERT_EQ(sets->GetLength(), 2);
  EXPECT_EQ(ResampledValues(GetNestedElement(sets.get(), 0)), (std::vector<double>{0, 5, 10}));
  // The second set begins at its own 4. If the streams were joined, a value between 10 and 4 would
  // come first.
  EXPECT_EQ(ResampledValues(GetNestedElement(sets.get(), 1)), (std::vector<double>{4, 6, 8, 10, 12}));
}

}  // namespace
