// SPDX-License-Identifier: GPL-3.0-or-later
// A scheme of 500 shapes in 20 columns, 25 rows of a source, 18 blocks and a sink, 400 bus bars
// and 600 leads: one full paint (sync, levels, layout, insert regions and drawing) next to
// drawing as many rounded boxes, lines, texts and images straight into an image of that size;
// and bringing the scheme up to date after one more object.

#include "coregui/objects/global_image_lists.h"
#include "scheme/object_scheme.h"
#include "scheme/scheme_objects.h"
#include "signals/custom_mimo.h"
#include "signals/custom_sink.h"
#include "signals/custom_source.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Builds a scheme of linked signal objects and times painting and updating it, beside a plain
// QPainter loop that carries a similar load. A helper class makes each row, links its objects
// before it adds them to the scheme, and hides them when it goes. Each benchmark builds a scheme
// of its own, works through the scheme's shapes and at the end reports counts read from those
// shapes, so a changed layout shows up beside the times.
class TBenchSource : public TCustomSource {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B0D1C41-7E2A-4F3B-9C6D-0A1B2C3D4E51}");
  static constexpr const char* kClassName = "TBenchSource";
  explicit TBenchSource(IInterface* controller) : TCustomSource(controller) {}
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBenchSource>(); }
};

class TBenchSink : public TCustomSink {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B0D1C41-7E2A-4F3B-9C6D-0A1B2C3D4E52}");
  static constexpr const char* kClassName = "TBenchSink";
  // The limit is 0 because a row's sink takes nine links: one from the last block and eight more
  // from along the row.
  explicit TBenchSink(IInterface* controller) : TCustomSink(controller) { SetMaxSourceCount(0); }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBenchSink>(); }
};

class TBenchBlock : public TCustomMIMO {
 public:
  static constexpr QUuid kClassGUID = KxGuid("{5B0D1C41-7E2A-4F3B-9C6D-0A1B2C3D4E53}");
  static constexpr const char* kClassName = "TBenchBlock";
  explicit TBenchBlock(IInterface* controller) : TCustomMIMO(controller) {
    SetMaxSourceCount(1);
    AddOutput(0x80);
  }
  const TSignalClass& SignalClass() const override { return SignalClassOf<TBenchBlock>(); }
};

// The constructor below uses fixed column numbers up to 17, so these must stay under the sink's
// index, kColumns - 1.
constexpr int kRows = 25, kColumns = 20;

// An object that offers a container gives its output 0; any other object is asked to be the source
// itself.
ComPtr<ISource> OutputOf(IInterface* object) {
  if (const ComPtr<ISourceContainer> container = QueryAs<ISourceContainer>(object)) return container->GetOutput(0);
  return QueryAs<ISource>(object);
}

// Per row: 16 of the 19 links of the chain (three blocks start open and keep the column they are
// given) and 8 of the linked outputs feeding the row's sink as well.
class TBenchScheme {
 public:
  TBenchScheme() {
    for (int row = 0; row < kRows; ++row) {
      std::vector<ComPtr<IInterface>> chain;
      chain.push_back(QueryAs<IInterface>(NewObject<TBenchSource>(nullptr)));
      for (int c = 1; c < kColumns - 1; ++c) chain.push_back(QueryAs<IInterface>(NewObject<TBenchBlock>(nullptr)));
      chain.push_back(QueryAs<IInterface>(NewObject<TBenchSink>(nullptr)));
      // Column 0 has no input, so c starts at 1 and links each object to the one before it.
      // Skipping 6, 11 and 16 leaves the outputs of 5, 10 and 15 unlinked: 16 linked outputs in a
      // row, 400 bus bars in 25 rows.
      for (int c = 1; c < kColumns; ++c)
        if (c != 6 && c != 11 && c != 16)
          QueryAs<ISink>(chain[size_t(c)].get())->ConnectSource(OutputOf(chain[size_t(c - 1)].get()).get());
      // None of these is 5, 10 or 15, so each output already has a link and gains a lead but no
      // new bar: 16 + 8 = 24 leads a row, 600 in all.
      for (int c : {0, 2, 4, 7, 9, 12, 14, 17})
        QueryAs<ISink>(chain.back().get())->ConnectSource(OutputOf(chain[size_t(c)].get()).get());
      for (const ComPtr<IInterface>& object : chain) {
        FScheme.Add(object.get());
        FObjects.push_back(object);
      }
      // No link places an open block, so it gets its index in the chain as its column, once it is
      // in the scheme.
      for (int c : {6, 11, 16}) FScheme.SetLevel(chain[size_t(c)].get(), c);
    }
    // The benchmarks take their image size from scheme.size(), so the scheme must cover its whole
    // drawing before they start.
    FScheme.resize(FScheme.SchemeRect().size());
  }
  // The objects are hidden while the scheme still exists. The members go afterwards in reverse
  // order of declaration, the references before the scheme.
  ~TBenchScheme() {
    for (const ComPtr<IInterface>& object : FObjects)
      if (const ComPtr<IHide> hide = QueryAs<IHide>(object.get())) hide->Hide();
  }
  TObjectScheme& Scheme() { return FScheme; }

 private:
  TObjectScheme FScheme;
  std::vector<ComPtr<IInterface>> FObjects;
};

struct TSchemeCounts {
  int64_t shapes = 0, columns = 0, bars = 0, leads = 0, pins = 0;
};

TSchemeCounts CountsOf(TObjectScheme& scheme) {
  TSchemeCounts counts;
  TSchemeShapes& shapes = scheme.Shapes();
  counts.shapes = shapes.Count();
  // Levels count from 0 and the sinks stand in the last one, so level 19 means 20 columns.
  counts.columns = shapes.LevelSinks() + 1;
  for (int32_t i = 0; i < shapes.Count(); ++i) {
    const TObjectShape* shape = shapes.Get(i);
    counts.pins += shape->PinsInCount() + shape->PinsOutCount();
    // An output without a link has no bus bar and adds nothing, as in columns 5, 10 and 15.
    for (int32_t p = 0; p < shape->PinsOutCount(); ++p)
      if (const TBusBar* bar = shape->GetPinOut(p)->BusBar()) {
        ++counts.bars;
        counts.leads += bar->LeadsCount();
      }
  }
  return counts;
}

// The pins are not reported; they only add to the line count of the direct painter.
void ReportCounts(benchmark::State& state, const TSchemeCounts& counts) {
  state.counters["shapes"] = double(counts.shapes);
  state.counters["columns"] = double(counts.columns);
  state.counters["bars"] = double(counts.bars);
  state.counters["leads"] = double(counts.leads);
}

void BM_SchemeFullPaint(benchmark::State& state) {
  TBenchScheme bench;
  TObjectScheme& scheme = bench.Scheme();
  QImage image(scheme.size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    // Everything the paint computes lazily is out of date again.
    TSchemeShapes& shapes = scheme.Shapes();
    shapes.Synced = shapes.LevelsValid = shapes.LayoutValid = false;
    scheme.render(&image);
    benchmark::DoNotOptimize(image.bits());
  }
  ReportCounts(state, CountsOf(scheme));
}

// The same counts of boxes, lines (bars, leads and pins), texts and images at the same places.
void BM_DirectPainterPeer(benchmark::State& state) {
  TBenchScheme bench;
  TObjectScheme& scheme = bench.Scheme();
  const TSchemeCounts counts = CountsOf(scheme);
  const TSchemeMetrics metrics = scheme.Shapes().Metrics;
  const QImage icon = TGlobalImageLists::GetImageList(metrics.ShapeImageSize, metrics.ShapeImageSize)->Image(0);
  std::vector<QRect> boxes;
  // The rectangles are copied beforehand, so the timed loop does not go through the shapes.
  for (int32_t i = 0; i < scheme.Shapes().Count(); ++i) boxes.push_back(scheme.Shapes().Get(i)->Rect());
  QImage image(scheme.size(), QImage::Format_ARGB32_Premultiplied);
  const QString caption = QStringLiteral("Block output");
  for (auto _ : state) {
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::white);
    painter.setFont(scheme.font());
    for (const QRect& box : boxes) {
      painter.setPen(Qt::gray);
      painter.setBrush(QColor(240, 240, 240));
      painter.drawRoundedRect(box, 5, 5);
      painter.drawImage(box.topLeft() + QPoint(5, 2), icon);
      painter.setPen(Qt::black);
      painter.drawText(box.adjusted(32, 0, -5, 0), Qt::AlignLeft | Qt::AlignTop, caption);
    }
    painter.setPen(Qt::red);
    // A bar counts as two lines: 400 * 2 + 600 leads make 1400, and the pins come on top.
    const int64_t lines = counts.bars * 2 + counts.leads + counts.pins;
    for (int64_t i = 0; i < lines; ++i) {
      const QRect& box = boxes[size_t(i) % boxes.size()];
      painter.drawLine(box.right(), box.center().y(), box.right() + 12, box.bottom() + 20);
    }
    painter.end();
    benchmark::DoNotOptimize(image.bits());
  }
  ReportCounts(state, counts);
}

void BM_SchemeSyncLevelsAndLayoutAfterAddingOne(benchmark::State& state) {
  TBenchScheme bench;
  TObjectScheme& scheme = bench.Scheme();
  const ComPtr<IInterface> extra = QueryAs<IInterface>(NewObject<TBenchSource>(nullptr));
  // Settles the 500 shapes before the timing, or the first round would pay for all of them.
  scheme.Shapes();
  for (auto _ : state) {
    scheme.Add(extra.get());
    benchmark::DoNotOptimize(scheme.Shapes().SchemeRect());
    // Removing the object and settling again stays untimed, so each round starts from the same
    // shapes.
    state.PauseTiming();
    scheme.Remove(extra.get());
    scheme.Shapes();
    state.ResumeTiming();
  }
  ReportCounts(state, CountsOf(scheme));
  // The scheme's helper hides only the objects it made, so this one is hidden here.
  QueryAs<IHide>(extra.get())->Hide();
}

}  // namespace

BENCHMARK(BM_SchemeFullPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectPainterPeer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SchemeSyncLevelsAndLayoutAfterAddingOne)->Unit(benchmark::kMillisecond);
