// A graph saved into its chunk container and loaded from it: round trips, stored cases of older
// or damaged files, and the sink container handed out after a load.
#include "core/iff/chunk_dump.h"
#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "graph/coupled_scale.h"
#include "graph/cursor_window.h"
#include "graph/graph_signal_combiner.h"
#include "graph/min_max_scroll_bar.h"
#include "graph/phase_cursors_settings.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "graph/tests/shown_graph_fixture.h"

#include <QRegularExpression>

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

}  // namespace
