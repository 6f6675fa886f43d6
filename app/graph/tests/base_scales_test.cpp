/*
 * Checks how scales shared by several signal sources take their range, step count, unit and
 * visible window from those sources. Sources join with Add and are read by an explicit UpdateRange
 * or through the change events their setters raise. One test source supplies plain data, and a
 * second also reports a streaming position that the window follows. Bounds are fractions of the
 * range, while MinVisible and MaxVisible are axis values. The last Remove can make a scale delete
 * itself.
 */
#include "graph/base_scales.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/custom_source.h"
#include "signals/outputs.h"
#include "signals/signal.h"

namespace {

class TTestSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6D3A0F7E-2B49-4C1D-9E58-0A7B3C2D1E41}");
  static constexpr const char* kClassName = "TTestSource";
  explicit TTestSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTestSource>(); }
  // A time span: start, sample frequency, samples before and after the start.
  void SetTimeSpan(double start, double f, int64_t pre, int64_t post) {
    // Four separate setters, so a source already on a scale passes through mixed states; the tests
    // look at the scale after the last one. The size is the total: 200 samples before and 800
    // after the start give 1000, at 1 kHz a span of -0.2 to 0.8 s.
    SetStartVal(start);
    SetSampleFrequency(f);
    SetDataSize(pre + post);
    SetPreSamples(pre);
  }
};

// A source that reports where the streaming data have got to.
class TStreamingSource : public TTestSource, public virtual ICurrentPosition {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{6D3A0F7E-2B49-4C1D-9E58-0A7B3C2D1E42}");
  static constexpr const char* kClassName = "TStreamingSource";
  using TTestSource::TTestSource;
  const TSignalClass& SignalClass() const override { return SignalClassOf<TStreamingSource>(); }
  double GetPosition() override { return position; }
  void StreamTo(double value, bool continued) {
    // Stored before Changed is raised, because a listener that asks GetPosition during the event
    // must get the new value.
    position = value;
    Changed(change::NewData | (continued ? change::ContinuationPart : 0));
  }
  double position = 0;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ICurrentPosition::IID) return Provide<ICurrentPosition>(this, obj);
    return TTestSource::GetOwnInterface(iid, obj);
  }
};

template <class T = TTestSource>
ComPtr<T> MakeSource() {
  return ComPtr<T>(NewObject<T>(nullptr));
}

TEST(SourceTimeScale, RangeAndSampleStepsFollowTheSources) {
  TSourceTimeScale scale;
  // The scale lives on the stack, so it must not delete itself when its last source is removed
  // below.
  scale.DestroyIfNoSources = false;
  int stepChanges = 0;
  scale.OnSampleStepCountChanged = [&](TCustomScale*) { ++stepChanges; };
  ComPtr<TTestSource> a = MakeSource();
  a->SetTimeSpan(0, 1000, 200, 800);
  scale.Add(a.get());
  scale.UpdateRange();
  EXPECT_DOUBLE_EQ(scale.MinVal(), -0.2);
  EXPECT_DOUBLE_EQ(scale.MaxVal(), 0.8);
  EXPECT_DOUBLE_EQ(scale.SampleStepCount(), 1000);
  EXPECT_EQ(stepChanges, 1);

  // Two sources: 1 kHz over 0..1 s and 10 kHz over 0.5..2 s, changed through their own events.
  a->SetTimeSpan(0, 1000, 0, 1000);
  ComPtr<TTestSource> b = MakeSource();
  scale.Add(b.get());
  // b ends at 0.5 + 15000 / 10000 = 2 s, so both sources together cover 0..2 s. Steps are counted
  // at the higher rate: 2 s * 10 kHz = 20000.
  b->SetTimeSpan(0.5, 10000, 0, 15000);
  EXPECT_DOUBLE_EQ(scale.MinVal(), 0);
  EXPECT_DOUBLE_EQ(scale.MaxVal(), 2);
  EXPECT_DOUBLE_EQ(scale.SampleStepCount(), 20000);

  // A fixed range only counts the steps.
  scale.SetRangeFixed(true);
  b->SetTimeSpan(0, 10000, 0, 50000);
  EXPECT_DOUBLE_EQ(scale.MaxVal(), 2);
  EXPECT_DOUBLE_EQ(scale.SampleStepCount(), 20000);
  scale.Remove(a.get());
  scale.Remove(b.get());
}

TEST(SourceTimeScale, RefusedAutomaticChangeKeepsWindowRangeAndSteps) {
  TSourceTimeScale scale;
  ComPtr<TTestSource> a = MakeSource();
  a->SetTimeSpan(0, 1000, 0, 1000);
  scale.Add(a.get());
  scale.UpdateRange();
  scale.SetMinMaxVisible(0.2, 0.4);
  // The handler gets the permission by reference; clearing it keeps the old range although the
  // source grows to 5 s.
  scale.OnGetAutoChangingAllowed = [](TSourceScale*, bool& allowed) { allowed = false; };
  scale.VisibleRangeFixed = true;
  a->SetTimeSpan(0, 1000, 0, 5000);
  EXPECT_DOUBLE_EQ(scale.MaxVal(), 1);
  EXPECT_DOUBLE_EQ(scale.SampleStepCount(), 1000);
  EXPECT_NEAR(scale.MinVisible(), 0.2, 1e-12);
  // Allowed again: the window keeps its width in seconds.
  scale.OnGetAutoChangingAllowed = nullptr;
  // The range grows to 4 s. VisibleRangeFixed holds the window at 0.2 s, which is now 0.05 of the
  // range where it was 0.2.
  a->SetTimeSpan(0, 1000, 0, 4000);
  EXPECT_DOUBLE_EQ(scale.MaxVal(), 4);
  EXPECT_NEAR(scale.MaxVisible() - scale.MinVisible(), 0.2, 1e-9);
  scale.DestroyIfNoSources = false;
  scale.Remove(a.get());
}

// Bins lie 1 / 0.01 = 100 Hz apart, so 1024 of them reach 102400 Hz. A logarithmic axis cannot
// start at 0, so its minimum becomes one bin width, 100 Hz.
TEST(SourceFreqScale, RangeFromBinsAndLogarithmicStart) {
  TSourceFreqScale scale;
  scale.DestroyIfNoSources = false;
  ComPtr<TTestSource> a = MakeSource();
  a->SetBinsPerHz(0.01);
  a->SetDataSize(1024);
  scale.Add(a.get());
  scale.UpdateRange();
  EXPECT_DOUBLE_EQ(scale.MinVal(), 0);
  EXPECT_DOUBLE_EQ(scale.MaxVal(), 102400);
  EXPECT_DOUBLE_EQ(scale.MinFreq(), 100);
  scale.SetAxisType(atLog);
  EXPECT_DOUBLE_EQ(scale.MinVal(), 100);
  EXPECT_DOUBLE_EQ(scale.GetLnMinVal(), std::log(100.0));
  scale.Remove(a.get());
}

TEST(SourceBinScale, DifferingDomainUnitsShowAQuestionMark) {
  TSourceBinScale scale;
  scale.DestroyIfNoSources = false;
  ComPtr<TTestSource> a = MakeSource(), b = MakeSource();
  a->SetDomainUnit(UnitSecond);
  b->SetDomainUnit(UnitSecond);
  scale.Add(a.get());
  scale.Add(b.get());
  scale.UpdateRange();
  EXPECT_EQ(scale.GetUnit(), UnitSecond);
  b->SetDomainUnit(UnitHertz);
  scale.UpdateRange();
  EXPECT_EQ(scale.GetUnit(), QStringLiteral("?"));
  scale.Remove(a.get());
  scale.Remove(b.get());
  scale.UpdateRange();
  EXPECT_EQ(scale.GetUnit(), UnitEmpty);
}

TEST(SourceScale, FollowsAStreamingSource) {
  struct Case {
    double from, to;
    bool continued;
    double low, high;
  };
  // With the range fixed to 0..1 a position equals its fraction, and the window is 0.2 wide.
  // Position 0.52 passes the right edge 0.5 and becomes the new one: 0.52 - 0.2 = 0.32. The last
  // case would give -0.1..0.1 and is pushed back to start at 0.
  const Case cases[] = {
      {0.45, 0.52, true, 0.32, 0.52},   // passed the right edge: a page further
      {0.40, 0.45, true, 0.3, 0.5},     // inside the window: stays
      {0.40, 0.45, false, 0.25, 0.45},  // new data: the position goes to the right edge
      {0.40, 0.1, false, 0, 0.2},
  };
  for (const auto& c : cases) {
    TSourceTimeScale scale;
    scale.DestroyIfNoSources = false;
    ComPtr<TStreamingSource> s = MakeSource<TStreamingSource>();
    scale.Add(s.get());
    ASSERT_EQ(scale.PositionSource(), s.get());
    scale.SetRangeFixed(true);
    scale.SetMinMaxVal(0, 1);
    s->StreamTo(c.from, true);
    // Set after the first StreamTo, since following that position may already have moved the
    // window.
    scale.SetMinMax(0.3, 0.5);
    s->StreamTo(c.to, c.continued);
    EXPECT_NEAR(scale.Bounds().rLow, c.low, 1e-12) << c.to;
    EXPECT_NEAR(scale.Bounds().rHigh, c.high, 1e-12) << c.to;
    scale.Remove(s.get());
  }
}

TEST(SourceScale, FollowMenuAndPositionChunk) {
  TSourceTimeScale scale;
  scale.DestroyIfNoSources = false;
  ComPtr<TTestSource> a = MakeSource();
  ComPtr<TStreamingSource> b = MakeSource<TStreamingSource>();
  scale.Add(a.get());
  scale.Add(b.get());
  b->Changed(change::General);
  const QList<QAction*> actions = scale.FollowActions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[2]->data().toInt(), 1);
  EXPECT_TRUE(actions[0]->isChecked());
  // Choosing a source's entry ends the automatic choice. The entry's data is the index of the
  // source on the scale, 1 for b.
  actions[2]->trigger();
  EXPECT_FALSE(scale.AutoFollowSource());
  EXPECT_TRUE(actions[2]->isChecked());
  EXPECT_EQ(scale.PositionSource(), b.get());

  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  scale.SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  EXPECT_EQ(h.ReadLongInt("POSI", 9), 0);
  EXPECT_EQ(h.ReadDWORD("DOMN", 9), uint32_t(dmTime));

  // Without "POSI" a loaded layout does not follow; a format out of range gives the default.
  h.Remove("POSI");
  h.WriteDWORD("TFMT", 99);
  TSourceTimeScale loaded;
  loaded.LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_FALSE(loaded.AutoFollowSource());
  EXPECT_EQ(loaded.TextFormat(), tfTime);
  scale.Remove(a.get());
  scale.Remove(b.get());
}

TEST(SourceScale, FreesItselfWhenTheLastSourceLeaves) {
  QPointer<TSourceTimeScale> scale = new TSourceTimeScale;
  ComPtr<TTestSource> a = MakeSource();
  scale->Add(a.get());
  scale->Remove(a.get());
  // The deletion is posted, not immediate, and no event loop runs here, so the event is delivered
  // by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(scale.isNull());
}

TEST(SourceScale, LosingTheAngleHandlerLeavesDegrees) {
  TSourceTimeScale scale;
  scale.SetOnGetAngleAt([](double p) { return p * 360; });
  scale.SetTextFormat(tfDegrees);
  // Degrees come from the handler, so the format cannot outlive it and falls back to time.
  scale.SetOnGetAngleAt(nullptr);
  EXPECT_EQ(scale.TextFormat(), tfTime);
}

}  // namespace
