// SPDX-License-Identifier: GPL-3.0-or-later
// A needle move of a gauge against a full repaint of the same control, and one data set through
// a meter of four sources with three segment displays each against the bare value table.

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "graph/values/tests/sample_source.h"
#include "core/objects/common_interfaces.h"
#include "sinks/meters/needle_meter.h"
#include "sinks/meters/sink_meter.h"

namespace {

TAnameter& Gauge() {
  static TAnameter* meter = [] {
    auto* m = new TAnameter;
    m->resize(300, 256);
    m->CreateWnd();
    m->BGColors = {RGBColor(255, 0, 0), RGBColor(0, 128, 0), RGBColor(255, 0, 0)};
    QImage image(m->size(), QImage::Format_RGB32);
    m->render(&image);
    return m;
  }();
  return *meter;
}

// What a move costs: the value change and the paint of the old and new needle areas, as the
// control's paint does it for the area the move asks for.
void BM_NeedleMove(benchmark::State& state) {
  TAnameter& meter = Gauge();
  QImage image(meter.size(), QImage::Format_RGB32);
  double value = 0.2;
  for (auto _ : state) {
    const QRegion before = meter.NeedleRegion(meter.Pos());
    value = value == 0.2 ? 0.8 : 0.2;
    meter.SetValue(value);
    QPainter painter(&image);
    meter.PaintArea(painter, before | meter.NeedleRegion(meter.Pos()));
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_NeedleMove);

// Peer: the same control painted whole.
void BM_NeedleFullRepaint(benchmark::State& state) {
  TAnameter& meter = Gauge();
  QImage image(meter.size(), QImage::Format_RGB32);
  for (auto _ : state) {
    meter.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_NeedleFullRepaint);

// For scale: the same full repaint with the dial drawn anew (ring, ticks, labels, unit), as after
// a colour or range change.
void BM_NeedleRepaintWithDial(benchmark::State& state) {
  TAnameter& meter = Gauge();
  QImage image(meter.size(), QImage::Format_RGB32);
  const TColor line = meter.LineColor();
  for (auto _ : state) {
    meter.SetLineColor(line);
    meter.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_NeedleRepaintWithDial);

std::vector<double> Samples() {
  std::vector<double> v(1000);
  for (size_t i = 0; i < v.size(); ++i) v[i] = std::sin(double(i) * 0.05);
  return v;
}

// Hides the objects at the end, as their owner does: connected objects keep each other alive.
class THidden {
 public:
  ~THidden() {
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it) (*it)->Hide();
  }
  template <class T>
  ComPtr<T> operator()(ComPtr<T> object) {
    if (ComPtr<IHide> hide = QueryAs<IHide>(object.get())) FObjects.push_back(hide);
    return object;
  }

 private:
  std::vector<ComPtr<IHide>> FObjects;
};

template <class Table>
void DataSetThrough(benchmark::State& state) {
  THidden made;
  ComPtr<Table> table = made(ComPtr<Table>(NewObject<Table>(nullptr)));
  table->SetStdMeasurements(SetOf(smRMS) | SetOf(smMean) | SetOf(smMax));
  std::vector<ComPtr<TSampleSource>> sources;
  for (int i = 0; i < 4; ++i) {
    sources.push_back(made(SampleSource(Samples())));
    sources.back()->SetDomain(dmTime);
    table->ConnectSource(sources.back().get());
    for (int32_t row = 0; row < table->GetMeasurementCount(); ++row) table->SetMeasurementEnabled(row, i, true);
  }
  int flip = 0;
  for (auto _ : state) {
    for (auto& source : sources) {
      source->samples[0] = double(++flip & 1);
      source->Changed(change::NewData);
    }
  }
}

void BM_MeterDataSet(benchmark::State& state) { DataSetThrough<TSinkMeter>(state); }
BENCHMARK(BM_MeterDataSet);

// Peer: the same value table without the meter's displays.
void BM_ValueTableDataSet(benchmark::State& state) { DataSetThrough<TValueCollection>(state); }
BENCHMARK(BM_ValueTableDataSet);

}  // namespace
