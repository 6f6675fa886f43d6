// SPDX-License-Identifier: GPL-3.0-or-later
// New data to the screen: a shown 1920 x 1000 time graph with four traces, per frame the traces
// take new data (draw arrays, exclusive-or erase and draw) inside one update bracket that copies
// the back buffer once, and the graph shows its new picture; records of 10^5 to 10^7 Int16
// samples and of 10^6 Float32 and Float64 samples. Beside it QPainter::drawPolyline of the same
// 10^6 Int16 samples per trace into a QImage of the same size.
#include "core/routines/raw_data_types.h"
#include "graph/coupled_scale.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/scale_container.h"
#include "graph/sink_line.h"
#include "signals/custom_source.h"
#include "signals/signal_list_routines.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1920, kHeight = 1000, kTraces = 4;
constexpr int64_t kPeerSamples = 1000000;
enum TSampleKind : int64_t { skInt16, skFloat32, skFloat64 };

class TBenchSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5E1B7C2A-93D4-4F60-8A21-7C3B9E0D4A11}");
  static constexpr const char* kClassName = "TBenchSource";
  explicit TBenchSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBenchSource>(); }
  void* GetDataPointer() override { return records[shown].data(); }
  // Two records taken in turn, so that every frame shows other samples than the last.
  std::vector<uint8_t> records[2];
  int shown = 0;
};

// Noise over the whole value range: every column of the trace spans most of the plot's height.
std::vector<int16_t> Noise(int64_t count, uint64_t seed) {
  std::vector<int16_t> noise(static_cast<size_t>(count));
  uint64_t r = seed;
  for (int16_t& s : noise) {
    r = r * 6364136223846793005ull + 1442695040888963407ull;
    s = int16_t(r >> 48);
  }
  return noise;
}

template <class T>
void Store(std::vector<uint8_t>& AInto, const std::vector<T>& AValues) {
  AInto.resize(AValues.size() * sizeof(T));
  std::memcpy(AInto.data(), AValues.data(), AInto.size());
}

void StoreAs(std::vector<uint8_t>& AInto, TSampleKind AKind, const std::vector<int16_t>& ANoise) {
  if (AKind == skInt16) return Store(AInto, ANoise);
  if (AKind == skFloat32) {
    std::vector<float> values(ANoise.size());
    for (size_t i = 0; i < ANoise.size(); ++i) values[i] = float(ANoise[i]) / 32768.0f;
    return Store(AInto, values);
  }
  std::vector<double> values(ANoise.size());
  for (size_t i = 0; i < ANoise.size(); ++i) values[i] = double(ANoise[i]) / 32768.0;
  Store(AInto, values);
}

// The source's samples in its kind, values -1..1.
void FillSource(TBenchSource& ASource, TSampleKind AKind, int64_t ACount, uint64_t ASeed) {
  ASource.SetDataTypeSI(AKind == skInt16 ? dtInt16 : AKind == skFloat32 ? dtFloat32 : dtFloat64);
  for (int k = 0; k < 2; ++k) StoreAs(ASource.records[k], AKind, Noise(ACount, ASeed + 1000 * uint64_t(k)));
  ASource.SetMinMaxVal(-1, 1, true);
  ASource.SetSampleFrequency(1e6);
  ASource.SetDataSize(ACount);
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

// A shown view of the benchmark's size; its first graph is the one measured.
struct TShownPlot {
  QWidget window;
  TDXView* view = new TDXView(&window);
  TShownPlot() {
    view->resize(kWidth, kHeight);
    window.resize(kWidth + 400, kHeight + 400);
    window.show();
  }
  TDXGraph& Graph() { return *view->GetGraph(0); }
};

// Every source takes its other record and reports new data.
void ShowOtherRecords(const std::vector<ComPtr<TBenchSource>>& ASources) {
  for (const ComPtr<TBenchSource>& source : ASources) {
    source->shown ^= 1;
    source->Changed(change::NewData);
  }
}

void Release(const std::vector<ComPtr<TBenchSource>>& ASources) {
  for (const ComPtr<TBenchSource>& source : ASources) {
    source->DisconnectSinks();
    source->HideNotify();
  }
}

// Arguments: samples per trace, sample kind, and whether the graph draws only on paint (the
// setting's default: every frame repaints the whole plot through the back buffer) or draws the
// traces at once on its window picture, erasing the last one by exclusive or.
void BM_GraphNewDataFrame(benchmark::State& state) {
  const int64_t samplesPerTrace = state.range(0);
  const auto kind = TSampleKind(state.range(1));
  const bool onPaint = state.range(2) != 0;
  TShownPlot plot;
  TDXGraph& graph = plot.Graph();
  graph.SetDrawOnlyOnPaint(onPaint);
  std::vector<ComPtr<TBenchSource>> sources;
  std::vector<TSinkLine*> lines;
  for (int i = 0; i < kTraces; ++i) {
    auto source = ComPtr<TBenchSource>(NewObject<TBenchSource>(nullptr));
    FillSource(*source, kind, samplesPerTrace, 1234 + uint64_t(i));
    lines.push_back(graph.Add(source.get(), i % 2 ? TAlign::alRight : TAlign::alLeft));
    sources.push_back(source);
  }
  const bool sized = SizePlot(*plot.view, graph, kWidth, kHeight);
  graph.grab();  // the first paint makes the window picture the traces draw on
  state.counters["width"] = double(graph.DrawRect().Right - graph.DrawRect().Left + 1);
  state.counters["height"] = double(graph.DrawRect().Bottom - graph.DrawRect().Top + 1);
  if (!sized) state.SkipWithError("the plot cannot be sized to 1920 x 1000");
  const int64_t drawsBefore = DrawCount(lines);
  for (auto _ : state) {
    // One frame: every source reports new data inside the graph's update bracket, whose end
    // draws each trace once and copies the back buffer once; then the window shows it.
    graph.BeginUpdate();
    ShowOtherRecords(sources);
    graph.EndUpdate();
    graph.repaint();
  }
  state.counters["draws/trace/frame"] =
      double(DrawCount(lines) - drawsBefore) / double(std::max<int64_t>(1, state.iterations() * kTraces));
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * kTraces * double(samplesPerTrace), benchmark::Counter::kIsRate);
  Release(sources);
}
BENCHMARK(BM_GraphNewDataFrame)
    ->ArgNames({"samples", "kind", "on_paint"})
    ->Args({1000000, skInt16, 0})
    ->Args({100000, skInt16, 0})
    ->Args({10000000, skInt16, 0})
    ->Args({1000000, skFloat32, 0})
    ->Args({1000000, skFloat64, 0})
    ->Args({1000000, skInt16, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A Lissajous figure of two Int16 sources with a little noise, so that most samples move the
// line by a pixel or less, as a real XY record does.
void FillLissajous(TBenchSource& ASource, double AFrequency, uint64_t ASeed) {
  ASource.SetDataTypeSI(dtInt16);
  for (int k = 0; k < 2; ++k) {
    const std::vector<int16_t> noise = Noise(kPeerSamples, ASeed + 1000 * uint64_t(k));
    std::vector<int16_t> values(noise.size());
    for (size_t i = 0; i < values.size(); ++i)
      values[i] = int16_t(30000 * std::sin(6.283185307179586 * AFrequency * double(i) / double(kPeerSamples) + k) +
                          noise[i] / 256);
    Store(ASource.records[k], values);
  }
  ASource.SetMinMaxVal(-1, 1, true);
  ASource.SetSampleFrequency(1e6);
  ASource.SetDataSize(kPeerSamples);
}

// An XY graph of the same size: one trace of two Int16 sources of 10^6 samples each, joined by
// lines; per frame both sources report new data and the graph repaints.
void BM_GraphXYNewDataFrame(benchmark::State& state) {
  TShownPlot plot;
  TDXGraph& graph = plot.Graph();
  graph.SetGraphType(gtXY);
  std::vector<ComPtr<TBenchSource>> sources;
  for (int i = 0; i < 2; ++i) {
    auto source = ComPtr<TBenchSource>(NewObject<TBenchSource>(nullptr));
    FillLissajous(*source, i == 0 ? 3 : 5, 77 + uint64_t(i));
    sources.push_back(source);
  }
  TSinkLine* line = graph.NewLine();
  line->DrawStyle = dsLinearInterpolation;
  line->ConnectSource(sources[0].get());
  line->ConnectSource(sources[1].get());
  auto* vertical = new TCoupledScale(ooVertical, opLeft, &graph.LeftScales(), &graph);
  auto* horizontal = new TCoupledScale(ooHorizontal, opBottom, &graph.BottomScales(), &graph);
  if (!vertical->Connect(line) || !horizontal->Connect(line)) state.SkipWithError("the XY scales do not connect");
  const bool sized = SizePlot(*plot.view, graph, kWidth, kHeight);
  graph.grab();
  if (!sized) state.SkipWithError("the plot cannot be sized to 1920 x 1000");
  for (auto _ : state) {
    ShowOtherRecords(sources);
    graph.repaint();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * kPeerSamples, benchmark::Counter::kIsRate);
  Release(sources);
}
BENCHMARK(BM_GraphXYNewDataFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QPainterPolylineFrame(benchmark::State& state) {
  std::vector<std::vector<int16_t>> samples;
  for (int i = 0; i < kTraces; ++i) samples.push_back(Noise(kPeerSamples, 1234 + uint64_t(i)));
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::vector<QPolygonF> polylines(kTraces, QPolygonF(int(kPeerSamples)));
  for (auto _ : state) {
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setPen(QColor(0, 255, 192));
    for (int i = 0; i < kTraces; ++i) {
      QPolygonF& points = polylines[size_t(i)];
      const std::vector<int16_t>& s = samples[size_t(i)];
      for (int64_t k = 0; k < kPeerSamples; ++k)
        points[int(k)] =
            QPointF(double(k) * (kWidth - 1) / (kPeerSamples - 1), (32767.0 - s[size_t(k)]) * (kHeight - 1) / 65535.0);
      painter.drawPolyline(points);
    }
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["samples/s"] =
      benchmark::Counter(double(state.iterations()) * kTraces * kPeerSamples, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QPainterPolylineFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
