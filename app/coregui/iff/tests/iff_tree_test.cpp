/*
 * Tests the chunk tree through what a user would see: the texts of the rows not hidden, their
 * expansion and the painted pixels. Most of the checks run on the sample desktop, where a filter
 * for sources has to bring up the containers above them and leave the graph out. The others use
 * minimal files, or none, to check the filter lists, the order of files and the choice of root
 * node. Changing files, filters or options rebuilds the nodes, so node pointers have to be fetched
 * again afterwards.
 */
#include "coregui/iff/iff_tree.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "core/iff/tests/chunk_bytes.h"
#include "coregui/iff/iff_info.h"
#include "coregui/iff/tests/desktop_test_objects.h"

namespace {

struct ShownFile {
  explicit ShownFile(const QByteArray& bytes) : mem(bytes), iff(NewObject<TIFFStream>(&mem, false, false)) {
    tree.OnGetText = [](TIFFTree*, TIFFStream* AIFF, PChunkItem AChunk) { return TIFFInfo::TreeGetText(AIFF, AChunk); };
  }
  QString Text(const TIFFTreeNode* node) const { return tree.model()->data(tree.IndexOfNode(node)).toString(); }
  // The texts of the nodes that are not hidden, indented by depth.
  QStringList ShownTexts() const {
    QStringList texts;
    std::function<void(const TIFFTreeNode&, int)> visit = [&](const TIFFTreeNode& node, int depth) {
      // Leaves out the whole subtree, as the view does: nothing below a hidden row can be seen.
      if (tree.isRowHidden(node.Row, tree.IndexOfNode(node.Parent))) return;
      // Two blanks per level and a plus when expanded, so an open container at depth 1 reads "
      // Objects+".
      texts << QString(depth * 2, u' ') + Text(&node) + (tree.isExpanded(tree.IndexOfNode(&node)) ? "+" : "");
      for (const auto& child : node.Children) visit(*child, depth + 1);
    };
    for (int32_t i = 0; i < tree.IFFCount(); ++i) visit(*tree.RootNode(i), 0);
    return texts;
  }

  // The order of these members matters. They are destroyed from the last to the first: the tree
  // goes before the stream it does not own, the stream before the memory it reads, and the texts
  // last.
  TTreeTexts texts;
  TMemoryStream mem;
  ComPtr<TIFFStream> iff;
  TIFFTree tree;
};

// The bounds leave room for smoothed glyph edges: (40, 40, 200) counts as blue, a pale (120, 120,
// 255) does not.
bool IsBlue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 90; }
bool IsInk(QRgb c, QRgb background) { return c != background; }

int CountPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& test) {
  int n = 0;
  // Clipping keeps pixel() inside the image; an area wholly outside gives an empty rectangle and a
  // count of 0.
  const QRect r = area.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += test(image.pixel(x, y));
  return n;
}

}  // namespace

TEST(IFFTree, RendersASavedDesktopWithItsSourcesInBlueAndTheRestHidden) {
  ShownFile f(DesktopFileBytes());
  f.tree.AddSelectionFilter("RIFF", "SRC ");
  f.tree.Add(f.iff.get(), "bench.kxd");
  f.tree.resize(320, 200);
  f.tree.show();

  // The containers on the way are disabled but expanded; the graph has no source and is hidden.
  EXPECT_EQ(f.ShownTexts(), QStringList({"Desktop+", "  Objects+", "    Source : Alpha (1)", "    Source : Beta (2)"}));
  const QList<const TIFFTreeNode*> selectable = f.tree.GetSelectableNodes();
  ASSERT_EQ(selectable.size(), 2);
  EXPECT_FALSE(f.tree.RootNode(0)->Selectable);

  QImage image(f.tree.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  f.tree.render(&image);
  // Taken two pixels in from the lower right corner, where no row reaches. Every ink count depends
  // on this spot being empty.
  const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
  // visualRect counts from the viewport, the image from the whole widget, so the rectangle is
  // moved by the viewport's position.
  const QRect alpha = f.tree.visualRect(f.tree.IndexOfNode(selectable[0])).translated(f.tree.viewport()->pos());
  const QRect root = f.tree.visualRect(f.tree.IndexOfNode(f.tree.RootNode(0))).translated(f.tree.viewport()->pos());
  ASSERT_FALSE(alpha.isEmpty());
  // The rows must not overlap, or blue from the source would be counted in the desktop's row.
  ASSERT_LT(root.bottom(), alpha.top());
  // The sources' texts are drawn in blue; the disabled desktop row has ink but none of it blue.
  EXPECT_GT(CountPixels(image, alpha, IsBlue), 10);
  EXPECT_GT(CountPixels(image, root, [&](QRgb c) { return IsInk(c, background); }), 10);
  EXPECT_EQ(CountPixels(image, root, IsBlue), 0);
  // Nothing is drawn below the last shown row.
  const QRect beta = f.tree.visualRect(f.tree.IndexOfNode(selectable[1])).translated(f.tree.viewport()->pos());
  const QRect viewport = f.tree.viewport()->geometry();
  // QRect's bottom is inclusive: with the viewport ending at 198 and Beta at 80, the area starts
  // at 81 and its height of 118 ends it at 198.
  const QRect below(viewport.left(), beta.bottom() + 1, viewport.width(), viewport.bottom() - beta.bottom());
  EXPECT_EQ(CountPixels(image, below, [&](QRgb c) { return IsInk(c, background); }), 0);

  // A selected source is drawn bold in the selection colours instead of blue.
  f.tree.SelectNode(selectable[0]);
  QImage selected(f.tree.size(), QImage::Format_RGB32);
  f.tree.render(&selected);
  EXPECT_EQ(CountPixels(selected, alpha, IsBlue), 0);
  EXPECT_EQ(f.tree.SelectedNodes(), QList<const TIFFTreeNode*>({selectable[0]}));
}

TEST(IFFTree, FiltersDecideWhatIsShownAndChosen) {
  ShownFile f(DesktopFileBytes());
  f.tree.Add(f.iff.get(), QString());
  // Without filters every chunk is shown and nothing can be chosen.
  EXPECT_EQ(f.ShownTexts().size(), 34);
  EXPECT_TRUE(f.tree.GetSelectableNodes().isEmpty());

  // The first show filter turns "everything" into "only what matches". The desktop stays as the
  // graph's container; the group holds no match and goes.
  f.tree.AddShowFilter("RIFF", "GRPH");
  EXPECT_EQ(f.ShownTexts(), QStringList({"Desktop+", "  Graph (3)"}));
  // A selection filter also shows what it matches, so the sources appear without a show filter of
  // their own.
  f.tree.AddSelectionFilter("RIFF", "SRC ");
  EXPECT_EQ(f.ShownTexts(),
            QStringList({"Desktop+", "  Objects+", "    Source : Alpha (1)", "    Source : Beta (2)", "  Graph (3)"}));

  // A handler may refuse a chunk.
  f.tree.OnGetSelectable = [](TIFFTree*, TIFFStream* AIFF, PChunkItem AChunk, bool& b) {
    b = TIFFHelper(AIFF, AChunk).ReadWS(iffid::NAME, QString()) != "Beta";
  };
  f.tree.AddSelectionFilter("RIFF", "SRC ");  // holds it already: the tree is built again
  EXPECT_EQ(f.ShownTexts(), QStringList({"Desktop+", "  Objects+", "    Source : Alpha (1)", "  Graph (3)"}));
  // The handler accepts the graph too, as its name is not Beta, yet the graph disappears with its
  // show filter: the handler's yes does not replace a matching filter.
  f.tree.ClearShowFilters();
  EXPECT_EQ(f.ShownTexts(), QStringList({"Desktop+", "  Objects+", "    Source : Alpha (1)"}));

  // ShowAll shows every chunk; only sources are chooseable.
  f.tree.OnGetSelectable = nullptr;
  f.tree.SetShowAll(true);
  // The same count as without filters. It covers every chunk of the sample, so it changes whenever
  // the parts write more or fewer chunks.
  EXPECT_EQ(f.ShownTexts().size(), 34);
  EXPECT_EQ(f.tree.GetSelectableNodes().size(), 2);
}

TEST(IFFTree, FilterArraysAddPairsOnceAndIgnoreOddArrays) {
  TIFFTree tree;
  // Three IDs: even the complete first pair is dropped.
  tree.AddShowFilters({"RIFF", "DESK", "RIFF"});
  EXPECT_TRUE(tree.ShowFilters().isEmpty());
  tree.AddShowFilters({"RIFF", "DESK", "RIFF", "SRC "});
  tree.AddSelectionFilter("RIFF", "SRC ");
  tree.AddSelectionFilter("RIFF", "SRC ");
  EXPECT_EQ(tree.ShowFilters(), TChunkIDArray({"RIFF", "DESK", "RIFF", "SRC "}));
  EXPECT_EQ(tree.SelectionFilters(), TChunkIDArray({"RIFF", "SRC "}));
  // The pair held by both lists appears once, giving four IDs and not six.
  EXPECT_EQ(tree.AllFilters(), TChunkIDArray({"RIFF", "DESK", "RIFF", "SRC "}));
  tree.ClearShowFilters();
  // The source pair came in through the show filters first, but survives because the selection
  // filters still hold it.
  EXPECT_EQ(tree.AllFilters(), TChunkIDArray({"RIFF", "SRC "}));
  tree.ClearSelectionFilters();
  EXPECT_TRUE(tree.AllFilters().isEmpty());
  // Zero is an even count, so this is accepted and adds nothing.
  tree.AddShowFilters({});
  EXPECT_TRUE(tree.ShowFilters().isEmpty());
}

TEST(IFFTree, KeepsItsFilesInOrderAndIgnoresEmptyOnes) {
  using namespace chunktest;
  TTreeTexts texts;
  TMemoryStream m1(Std("RIFF", "DESK")), m2(Std("RIFF", "GRPH")), m3(Std("RIFF", "OBGP")), empty;
  ComPtr<TIFFStream> a(NewObject<TIFFStream>(&m1, false, false)), b(NewObject<TIFFStream>(&m2, false, false)),
      c(NewObject<TIFFStream>(&m3, false, false)), none(NewObject<TIFFStream>(&empty, false, false));
  TIFFTree tree;
  tree.OnGetText = [](TIFFTree*, TIFFStream* AIFF, PChunkItem AChunk) { return TIFFInfo::TreeGetText(AIFF, AChunk); };
  tree.Add(a.get(), "a");
  tree.Add(none.get(), "none");
  tree.Insert(0, b.get(), "b");
  tree.Insert(5, c.get(), "c");  // past the end: ignored
  // The list goes from b, a to b, c, a; the stream without chunks took no place in it.
  tree.Insert(1, c.get(), "c");
  ASSERT_EQ(tree.IFFCount(), 3);
  EXPECT_EQ(QStringList({tree.GetIFFName(0), tree.GetIFFName(1), tree.GetIFFName(2)}), QStringList({"b", "c", "a"}));
  EXPECT_EQ(tree.model()->data(tree.model()->index(1, 0, {})).toString(), "Objects");
  // Moves a from index 2 to 1; the index 7 below matches no file and changes nothing.
  tree.Remove(c.get());
  tree.Delete(7);
  EXPECT_EQ(tree.GetIFF(1), a.get());
  EXPECT_EQ(tree.model()->rowCount({}), 2);
  tree.Remove(c.get());  // no longer shown: nothing
  EXPECT_EQ(tree.IFFCount(), 2);
  EXPECT_EQ(tree.GetIFF(2), nullptr);
  EXPECT_EQ(tree.GetIFF(-1), nullptr);
  EXPECT_EQ(tree.GetIFFName(1), "a");
  tree.Clear();
  EXPECT_EQ(tree.IFFCount(), 0);
  EXPECT_EQ(tree.model()->rowCount({}), 0);
}

TEST(IFFTree, ShowAllRootsShowsAFileOfSeveralChunksUnderOneNode) {
  using namespace chunktest;
  TMemoryStream mem(Std("RIFF", "DESK") + Std("RIFF", "GRPH"));
  ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&mem, false, false));
  TIFFTree tree;
  tree.Add(iff.get(), QString());
  // By default the node stands for the first top-level chunk, not for the stream's root above it.
  EXPECT_EQ(tree.RootNode(0)->Chunk, iff->Root()->pDeeper);
  tree.SetShowAllRoots(true);
  EXPECT_EQ(tree.RootNode(0)->Chunk, iff->Root());
  // Both top-level chunks are now children of the one file node.
  EXPECT_EQ(tree.model()->rowCount(tree.IndexOfNode(tree.RootNode(0))), 2);
}
