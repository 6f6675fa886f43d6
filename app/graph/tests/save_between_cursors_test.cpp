// SPDX-License-Identifier: GPL-3.0-or-later
// Saving the data of a graph's visible traces, whole or between the vertical cursors through
// slice blocks that leave again after saving.
#include "coregui/resources/small_controls.h"
#include "data/data_flags.h"
#include "data/kx_data.h"
#include "graph/graph_cursors.h"
#include "graph/save_data_hook.h"
#include "graph/sink_line.h"
#include "graph/source_captions.h"
#include "graph/tests/shown_graph_fixture.h"
#include "signals/signal_registry.h"
#include "workers/bridges/data_outputs.h"

namespace {

using graph_test::ShownGraph;

// Stands in for the slice block of the processing area, under its class.
class TFakeSlice : public TCustomMIMO, public virtual ISlice {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{C176EFFB-E5B0-4A9B-9BEA-90A467B3C4B1}");
  static constexpr const char* kClassName = "TIOSlice";
  // One source is enough for a slice, and Describe reads it back as source 0.
  explicit TFakeSlice(IInterface* controller) : TCustomMIMO(controller) { SetMaxSourceCount(1); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TFakeSlice>(); }
  TKXDataPtr GetRange() override { return FRange; }
  void SetRange(const TKXDataPtr& AValue) override { FRange = AValue; }
  bool GetIsNameTransparent() override { return IsNameTransparent(); }
  // The qualified call reaches the base implementation; without the class name this override would
  // call itself without end. The same holds for SetAlias.
  void SetIsNameTransparent(bool AValue) override { TCustomMIMO::SetIsNameTransparent(AValue); }
  void SetAlias(const QString& AValue) override { TCustomMIMO::SetAlias(AValue); }
  // Makes the block known to the registry under the class id and name above. The fixture does this
  // before any save is triggered.
  static void Register() {
    AvailableSignals().AddLocalSignal(SignalClassOf<TFakeSlice>(), "Slice", signal_kind::InputOutput, 0);
  }

 protected:
  void CreateObjects() override {
    TCustomMIMO::CreateObjects();
    // Describe looks for exactly this output type when it reads whether negative pre-samples are
    // allowed, so another type here would leave that flag false.
    InsertOutput(NewObject<TKXDataOutputDual>(this));
  }
  // Describe tells a slice from a plain source by asking for ISlice, so this interface has to be
  // answered here before the base class gets the question.
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ISlice::IID) return Provide<ISlice>(this, obj);
    return TCustomMIMO::GetOwnInterface(iid, obj);
  }

 private:
  TKXDataPtr FRange;
};

// What one saved object was while the save ran.
struct TSaved {
  ComPtr<ISource> source;  // what feeds a slice, or the object itself
  bool sliced = false;
  QString alias;
  bool nameTransparent = false;
  bool negativePreSamples = false;
  double start = 0, step = 0;
  // Starts with its end before its begin, so a range that could not be read cannot pass for the
  // expected section 0 to 1.
  TSection64 section{0, -1};
};

// Replaces the real saving with a hook that counts the saves, notes what each object looked like
// and returns saveResult. The notes are taken inside the hook because the slices are gone once the
// action returns.
struct SaveBetweenCursors : ShownGraph {
  void SetUp() override {
    ShownGraph::SetUp();
    TFakeSlice::Register();
    // The first function accepts any list of objects; the second does the recording. It captures
    // this fixture, so TearDown must take it out again.
    InstallSaveDataHook({[](const TInterfaceList&) { return true; },
                         [this](const TInterfaceList& objects, const QString&, uint32_t, const QString&) {
                           ++saves;
                           for (const ComPtr<IInterface>& object : objects) saved.push_back(Describe(object.get()));
                           return saveResult;
                         }});
  }
  void TearDown() override {
    InstallSaveDataHook({});
    ShownGraph::TearDown();
  }
  static TSaved Describe(IInterface* object) {
    TSaved s;
    const ComPtr<ISlice> slice = QueryAs<ISlice>(object);
    s.sliced = bool(slice);
    if (!slice) {
      s.source = QueryAs<ISource>(object);
      return s;
    }
    const ComPtr<IMIMO> block = QueryAs<IMIMO>(object);
    // Keeps the source that feeds the slice rather than the slice itself, so the record does not
    // hold the block after the save.
    s.source = block->GetSource(0);
    s.alias = QueryAs<IKXObject>(object)->GetAlias();
    s.nameTransparent = slice->GetIsNameTransparent();
    if (auto* dual = dynamic_cast<TKXDataOutputDual*>(QueryAs<ISource>(object).get()))
      s.negativePreSamples = dual->GetAllowNegativePreSamples();
    // The range is read in two parts: the section of indices, and the linear axis below it that
    // turns an index into a value, start + index * step.
    if (const TKXDataPtr range = slice->GetRange()) {
      TryGetRangeSection(range, s.section);
      const ComPtr<IKXDataLinear> axis = QueryAs<IKXDataLinear>(range->GetBase().get());
      if (axis) {
        s.start = axis->GetStart();
        s.step = axis->GetDelta();
      }
    }
    return s;
  }
  int saves = 0;
  bool saveResult = true;
  std::vector<TSaved> saved;
};

// The hidden trace is left out, and the other two are handed over as their own sources in the
// order they were added.
TEST_F(SaveBetweenCursors, WithoutCursorsTheVisibleTracesSourcesAreSavedWhole) {
  const auto a = Source(), b = Source(), hidden = Source();
  ASSERT_TRUE(graph.Add(a.get(), TAlign::alLeft) && graph.Add(b.get(), TAlign::alRight));
  TSinkLine* invisible = graph.Add(hidden.get(), TAlign::alRight);
  ASSERT_TRUE(invisible);
  invisible->SetVisible(false);
  graph.Actions().acSaveDataBetweenVCursors->trigger();
  EXPECT_EQ(saves, 1);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_TRUE(SameObject(saved[0].source.get(), a.get()));
  EXPECT_TRUE(SameObject(saved[1].source.get(), b.get()));
  EXPECT_FALSE(saved[0].sliced || saved[1].sliced);

  // Cursors over the whole range cut nothing out either.
  saved.clear();
  graph.SetShowVCursors(true);
  // Positions are fractions of the base range, so 0 and 1 enclose all of it and no slice is
  // needed.
  graph.GetVCursor(0)->SetPosition(0);
  graph.GetVCursor(1)->SetPosition(1);
  graph.Actions().acSaveDataBetweenVCursors->trigger();
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_FALSE(saved[0].sliced);
}

TEST_F(SaveBetweenCursors, CursorsCutTheSpanBetweenThemOutOfEveryVisibleTrace) {
  // The last of 1000 samples at 100 Hz lies at 9.99 s. The cursor positions 0.25 and 0.75
  // therefore stand for 2.4975 s and 7.4925 s.
  const auto a = Source(1000, 100), b = Source(1000, 100);  // 10 s each
  TSinkLine* first = graph.Add(a.get(), TAlign::alLeft);
  TSinkLine* second = graph.Add(b.get(), TAlign::alRight);
  ASSERT_TRUE(first && second);
  graph.SetShowVCursors(true);
  // The first cursor right of the second: the span still runs from the smaller value.
  graph.GetVCursor(0)->SetPosition(0.75);
  graph.GetVCursor(1)->SetPosition(0.25);
  // 2.5 s to 7.5 s of the base range.
  const double lo = 0.25 * 9.99, hi = 0.75 * 9.99;

  graph.Actions().acSaveDataBetweenVCursors->trigger();
  ASSERT_EQ(saved.size(), 2u);
  const TSinkLine* lines[] = {first, second};
  const ISource* sources[] = {a.get(), b.get()};
  for (size_t i = 0; i < 2; ++i) {
    const TSaved& s = saved[i];
    ASSERT_TRUE(s.sliced) << i;
    EXPECT_TRUE(SameObject(s.source.get(), const_cast<ISource*>(sources[i]))) << i;
    // The slice carries the caption of the trace, so the saved data can be told apart by the names
    // shown in the graph.
    EXPECT_EQ(s.alias, GetSinkCaption(const_cast<TSinkLine*>(lines[i]))) << i;
    EXPECT_TRUE(s.nameTransparent);
    EXPECT_TRUE(s.negativePreSamples);
    // The section holds just the two indices 0 and 1, so the span begins at start and ends at
    // start + step, about 2.5 s and 7.5 s.
    EXPECT_EQ(s.section.nBegin, 0);
    EXPECT_EQ(s.section.nEnd, 1);
    EXPECT_NEAR(s.start, lo, 0.02);
    EXPECT_NEAR(s.start + s.step, hi, 0.02);
  }
  // The slices are gone again: each source feeds only its trace.
  EXPECT_EQ(a->GetSinkCount(), 1);
  EXPECT_EQ(b->GetSinkCount(), 1);
}

TEST_F(SaveBetweenCursors, AFailedSaveStillTakesTheSlicesAway) {
  const auto a = Source();
  ASSERT_TRUE(graph.Add(a.get(), TAlign::alLeft));
  graph.SetShowVCursors(true);
  graph.GetVCursor(0)->SetPosition(0.2);
  graph.GetVCursor(1)->SetPosition(0.4);
  // The hook still records the objects but reports failure, and the sink count of 1 shows that the
  // slice was disconnected all the same.
  saveResult = false;
  graph.Actions().acSaveDataBetweenVCursors->trigger();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].sliced);
  EXPECT_EQ(a->GetSinkCount(), 1);

  // An empty graph saves nothing.
  graph.DeleteLines();
  graph.Actions().acSaveDataBetweenVCursors->trigger();
  // Still the one save from above: with no lines the hook is not called at all.
  EXPECT_EQ(saves, 1);
}

}  // namespace
