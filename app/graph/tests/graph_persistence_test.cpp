// SPDX-License-Identifier: GPL-3.0-or-later
// A graph saved into its chunk container and loaded from it: round trips, stored cases of older
// or damaged files, and the sink container handed out after a load.
#include "core/iff/chunk_dump.h"
#include "core/iff/tests/address_space_limit.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_window.h"
#include "graph/graph_signal_combiner.h"
#include "signals/graph_signals.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/phase_cursors_settings.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/source_scale.h"
#include "graph/tests/shown_graph_fixture.h"

#include <QApplication>
#include <QRegularExpression>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace {

using graph_test::ShownGraph;

struct TSaved {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = nullptr;
  TIFFHelper Helper() { return TIFFHelper(iff.get(), chunk); }
};

struct GraphStore : ShownGraph {
  QWidget otherWindow;
  TDXView& otherView = *new TDXView(&otherWindow);
  TDXGraph& loaded = *otherView.GetGraph(0);

  void SetUp() override {
    ShownGraph::SetUp();
    otherView.resize(600, 420);
    otherWindow.show();
  }
  static void Save(TDXGraph& g, TSaved& saved) {
    saved.chunk = saved.iff->Root();
    bool parent = true;
    g.SaveToIFFStream(saved.iff.get(), saved.chunk, parent, 0);
  }
  // The saved tree as text, without the identities that differ from graph to graph.
  static QString Dump(TDXGraph& g) {
    TSaved saved;
    Save(g, saved);
    QStringList lines = DumpChunkTree(*saved.iff).split(u'\n');
    // The value table's object number is one of its class's pool.
    lines.removeIf([](const QString& line) {
      return line.contains(QStringLiteral("PCID")) || line.startsWith(QStringLiteral("      NUM "));
    });
    return lines.join(u'\n');
  }
};

void ExpectSameTree(const QString& actual, const QString& expected) {
  const QStringList a = actual.split(u'\n'), e = expected.split(u'\n');
  EXPECT_EQ(a.size(), e.size());
  for (qsizetype i = 0; i < std::min(a.size(), e.size()); ++i) EXPECT_EQ(a[i].toStdString(), e[i].toStdString());
}

TEST_F(GraphStore, SavesAndLoadsToTheSameChunks) {
  const auto left = Source(), right = Source();
  ASSERT_TRUE(graph.Add(left.get(), TAlign::alLeft));
  ASSERT_TRUE(graph.Add(right.get(), TAlign::alRight));
  graph.SetShowVCursors(true);
  graph.SetVerticalCursorPositions(0.25, 0.5);
  graph.SetShowHCursors(true);
  graph.PhaseCursorsSettings()->SetPartitions(6);
  graph.SetShowValueWindow(true);
  graph.SetShowZeroH(true);
  TSaved saved;
  Save(graph, saved);
  loaded.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  ASSERT_EQ(loaded.LineCount(), 2);
  EXPECT_EQ(loaded.GetLine(0)->GetScale(0)->parentWidget(), &loaded.LeftScales());
  EXPECT_EQ(loaded.GetLine(1)->GetScale(0)->parentWidget(), &loaded.RightScales());
  // The desktop connects the sources again, by the links it stored.
  left->ConnectSink(loaded.GetLine(0));
  right->ConnectSink(loaded.GetLine(1));
  EXPECT_EQ(loaded.LeftScales().ScaleCount(), 1);
  EXPECT_EQ(loaded.RightScales().ScaleCount(), 1);
  EXPECT_TRUE(loaded.ShowVCursors() && loaded.ShowHCursors() && loaded.ShowValueWindow());
  EXPECT_EQ(loaded.PhaseCursorsSettings()->Partitions(), 6);
  ExpectSameTree(Dump(loaded), Dump(graph));
}

// The base scale comes out of the file without sources; the trace that the desktop connects
// afterwards joins it, so that what the user set on the axis stays.
TEST_F(GraphStore, TheLoadedBaseScaleKeepsItsSettingsWhenTheTraceConnects) {
  const auto source = Source();
  ASSERT_TRUE(graph.Add(source.get(), TAlign::alLeft));
  auto* base = dynamic_cast<TSourceScale*>(graph.BottomScales().Scales(0));
  ASSERT_TRUE(base);
  base->SetTextFormat(tfGeneral);
  base->SetMinMaxVal(0, 0.5);
  base->SetRangeFixed(true);
  graph.ScrollBar().SetMinMax(0.25, 0.75);
  TSaved saved;
  Save(graph, saved);
  loaded.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  source->ConnectSink(loaded.GetLine(0));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(loaded.BottomScales().ScaleCount(), 1);
  const TCustomScale* shown = loaded.BottomScales().Scales(0);
  EXPECT_EQ(int(shown->TextFormat()), int(tfGeneral));
  EXPECT_TRUE(shown->RangeFixed());
  EXPECT_DOUBLE_EQ(shown->MaxVal(), 0.5);
  EXPECT_DOUBLE_EQ(shown->Bounds().rLow, 0.25) << "the stored visible range";
  EXPECT_DOUBLE_EQ(shown->Bounds().rHigh, 0.75);
  ExpectSameTree(Dump(loaded), Dump(graph));

  // A source of another domain makes the base scale of its own.
  QWidget thirdWindow;
  TDXView& third = *new TDXView(&thirdWindow);
  TDXGraph& spectrum = *third.GetGraph(0);
  spectrum.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  const auto frequency = Source(100, 1000, dmFrequency);
  frequency->ConnectSink(spectrum.GetLine(0));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(spectrum.BottomScales().ScaleCount(), 1);
  EXPECT_STREQ(spectrum.BottomScales().Scales(0)->metaObject()->className(), "TSourceFreqScale");
  spectrum.DeleteLines();
}

// A graph chunk written by hand, as older or other writers leave it.
struct TWritten : TSaved {
  TWritten() { chunk = iff->AddStdChunkIn(iff->Root(), iffid::RIFF, "GRPH"); }
  TWritten& Pair(const TFourChars& id, double a, double b) {
    const double pair[2] = {a, b};
    Helper().Write(id, pair, sizeof pair);
    return *this;
  }
};

TEST_F(GraphStore, LoadsStoredValuesWithTheirDefaults) {
  {
    TWritten file;
    file.Helper().WriteDWORD("DRST", 2);
    file.Helper().WriteDWORD("GRTY", 9);
    file.Helper().WriteDWORD("AXLA", 12);
    file.Pair("FCOO", 0.3, 0.7);
    loaded.LoadFromIFFStream(file.iff.get(), file.chunk, 0);
    EXPECT_EQ(loaded.DrawStyle(), dsLinearInterpolation) << "dots load as lines";
    EXPECT_EQ(loaded.GraphType(), gtTime);
    EXPECT_EQ(loaded.AxisLayout(), alOff);
    EXPECT_TRUE(loaded.ShowVCursors()) << "positions without a switch show the cursors";
    EXPECT_DOUBLE_EQ(loaded.GetVCursor(0)->Position(), 0.3);
    EXPECT_DOUBLE_EQ(loaded.GetVCursor(1)->Position(), 0.7);
    EXPECT_FALSE(loaded.ShowHCursors());
    EXPECT_TRUE(loaded.ShowControls());
  }
  {
    TWritten file;
    file.Helper().WriteDWORD("DRST", 0);
    file.Helper().WriteWordBool("SVCR", false);
    file.Pair("FCOO", 0.1, 0.2);
    file.Pair("FCO2", 0.2, 0.6);
    file.Helper().WriteDWORD("CTRL", 0);
    loaded.LoadFromIFFStream(file.iff.get(), file.chunk, 0);
    EXPECT_EQ(loaded.DrawStyle(), dsNoInterpolation);
    EXPECT_FALSE(loaded.ShowVCursors());
    EXPECT_FALSE(loaded.ShowControls());
    ASSERT_TRUE(loaded.ShowHCursors());
    EXPECT_DOUBLE_EQ(loaded.HCursors()[0]->Position(), 0.2) << "stored within the visible range, loaded as stored";
    EXPECT_DOUBLE_EQ(loaded.HCursors()[1]->Position(), 0.6);
    loaded.SetShowVCursors(true);
    EXPECT_DOUBLE_EQ(loaded.GetVCursor(0)->Position(), 0.1) << "the remembered places come back";
  }
}

TEST_F(GraphStore, HorizontalCursorsAreStoredWithinTheVisibleRange) {
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  const TRect area = graph.DrawRect();
  graph.ZoomRect({area.Left, area.Top, area.Right, (area.Top + area.Bottom) / 2});
  ASSERT_NEAR(graph.VerticalRange().rLow, 0.5, 0.01);
  ASSERT_NEAR(graph.VerticalRange().rHigh, 1, 1e-9);
  graph.SetShowHCursors(true);
  graph.HCursors()[0]->SetPosition(0.6);
  graph.HCursors()[1]->SetPosition(0.8);
  TSaved saved;
  Save(graph, saved);
  double pair[2] = {};
  ASSERT_TRUE(saved.Helper().Read("FCO2", pair, sizeof pair));
  const double low = graph.VerticalRange().rLow, span = 1 - low;
  EXPECT_DOUBLE_EQ(pair[0], (0.6 - low) / span);
  EXPECT_DOUBLE_EQ(pair[1], (0.8 - low) / span);
}

TEST_F(GraphStore, ALayoutNotChangedByHandIsAppliedAgain) {
  TSinkLine* a = graph.Add(Source().get(), TAlign::alLeft);
  ASSERT_TRUE(a && graph.Add(Source().get(), TAlign::alLeft));
  graph.SetAxisLayout(alOneToN);
  a->GetScale(0)->SetMinMax(-5, 5);
  ASSERT_TRUE(graph.AxisLayoutOutdated());
  TSaved saved;
  Save(graph, saved);
  EXPECT_TRUE(saved.Helper().ReadWordBool("AXLM", false));
  loaded.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  EXPECT_EQ(loaded.AxisLayout(), alOneToN);
  EXPECT_DOUBLE_EQ(loaded.GetLine(0)->GetScale(0)->Bounds().rLow, -5) << "ranges changed by hand stay";

  saved.Helper().WriteWordBool("AXLM", false);
  QWidget thirdWindow;
  TDXView& third = *new TDXView(&thirdWindow);
  third.resize(600, 420);
  thirdWindow.show();
  TDXGraph& again = *third.GetGraph(0);
  again.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  EXPECT_FALSE(again.AxisLayoutOutdated()) << "the layout placed the scales";
  EXPECT_NE(again.GetLine(0)->GetScale(0)->Bounds().rLow, -5);
  again.DeleteLines();
}

TEST_F(GraphStore, HandsTheLoadedObjectsOutOnce) {
  const auto source = Source();
  ASSERT_TRUE(graph.Add(source.get(), TAlign::alLeft));
  TSaved saved;
  Save(graph, saved);
  EXPECT_TRUE(saved.Helper().Contains("RIDX"));
  loaded.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  const ComPtr<ISinkContainer> first = loaded.GetSinkContainer();
  ASSERT_TRUE(first);
  EXPECT_TRUE(QueryAs<IGraphSignals>(first.get()));
  EXPECT_EQ(first->GetSinkCount(), 1) << "the line, fed from outside when it was saved";
  const ComPtr<ISinkContainer> second = loaded.GetSinkContainer();
  ASSERT_TRUE(second);
  EXPECT_NE(QueryAs<IInterface>(first.get()).get(), QueryAs<IInterface>(second.get()).get());

  // An older file without stored connections offers its lines without sources.
  saved.Helper().Remove("RIDX");
  QWidget thirdWindow;
  TDXView& third = *new TDXView(&thirdWindow);
  TDXGraph& older = *third.GetGraph(0);
  older.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
  const ComPtr<ISinkContainer> sinks = older.GetSinkContainer();
  ASSERT_TRUE(sinks);
  EXPECT_FALSE(QueryAs<IGraphSignals>(sinks.get()));
  ASSERT_EQ(sinks->GetSinkCount(), 1);
  EXPECT_EQ(QueryAs<IInterface>(sinks->GetSink(0).get()).get(), QueryAs<IInterface>(older.GetLine(0)).get());
  older.DeleteLines();
}

// Loads every prefix of a saved graph, and copies with bytes overwritten, into new graphs: each
// load ends with the defaults and skips or a chunk error, never a crash or a read past a chunk.
TEST_F(GraphStore, DamagedFilesLoadWithoutHarm) {
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alRight));
  graph.SetShowVCursors(true);
  graph.SetShowValueWindow(true);
  TSaved saved;
  Save(graph, saved);
  const QByteArray bytes = saved.memory.Data();
  auto load = [](const QByteArray& data) {
    TMemoryStream memory(data);
    try {
      const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, false);
      const PChunkItem chunk = iff->FindStdChunkIn(iff->Root(), {"RIFF", "GRPH"}, 1);
      if (!chunk) return;
      QWidget window;
      TDXView& view = *new TDXView(&window);
      view.GetGraph(0)->LoadFromIFFStream(iff.get(), chunk, 0);
      view.GetGraph(0)->DeleteLines();
    } catch (const std::exception&) {
      // A chunk error is the caller's to report.
    }
  };
  for (qsizetype length = 0; length < bytes.size(); ++length) load(bytes.left(length));
  uint32_t seed = 12345;
  for (int round = 0; round < 60; ++round) {
    QByteArray damaged = bytes;
    for (int k = 0; k < 8; ++k) {
      seed = seed * 1664525u + 1013904223u;
      damaged[qsizetype((seed >> 8) % uint32_t(damaged.size()))] = char(seed >> 24);
    }
    load(damaged);
  }
}

// A stored visible range with an end that is not a number, or infinite, loads as a missing one;
// the range scroll bar and the base scale, which follow each other, stop on such a range too.
TEST_F(GraphStore, AVisibleRangeThatIsNoNumberKeepsTheWholeRange) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(loaded.Add(Source().get(), TAlign::alLeft));
  const double stored[][2] = {{nan, 0.5}, {0.25, nan}, {nan, nan}, {-inf, 0.5}, {0.25, inf}};
  for (const auto& pair : stored) {
    TWritten file;
    file.Pair("VISR", pair[0], pair[1]);
    loaded.LoadFromIFFStream(file.iff.get(), file.chunk, 0);
    EXPECT_EQ(loaded.ScrollBar().Min(), 0) << pair[0] << " " << pair[1];
    EXPECT_EQ(loaded.ScrollBar().Max(), 1) << pair[0] << " " << pair[1];
  }
  TWritten file;
  file.Pair("VISR", 0.25, 0.5);
  loaded.LoadFromIFFStream(file.iff.get(), file.chunk, 0);
  EXPECT_EQ(loaded.ScrollBar().Min(), 0.25);
  EXPECT_EQ(loaded.ScrollBar().Max(), 0.5);
  loaded.DeleteLines();

  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  for (const auto& pair : stored) graph.ScrollBar().SetMinMax(pair[0], pair[1]);
  graph.ScrollBar().SetMinMax(0.25, 0.5);
  EXPECT_EQ(graph.ScrollBar().Min(), 0.25);
  EXPECT_EQ(graph.ScrollBar().Max(), 0.5);
}

// The line numbers of a scale ("DWAR") with a size of almost 2 GiB in a file of a few hundred
// bytes: loading takes no more memory than the file holds.
TEST_F(GraphStore, AForgedChunkSizeCostsNoMoreThanTheFileHolds) {
  ASSERT_TRUE(graph.Add(Source().get(), TAlign::alLeft));
  TSaved saved;
  Save(graph, saved);
  QByteArray bytes = saved.memory.Data();
  const qsizetype at = bytes.indexOf("DWAR");
  ASSERT_GE(at, 0);
  qToLittleEndian<uint32_t>(0x7FFFFFF0u, bytes.data() + at + 4);
  const int code = address_space::RunCapped([&] {
    TMemoryStream memory(bytes);
    const ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, false);
    const PChunkItem chunk = iff->FindStdChunkIn(iff->Root(), {"RIFF", "GRPH"}, 1);
    if (!chunk) return false;
    loaded.LoadFromIFFStream(iff.get(), chunk, 0);
    loaded.DeleteLines();
    return true;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace

// A graph opened from a file has the side widths it had when saved: an empty side opposite a
// filled one was sized while the bottom container was still empty and showed its tab, 10 pixels
// wider than the saved graph's, narrowing its plot.
TEST(GraphSides, AGraphOpenedFromAFileHasTheSideWidthsItWasSavedWith) {
  const struct {
    const char* what;
    std::vector<TAlign> sides;
  } cases[] = {{"left only", {TAlign::alLeft}},
               {"right only", {TAlign::alRight}},
               {"both sides", {TAlign::alLeft, TAlign::alRight}},
               {"two on the left", {TAlign::alLeft, TAlign::alLeft}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget savedWindow, openedWindow;
    TDXView& savedView = *new TDXView(&savedWindow);
    TDXView& openedView = *new TDXView(&openedWindow);
    for (TDXView* view : {&savedView, &openedView}) view->resize(600, 420);
    savedWindow.show();
    openedWindow.show();
    TDXGraph& graph = *savedView.GetGraph(0);
    THideAtEnd hide;
    std::vector<ComPtr<graph_test::TSampleSource>> sources;
    for (const TAlign side : c.sides) {
      sources.push_back(hide(ComPtr<graph_test::TSampleSource>(NewObject<graph_test::TSampleSource>(nullptr))));
      sources.back()->SetDataTypeSI(dtInt16);
      sources.back()->SetSampleFrequency(1000);
      ASSERT_TRUE(graph.Add(sources.back().get(), side));
    }
    QApplication::processEvents();
    TSaved saved;
    GraphStore::Save(graph, saved);
    TDXGraph& opened = *openedView.GetGraph(0);
    opened.LoadFromIFFStream(saved.iff.get(), saved.chunk, 0);
    for (size_t i = 0; i < sources.size(); ++i) sources[i]->ConnectSink(opened.GetLine(int32_t(i)));
    QApplication::processEvents();
    EXPECT_EQ(opened.LeftScales().width(), graph.LeftScales().width());
    EXPECT_EQ(opened.RightScales().width(), graph.RightScales().width());
  }
}
