// SPDX-License-Identifier: GPL-3.0-or-later
// What feeds a trace: memory holds behind it, the data collector behind it, and its caption.
#include "core/resources/text_ids.h"
#include "graph/source_captions.h"
#include "graph/trace_feeds.h"
#include "core/resources/kx_strings.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

namespace {

using graph_test::TBlock;

// A block that also answers for IMemHold, which lets a search through a trace's sources find a
// memory hold. Sampling and line colour do nothing, as the tests here look only at what is
// connected.
class THold : public TBlock, public virtual IMemHold {
 public:
  using TBlock::TBlock;
  void Sample() override {}
  int32_t GetSourceLineColor() override { return 0; }
  void SetSourceLineColor(int32_t) override {}

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == IMemHold::IID) return Provide<IMemHold>(this, obj);
    // Other interfaces must still go to TBlock, or those it answers for would be lost.
    return TBlock::GetOwnInterface(iid, obj);
  }
};

class TLogBlock : public TBlock, public virtual ILog {
 public:
  using TBlock::TBlock;

 protected:
  bool GetOwnInterface(const QUuid& iid, void** obj) override {
    if (iid == ILog::IID) return Provide<ILog>(this, obj);
    return TBlock::GetOwnInterface(iid, obj);
  }
};

class TraceFeedsTest : public graph_test::GraphTest {
 protected:
  template <class T>
  ComPtr<T> New() {
    return made(ComPtr<T>(NewObject<T>(nullptr)));
  }
};

TEST_F(TraceFeedsTest, ReferenceTracesAreFedByAMemoryHoldDirectlyOrThroughALog) {
  const auto hold = New<THold>();
  const auto logOfHold = New<TLogBlock>();
  // The two logs differ only in what feeds them, so the cases show that a log counts by its own
  // source and not by being a log.
  logOfHold->ConnectSource(hold->GetOutput(0).get());
  const auto plain = Source();
  const auto logOfPlain = New<TLogBlock>();
  logOfPlain->ConnectSource(plain.get());
  const struct {
    const char* name;
    ISource* source;
    bool fed;
  } cases[] = {
      {"no source", nullptr, false},
      {"plain source", plain.get(), false},
      {"memory hold", hold->GetOutput(0).get(), true},
      {"log of a memory hold", logOfHold->GetOutput(0).get(), true},
      {"log of a plain source", logOfPlain->GetOutput(0).get(), false},
  };
  for (const auto& c : cases) {
    const auto sink = Sink();
    // With no source the sink stays unconnected, and IsNotFedByMemHold must then be true.
    if (c.source) sink->ConnectSource(c.source);
    EXPECT_EQ(IsFedByMemHold(sink.get()), c.fed) << c.name;
    EXPECT_EQ(IsNotFedByMemHold(sink.get()), !c.fed) << c.name;
  }
  // A null sink is not fed; only this one of the two functions is checked for null.
  EXPECT_FALSE(IsFedByMemHold(nullptr));
}

TEST_F(TraceFeedsTest, FindsTheDataCollectorBehindProcessingOfTheSameTimeBase) {
  const auto collector = made(ComPtr<graph_test::TCollector>(NewObject<graph_test::TCollector>(nullptr)));
  collector->SetDataSize(100);
  const auto block = Block();
  block->ConnectSource(collector.get());
  const auto direct = Sink(), processed = Sink(), plain = Sink();
  direct->ConnectSource(collector.get());
  processed->ConnectSource(block->GetOutput(0).get());
  plain->ConnectSource(Source().get());
  // One pointer serves all three searches, to show what a failed one leaves in it: the collector
  // after the block's output, null after the plain source. Callers must therefore go by the result
  // and not by the pointer.
  ComPtr<IDataCollector> found;
  EXPECT_TRUE(FindDataCollector(direct.get(), found));
  // An interface base can lie at another address than the object itself, so the cast comes before
  // the comparison.
  EXPECT_EQ(found.get(), static_cast<IDataCollector*>(collector.get()));
  // The block's output has another data size than the collector.
  EXPECT_FALSE(FindDataCollector(processed.get(), found));
  EXPECT_EQ(found.get(), static_cast<IDataCollector*>(collector.get()));
  EXPECT_FALSE(FindDataCollector(plain.get(), found));
  EXPECT_EQ(found, nullptr);
}

TEST_F(TraceFeedsTest, SinkCaptionJoinsItsSourcesCaptions) {
  const auto a = Source(), b = Source();
  a->SetAlias(QStringLiteral("Left"));
  b->SetAlias(QStringLiteral("Right"));
  const auto sink = Sink();
  EXPECT_EQ(GetSinkCaption(sink.get()), QString());
  sink->ConnectSource(a.get());
  EXPECT_EQ(GetSinkCaption(sink.get()), QStringLiteral("Left"));
  sink->ConnectSource(b.get());
  // The captions follow the order of connection. The joining word comes from the text resources,
  // so the check does not depend on its wording.
  EXPECT_EQ(GetSinkCaption(sink.get()), QStringLiteral("Left ") + UIString(KXID_VERSUS) + QStringLiteral(" Right"));
}

TEST(DefaultLogPreset, PowerUnitsTakePowerDecibels) {
  // Decibels are 10 log10 of a power ratio but 20 log10 of an amplitude ratio: ten times the watts
  // is 10 dB, ten times the volts 20 dB. The unit therefore decides the preset.
  EXPECT_EQ(DefaultLogPreset(QStringLiteral("W")), IOLogPreset_dB_from_Power);
  EXPECT_EQ(DefaultLogPreset(QStringLiteral("V")), IOLogPreset_dBV_from_Vpeak);
}

}  // namespace
