// SPDX-License-Identifier: GPL-3.0-or-later
// A laid-out desktop places its first stored graph into the graph the cleared workspace keeps.
// Whatever the load, the user and the saved desktop see must be as with a graph made anew: each
// desktop is loaded both ways into a window as a start makes it, and the two are compared.

#include "main/tests/loading_fixture.h"

#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "main/desktop_writer.h"
#include "main/object_panel.h"
#include "scheme/object_scheme.h"
#include "services/object_tree.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QStandardItem>

#include <algorithm>
#include <functional>

namespace {

// What a graph shows and offers: its names, place, lines, actions, and every part's geometry.
QStringList GraphState(TDXGraph& graph) {
  QStringList state{graph.GetName(0, 0), graph.windowTitle(),
                    QStringLiteral("own %1 selected %2 lines %3 sub %4 comments %5")
                        .arg(graph.IsGraphOnOwnForm())
                        .arg(graph.Selected())
                        .arg(graph.LineCount())
                        .arg(graph.SubObjectCount())
                        .arg(graph.CommentCount())};
  const QWidget* window = graph.window();
  state << window->windowTitle()
        << QStringLiteral("%1,%2 %3x%4").arg(window->x()).arg(window->y()).arg(window->width()).arg(window->height());
  for (const QAction* action : graph.findChildren<QAction*>())
    state << QStringLiteral("action %1 '%2' %3%4%5 %6")
                 .arg(action->objectName(), action->text())
                 .arg(action->isEnabled())
                 .arg(action->isChecked())
                 .arg(action->isVisible())
                 .arg(action->shortcut().toString());
  // A hidden part's geometry is its layout's history (a toolbar's extension button keeps where it
  // last was needed); its layout places it again before it shows.
  for (const QWidget* part : graph.findChildren<QWidget*>()) {
    QString line =
        QStringLiteral("part %1 %2").arg(QString::fromLatin1(part->metaObject()->className()), part->objectName());
    if (part->isVisibleTo(&graph))
      line += QStringLiteral(" %1,%2 %3x%4").arg(part->x()).arg(part->y()).arg(part->width()).arg(part->height());
    state << line;
  }
  return state;
}

void TreeTexts(const QStandardItem* node, const QString& indent, QStringList& texts) {
  for (int row = 0; row < node->rowCount(); ++row) {
    const QStandardItem* child = node->child(row);
    texts << indent + child->text();
    TreeTexts(child, indent + u' ', texts);
  }
}

// Line by line, so that a difference names itself.
void ExpectSameLines(const QStringList& reused, const QStringList& fresh, const char* what) {
  EXPECT_EQ(reused.size(), fresh.size()) << what;
  for (qsizetype i = 0; i < std::min(reused.size(), fresh.size()); ++i)
    EXPECT_EQ(reused[i].toStdString(), fresh[i].toStdString()) << what << " line " << i;
}

// What the loaded window shows and stores.
struct TLoadedDesktop {
  QByteArray saved;
  QStringList view;
  QStringList tree;
  QStringList scheme;
  std::vector<QImage> pictures;
};

class DesktopGraphReuseTest : public LoadingTest {
 protected:
  // Back to a window as a start makes it, without instruments.
  void StartAfresh() {
    CloseWindow();
    form = std::make_unique<TLMSMainForm>();
    form->resize(1200, 800);
    form->show();
    QCoreApplication::processEvents();
  }

  // A desktop that prepare sets up in a started window, saved as File > Save does.
  QString SaveDesktop(const QString& name, const std::function<void(TLMSMainForm&)>& prepare) {
    StartAfresh();
    prepare(*form);
    QCoreApplication::processEvents();
    const QString path = Path("work/" + name);
    SaveDesktopToFile(*form, path, {}, 0, false);
    return path;
  }

  // use: what the user did with the window's graph before the load.
  TLoadedDesktop LoadInFreshWindow(const QString& desktop, bool reusable, const std::function<void(TDXGraph&)>& use) {
    StartAfresh();
    TDXView& view = *form->View();
    const QPointer<TDXGraph> started = view.GetGraph(0);
    if (use) use(*started);
    // A view that lost its graph makes one anew for the first stored graph.
    if (!reusable) view.DeleteGraph(view.GetGraph(0));
    EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
    QCoreApplication::processEvents();
    EXPECT_EQ(!started.isNull(), reusable) << "the start's graph holds the first stored one only when it can";
    TLoadedDesktop loaded;
    // Both ways into one file: the window's title names it.
    const QString saved = Path("work/loaded.kxs");
    SaveDesktopToFile(*form, saved, {}, 0, false);
    QFile file(saved);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    loaded.saved = file.readAll();
    loaded.view << QStringLiteral("graphs %1 inside %2 selected %3")
                       .arg(view.GraphCount())
                       .arg(view.GraphsInsideCount())
                       .arg(view.SelectedGraph() ? view.SelectedGraph()->GetName(0, 0) : QString());
    for (int32_t g = 0; g < view.GraphCount(); ++g) {
      TDXGraph& graph = *view.GetGraph(g);
      loaded.view << GraphState(graph);
      loaded.pictures.push_back(graph.grab().toImage());
    }
    if (TVTObjectTree* tree = ObjectTreeOf(*form))
      TreeTexts(qobject_cast<QStandardItemModel*>(tree->model())->invisibleRootItem(), {}, loaded.tree);
    if (TObjectScheme* scheme = ObjectSchemeOf(*form))
      for (int32_t i = 0; i < scheme->GetObjectsCount(); ++i)
        if (const ComPtr<IKXObject> object = QueryAs<IKXObject>(scheme->GetObject(i).get()))
          loaded.scheme << object->GetName(0, 0);
    return loaded;
  }

  // The demo instrument's two channels measured in the graph, as the demo desktop shows them.
  static void ShowDemoMeasurement(TDXGraph& graph) {
    const ComPtr<IInstrument> instrument = CreateDemoScope(2);
    auto* demo = dynamic_cast<TDemoHW*>(instrument.get());
    ASSERT_TRUE(demo);
    for (int32_t channel = 0; channel < 2; ++channel) graph.AddSource(demo->DemoChannel(channel));
    ASSERT_TRUE(MeasureOnce(instrument.get()));
  }

  void ExpectTheSameBothWays(const QString& desktop, const std::function<void(TDXGraph&)>& use = {}) {
    const TLoadedDesktop reused = LoadInFreshWindow(desktop, true, use);
    const TLoadedDesktop fresh = LoadInFreshWindow(desktop, false, use);
    EXPECT_EQ(reused.saved, fresh.saved) << "the saved desktops' bytes";
    ExpectSameLines(reused.view, fresh.view, "the graphs");
    ExpectSameLines(reused.tree, fresh.tree, "the object tree");
    ExpectSameLines(reused.scheme, fresh.scheme, "the scheme");
    ASSERT_EQ(reused.pictures.size(), fresh.pictures.size());
    for (size_t g = 0; g < reused.pictures.size(); ++g)
      EXPECT_TRUE(reused.pictures[g] == fresh.pictures[g]) << "the pixels of graph " << g;
  }
};

TEST_F(DesktopGraphReuseTest, TheDemoDesktopLoadsAsIntoANewGraph) {
  const QString desktop =
      SaveDesktop("demo.kxs", [](TLMSMainForm& window) { ShowDemoMeasurement(*window.View()->GetGraph(0)); });
  ExpectTheSameBothWays(desktop);
}

TEST_F(DesktopGraphReuseTest, AGraphUsedWithoutTracesBeforeTheLoadTakesTheDesktopAsANewGraph) {
  const QString desktop =
      SaveDesktop("demo.kxs", [](TLMSMainForm& window) { ShowDemoMeasurement(*window.View()->GetGraph(0)); });
  ExpectTheSameBothWays(desktop, [](TDXGraph& graph) {
    graph.SetGraphType(gtXY);
    graph.SetShowVCursors(true);
    graph.SetShowHCursors(true);
    graph.SetShowValueWindow(true);
    graph.ZoomRect({40, 40, 120, 100});
    graph.SetShowControls(false);
    graph.SetShowZeroH(true);
  });
}

TEST_F(DesktopGraphReuseTest, AGraphThatHeldATraceOrACommentIsMadeAnewByTheLoad) {
  const QString desktop =
      SaveDesktop("demo.kxs", [](TLMSMainForm& window) { ShowDemoMeasurement(*window.View()->GetGraph(0)); });
  const std::function<void(TDXGraph&)> uses[] = {
      [](TDXGraph& graph) { ShowDemoMeasurement(graph); },
      [](TDXGraph& graph) { graph.AddComment(QStringLiteral("a remark")); },
  };
  for (const std::function<void(TDXGraph&)>& use : uses) {
    StartAfresh();
    const QPointer<TDXGraph> used = form->View()->GetGraph(0);
    use(*used);
    EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(used.isNull()) << "its menus and objects stay behind in a graph reset";
    EXPECT_EQ(form->View()->GetGraph(0)->LineCount(), 2);
  }
}

TEST_F(DesktopGraphReuseTest, TwoGraphsInALayoutLoadAsIntoNewGraphs) {
  const QString desktop = SaveDesktop("two graphs.kxs", [](TLMSMainForm& window) {
    TDXView& view = *window.View();
    ASSERT_TRUE(view.CreateEmptyGraph(-1));
    view.GetGraph(0)->SetShowZeroH(true);
  });
  ExpectTheSameBothWays(desktop);
}

TEST_F(DesktopGraphReuseTest, AGraphInAWindowOfItsOwnLoadsAsIntoANewGraph) {
  const QString desktop = SaveDesktop("own window.kxs", [](TLMSMainForm& window) {
    TDXView& view = *window.View();
    TDXGraph* graph = view.CreateEmptyGraph(-1);
    ASSERT_TRUE(graph);
    const QRect bounds(120, 140, 500, 300);
    graph->MoveToOwnForm(&bounds);
    view.GetGraph(0)->SetShowZeroH(true);
  });
  ExpectTheSameBothWays(desktop);
}

}  // namespace
