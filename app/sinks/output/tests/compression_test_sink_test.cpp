// SPDX-License-Identifier: GPL-3.0-or-later
// The compression test as a user meets it: a source of an engine signal connected, the three
// bar rows of its window, the cylinder count stored in its own chunk, and the bar rows drawn.
#include "sinks/output/compression_test_sink.h"

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "objectmodel/items/item_list_object.h"
#include "signals/signal_registry.h"
#include "signals/tests/hide_at_end.h"
#include "sinks/output/bar_display_window.h"
#include "sinks/output/compression_test_window.h"
#include "sinks/output/cylinder_compression.h"
#include "sinks/output/output_registration.h"
#include "signals/tests/buffer_source.h"
#include "arrays/kx_array.h"
#include "data/kx_data.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// In samples per second, so sample i lies at i / 1000 seconds and a 3 s record holds 3000 samples.
constexpr double kRate = 1000;

// Four cylinders firing at 4 Hz each: a peak and the following valley per cylinder, the peak
// height of cylinder k given by the amplitudes.
std::vector<double> EngineSignal(double seconds, const std::vector<double>& amplitudes) {
  std::vector<double> samples(size_t(seconds * kRate));
  for (size_t i = 0; i < samples.size(); ++i) {
    const double t = double(i) / kRate;
    // One sine period lasts 0.25 s and belongs to one cylinder: samples 0 to 249 take
    // amplitudes[0], samples 250 to 499 take amplitudes[1]. With four amplitudes the pattern
    // starts over after one second. The modulo lets a record of any length reuse the list, which
    // therefore must not be empty.
    const size_t cycle = size_t(std::floor(t * 4));
    // The factor scales the peak and the valley of a period alike. It changes where the sine
    // crosses zero, so the signal has no jump between cylinders.
    samples[i] = amplitudes[cycle % amplitudes.size()] * std::sin(2 * M_PI * 4 * t);
  }
  return samples;
}

class CompressionTest : public ::testing::Test {
 protected:
  ComPtr<TSinkCompressionTest> Sink() {
    return hide(ComPtr<TSinkCompressionTest>(NewObject<TSinkCompressionTest>(nullptr)));
  }
  ComPtr<TBufferSource> Source(const std::vector<double>& samples) {
    return hide(BufferSource(samples, dtFloat64, -2, 2, kRate));
  }
  // Row 0 holds the amplitude, row 1 the time and row 2 the combined percentages. The window is
  // not checked for null, so call this only while the sink still has one.
  static std::vector<double> Row(TSinkCompressionTest& sink, int i) { return sink.Window()->GetRow(i)->Values(); }

  THideAtEnd hide;
};

TEST_F(CompressionTest, RatesEachCylinderAgainstTheBestOne) {
  const auto sink = Sink();
  // Only the third cylinder is weaker. Its swing is 60 percent of the others', well under the
  // bound of 85 checked below, while the equal ones have to stay above 95.
  const auto source = Source(EngineSignal(3, {1, 1, 0.6, 1}));
  ASSERT_EQ(sink->ConnectSource(source.get()), connect_result::Done);
  // No events are processed between connecting and this check, so the result must already be
  // computed when ConnectSource returns.
  ASSERT_FALSE(sink->Window()->isHidden()) << "the first result shows the window";
  const auto amplitude = Row(*sink, 0), time = Row(*sink, 1), combined = Row(*sink, 2);
  ASSERT_EQ(amplitude.size(), 4u);
  EXPECT_DOUBLE_EQ(*std::max_element(amplitude.begin(), amplitude.end()), 100);
  EXPECT_DOUBLE_EQ(*std::max_element(time.begin(), time.end()), 100);
  // The place of the weak cylinder is looked up instead of assumed, so the test does not depend on
  // which cylinder the row begins with.
  const size_t weakest = size_t(std::min_element(amplitude.begin(), amplitude.end()) - amplitude.begin());
  EXPECT_LT(amplitude[weakest], 85);
  for (size_t i = 0; i < 4; ++i)
    if (i != weakest) {
      EXPECT_GT(amplitude[i], 95) << i;
    }
  // The small allowance is for floating-point rounding only; a combined value may not rise above
  // the best cylinder's 100.
  for (size_t i = 0; i < 4; ++i) EXPECT_LE(combined[i], 100.0 + 1e-9);
}

TEST_F(CompressionTest, ARecordNotCoveringTheSettledSecondShowsZeros) {
  const auto sink = Sink();
  // 1.5 s hold six sine periods, against twelve in the test above. The rows must then show one
  // zero per cylinder instead of staying empty or keeping a partial result.
  const auto source = Source(EngineSignal(1.5, {1, 1, 1, 1}));
  sink->ConnectSource(source.get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Row(*sink, i), std::vector<double>(4, 0.0)) << i;
}

TEST_F(CompressionTest, CylinderCountIsClampedAndRebuildsThePlaceholder) {
  const auto sink = Sink();
  EXPECT_EQ(sink->CylinderCount(), 4u);
  // No source is connected, so the rows hold the placeholder. The count is limited to 2 to 24:
  // asking for 1 gives 2 and asking for 30 gives 24, and the rows must change their length at
  // once.
  sink->SetCylinderCount(1);
  EXPECT_EQ(sink->CylinderCount(), 2u);
  EXPECT_EQ(Row(*sink, 2).size(), 2u);
  sink->SetCylinderCount(30);
  EXPECT_EQ(sink->CylinderCount(), 24u);
  EXPECT_EQ(Row(*sink, 0).size(), 24u);
}

// The "CPTS" chunks of the stored bytes, each with its 32-bit little-endian value.
std::vector<int32_t> CylinderChunks(const QByteArray& bytes) {
  std::vector<int32_t> values;
  // A chunk takes 12 bytes here: four for the tag, four for the size and four for the value. The
  // check against the end keeps both copies below inside the array, and the next search starts
  // just behind the tag found.
  for (qsizetype at = bytes.indexOf("CPTS"); at >= 0 && at + 12 <= bytes.size(); at = bytes.indexOf("CPTS", at + 4)) {
    uint32_t size = 0;
    int32_t value = 0;
    std::memcpy(&size, bytes.constData() + at + 4, 4);
    // Other data may happen to contain the same four letters; a size other than 4 shows that no
    // count follows.
    if (size != 4) continue;
    std::memcpy(&value, bytes.constData() + at + 8, 4);
    values.push_back(value);
  }
  return values;
}

TEST_F(CompressionTest, TheCountIsStoredOnlyWhenItIsNotFour) {
  for (uint32_t count : {4u, 6u}) {
    SCOPED_TRACE(count);
    const auto sink = Sink();
    sink->SetCylinderCount(count);
    // Declared before the IFF stream that works on it, so it is destroyed after that stream.
    TMemoryStream memory;
    ComPtr<TIFFStream> iff(NewObject<TIFFStream>(&memory, false, true));
    PChunkItem chunk = iff->Root();
    bool parent = true;
    sink->SaveToIFFStream(iff.get(), chunk, parent, 0);
    const QByteArray bytes = memory.Data();
    EXPECT_EQ(CylinderChunks(bytes), count == 4 ? std::vector<int32_t>{} : std::vector<int32_t>{6});

    const auto loaded = Sink();
    // Eight is neither the default nor a stored value. A result of 4 therefore proves that loading
    // without the chunk resets the count instead of leaving it as it was.
    loaded->SetCylinderCount(8);
    loaded->LoadFromIFFStream(iff.get(), chunk, 0);
    EXPECT_EQ(loaded->CylinderCount(), count) << "a missing chunk means four";
  }
}

TEST_F(CompressionTest, ClosingTheWindowRemovesTheSink) {
  const auto sink = Sink();
  const auto source = Source(EngineSignal(3, {1, 1, 1, 1}));
  sink->ConnectSource(source.get());
  sink->Window()->close();
  // Objects passed to deleteLater() go away only when their DeferredDelete event is delivered. No
  // event loop runs in the test, so it delivers these events itself, for all receivers.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(sink->Window(), nullptr);
  EXPECT_EQ(sink->GetSourceCount(), 0) << "hidden sinks let their sources go";
  // The sink may have no item list at all; then there is no leftover entry to look for.
  if (auto* items = sink->InterfaceItems()) {
    EXPECT_EQ(items->InterfaceItemObjectOf("FormToFront"), nullptr);
  }
}

TEST_F(CompressionTest, IsCataloguedByTheSinksStartUp) {
  RegisterOutputSinkClasses();
  EXPECT_EQ(FindCataloguedSignalClass(QStringLiteral("TSinkCompressionTest")), &SignalClassOf<TSinkCompressionTest>());
}

// Percentages from 0 to 100.
TKXDataPtr Ranged(const std::vector<double>& values) {
  const auto data = NewData<TKXDataRanged>();
  data->SetArray(TKXArray::CreateOfRaw(vtFloat64, values.data(), int32_t(values.size()), 0));
  data->SetMin(0);
  data->SetMax(100);
  return data;
}

TEST(BarDisplay, RowsShareTheWindowBelowTheToolbar) {
  TCustomBarDisplayWindow window;
  window.resize(400, 600);
  window.SetRowCount(3);
  const int dock = window.ToolBar()->height();
  // The division drops a remainder, which the top row takes. With a toolbar of 40 pixels, 560 / 3
  // gives 186 for rows 1 and 2, and row 0 gets 188, so the rows still end exactly at the window's
  // edge.
  const int h = (600 - dock) / 3;
  EXPECT_EQ(window.GetRow(1)->height(), h);
  EXPECT_EQ(window.GetRow(2)->height(), h);
  EXPECT_EQ(window.GetRow(0)->geometry().top(), dock);
  EXPECT_EQ(window.GetRow(0)->geometry().bottom() + 1, window.GetRow(1)->geometry().top());
  // QRect::bottom() is the last line inside the rectangle, so a window 600 high ends at 599.
  EXPECT_EQ(window.GetRow(2)->geometry().bottom(), 599);
  EXPECT_EQ(window.GetRow(3), nullptr);
  window.SetRowCount(1);
  EXPECT_EQ(window.RowCount(), 1);
}

TEST(BarDisplay, RangedValuesAreClampedAndUnrangedSpanTheirValues) {
  TBarDispayRow row;
  row.SetData(Ranged({95, 85, 150}));
  EXPECT_EQ(row.Values(), (std::vector<double>{95, 85, 100}));
  const auto plain = NewData<TKXDataNumeric>();
  // Without a range of its own the data gives the row its smallest and largest value, 2 and 4, as
  // limits.
  const std::vector<int16_t> raw{2, 4, 3};
  plain->SetArray(TKXArray::CreateOfRaw(vtInt16, raw.data(), 3, 0));
  row.SetData(plain);
  EXPECT_DOUBLE_EQ(row.Min(), 2);
  EXPECT_DOUBLE_EQ(row.Max(), 4);
}

TEST(BarDisplay, BarsTakeTheirColourAndHeightFromTheirShare) {
  TBarDispayRow row;
  row.resize(400, 200);
  // Colours are given with red in the lowest byte: 0x0080FF is red 255, green 128, blue 0, the
  // orange expected for the second bar.
  row.SetBarColor(0x008000);
  row.SetBarColorWarning(0x0080FF);
  row.SetBarColorError(0x0000FF);
  row.SetData(Ranged({95, 85, 50}));
  QImage image(row.size(), QImage::Format_RGB32);
  // A new QImage has undefined pixels; black is none of the three bar colours, so the checks above
  // the bars cannot match by chance.
  image.fill(Qt::black);
  QPainter painter(&image);
  row.PaintTo(painter);
  painter.end();
  // Three bars and four gaps of 10 pixels fill the width: (400 - 30 - 10) / 3 = 120, with bars
  // starting at 10, 140 and 270.
  const int bw = (400 - 3 * 10 - 10) / 3;
  const int ch = QFontMetrics(row.font()).height();
  const int bottom = 200 - (ch + 10) - 5;
  // This is 10 less than bottom, so a bar of 100 percent ends 10 pixels below the upper edge. With
  // a font height of 15, bottom is 170 and the full height 160; the 50 percent bar is then 80 high
  // and starts at 90.
  const int ah = 200 - ch - 25;
  struct Bar {
    double share;
    QRgb colour;
  };
  const Bar bars[] = {{0.95, qRgb(0, 128, 0)}, {0.85, qRgb(255, 128, 0)}, {0.5, qRgb(255, 0, 0)}};
  for (int i = 0; i < 3; ++i) {
    const int x = 10 + i * (bw + 10) + 2;  // inside the bar, left of its label
    const int top = bottom - int(std::nearbyint(bars[i].share * ah));
    // Each bar is probed at its foot, just below its top and just above it. The probes leave a
    // pixel of tolerance for how the edge is drawn.
    EXPECT_EQ(image.pixel(x, bottom - 1), bars[i].colour) << i;
    EXPECT_EQ(image.pixel(x, top + 1), bars[i].colour) << i;
    EXPECT_NE(image.pixel(x, top - 2), bars[i].colour) << i;
  }
}

}  // namespace
