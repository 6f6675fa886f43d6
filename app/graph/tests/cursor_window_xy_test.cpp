/*
 * Checks a table of cursor values for XY traces: x values at two vertical cursors, y values at two
 * horizontal ones. The fixture builds traces from sources with known ranges and from scales whose
 * windows are fractions of those ranges, so the expected cell texts follow by arithmetic. The
 * tests drive the window through its setters and toolbar actions, then read the result from the
 * tree cells, the clipboard, a saved chunk or painted pixels. Cursor positions run from 0 to 1
 * within the visible window, and cells show a dash until the cursors of that direction are
 * enabled.
 */
#include "graph/cursor_window_xy.h"

#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/tests/forged_chunk_load.h"
#include "core/resources/text_ids.h"
#include "core/routines/raw_data_types.h"
#include "core/routines/stream_types.h"
#include "coregui/resources/small_controls.h"
#include "graph/sink_line.h"
#include "graph/values/std_measurements.h"
#include "signals/tests/graph_test_objects.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class CursorWindowXY : public graph_test::GraphTest {
 protected:
  ComPtr<graph_test::TSource> Axis(const QString& name, double lo, double hi, const QString& unit) {
    auto s = Source();
    s->SetDataTypeSI(dtFloat64);  // a trace's sources share one drawable sample type
    s->SetName(name);
    s->SetMinVal(lo);
    s->SetMaxVal(hi);
    s->SetUnit(unit);
    return s;
  }
  // A trace of y against x with both scales coupled.
  ComPtr<TSinkLine> Line(ISource* y, ISource* x) {
    auto line = made(ComPtr<TSinkLine>(NewObject<TSinkLine>(nullptr)));
    line->SetMaxSourceCount(3);  // an XY trace without its graph
    // Index 0 is y and index 1 is x, for sources and scales alike: scale 0 is the vertical one,
    // scale 1 the horizontal one. Swapping the two calls would put the x range on the vertical
    // scale.
    line->ConnectSource(y);
    line->ConnectSource(x);
    scales.push_back(std::make_unique<TCoupledScale>(ooVertical, opLeft));
    line->SetScale(0, scales.back().get());
    scales.push_back(std::make_unique<TCoupledScale>(ooHorizontal, opBottom));
    line->SetScale(1, scales.back().get());
    return line;
  }
  static QString Name(ISource* s) { return s->GetName(0, nfAliasIfAvailable | nfShort); }
  // The row must exist, because topLevelItem returns null past the end. Column 0 holds the
  // measurement's caption and the traces start at column 1.
  QString Cell(int row, int column) { return window->ListView()->topLevelItem(row)->text(column); }
  // Owns the scales that Line hands on as plain pointers. Holding them by unique_ptr keeps their
  // addresses when the vector grows, and declaring them before the window makes the window go
  // first on destruction. The first trace's scales are 0 (vertical) and 1 (horizontal).
  std::vector<std::unique_ptr<TCoupledScale>> scales;
  std::unique_ptr<TCursorWindowXY> window = std::make_unique<TCursorWindowXY>();
};

TEST_F(CursorWindowXY, CursorValueMapsThePositionIntoTheVisiblePartOfTheRange) {
  auto x = Axis("X", -10, 10, "V");
  // The position is taken within the window first: 0.25 + 0.5 * 0.5 = 0.5 of the range, and -10 +
  // 0.5 * 20 = 0. At position 1 the window ends at 0.75, which gives 5.
  EXPECT_DOUBLE_EQ(CursorValue(x.get(), {0.25, 0.75}, 0.5), 0);
  EXPECT_DOUBLE_EQ(CursorValue(x.get(), {0.25, 0.75}, 1), 5);
  EXPECT_DOUBLE_EQ(CursorValue(x.get(), {0, 1}, 0), -10);
}

TEST_F(CursorWindowXY, ShowsTheXValuesAtTheVerticalCursorsAndTheYValuesAtTheHorizontalOnes) {
  auto y = Axis("Ch1", 0, 100, "A"), x = Axis("Ch2", -10, 10, "V");
  auto line = Line(y.get(), x.get());
  scales[1]->SetMinMax(0.25, 0.75);
  window->TryAdd(line.get());
  // Adding the same trace again must not add a second column.
  window->TryAdd(line.get());
  ASSERT_EQ(window->ListView()->columnCount(), 2);
  EXPECT_EQ(window->ListView()->headerItem()->text(1),
            Name(y.get()) + " " + UIString(KXID_VERSUS) + " " + Name(x.get()));
  ASSERT_EQ(window->ListView()->topLevelItemCount(), 6);
  // Cursors off: a dash and the axis' unit.
  EXPECT_TRUE(Cell(0, 1).startsWith('-') && Cell(0, 1).endsWith('V')) << Cell(0, 1).toStdString();
  EXPECT_TRUE(Cell(3, 1).endsWith('A'));

  // The positions come in reverse, and the window sorts them into Left and Right. With x showing
  // 0.25 to 0.75 of -10..10, Left at 0.5 reads 0 V and Right at 1 reads 5 V.
  window->SetVerticalCursorPositions(1, 0.5);
  EXPECT_EQ(window->CursorPos().Left, 0.5);
  EXPECT_EQ(window->CursorPos().Right, 1);
  window->SetVerticalCursorEnabled(true);
  EXPECT_TRUE(Cell(0, 1).startsWith('0')) << Cell(0, 1).toStdString();
  EXPECT_TRUE(Cell(1, 1).startsWith('5')) << Cell(1, 1).toStdString();
  EXPECT_TRUE(Cell(2, 1).startsWith('5'));
  EXPECT_TRUE(Cell(3, 1).startsWith('-'));  // horizontal cursors still off

  // Top takes the larger position, because values grow upwards. The y scale still shows its whole
  // range, so 0.8 of 0..100 reads 80.
  window->SetHorizontalCursorPositions(0.2, 0.8);
  EXPECT_EQ(window->CursorPos().Top, 0.8);
  EXPECT_EQ(window->CursorPos().Bottom, 0.2);
  window->SetHorizontalCursorEnabled(true);
  EXPECT_TRUE(Cell(3, 1).startsWith("80")) << Cell(3, 1).toStdString();

  // A scale that changes its bounds changes its own axis only.
  scales[1]->SetMinMax(0, 1);
  // The test passes the new bounds on itself. Right at position 1 now lies at the end of the full
  // range and reads 10 instead of 5.
  window->ScaleChanged(scales[1].get());
  EXPECT_TRUE(Cell(1, 1).startsWith("10")) << Cell(1, 1).toStdString();
  EXPECT_TRUE(Cell(3, 1).startsWith("80"));
}

TEST_F(CursorWindowXY, RemovingATraceKeepsTheOtherCellsUnderTheirCaptions) {
  // The ranges and units differ so that a cell left under the wrong caption shows: at position 1
  // the first trace reads 1 V, the second 2 A.
  auto y1 = Axis("A", 0, 1, "V"), x1 = Axis("B", 0, 1, "V"), y2 = Axis("C", 0, 2, "A"), x2 = Axis("D", 0, 2, "A");
  auto first = Line(y1.get(), x1.get()), second = Line(y2.get(), x2.get());
  auto lonely = made(ComPtr<TSinkLine>(NewObject<TSinkLine>(nullptr)));
  lonely->ConnectSource(y1.get());
  window->TryAdd(lonely.get());  // one source and no scales: ignored
  window->TryAdd(first.get());
  window->TryAdd(second.get());
  window->SetVerticalCursorEnabled(true);
  window->SetVerticalCursorPositions(0, 1);
  window->Remove(first.get());
  // The trace is already gone, so the second call must leave the remaining column alone.
  window->Remove(first.get());
  ASSERT_EQ(window->ListView()->columnCount(), 2);
  // Y against X, the word between them set apart as in the graph's trace captions.
  EXPECT_EQ(window->ListView()->headerItem()->text(1),
            Name(y2.get()) + " " + UIString(KXID_VERSUS) + " " + Name(x2.get()));
  EXPECT_TRUE(Cell(1, 1).startsWith('2') && Cell(1, 1).endsWith('A')) << Cell(1, 1).toStdString();
}

TEST_F(CursorWindowXY, RowsFollowTheOrderOfChoice) {
  // Starts from no rows, so that the triggers below switch measurements on and the rows show the
  // order of the clicks alone.
  window->SetStdMeasurements(0);
  EXPECT_EQ(window->ListView()->topLevelItemCount(), 0);
  // The measurement's value serves as the index, so the toolbar must keep its actions in the order
  // of that enumeration.
  QAction* top = window->CursorMeasurementsToolbar()->actions().at(smTop);
  QAction* left = window->CursorMeasurementsToolbar()->actions().at(smLeft);
  top->trigger();
  left->trigger();
  ASSERT_EQ(window->ListView()->topLevelItemCount(), 2);
  EXPECT_EQ(Cell(0, 0), StdMeasurementCaption(smTop));
  EXPECT_EQ(Cell(1, 0), StdMeasurementCaption(smLeft));
  // The set carries no order; only the rows tell that top was chosen before left.
  EXPECT_EQ(window->StdMeasurements(), SetOf(smTop) | SetOf(smLeft));
  // The height follows the rows and is fixed.
  const int two = window->height();
  // Triggering an active measurement takes its row away again.
  top->trigger();
  EXPECT_LT(window->height(), two);
  EXPECT_EQ(window->minimumHeight(), window->maximumHeight());
}

TEST_F(CursorWindowXY, ClipboardGivesEachSourceTwoColumns) {
  auto y = Axis("Y", 0, 10, "V"), x = Axis("X", 0, 10, "A");
  auto line = Line(y.get(), x.get());
  window->TryAdd(line.get());
  window->SetStdMeasurements(SetOf(smLeft) | SetOf(smTop));
  window->SetVerticalCursorEnabled(true);
  window->SetVerticalCursorPositions(0.5, 0.5);
  QStringList lines;
  window->FillClipboardText(lines);
  ASSERT_EQ(lines.size(), 3);
  // The heading ends in a tab because each trace takes a value and a unit column, and the unit
  // column has no caption.
  EXPECT_EQ(lines[0], UIString(KXID_MEASUREMENT) + '\t' + Name(y.get()) + " " + UIString(KXID_VERSUS) + " " +
                          Name(x.get()) + '\t');
  EXPECT_EQ(lines[1].split('\t').size(), 3) << lines[1].toStdString();
  // Half of 0..10 is 5, with the unit of x, since the left cursor measures along x. The horizontal
  // cursors were never enabled, so the top row has a dash for its value.
  EXPECT_TRUE(lines[1].startsWith(StdMeasurementCaption(smLeft) + "\t5\t")) << lines[1].toStdString();
  EXPECT_TRUE(lines[1].endsWith('A'));
  EXPECT_TRUE(lines[2].startsWith(StdMeasurementCaption(smTop) + "\t-\t")) << lines[2].toStdString();
  ASSERT_NE(window->CopyToClipboardAction(), nullptr);
  window->CopyToClipboardAction()->trigger();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), lines.join('\n'));
}

// A chunk file in memory holding one cursor-window container.
struct CuwiFile {
  TMemoryStream memory;
  // Works on the memory stream above, which must be declared first so that it is destroyed last.
  ComPtr<TIFFStream> iff = NewObject<TIFFStream>(&memory, false, true);
  PChunkItem Save(TCursorWindowXY& w) {
    PChunkItem chunk = iff->Root();
    bool parent = true;
    // The root goes in as the parent. The chunk is returned as this call leaves it, and the tests
    // read the choice from that item.
    w.SaveToIFFStream(iff.get(), chunk, parent, 0);
    return chunk;
  }
};

TEST_F(CursorWindowXY, StoresItsChoiceAndRestoresTheDefaultsForAnEmptyOne) {
  CuwiFile file;
  window->SetStdMeasurements(SetOf(smBottom) | SetOf(smRight));
  PChunkItem chunk = file.Save(*window);
  uint32_t codes[2] = {};
  ASSERT_TRUE(file.iff->ReadChunkFrom(chunk, "DWAR", codes, sizeof codes));
  // These numbers are what files hold. Giving a measurement another code would make stored files
  // load other rows.
  EXPECT_EQ(codes[0], 9u);
  EXPECT_EQ(codes[1], 23u);
  TCursorWindowXY loaded;
  loaded.LoadFromIFFStream(file.iff.get(), chunk, 0);
  EXPECT_EQ(loaded.StdMeasurements(), SetOf(smRight) | SetOf(smBottom));

  CuwiFile empty;
  window->SetStdMeasurements(0);
  chunk = empty.Save(*window);
  // An empty choice writes no chunk, and a missing chunk loads as the default six rows, so an
  // empty choice does not survive saving.
  EXPECT_EQ(empty.iff->FindChunkIn(chunk, {"DWAR"}, 1), nullptr);
  TCursorWindowXY fresh;
  fresh.LoadFromIFFStream(empty.iff.get(), chunk, 0);
  EXPECT_EQ(fresh.ListView()->topLevelItemCount(), 6);

  // A 'DWAR' of size 0 chooses nothing; odd bytes and unknown codes add no rows.
  const uint8_t odd[6] = {22, 0, 0, 0, 0x7F, 0x7F};
  empty.iff->WriteChunkIn(chunk, "DWAR", odd, sizeof odd, true);
  // The target still shows the six default rows, so ending up with the top cursor alone also
  // proves that loading replaces the choice.
  fresh.LoadFromIFFStream(empty.iff.get(), chunk, 0);
  EXPECT_EQ(fresh.StdMeasurements(), SetOf(smTop));
  // Built by hand, since saving an empty choice leaves the chunk out.
  PChunkItem zero = empty.iff->AddStdChunkIn(empty.iff->Root(), iffid::RIFF, "CUWI");
  empty.iff->AddChunkIn(zero, "DWAR", 0);
  fresh.LoadFromIFFStream(empty.iff.get(), zero, 0);
  EXPECT_EQ(fresh.ListView()->topLevelItemCount(), 0);
}

// A 'DWAR' that states almost 2 GiB in a file of a few hundred bytes reads the codes it holds.
TEST_F(CursorWindowXY, AForgedChoiceSizeReadsNoMoreThanTheFileHolds) {
  CuwiFile file;
  window->SetStdMeasurements(SetOf(smBottom) | SetOf(smRight));
  file.Save(*window);
  EXPECT_TRUE(forged::LoadsWithinTheFile(file.memory.Data(), "DWAR", [&](TIFFStream* iff) {
    const PChunkItem chunk = iff->FindStdChunkIn(iff->Root(), {iffid::RIFF, "CUWI"}, 1);
    TCursorWindowXY loaded;
    if (chunk) loaded.LoadFromIFFStream(iff, chunk, 0);
    const TStdMeasurements stored = SetOf(smRight) | SetOf(smBottom);
    // Only the two stored codes must be present. Further ones are tolerated, because an overstated
    // size lets the reader run on into whatever bytes follow in the file. A container that is not
    // found fails the check instead of being loaded.
    return chunk && (loaded.StdMeasurements() & stored) == stored;
  }));
}

}  // namespace

namespace {

TEST_F(CursorWindowXY, PrintsItsTableScaledIntoTheRectangle) {
  auto y = Axis("Y", 0, 10, "V"), x = Axis("X", 0, 10, "A");
  auto line = Line(y.get(), x.get());
  window->TryAdd(line.get());
  QImage image(400, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QFont font = painter.font();
  // A size in pixels keeps the expected height independent of the device's resolution.
  font.setPixelSize(12);
  painter.setFont(font);
  const QSize need = window->RequiredSize(painter);
  // Comes to 111 pixels; the factor 7 matches the heading plus the six default rows.
  EXPECT_EQ(need.height(), 14 * 7 + 6 + 7);
  EXPECT_GT(need.width(), 0);
  window->PrintTo(painter, QRect(0, 0, need.width(), need.height()), Qt::yellow, Qt::blue, Qt::black);
  painter.end();
  EXPECT_EQ(image.pixelColor(need.width() / 2, 3), QColor(Qt::blue));    // the heading band
  EXPECT_EQ(image.pixelColor(0, need.height() / 2), QColor(Qt::black));  // the frame
  // The probe must stay inside the image's 400 columns, as pixelColor gives an invalid colour
  // outside it.
  EXPECT_EQ(image.pixelColor(need.width() + 5, 5), QColor(Qt::white));   // nothing beyond the table
}

}  // namespace
