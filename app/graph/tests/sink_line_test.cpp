#include "graph/sink_line.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "graph/dx_view.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kInt8 = 0x400, kInt16 = 0x800, kInt64 = 0x2000, kFloat64 = 0x80000;

ComPtr<graph_test::TSource> TypedSource(uint32_t dataType, TColor color = -1) {
  auto source = graph_test::Source();
  source->SetDataTypeSI(dataType);
  if (color != -1) source->SetColor(color);
  return source;
}

// The chunk methods, reachable for the round trip.
class TChunkLine : public TSinkLine {
 public:
  using TSinkLine::TSinkLine;
  using TSinkLine::LoadFromIFFStreamInt;
  using TSinkLine::SaveToIFFStreamInt;
};

struct LineFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;
  void SetUp() override {
    view.resize(400, 300);
    window.show();
  }
  template <class T>
  ComPtr<T> Keep(ComPtr<T> object) { return hide(object); }
};

TEST_F(LineFixture, TheFirstSourceFixesTheSampleTypeUntilAllAreGone) {
  graph.SetGraphType(gtXY);
  const ComPtr<TSinkLine> line(graph.NewLine());  // outlives its removal below
  EXPECT_EQ(line->GetMaxSourceCount(), 3);
  EXPECT_EQ(line->GetSupportedDataTypesSI(), 0xDDC00u);
  EXPECT_FALSE(line->Compatible(Keep(TypedSource(kInt64)).get()));
  auto y = Keep(TypedSource(kInt16));
  line->ConnectSource(y.get());
  EXPECT_FALSE(line->Compatible(Keep(TypedSource(kFloat64)).get()));
  EXPECT_TRUE(line->Compatible(Keep(TypedSource(kInt16)).get()));
  line->DisconnectSources();
  EXPECT_EQ(line->GetSupportedDataTypesSI(), 0xDDC00u);
  EXPECT_EQ(graph.LineCount(), 0);
  graph.SetGraphType(gtTime);
  EXPECT_EQ(graph.NewLine()->GetMaxSourceCount(), 1);
}

TEST_F(LineFixture, PoolColoursAreHandedOutAndTheLastOneComesBack) {
  auto connect = [&](ComPtr<graph_test::TSource> source) {
    TSinkLine* line = graph.NewLine();
    line->ConnectSource(Keep(source).get());
    return line;
  };
  TSinkLine* first = connect(TypedSource(kInt8));
  TSinkLine* second = connect(TypedSource(kInt8));
  EXPECT_EQ(first->Color(), 0xFF00FF);
  EXPECT_EQ(second->Color(), 0xFF8000);
  EXPECT_TRUE(second->GotSharedColor());
  second->HideNotify();
  EXPECT_EQ(graph.LineCount(), 1);
  EXPECT_EQ(connect(TypedSource(kInt8))->Color(), 0xFF8000);
  TSinkLine* own = connect(TypedSource(kInt8, 0x123456));
  EXPECT_EQ(own->Color(), 0x123456);
  EXPECT_FALSE(own->GotSharedColor());
}

TEST_F(LineFixture, AnXYTraceWithAColourSourceBuildsItsColourTable) {
  graph.SetGraphType(gtXY);
  TSinkLine* line = graph.NewLine();
  auto y = Keep(TypedSource(kInt8)), x = Keep(TypedSource(kInt8)), z = Keep(TypedSource(kInt8));
  line->ConnectSource(y.get());
  line->ConnectSource(x.get());
  EXPECT_TRUE(line->ColorArray().empty());
  line->ConnectSource(z.get());
  ASSERT_EQ(line->ColorArray().size(), 256u);
  EXPECT_EQ(line->ColorArray()[0], 0xD503A7);
  EXPECT_EQ(line->ColorArray()[255], 0x9807E0);
  // The colour source may go; the trace stays.
  line->DisconnectSourceByIndex(2);
  EXPECT_TRUE(line->ColorArray().empty());
  EXPECT_EQ(graph.LineCount(), 1);
  line->DisconnectSourceByIndex(1);  // X defines an XY trace
  EXPECT_EQ(graph.LineCount(), 0);
}

TEST_F(LineFixture, LosingTheValueSourceRemovesTheTraceButReconnectingDoesNot) {
  TSinkLine* line = graph.NewLine();
  auto a = Keep(TypedSource(kInt8)), b = Keep(TypedSource(kInt8));
  line->ConnectSource(a.get());
  EXPECT_EQ(line->ReconnectSource(0, Keep(TypedSource(kInt64)).get()), 3u);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), a.get()));
  EXPECT_EQ(line->ReconnectSource(0, b.get()), 0u);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), b.get()));
  EXPECT_EQ(graph.LineCount(), 1);
  line->DisconnectSourceByIndex(0);
  EXPECT_EQ(graph.LineCount(), 0);
}

TEST_F(LineFixture, NestedHoldsDrawOnceAtTheOutermostRelease) {
  graph.SetDrawOnlyOnPaint(false);
  TSinkLine* line = graph.NewLine();
  const int32_t before = line->DrawCount();
  line->BeginUpdate();
  line->BeginUpdate();
  line->Redraw();
  line->EndUpdate();
  EXPECT_EQ(line->DrawCount(), before);
  line->EndUpdate();
  EXPECT_EQ(line->DrawCount(), before + 1);
}

TEST_F(LineFixture, SettingsRoundTripThroughChunks) {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "LINE");
  auto* saved = NewObject<TChunkLine>(&graph);
  saved->SetVisible(false);
  saved->SetColor(0x224466);
  saved->SetPeaksThreshold(-20);
  saved->SetHarmonics(7);
  saved->SetEvenHarmonics(false);
  saved->SaveToIFFStreamInt(iff.get(), chunk, 0);
  auto* loaded = NewObject<TChunkLine>(&graph);
  loaded->LoadFromIFFStreamInt(iff.get(), chunk, 0);
  EXPECT_FALSE(loaded->Visible());
  EXPECT_EQ(loaded->Color(), 0x224466);
  EXPECT_EQ(loaded->PeaksThreshold(), -20);
  EXPECT_EQ(loaded->Harmonics(), 7);
  EXPECT_FALSE(loaded->EvenHarmonics());
  EXPECT_TRUE(loaded->AdvancedPeakDetection());
  EXPECT_EQ(loaded->PersistentID(), saved->PersistentID());
  EXPECT_TRUE(TIFFHelper(iff.get(), chunk).Contains("PSID"));
  EXPECT_FALSE(TIFFHelper(iff.get(), chunk).Contains("VISR"));
}

TEST_F(LineFixture, APoolColourIsStoredAsMinusOneAndTakenAgainOnLoad) {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "LINE");
  auto* pooled = NewObject<TChunkLine>(&graph);
  pooled->ConnectSource(Keep(TypedSource(kInt8)).get());
  ASSERT_TRUE(pooled->GotSharedColor());
  pooled->SaveToIFFStreamInt(iff.get(), chunk, 0);
  EXPECT_EQ(TIFFHelper(iff.get(), chunk).ReadLongInt("COLR", 0), -1);
  auto* loaded = NewObject<TChunkLine>(&graph);
  loaded->LoadFromIFFStreamInt(iff.get(), chunk, 0);
  EXPECT_TRUE(loaded->GotSharedColor());
  EXPECT_EQ(loaded->Color(), 0xFF8000);  // the next pool colour
}

TEST_F(LineFixture, DamagedChunksTakeTheDefaults) {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "LINE");
  const uint8_t shortValue = 1;
  for (const char* id : {"LVIS", "PKTH", "NRHM", "EVHM"}) iff->WriteChunkIn(chunk, TFourChars::FromBytes(id), &shortValue, 1, true);
  auto* loaded = NewObject<TChunkLine>(&graph);
  loaded->LoadFromIFFStreamInt(iff.get(), chunk, 0);
  EXPECT_TRUE(loaded->Visible());
  EXPECT_EQ(loaded->PeaksThreshold(), -50.0);
  EXPECT_EQ(loaded->Harmonics(), 150);
  EXPECT_TRUE(loaded->EvenHarmonics());
}

TEST(SinkLine, LoadedTracesSplitLeftAndRight) {
  struct Case { int32_t k, n, side; };
  for (const Case c : {Case{0, 3, 0}, Case{1, 3, 0}, Case{2, 3, 1}, Case{0, 2, 0}, Case{1, 2, 1}, Case{0, 1, 0}})
    EXPECT_EQ(TSinkLine::LoadedScaleSide(c.k, c.n), c.side) << c.k << "/" << c.n;
}

TEST(SinkLine, KnowsTheScalesOfItsAxes) {
  THideAtEnd hide;
  auto line = hide(ComPtr<TSinkLine>(NewObject<TSinkLine>(nullptr)));
  EXPECT_EQ(line->GetScale(0), nullptr);
  auto* scale = new TCoupledScale(ooVertical, opLeft);
  line->SetScale(0, scale);
  EXPECT_EQ(line->GetScale(0), scale);
  EXPECT_EQ(line->GetScale(1), nullptr);
  EXPECT_EQ(line->GetScale(2), nullptr);
  delete scale;
  EXPECT_EQ(line->GetScale(0), nullptr);
}

}  // namespace
