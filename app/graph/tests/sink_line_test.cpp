/*
 * Follows a TSinkLine through its life in a graph: accepting and losing sources, taking colours
 * from a shared pool, holding back drawing, saving to chunks and offering its settings as
 * interface items. Most tests make a line with graph.NewLine(), connect sources from TypedSource()
 * and check the line together with graph.LineCount(), because losing a source that the trace
 * depends on also takes the line out of the graph. The chunk tests write with one TChunkLine and
 * read with another, so that nothing can survive merely by staying in memory.
 */
#include "graph/sink_line.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/resources/tests/app_environment.h"
#include "core/routines/stream_types.h"
#include "graph/dx_view.h"
#include "graph/tests/chunk_line.h"
#include "objectmodel/items/item_events.h"
#include "signals/tests/graph_test_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Each type is a single bit, so a set of types is a mask: 0xDDC00, expected below, contains 0x400,
// 0x800 and 0x80000 but not 0x2000.
constexpr uint32_t kInt8 = 0x400, kInt16 = 0x800, kInt64 = 0x2000, kFloat64 = 0x80000;

ComPtr<graph_test::TSource> TypedSource(uint32_t dataType, TColor color = -1) {
  auto source = graph_test::Source();
  source->SetDataTypeSI(dataType);
  // With -1 the source's colour is left alone, and the line then takes one from the pool.
  if (color != -1) source->SetColor(color);
  return source;
}

using graph_test::TChunkLine;

struct LineFixture : ::testing::Test {
  QWidget window;
  TDXView& view = *new TDXView(&window);
  TDXGraph& graph = *view.GetGraph(0);
  THideAtEnd hide;
  void SetUp() override {
    view.resize(400, 300);
    window.show();
  }
  // Registers the object with hide and passes it on, so a source can be created right inside a
  // call.
  template <class T>
  ComPtr<T> Keep(ComPtr<T> object) {
    return hide(object);
  }
};

TEST_F(LineFixture, TheFirstSourceFixesTheSampleTypeUntilAllAreGone) {
  graph.SetGraphType(gtXY);
  const ComPtr<TSinkLine> line(graph.NewLine());  // outlives its removal below
  EXPECT_EQ(line->GetMaxSourceCount(), 3);
  EXPECT_EQ(line->GetSupportedDataTypesSI(), 0xDDC00u);
  // Int64 is missing from the mask, so it is refused even while the line is empty.
  EXPECT_FALSE(line->Compatible(Keep(TypedSource(kInt64)).get()));
  auto y = Keep(TypedSource(kInt16));
  line->ConnectSource(y.get());
  // Float64 is in the mask but no longer fits once an Int16 source is connected.
  EXPECT_FALSE(line->Compatible(Keep(TypedSource(kFloat64)).get()));
  EXPECT_TRUE(line->Compatible(Keep(TypedSource(kInt16)).get()));
  // The line leaves the graph here, yet the reference above still allows asking it for its types,
  // which are the full mask again.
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
  // Hiding the line returns its colour, so the next line gets 0xFF8000 once more and not a third
  // pool colour.
  second->HideNotify();
  EXPECT_EQ(graph.LineCount(), 1);
  EXPECT_EQ(connect(TypedSource(kInt8))->Color(), 0xFF8000);
  // A source with a colour of its own passes it to the line, and nothing is taken from the pool.
  TSinkLine* own = connect(TypedSource(kInt8, 0x123456));
  EXPECT_EQ(own->Color(), 0x123456);
  EXPECT_FALSE(own->GotSharedColor());
}

TEST_F(LineFixture, AnXYTraceWithAColourSourceBuildsItsColourTable) {
  graph.SetGraphType(gtXY);
  TSinkLine* line = graph.NewLine();
  // The order of connection gives the roles: y gets index 0, x index 1 and z, the colour, index 2.
  auto y = Keep(TypedSource(kInt8)), x = Keep(TypedSource(kInt8)), z = Keep(TypedSource(kInt8));
  line->ConnectSource(y.get());
  line->ConnectSource(x.get());
  EXPECT_TRUE(line->ColorArray().empty());
  line->ConnectSource(z.get());
  // Fatal on a wrong size, because the entries at both ends of the table are read next.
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
  // A refused source answers 3 and must leave a connected; a completed swap answers 0 without the
  // line leaving the graph in between.
  EXPECT_EQ(line->ReconnectSource(0, Keep(TypedSource(kInt64)).get()), 3u);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), a.get()));
  EXPECT_EQ(line->ReconnectSource(0, b.get()), 0u);
  EXPECT_TRUE(SameObject(line->GetSource(0).get(), b.get()));
  EXPECT_EQ(graph.LineCount(), 1);
  line->DisconnectSourceByIndex(0);
  EXPECT_EQ(graph.LineCount(), 0);
}

TEST_F(LineFixture, NestedHoldsDrawOnceAtTheOutermostRelease) {
  // Lets a release draw directly, so that DrawCount() changes without waiting for a paint event.
  graph.SetDrawOnlyOnPaint(false);
  TSinkLine* line = graph.NewLine();
  graph.grab();  // paints: a pending paint would draw the trace itself
  ASSERT_FALSE(graph.DrawRectNeedsPaint());
  line->MarkOtherData();  // as new data does
  // Compared relative to this value, since the line may have been drawn before.
  const int32_t before = line->DrawCount();
  line->BeginUpdate();
  line->BeginUpdate();
  line->Redraw();
  // The depth falls from 2 to 1 here, which must not draw; the next release reaches 0 and draws
  // exactly once for the Redraw() made meanwhile.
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
  // All values set here differ from the defaults (visible, -50, 150, even harmonics on), so a load
  // that did nothing would be noticed.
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
  // Never set above, so this is the default coming through the round trip.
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
  // The fallback of 0 differs from -1, so a chunk without the entry would fail as well.
  EXPECT_EQ(TIFFHelper(iff.get(), chunk).ReadLongInt("COLR", 0), -1);
  auto* loaded = NewObject<TChunkLine>(&graph);
  loaded->LoadFromIFFStreamInt(iff.get(), chunk, 0);
  EXPECT_TRUE(loaded->GotSharedColor());
  // The saved line still holds the first pool colour, 0xFF00FF, so the loaded one cannot share it.
  EXPECT_EQ(loaded->Color(), 0xFF8000);  // the next pool colour
}

TEST_F(LineFixture, DamagedChunksTakeTheDefaults) {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "LINE");
  // Each entry gets one byte only. Taken as a number it would give 1 harmonic; the defaults must
  // win, so 150 is expected.
  const uint8_t shortValue = 1;
  for (const char* id : {"LVIS", "PKTH", "NRHM", "EVHM"})
    iff->WriteChunkIn(chunk, TFourChars::FromBytes(id), &shortValue, 1, true);
  auto* loaded = NewObject<TChunkLine>(&graph);
  loaded->LoadFromIFFStreamInt(iff.get(), chunk, 0);
  EXPECT_TRUE(loaded->Visible());
  EXPECT_EQ(loaded->PeaksThreshold(), -50.0);
  EXPECT_EQ(loaded->Harmonics(), 150);
  EXPECT_TRUE(loaded->EvenHarmonics());
}

struct TItemState {
  bool visible, enabled;
};

TItemState StateOf(TSinkLine& line, const char* name) {
  const ComPtr<IKxInterfaceItem> item = line.InterfaceItems()->InterfaceItemOf(QString::fromLatin1(name));
  EXPECT_TRUE(item) << name;
  // A missing item is recorded as a failure and reported as hidden and disabled, so the calling
  // test goes on without touching a null pointer.
  return item ? TItemState{item->GetVisible(), item->GetEnabled()} : TItemState{false, false};
}

TEST_F(LineFixture, ATraceOffersExactlyItsSevenSettings) {
  TSinkLine* line = graph.NewLine();
  TKxInterfaceItemListObjectForward* items = line->InterfaceItems();
  const QStringList names{"Visible",   "MarkPeaks",     "PeaksThreshold",       "MarkHarmonics",
                          "Harmonics", "EvenHarmonics", "AdvancedPeakDetection"};
  // The count is fatal because the loop below fetches every item by its index; the order of the
  // names is part of the check.
  ASSERT_EQ(items->Count(), names.size());
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(items->GetInterfaceItem(i)->GetItemName(), names[i]);
  EXPECT_EQ(items->InterfaceItemOf("DisconnectAllSources"), nullptr);
  for (const char* disabled : {"PeaksThreshold", "Harmonics", "EvenHarmonics"})
    EXPECT_FALSE(StateOf(*line, disabled).enabled) << disabled;
  EXPECT_TRUE(items->InterfaceItemOf("AdvancedPeakDetection")->GetAdvanced());
  EXPECT_FALSE(StateOf(*line, "AdvancedPeakDetection").visible);  // the setting is off by default
}

TEST_F(LineFixture, MarksEnableTheirOwnSettings) {
  TSinkLine* line = graph.NewLine();
  QStringList changed;
  // Declared after changed and so destroyed before it, as the handlers write to that list. The
  // pointers keep each listener at its address while the vector grows.
  std::vector<std::unique_ptr<TKxChangedEventSinkSingle>> listeners;
  for (const char* name : {"Visible", "MarkPeaks", "MarkHarmonics"}) {
    TKxInterfaceItemObject* item = line->InterfaceItems()->InterfaceItemObjectOf(QString::fromLatin1(name));
    listeners.push_back(std::make_unique<TKxChangedEventSinkSingle>(item->OwnUnknown()));
    // name is captured by value because the loop variable changes with each turn.
    listeners.back()->OnChangedHandler = [&changed, name](auto*) { changed << QString::fromLatin1(name); };
  }
  line->SetMarkPeaks(true);
  EXPECT_TRUE(StateOf(*line, "PeaksThreshold").enabled);
  EXPECT_TRUE(StateOf(*line, "AdvancedPeakDetection").enabled);
  EXPECT_FALSE(StateOf(*line, "Harmonics").enabled);
  line->SetMarkHarmonics(true);
  // Harmonics are switched on before peaks go off, so one mark is on throughout.
  // AdvancedPeakDetection stays enabled as long as either mark is set and is disabled when both
  // are off.
  line->SetMarkPeaks(false);
  EXPECT_FALSE(StateOf(*line, "PeaksThreshold").enabled);
  EXPECT_TRUE(StateOf(*line, "Harmonics").enabled);
  EXPECT_TRUE(StateOf(*line, "EvenHarmonics").enabled);
  EXPECT_TRUE(StateOf(*line, "AdvancedPeakDetection").enabled);
  line->SetMarkHarmonics(false);
  EXPECT_FALSE(StateOf(*line, "AdvancedPeakDetection").enabled);
  line->SetMarkHarmonics(false);  // unchanged: no report
  line->SetVisible(false);
  // Six calls were made but five entries are expected, in call order, since the repeated
  // SetMarkHarmonics(false) changed nothing.
  EXPECT_EQ(changed, (QStringList{"MarkPeaks", "MarkHarmonics", "MarkPeaks", "MarkHarmonics", "Visible"}));
}

// Does without LineFixture, because each case needs its configuration in place before the view is
// created.
class LineItemVisibility : public AppEnvironmentTest {
 protected:
  THideAtEnd hide;
};

TEST_F(LineItemVisibility, FollowTheGraphTypeTheDomainAndTheSetting) {
  struct TCase {
    TGraphType type;
    TDomain domain;
    bool advancedSetting;
    bool peaks, harmonics, advanced;
  };
  // Peak items disappear in an XY graph. Harmonic items also need a source in the frequency
  // domain, and the advanced item needs the setting on top of that, so only the third case shows
  // everything.
  const TCase cases[] = {
      {gtTime, dmTime, true, true, false, false},
      {gtTime, dmFrequency, false, true, true, false},
      {gtTime, dmFrequency, true, true, true, true},
      {gtXY, dmFrequency, true, false, false, false},
  };
  for (const TCase& c : cases) {
    // Written before the configuration is started again, and the line is made after that, so each
    // case sees its own setting; an empty file stands for the setting being off.
    WriteFile(ConfigIni(), c.advancedSetting ? "[AppConfig]\nGraph.Line.ShowAdvancedPeakDetection=1\n" : "");
    Reset();
    InitializeAppConfig();
    QWidget window;
    auto* view = new TDXView(&window);
    TDXGraph& graph = *view->GetGraph(0);
    graph.SetGraphType(c.type);
    TSinkLine* line = graph.NewLine();
    auto source = hide(TypedSource(kInt16));
    source->SetDomain(c.domain);
    line->ConnectSource(source.get());
    const auto where = ::testing::Message() << int(c.type) << "/" << int(c.domain) << "/" << c.advancedSetting;
    for (const char* name : {"MarkPeaks", "PeaksThreshold"}) EXPECT_EQ(StateOf(*line, name).visible, c.peaks) << where;
    for (const char* name : {"MarkHarmonics", "Harmonics", "EvenHarmonics"})
      EXPECT_EQ(StateOf(*line, name).visible, c.harmonics) << where;
    EXPECT_EQ(StateOf(*line, "AdvancedPeakDetection").visible, c.advanced) << where;
    EXPECT_TRUE(StateOf(*line, "Visible").visible) << where;
    // The window goes at the end of this turn while hide belongs to the fixture and lives on, so
    // the line lets go of its source first.
    line->DisconnectSources();
  }
}

// The left half receives the odd line: three lines split into two left (side 0) and one right
// (side 1), two lines split evenly, and a single line stays left.
TEST(SinkLine, LoadedTracesSplitLeftAndRight) {
  struct Case {
    int32_t k, n, side;
  };
  for (const Case c : {Case{0, 3, 0}, Case{1, 3, 0}, Case{2, 3, 1}, Case{0, 2, 0}, Case{1, 2, 1}, Case{0, 1, 0}})
    EXPECT_EQ(TSinkLine::LoadedScaleSide(c.k, c.n), c.side) << c.k << "/" << c.n;
}

}  // namespace
