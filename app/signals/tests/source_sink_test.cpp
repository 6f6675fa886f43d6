/*
 * Checks the base behaviour of sources and sinks through two thin classes that add an identity, a
 * fixed clock and a record of what was heard. The first tests connect and disconnect from either
 * side and look at both lists, the result codes and the notices. Those after them cover a source
 * on its own: range, colour, change flags and unit. The last one stores and loads a sink and
 * expects it to treat its sources as changed. A new sink takes a single source, so tests that need
 * more raise the limit first.
 */
#include "signals/custom_sink.h"
#include "signals/custom_source.h"
#include "signals/tests/hide_at_end.h"
#include "signals/tests/test_signal.h"

#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "objectmodel/items/range_variant.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

class TTestSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8E0C0F41-2B7A-4E8B-9D0E-4A1C55B2D301}");
  static constexpr const char* kClassName = "TTestSource";
  explicit TTestSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTestSource>(); }
  // A fixed time, so that the date given to new data can be checked exactly.
  double GetNewDateTime() override { return 45000.5; }
};

class TTestSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{8E0C0F41-2B7A-4E8B-9D0E-4A1C55B2D302}");
  static constexpr const char* kClassName = "TTestSink";
  explicit TTestSink(IInterface* controller) : TCustomSink(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TTestSink>(); }
  // The change flags of each notice from a source, in the order they arrived.
  std::vector<uint32_t> heard;

 protected:
  void SourceChanged(ISource* source, uint32_t changes) override {
    heard.push_back(changes);
    // The base class still gets the notice, so recording it does not alter how the sink behaves.
    TCustomSink::SourceChanged(source, changes);
  }
};

class SignalTest : public ::testing::Test {
 protected:
  ComPtr<TTestSource> MakeSource() { return made(ComPtr<TTestSource>(NewObject<TTestSource>(nullptr))); }
  ComPtr<TTestSink> MakeSink() { return made(ComPtr<TTestSink>(NewObject<TTestSink>(nullptr))); }
  // Each created object passes through here. As a member it outlives the locals of a test, so
  // whatever a test hooks onto an object with references to its locals must be taken off before
  // the test ends.
  THideAtEnd made;
};
using SourceSink = SignalTest;
using Source = SignalTest;
using Sink = SignalTest;

TEST_F(SourceSink, OneConnectGivesOneNoticeOnEachSide) {
  auto source = MakeSource();
  auto sink = MakeSink();
  // Attached before connecting, so the logs hold just the notices of that one call.
  ChangeLog sourceLog(source.get()), sinkLog(sink.get());
  EXPECT_EQ(sink->ConnectSource(source.get()), connect_result::Done);
  EXPECT_EQ(sink->GetSourceCount(), 1);
  EXPECT_EQ(source->GetSinkCount(), 1);
  EXPECT_EQ(sinkLog.log, (std::vector<std::string>{"changing", "changed " + std::to_string(change::SinkSources)}));
  ASSERT_EQ(sourceLog.log.size(), 2u);
  EXPECT_EQ(sourceLog.log[1], "changed " + std::to_string(change::Sinks));
  // The sink hears its source's changes.
  source->SetSampleFrequency(1e6);
  EXPECT_EQ(sink->heard.back(), change::SampleFrequency);
  // Started from the source, yet the sink's list has to be empty as well: either side may cut a
  // connection.
  EXPECT_EQ(source->DisconnectSink(sink.get()), connect_result::Done);
  EXPECT_EQ(sink->GetSourceCount(), 0);
}

TEST_F(SourceSink, LimitsDuplicatesAndRefusals) {
  auto a = MakeSource(), b = MakeSource();
  auto sink = MakeSink();
  EXPECT_EQ(sink->ConnectSource(nullptr), connect_result::NoObject);
  EXPECT_EQ(sink->DisconnectSource(nullptr), connect_result::NoObject);
  EXPECT_EQ(sink->DisconnectSource(a.get()), connect_result::Done);  // not connected: nothing to do
  EXPECT_EQ(sink->ConnectSource(a.get()), connect_result::Done);
  // Connecting the same source again reports success but adds no second entry.
  EXPECT_EQ(sink->ConnectSource(a.get()), connect_result::Done);
  EXPECT_EQ(sink->GetSourceCount(), 1);
  EXPECT_EQ(sink->ConnectSource(b.get()), connect_result::LimitReached);
  // Without a limit the next refusal can only come from the data type.
  sink->SetMaxSourceCount(0);
  b->SetDataTypeSI(0x80);
  // The supported types are a bit mask. 0x80 is not in 0x100, so b is refused; 0x180 contains it,
  // and b gets in.
  sink->SetSupportedDataTypesSI(0x100);
  EXPECT_EQ(sink->ConnectSource(b.get()), connect_result::NotCompatible);
  sink->SetSupportedDataTypesSI(0x180);
  EXPECT_EQ(b->ConnectSink(sink.get()), connect_result::Done);  // started from the source side
  EXPECT_EQ(sink->GetSourceCount(), 2);
  b->SetDataTypeSI(0x100);  // refused while a sink is connected
  EXPECT_EQ(b->GetDataTypeSI(), 0x80u);
}

TEST_F(SourceSink, LoweringTheLimitDropsTheLastSourcesFirst) {
  auto a = MakeSource(), b = MakeSource(), c = MakeSource();
  auto sink = MakeSink();
  sink->SetMaxSourceCount(3);
  for (auto* s : {a.get(), b.get(), c.get()}) sink->ConnectSource(s);
  std::vector<int32_t> order;
  sink->OnDisconnectingSource = [&](TCustomSink*, int32_t index) { order.push_back(index); };
  sink->SetMaxSourceCount(1);
  // Going from three sources to one removes index 2, then index 1. Taking them from the end keeps
  // the remaining indices valid, and a stays at 0.
  EXPECT_EQ(order, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(sink->GetSource(0).get(), static_cast<ISource*>(a.get()));
  EXPECT_EQ(c->GetSinkCount(), 0);
  sink->OnDisconnectingSource = nullptr;  // the record ends with the test, before the sink is hidden
}

TEST_F(SourceSink, ReconnectKeepsTheOrderAndTheOldSourceWhenRefused) {
  auto a = MakeSource(), b = MakeSource(), c = MakeSource(), refused = MakeSource();
  auto sink = MakeSink();
  sink->SetMaxSourceCount(0);
  sink->SetSupportedDataTypesSI(0x1);
  for (auto* s : {a.get(), b.get(), c.get()}) {
    // The type has to be set before connecting, because a connected source refuses to change it.
    s->SetDataTypeSI(0x1);
    sink->ConnectSource(s);
  }
  refused->SetDataTypeSI(0x2);
  // 0x2 is not in the supported mask 0x1. The refusal must come before b is let go: b is still at
  // 1 and c has not moved up from 2.
  EXPECT_EQ(sink->ReconnectSource(1, refused.get()), connect_result::NotCompatible);
  ASSERT_EQ(sink->GetSourceCount(), 3);
  EXPECT_EQ(sink->GetSource(1).get(), static_cast<ISource*>(b.get()));
  EXPECT_EQ(sink->GetSource(2).get(), static_cast<ISource*>(c.get()));
}

TEST_F(SourceSink, DeleteOnNoSourcesHidesTheSink) {
  auto source = MakeSource();
  auto sink = MakeSink();
  sink->SetDeleteOnNoSources(true);
  sink->ConnectSource(source.get());
  bool hidden = false;
  // Watches the sink from outside. The flag is declared before this reference, so it outlives the
  // callback that writes to it.
  TObjectRef ref(sink->OwnUnknown());
  ref.OnObjectHiding = [&](TObjectRef*) { hidden = true; };
  // Cutting the connection from the source's side must also reach the sink and hide it once its
  // last source is gone.
  source->DisconnectSinks();
  EXPECT_TRUE(hidden);
}

TEST_F(SourceSink, IsInputWalksUpstreamThroughSinks) {
  auto channel = MakeSource();
  auto block = MakeSink();  // a sink that is also asked for upstream inputs
  auto line = MakeSink();
  block->ConnectSource(channel.get());
  EXPECT_TRUE(block->IsInput(channel.get(), true));
  // This sink has no source, so there is nothing to walk up to.
  EXPECT_FALSE(line->IsInput(channel.get(), false));
}

TEST_F(Source, SnappedRangesFollowTheStandardSteps) {
  // The end farther from zero decides. For -3 to 5 that is 5, which becomes 8 and is used on both
  // sides. A range on one side of zero gets zero as its other end: 100 to 300 becomes 0 to 400. An
  // empty range gives the default of -200 to 200.
  const struct {
    double lo, hi, wantLo, wantHi;
  } cases[] = {{-3, 5, -8, 8}, {100, 300, 0, 400}, {-30, -10, -40, 0}, {0, 0, -200, 200}};
  for (const auto& c : cases) {
    auto source = MakeSource();
    source->SetOutputRangeSnapToStd(true);
    source->SetMinMaxVal(c.lo, c.hi, false);
    EXPECT_EQ(source->GetMinVal(), c.wantLo) << c.lo << " " << c.hi;
    EXPECT_EQ(source->GetMaxVal(), c.wantHi) << c.lo << " " << c.hi;
  }
  auto unsnapped = MakeSource();
  unsnapped->SetMinMaxVal(5, 5, false);  // a range whose low end is not below its high end
  EXPECT_EQ(unsnapped->GetBounds(), (TBounds{-200, 200}));
  // Values go up to the next step: 3 to 4, 8.5 to 10, 250 to 400.
  EXPECT_EQ(TCustomSource::Snap(3), 4);
  EXPECT_EQ(TCustomSource::Snap(8.5), 10);
  EXPECT_EQ(TCustomSource::Snap(250), 400);
  // A tiny excess, as rounding leaves it, must not push the value up to the next step.
  EXPECT_EQ(TCustomSource::Snap(2.0000001), 2);
  // Compared with a tolerance, since 0.4 has no exact binary form.
  EXPECT_NEAR(TCustomSource::Snap(0.25), 0.4, 1e-7);
}

TEST_F(Source, NonFiniteRangeEndsAreNotSnapped) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TCustomSource::Snap(inf), inf);
  EXPECT_TRUE(std::isnan(TCustomSource::Snap(std::nan(""))));
  auto source = MakeSource();
  source->SetOutputRangeSnapToStd(true);
  source->SetMinMaxVal(-inf, 3, false);
  // The range spans zero and its farther end is infinite, so both ends become infinite. In the
  // next case the range lies above zero, so the low end is 0.
  EXPECT_EQ(source->GetBounds(), (TBounds{-inf, inf}));
  source->SetMinMaxVal(1, inf, false);
  EXPECT_EQ(source->GetBounds(), (TBounds{0, inf}));
  source->SetMinMaxVal(std::nan(""), 3, false);  // no ordered range: the effective one stays
  EXPECT_EQ(source->GetBounds(), (TBounds{0, inf}));
}

TEST_F(Source, TheUsersRangeIsFixedUntilReleased) {
  auto source = MakeSource();
  source->SetOutputRangeSnapToStd(true);
  // Setting the published property counts as the user's choice: it fixes the range and turns
  // snapping off, so -1 to 3 is kept as given.
  SetPublishedPropertyValue(source.get(), "OutputRange", VarRangeCreate(-1, 3));
  EXPECT_TRUE(source->GetOutputRangeFixed());
  EXPECT_FALSE(source->GetOutputRangeSnapToStd());
  EXPECT_EQ(source->GetBounds(), (TBounds{-1, 3}));
  source->SetMinMaxVal(-5, 5, false);
  EXPECT_EQ(source->GetBounds(), (TBounds{-1, 3}));
  // Releasing the range does not turn snapping on again: -5 to 5 is taken as it is, where snapping
  // would give -8 to 8.
  source->SetOutputRangeFixed(false);
  source->SetMinMaxVal(-5, 5, false);
  EXPECT_EQ(source->GetBounds(), (TBounds{-5, 5}));
}

TEST_F(Source, ColourModesAndTheColourOfWhatItFeeds) {
  auto source = MakeSource();
  source->SetColorAndColorMode(0x0000FF);
  EXPECT_EQ(source->GetColorMode(), cmUser);
  // A colour of -1 gives up the user's colour and returns the mode to automatic.
  source->SetColor(-1);
  EXPECT_EQ(source->GetColorMode(), cmAuto);
  source->SetColorMode(cmAsSource);
  // In this mode -1 changes nothing: the return to automatic applies to a colour of the user's
  // own.
  source->SetColor(-1);
  EXPECT_EQ(source->GetColorMode(), cmAsSource);
  // One number carries both colour and mode; -2 stands for cmAsSource.
  EXPECT_EQ(source->GetColorAndColorMode(), -2);
  EXPECT_EQ(source->GetColorAndColorModes(), (std::vector<int32_t>{-1}));
  EXPECT_TRUE(HasPublishedProperty(source.get(), "ColorAndColorModeAliasStringOrIDArray"));
}

TEST_F(Source, PropertyChangesRaiseTheirFlagsOnce) {
  auto source = MakeSource();
  ChangeLog log(source.get());
  source->SetDataSize(5000);
  // The same size again raises no notice, so the log has a single "changed 4".
  source->SetDataSize(5000);
  source->SetStartVal(std::nan(""));
  source->SetStartVal(std::nan(""));  // NaN never equals: both count
  EXPECT_EQ(log.log, (std::vector<std::string>{"changed 4", "changed 64", "changed 64"}));
  auto other = MakeSource();
  // The result is the requested mask without the bits 0x080000FF. The size of 5000 is replaced by
  // the other source's 0.
  EXPECT_EQ(source->CopySourceProperties(other.get(), 0xFFFFFFFF), 0xF7FFFF00u);
  EXPECT_EQ(source->GetDataSize(), 0);
  // New data makes the source take its date from GetNewDateTime, which is fixed at 45000.5 here.
  source->Changed(change::NewData);
  EXPECT_EQ(source->GetDateTime(), 45000.5);
}

TEST_F(Source, UserUnitsLockAndTheEmptyUnitRestoresTheDefault) {
  auto source = MakeSource();
  // While the unit is not locked, this sets the unit and its default together.
  source->SetUnit(UnitAmpere);
  EXPECT_EQ(source->GetUnitDefault(), UnitAmpere);
  // A unit entered through the user interface locks it against later calls of SetUnit.
  source->SetUnitUI(UnitToUIString(UnitVolt));
  EXPECT_TRUE(source->GetUnitLocked());
  source->SetUnit(UnitOhm);  // a locked unit stays; the default follows the program
  EXPECT_EQ(source->GetUnit(), UnitVolt);
  EXPECT_EQ(source->GetUnitDefault(), UnitOhm);
  // Unlocks the unit and takes the default, which is ohm by now and not the ampere from before the
  // lock.
  source->SetUnitUI(QString());
  EXPECT_FALSE(source->GetUnitLocked());
  EXPECT_EQ(source->GetUnit(), UnitOhm);
}

TEST_F(Sink, LoadingReplaysAFullChangeOfEverySource) {
  auto a = MakeSource(), b = MakeSource();
  auto sink = MakeSink();
  sink->SetMaxSourceCount(0);
  sink->ConnectSource(a.get());
  sink->ConnectSource(b.get());
  sink->SetDeleteOnNoSources(true);
  // Declared before the stream that is built on its address, so that it is destroyed after it.
  TMemoryStream memory;
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, false));
  PChunkItem chunk = iff->Root();
  bool parent = true;
  // Leaves the written chunk in chunk, which the load below reads.
  sink->SaveToIFFStream(iff.get(), chunk, parent, 0);
  // Set to the opposite of what was stored, so that true after loading can only come from the
  // stream.
  sink->SetDeleteOnNoSources(false);
  // Connecting has already filled the record; from here it holds only what loading causes.
  sink->heard.clear();
  sink->LoadFromIFFStream(iff.get(), chunk, 0);
  EXPECT_TRUE(sink->GetDeleteOnNoSources());
  // One entry for each of the two sources, though neither changed: the sink brings itself up to
  // date after loading.
  EXPECT_EQ(sink->heard, (std::vector<uint32_t>{change::AllButData, change::AllButData}));
  // Left on, the option would make the sink hide itself as soon as it lost its sources.
  sink->SetDeleteOnNoSources(false);
}

}  // namespace
