// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "signals/settings/scope_settings.h"
#include "signals/settings/setting_encodings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <ctime>

namespace {

namespace ss = scope_setting;

// Processor time of the calling thread, in seconds.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Counts the paints a widget receives and times them: the filter hands each paint to the widget
// itself and takes the time around it.
class TPaintCounter : public QObject {
 public:
  int Paints = 0;
  double PaintSeconds = 0;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
    if (AEvent->type() != QEvent::Paint) return false;
    ++Paints;
    const double started = ThreadSeconds();
    AWatched->event(AEvent);
    PaintSeconds += ThreadSeconds() - started;
    return true;
  }
};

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

// A live demo oscilloscope measuring records of 10^6 samples on two channels into a shown graph,
// all through the main thread's message queue as in the application: the graph keeps up, and
// the test reports the frames drawn in 5 s and the main thread's processor time per frame.
TEST_F(DemoGraph, AGraphKeepsUpWithALiveDemoOfMillionSampleRecords) {
  hw = ComPtr<TDemoHW>(NewObject<TDemoHW>(QStringLiteral("[Scope]\r\nChannelCount=2\r\nDataSizeMaxBlock=1000000")));
  ASSERT_EQ(hw->PutNextValue(ss::SampleFrequency, -1, HertzToSetting(100e6)), S_OK);
  ASSERT_GE(hw->PutNextValue(ss::DataSize, -1, 1000000), 0);
  for (int32_t i = 0; i < 2; ++i) ASSERT_EQ(hw->PutNextValue(ss::Enabled, i, 1), S_OK);
  ASSERT_EQ(hw->Value(htHW, sgNext, ss::DataSize, -1), 1000000);

  window = std::make_unique<QWidget>();
  auto* view = new TDXView(window.get());
  view->resize(1280, 720);
  window->resize(1300, 740);
  window->show();
  TDXGraph& graph = *view->GetGraph(0);
  TSinkLine* lines[2] = {graph.AddSource(hw->DemoChannel(0)), graph.AddSource(hw->DemoChannel(1))};
  ASSERT_TRUE(lines[0] && lines[1]);
  TPaintCounter paints;
  graph.installEventFilter(&paints);

  hw->RequestMeasurements(-1);
  QElapsedTimer clock;
  clock.start();
  while (lines[0]->DrawMinMax().New.isEmpty() && clock.elapsed() < 10000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  ASSERT_FALSE(lines[0]->DrawMinMax().New.isEmpty()) << "no record drawn within 10 s";

  const int paintsBefore = paints.Paints;
  const double paintSecondsBefore = paints.PaintSeconds;
  const int64_t drawsBefore = lines[0]->DrawCount();
  const double busyBefore = ThreadSeconds();
  clock.restart();
  while (clock.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  const double seconds = double(clock.elapsed()) / 1000;
  const double busy = ThreadSeconds() - busyBefore;
  const int frames = paints.Paints - paintsBefore;
  // The window's figures tell the speed; a slow machine shows fewer records in it, but the graph
  // must go on showing new ones (the wait only bounds a hang).
  constexpr int kLeastFrames = 5;
  constexpr qint64 kHangBoundMs = 120000;
  while (paints.Paints - paintsBefore < kLeastFrames && clock.elapsed() < kHangBoundMs)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  const int framesShown = paints.Paints - paintsBefore;
  hw->Stop();

  const double msPerFrame = frames > 0 ? 1000 * busy / frames : 0;
  const double paintMsPerFrame = frames > 0 ? 1000 * (paints.PaintSeconds - paintSecondsBefore) / frames : 0;
  std::printf(
      "live demo, 2 x 10^6 samples per record: %d frames in %.1f s (%.1f frames/s); main thread %.1f ms "
      "per frame (%.0f %% busy), of it %.2f ms painting the graph; trace drawn %lld times\n",
      frames, seconds, frames / seconds, msPerFrame, 100 * busy / seconds, paintMsPerFrame,
      static_cast<long long>(lines[0]->DrawCount() - drawsBefore));
  RecordProperty("frames_in_5_s", frames);
  RecordProperty("main_thread_us_per_frame", int(1000 * msPerFrame));
  RecordProperty("graph_paint_us_per_frame", int(1000 * paintMsPerFrame));
  EXPECT_GE(framesShown, kLeastFrames) << "the graph goes on showing new records";
  EXPECT_GT(lines[0]->DrawCount(), drawsBefore);
}

}  // namespace
