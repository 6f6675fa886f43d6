// SPDX-License-Identifier: GPL-3.0-or-later
// A laid-out desktop loaded into a window that already shows it must look as after its load into
// the window a start makes: the split graphs take their stored shares whatever the view held.

#include "main/tests/loading_fixture.h"

#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"
#include "main/desktop_writer.h"

namespace {

constexpr int kSettlingRounds = 10;

// Each graph's place in the view.
QString GraphPlaces(TDXView& view) {
  QStringList places{QStringLiteral("view %1x%2").arg(view.width()).arg(view.height())};
  for (int32_t g = 0; g < view.GraphCount(); ++g) {
    const TDXGraph& graph = *view.GetGraph(g);
    const QRect bounds(graph.mapTo(&view, QPoint()), graph.size());
    places << QStringLiteral("graph %1 at %2,%3 %4x%5")
                  .arg(g)
                  .arg(bounds.x())
                  .arg(bounds.y())
                  .arg(bounds.width())
                  .arg(bounds.height());
  }
  return places.join(u'\n');
}

class DesktopLayoutReloadTest : public LoadingTest {
 protected:
  QString LoadAndPlace(const QString& desktop) {
    EXPECT_TRUE(Load(desktop, QStringLiteral("d")));
    // The instrument dock sizes itself to its toolbars through a few zero-time timers.
    for (int round = 0; round < kSettlingRounds; ++round) QCoreApplication::processEvents();
    return GraphPlaces(*form->View());
  }
};

// Saved, as the demo desktop is, from a window never shown: the stored sizes are far from the
// loading window's, and only the splits' shares carry over.
TEST_F(DesktopLayoutReloadTest, ASecondLoadOfTwoGraphsSideBySideKeepsTheFirstLoadsPlaces) {
  TDXView& view = *form->View();
  TDXGraph* second = view.CreateEmptyGraph(-1);
  ASSERT_TRUE(second);
  const ComPtr<IInstrument> instrument = CreateDemoScope(2);
  auto* demo = dynamic_cast<TDemoHW*>(instrument.get());
  ASSERT_TRUE(demo);
  for (int32_t channel = 0; channel < 2; ++channel) view.GetGraph(0)->AddSource(demo->DemoChannel(channel));
  second->AddSource(demo->DemoChannel(0));
  ASSERT_TRUE(MeasureOnce(instrument.get()));
  const QString desktop = Path("work/two graphs.kxs");
  SaveDesktopToFile(*form, desktop, {}, 0, false);

  CloseWindow();
  form = std::make_unique<TLMSMainForm>();
  form->show();
  QCoreApplication::processEvents();
  const QString first = LoadAndPlace(desktop);
  EXPECT_EQ(LoadAndPlace(desktop).toStdString(), first.toStdString());
}

}  // namespace
