/*
 * Checks that a meter's layout survives being stored and loaded, and that bad data cannot upset
 * the reader. The first tests build chunks by hand in memory and pass them to
 * ReadStoredMeterLayout, which has to clamp or ignore what it cannot use. The later ones use whole
 * meters: one is cloned and given new sources, another is loaded from a chunk with a chosen window
 * rectangle and opens when its source connects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_stream.h"
#include "core/routines/stream_types.h"
#include "graph/values/std_measurements.h"
#include "graph/values/tests/sample_source.h"
#include "objectmodel/routines/desktop_routines.h"
#include "signals/tests/hide_at_end.h"
#include "coregui/uibase/own_form.h"
#include "sinks/meters/gauge_meter_display.h"
#include "sinks/meters/meter_column.h"
#include "sinks/meters/meter_layout_storage.h"
#include "sinks/meters/segment_meter_display.h"
#include "sinks/meters/sink_meter.h"

namespace {

// Nested chunks in memory: the meter holds columns, and a column holds displays. The order of the
// members matters, since the stream needs the memory and the meter chunk needs the stream; they
// are destroyed in reverse.
struct MeterChunk {
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem meter = iff->AddStdChunkIn(iff->Root(), "RIFF", "SINK");
  PChunkItem Column(uint32_t row) {
    PChunkItem col = iff->AddStdChunkIn(meter, "RIFF", "COL ");
    TIFFHelper(iff.get(), col).WriteDWORD("ROW ", row);
    return col;
  }
  TIFFHelper Display(PChunkItem col) { return TIFFHelper(iff.get(), iff->AddStdChunkIn(col, "RIFF", "DISP")); }
};

TEST(MeterLayoutStorageTest, DamagedValuesAreClampedOrIgnored) {
  MeterChunk chunk;
  PChunkItem col = chunk.Column(1000000);
  TIFFHelper d = chunk.Display(col);
  // An unknown type falls back to 0 and an unknown measurement to the mean. 99 digits are cut to
  // 20, and -50 decimals are raised to -1, the automatic count.
  d.WriteDWORD("DITY", 7);
  d.WriteDWORD("MSRM", 999);
  d.WriteLongInt("DSDI", 99);
  d.WriteLongInt("DSDE", -50);
  const double nanEnds[2] = {std::numeric_limits<double>::quiet_NaN(), 1};
  d.Write("VISR", nanEnds, sizeof nanEnds);
  TIFFHelper shortRange = chunk.Display(col);
  // Only the first of the two doubles is written. Such a half range is ignored, just like the full
  // one with a NaN end.
  shortRange.Write("VISR", nanEnds, 8);
  // A column without displays still counts as a column.
  chunk.Column(0);
  const TStoredMeterLayout layout = ReadStoredMeterLayout(chunk.iff.get(), chunk.meter);
  ASSERT_EQ(layout.Columns.size(), 2u);
  EXPECT_EQ(layout.Columns[0].Row, 1u);
  const TStoredMeterDisplay& first = layout.Columns[0].Displays[0];
  EXPECT_EQ(first.Type, 0u);
  EXPECT_EQ(first.Kind, smMean);
  EXPECT_EQ(first.Digits, 20);
  EXPECT_EQ(first.Decimals, -1);
  EXPECT_FALSE(first.UserRange);
  EXPECT_FALSE(layout.Columns[0].Displays[1].UserRange);
  EXPECT_EQ(layout.Columns[0].Displays[1].Kind, smRMS);
  EXPECT_FALSE(layout.Rect);
  // With no such chunk all bits are set, which cannot be confused with a stored 0 or 1.
  EXPECT_EQ(layout.AlwaysOnTop, 0xFFFFFFFFu);
}

TEST(MeterLayoutStorageTest, RandomBytesLoadWithoutACrash) {
  // The fixed seed gives the same bytes on every run, so a failing round can be repeated.
  uint32_t seed = 12345;
  for (int round = 0; round < 50; ++round) {
    MeterChunk chunk;
    PChunkItem col = chunk.Column(seed % 7);
    for (const TFourChars& id : {TFourChars("DITY"), TFourChars("MSRM"), TFourChars("COLR"), TFourChars("DSDI"),
                                 TFourChars("DSDE"), TFourChars("APFX"), TFourChars("VISR")}) {
      // The length stays below 20 bytes, so a chunk may be shorter or longer than its reader
      // expects.
      std::vector<uint8_t> bytes(seed % 20);
      for (uint8_t& b : bytes) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
      chunk.iff->WriteChunkIn(col, id, bytes.data(), uint32_t(bytes.size()), true);
    }
    // Four bytes where a whole rectangle takes sixteen.
    chunk.iff->WriteChunkIn(chunk.meter, "RECT", &seed, sizeof seed, true);
    EXPECT_NO_THROW(ReadStoredMeterLayout(chunk.iff.get(), chunk.meter));
  }
}

struct SavedMeterTest : ::testing::Test {
  THideAtEnd made;
  ComPtr<TSampleSource> Source() {
    std::vector<double> v;
    // Five samples of -1 and five of 3 in turn, four times over: the mean is 1 and the RMS is the
    // root of (1 + 9) / 2, about 2.24.
    for (int i = 0; i < 40; ++i) v.push_back(i % 10 < 5 ? -1 : 3);
    auto source = made(SampleSource(v));
    source->SetDomain(dmTime);
    return source;
  }
};

TEST_F(SavedMeterTest, ReloadsRowsTypesMeasurementsColoursDigitsAndRanges) {
  ComPtr<TSinkMeter> meter = made(ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr)));
  auto a = Source(), b = Source();
  meter->ConnectSource(a.get());
  meter->ConnectSource(b.get());
  // The cast gives null for a display of another kind, so it is checked before use.
  auto* segment = qobject_cast<TMeterDisplaySegment*>(meter->Columns()[0]->Record(smRMS)->DisplayLst[0]);
  ASSERT_NE(segment, nullptr);
  segment->SetDigitCount(8);
  segment->SetDecimalCount(2);
  segment->SetDisplayColor(RGBColor(255, 0, 0));
  TMeterColumn* second = meter->Columns()[1];
  auto* gauge = qobject_cast<TMeterDisplayGauge*>(meter->CreateDisplay(second, 1, meter->RowOf(smMean), 1));
  // CreateDisplay does not enter the gauge in the cell's list; the caller does, here behind the
  // segment display that is already there.
  second->Record(smMean)->DisplayLst.push_back(gauge);
  // -5 to 5 is wider than the source's -1 to 3, so a range taken from the signal could not pass
  // for the stored one.
  gauge->SetUserRangeMin(-5);
  gauge->SetUserRangeMax(5);
  gauge->SetAutoRange(false);

  ComPtr<ISignal> copy = meter->Clone(false);
  auto* loaded = dynamic_cast<TSinkMeter*>(copy.get());
  ASSERT_NE(loaded, nullptr);
  made(copy);
  // New sources are connected in the same order, so that columns 0 and 1 meet the settings stored
  // for them.
  auto c = Source(), d = Source();
  loaded->ConnectSource(c.get());
  loaded->ConnectSource(d.get());
  ASSERT_EQ(loaded->Columns().size(), 2u);
  auto* restored = qobject_cast<TMeterDisplaySegment*>(loaded->Columns()[0]->Record(smRMS)->DisplayLst.at(0));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->DigitCount(), 8);
  EXPECT_EQ(restored->DecimalCount(), 2);
  EXPECT_EQ(restored->DisplayColor(), RGBColor(255, 0, 0));
  const auto& mean = loaded->Columns()[1]->Record(smMean)->DisplayLst;
  ASSERT_EQ(mean.size(), 2u);
  EXPECT_EQ(mean[0]->DisplayType(), 0u);
  auto* restoredGauge = qobject_cast<TMeterDisplayGauge*>(mean[1]);
  ASSERT_NE(restoredGauge, nullptr);
  EXPECT_FALSE(restoredGauge->AutoRange());
  EXPECT_EQ(restoredGauge->UserRangeMin(), -5);
  EXPECT_EQ(restoredGauge->UserRangeMax(), 5);
  EXPECT_EQ(loaded->ColumnToRow(), (std::vector<int32_t>{0, 0}));
}

}  // namespace

namespace {

// A meter chunk with a stored window rectangle, loaded into a new meter that then opens.
QRect OpenedWindow(const TRect& stored, uint16_t ppi, THideAtEnd& made, ComPtr<TSampleSource> source) {
  ComPtr<TSinkMeter> original = made(ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr)));
  TMemoryStream memory;
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem chunk = iff->Root();
  bool parent = true;
  original->SaveToIFFStream(iff.get(), chunk, parent, 0);
  TIFFHelper h(iff.get(), chunk);
  // Written by hand after saving, so the test alone decides the rectangle and its density.
  const int32_t r[4] = {stored.Left, stored.Top, stored.Right, stored.Bottom};
  h.Write("RECT", r, sizeof r);
  h.WriteWord("SPPI", ppi);
  ComPtr<TSinkMeter> loaded = made(ComPtr<TSinkMeter>(NewObject<TSinkMeter>(nullptr)));
  loaded->LoadFromIFFStream(iff.get(), chunk, 0);
  loaded->ConnectSource(source.get());
  // A meter without a window yields an empty rectangle, which fails the size check instead of
  // dereferencing null.
  return loaded->Form() ? loaded->Form()->geometry() : QRect();
}

TEST_F(SavedMeterTest, StoredRectangleIsScaledToTheScreenAndKeptOnTheDesktop) {
  // 900 by 600 stored at 144 ppi becomes 900 * 96 / 144 = 600 by 400 on a screen of 96.
  const QRect scaled = OpenedWindow({150, 150, 1050, 750}, 144, made, Source());
  EXPECT_EQ(scaled.size(), QSize(600, 400));
  // Far outside any desktop; the window's top left corner must come back before its right and
  // lower ends.
  const QRect moved = OpenedWindow({100000, 100000, 100300, 100200}, 96, made, Source());
  const TRect desktop = DesktopArea();
  EXPECT_LT(moved.left(), desktop.Right);
  EXPECT_LT(moved.top(), desktop.Bottom);
}

}  // namespace
