// The demo oscilloscope's channels watched in a graph: they land on the left and right value
// scales by their place in the instrument and their measured records show as trace pixels.
#include "core/resources/tests/app_environment.h"
#include "coregui/routines/colour_routines.h"
#include "graph/coupled_scale.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "instruments/demo_channel.h"
#include "instruments/demo_hw.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class DemoGraph : public AppEnvironmentTest {
 protected:
  void TearDown() override {
    window.reset();
    if (hw) hw->HideNotify();
    AppEnvironmentTest::TearDown();
  }
  ComPtr<TDemoHW> hw;
  std::unique_ptr<QWidget> window;
};

TEST_F(DemoGraph, TheChannelsOfTheDemoInstrumentShowInAGraph) {
  hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2")));
  window = std::make_unique<QWidget>();
  auto* view = new TDXView(window.get());
  view->resize(640, 420);
  window->show();
  TDXGraph& graph = *view->GetGraph(0);
  TSinkLine* lines[2] = {graph.AddSource(hw->DemoChannel(0)), graph.AddSource(hw->DemoChannel(1))};
  ASSERT_TRUE(lines[0] && lines[1]);
  EXPECT_EQ(graph.GraphType(), gtTime);
  EXPECT_EQ(lines[0]->GetScale(0)->parentWidget(), &graph.LeftScales()) << "channel 1 of 2 goes left";
  EXPECT_EQ(lines[1]->GetScale(0)->parentWidget(), &graph.RightScales()) << "channel 2 of 2 goes right";
  ASSERT_EQ(graph.BottomScales().ScaleCount(), 1);

  hw->RequestMeasurements(1);
  QElapsedTimer clock;
  clock.start();
  while (hw->Running() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  ASSERT_FALSE(hw->Running()) << "no measurement within 10 s";
  QCoreApplication::processEvents();

  const QImage shown = graph.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const TRect& area = graph.DrawRect();
  for (TSinkLine* line : lines) {
    const TDrawArray& columns = line->DrawMinMax().New;
    ASSERT_GT(columns.size(), 0);
    // Every column with rows shows the trace colour at its rows, unless the other trace lies on top.
    int shownColumns = 0, columnsWithRows = 0;
    const QRgb colour = ToQColor(line->Color()).rgb() & 0xFFFFFF;
    for (int i = 0; i < columns.size() && i < area.Right - area.Left; ++i) {
      if (columns[i].Min > columns[i].Max) continue;
      ++columnsWithRows;
      for (int y = std::max<int>(columns[i].Min, 0); y <= columns[i].Max && y < area.Bottom - area.Top; ++y)
        if ((shown.pixel(area.Left + i, area.Top + y) & 0xFFFFFF) == colour) {
          ++shownColumns;
          break;
        }
    }
    EXPECT_GT(columnsWithRows, (area.Right - area.Left) / 2);
    EXPECT_GT(shownColumns, columnsWithRows * 3 / 4);
  }
}

}  // namespace
