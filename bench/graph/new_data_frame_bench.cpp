// New data to the screen: a shown 1920 x 1000 time graph with four Int16 traces of 10^6 samples
// each, per frame the traces take new data (draw arrays, exclusive-or erase and draw) inside one
// update bracket that copies the back buffer once; beside it QPainter::drawPolyline of the same
// samples into a QImage of the same size.
#include "core/routines/raw_data_types.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/sink_line.h"
#include "signals/custom_source.h"
#include "signals/signal_list_routines.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1000, kTraces = 4;
constexpr int64_t kTraceSamples = 1000000;

class TBenchSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5E1B7C2A-93D4-4F60-8A21-7C3B9E0D4A11}");
  static constexpr const char* kClassName = "TBenchSource";
  explicit TBenchSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBenchSource>(); }
  void* GetDataPointer() override { return samples.data(); }
  std::vector<int16_t> samples;
};

void Fill(std::vector<int16_t>& samples, uint64_t seed) {
  samples.resize(size_t(kTraceSamples));
  uint64_t r = seed;
  for (int16_t& s : samples) {
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    s = int16_t(r >> 48);
  }
}

QApplication& App() {
  static int argc = 1;
  static char name[] = "lumetra-graph-bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *app;
}

// The plotting area counts both edges; the view grows or shrinks until it is exactly the size
// asked, since the scales beside it take their own width and height.
bool SizePlot(TDXView& view, TDXGraph& graph, int width, int height) {
  for (int attempt = 0; attempt < 8; ++attempt) {
    QCoreApplication::processEvents();
    const TRect& r = graph.DrawRect();
    const int dw = width - (r.Right - r.Left + 1), dh = height - (r.Bottom - r.Top + 1);
    if (dw == 0 && dh == 0) return true;
    view.resize(view.width() + dw, view.height() + dh);
  }
  return false;
}

int64_t DrawCount(const std::vector<TSinkLine*>& lines) {
  int64_t count = 0;
  for (const TSinkLine* line : lines) count += line->DrawCount();
  return count;
}

void BM_GraphNewDataFrame(benchmark::State& state) {
  App();
  QWidget window;
  auto* view = new TDXView(&window);
  view->resize(kWidth, kHeight);
  window.resize(kWidth + 400, kHeight + 400);
  window.show();
  TDXGraph& graph = *view->GetGraph(0);
  graph.SetDrawOnlyOnPaint(false);
  std::vector<ComPtr<TBenchSource>> sources;
  std::vector<TSinkLine*> lines;
  for (int i = 0; i < kTraces; ++i) {
    auto source = ComPtr<TBenchSource>(NewObject<TBenchSource>(nullptr));
    source->SetDataTypeSI(dtInt16);
    source->SetMinMaxVal(-1, 1, true);
    source->SetSampleFrequency(1e6);
    Fill(source->samples, 1234 + uint64_t(i));
    source->SetDataSize(kTraceSamples);
    lines.push_back(graph.Add(source.get(), i % 2 ? TAlign::alRight : TAlign::alLeft));
    sources.push_back(source);
  }
  const bool sized = SizePlot(*view, graph, kWidth, kHeight);
  graph.grab();  // the first paint makes the window picture the traces draw on
  state.counters["width"] = double(graph.DrawRect().Right - graph.DrawRect().Left + 1);
  state.counters["height"] = double(graph.DrawRect().Bottom - graph.DrawRect().Top + 1);
  if (!sized) state.SkipWithError("the plot cannot be sized to 1920 x 1000");
  const int64_t drawsBefore = DrawCount(lines);
  for (auto _ : state) {
    // One frame: every source reports new data inside the graph's update bracket, whose end
    // draws each trace once and copies the back buffer once.
    graph.BeginUpdate();
    for (const ComPtr<TBenchSource>& source : sources) source->Changed(change::NewData);
    graph.EndUpdate();
  }
  state.counters["draws/trace/frame"] =
      double(DrawCount(lines) - drawsBefore) / double(std::max<int64_t>(1, state.iterations() * kTraces));
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * kTraces * kTraceSamples, benchmark::Counter::kIsRate);
  for (auto& source : sources) {
    source->DisconnectSinks();
    source->HideNotify();
  }
}
BENCHMARK(BM_GraphNewDataFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QPainterPolylineFrame(benchmark::State& state) {
  App();
  std::vector<std::vector<int16_t>> samples(kTraces);
  for (int i = 0; i < kTraces; ++i) Fill(samples[size_t(i)], 1234 + uint64_t(i));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::vector<QPolygonF> polylines(kTraces, QPolygonF(int(kTraceSamples)));
  for (auto _ : state) {
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(QColor(0, 255, 192));
    for (int i = 0; i < kTraces; ++i) {
      QPolygonF& points = polylines[size_t(i)];
      const std::vector<int16_t>& s = samples[size_t(i)];
      for (int64_t k = 0; k < kTraceSamples; ++k)
        points[int(k)] = QPointF(double(k) * (kWidth - 1) / (kTraceSamples - 1), (32767.0 - s[size_t(k)]) * (kHeight - 1) / 65535.0);
      painter.drawPolyline(points);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * kTraces * kTraceSamples, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QPainterPolylineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
