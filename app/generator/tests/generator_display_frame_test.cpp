// SPDX-License-Identifier: GPL-3.0-or-later
// The generator display: its rows for the generator's numeric settings, lined-up units, and the
// preview that follows the signal type, amplitude, offset, width and inversion.
#include "generator/generator_display_frame.h"

#include "analysis/arithmetic/gain_offset_display_block.h"
#include "core/resources/kx_strings.h"
#include "core/tasks/task_system.h"
#include "generator/demo_fg.h"
#include "generator/generator_property_row_connected.h"
#include "generator/tests/test_application.h"
#include "graph/dx_graph.h"
#include "graph/dx_view.h"
#include "graph/grid.h"
#include "ui/up_down_segment_display.h"
#include "analysis/shaping/clipper_display_block.h"
#include "scheme/io_signal_generator.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// Each test gets a demo generator, its current settings and a 750 by 300 frame that shows it. The
// tests write to the settings and read the frame's preview straight after, with no event loop in
// between, so the preview has to follow a setting within the setter call itself.
class GeneratorDisplayFrameTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitializeKXStrings(); }
  // The order matters: the application comes before any widget, the task pool before the generator
  // whose sweep uses it, and the frame last because it is given the generator as a raw pointer.
  void SetUp() override {
    EnsureGeneratorTestApplication();
    // The demo generator's sweep computes on the task pool.
    InitializeTaskSystem(2);
    generator = ComPtr<TDemoFG>(NewObject<TDemoFG>(QStringLiteral("QV5")));
    settings = generator->GetCurrent();
    frame = std::make_unique<TGeneratorDisplayFrame>();
    frame->resize(750, 300);
    frame->SetGenerator(generator.get());
  }
  // Undoes SetUp in reverse. The frame goes first because it was handed a bare generator pointer,
  // then both references to the generator's objects are dropped, and the pool stops last so that
  // nothing which computes on it outlives it.
  void TearDown() override {
    frame.reset();
    settings = nullptr;
    generator = nullptr;
    FinalizeTaskSystem();
  }
  // Gives the item names of the properties in row order, hidden rows included, so the tests do not
  // depend on captions.
  QStringList RowNames() const {
    QStringList names;
    for (TGeneratorPropertyRowConnected* row : frame->Rows()) names << row->KxProperty()->GetItemName();
    return names;
  }

  ComPtr<TDemoFG> generator;
  ComPtr<IFGSettings> settings;
  std::unique_ptr<TGeneratorDisplayFrame> frame;
};

}  // namespace

TEST_F(GeneratorDisplayFrameTest, ShowsARowPerNumericSettingWithLinedUpUnits) {
  const QStringList names = RowNames();
  for (const char* name : {"Frequency", "Amplitude", "Offset", "Symmetry"})
    EXPECT_TRUE(names.contains(QLatin1String(name))) << name << " in " << names.join(',').toStdString();
  for (const char* name : {"OutputOn", "SignalType", "BurstMode"})
    EXPECT_FALSE(names.contains(QLatin1String(name))) << name << " is no number";
  // Units line up when each row reserves the width of the widest one. With unit widths of 12, 20
  // and 9 pixels, for example, each row must report a minimum of 20.
  int widest = 0;
  for (TGeneratorPropertyRowConnected* row : frame->Rows()) widest = std::max(widest, row->UnitWidth());
  for (TGeneratorPropertyRowConnected* row : frame->Rows()) EXPECT_EQ(row->UnitWidthMin(), widest);

  // A null generator is a valid argument and must leave no rows behind that still point at the old
  // generator's properties.
  frame->SetGenerator(nullptr);
  EXPECT_TRUE(frame->Rows().isEmpty());
}

TEST_F(GeneratorDisplayFrameTest, AHiddenRowShownAgainKeepsItsPlace) {
  frame->show();
  QApplication::processEvents();
  // Rows() can also hold rows that are hidden, so the visible ones are gathered separately.
  // isVisible() is true only once the frame itself has been shown, hence the show() before this
  // loop.
  QList<TGeneratorPropertyRowConnected*> rows;
  for (TGeneratorPropertyRowConnected* row : frame->Rows())
    if (row->isVisible()) rows << row;
  // Guards the indices 0 to 2 used below, and gives the middle row a neighbour on both sides.
  ASSERT_GE(rows.size(), 3);
  TGeneratorPropertyRowConnected* middle = rows[1];
  // This is the index among all rows, which may differ from the 1 it has among the visible ones.
  const qsizetype place = frame->Rows().indexOf(middle);
  middle->setVisible(false);
  middle->setVisible(true);
  // Qt lays widgets out again through posted events, so the y() values below are current only
  // after these have been processed.
  QApplication::processEvents();
  EXPECT_EQ(frame->Rows().indexOf(middle), place);
  EXPECT_LT(rows[0]->y(), middle->y());
  EXPECT_LT(middle->y(), rows[2]->y());
}

TEST_F(GeneratorDisplayFrameTest, TheArbitraryWaveformTakesItsOwnBranchAndBack) {
  settings->SetSignalType(gstArbitrary);
  // Stops here if the generator did not take the type, as the preview checks would then say
  // nothing about the branch.
  ASSERT_EQ(settings->GetSignalType(), gstArbitrary);
  EXPECT_TRUE(frame->Preview().IsArbitraryInUse());
  settings->SetSignalType(gstSquare);
  EXPECT_FALSE(frame->Preview().IsArbitraryInUse());
  // The preview's signal generator has its own type enumeration, in which the square wave is
  // ssBlock. Checking it shows that the standard branch was set up again and not merely that the
  // arbitrary one was left.
  EXPECT_EQ(frame->Preview().SignalGenerator().GetSignalType(), ssBlock);
}

TEST_F(GeneratorDisplayFrameTest, APulsePreviewKeepsItsSymmetryMinimum) {
  // The preview derives the symmetry of a pulse from width times frequency. Here that is 1e-6 s *
  // 10 Hz = 1e-5, which lies below the floor of 0.0002, so the floor is what the preview must use.
  settings->SetSignalType(gstPulse);
  settings->SetFrequency(10);
  settings->SetWidth(1e-6);
  // Confirms that the generator kept a width this small. Had it raised the width to a limit of its
  // own, the product could exceed the floor and the next check would test something else.
  ASSERT_NEAR(settings->GetWidth() * settings->GetFrequency(), 1e-5, 1e-7);
  EXPECT_DOUBLE_EQ(frame->Preview().SignalGenerator().Symmetry(), 0.0002);
}

TEST_F(GeneratorDisplayFrameTest, AnInvertedOutputFlipsTheStandardPreview) {
  settings->SetSignalType(gstSine);
  settings->SetAmplitude(2);
  settings->SetOutputInvert(true);
  ASSERT_TRUE(settings->GetOutputInvert());
  // Inversion reaches the preview as a negative amplitude. The comparison uses the amplitude read
  // back and not the literal 2, so a value adjusted by the generator still matches.
  EXPECT_DOUBLE_EQ(frame->Preview().SignalGenerator().Amplitude(), -settings->GetAmplitude());
  settings->SetOutputInvert(false);
  EXPECT_DOUBLE_EQ(frame->Preview().SignalGenerator().Amplitude(), settings->GetAmplitude());
}

TEST_F(GeneratorDisplayFrameTest, ThePreviewKeepsToTheGeneratorsOutputWindow) {
  // The same window goes to two places: the range of the signal generator and the limits of the
  // clipper. The limits are handed on unchanged, so they are compared exactly.
  const double low = settings->GetOutputValueMin(), high = settings->GetOutputValueMax();
  ASSERT_LT(low, high);
  EXPECT_EQ(frame->Preview().SignalGenerator().RangeMin(), low);
  EXPECT_EQ(frame->Preview().SignalGenerator().RangeMax(), high);
  EXPECT_EQ(frame->Preview().Clipper().GetMinLimit(), low);
  EXPECT_EQ(frame->Preview().Clipper().GetMaxLimit(), high);
}

TEST_F(GeneratorDisplayFrameTest, AnInvertedOutputFlipsTheArbitraryPreview) {
  settings->SetSignalType(gstArbitrary);
  settings->SetAmplitude(2);
  settings->SetOffset(0.5);
  settings->SetOutputInvert(true);
  ASSERT_TRUE(settings->GetOutputInvert());
  // The arbitrary branch scales samples by a gain, so inversion negates that gain and leaves the
  // offset alone. With amplitude 2 and offset 0.5, a sample of 1 lands at 0.5 - 2 = -1.5 instead
  // of 2.5.
  EXPECT_DOUBLE_EQ(frame->Preview().GainOffset().GetGain(), -settings->GetAmplitude());
  EXPECT_DOUBLE_EQ(frame->Preview().GainOffset().GetOutputOffset(), settings->GetOffset());
  settings->SetOutputInvert(false);
  EXPECT_DOUBLE_EQ(frame->Preview().GainOffset().GetGain(), settings->GetAmplitude());
}

// Every row names its unit beside the digits, the angle with the ring above.
TEST_F(GeneratorDisplayFrameTest, EveryRowShowsItsUnitBesideTheDigits) {
  frame->show();
  QApplication::processEvents();
  // Pairs a property's item name with the end of its unit label. Matching the end lets a prefix
  // stand before the unit, as in kHz or mV.
  struct TUnitCase {
    const char* row;
    QString unit;
  };
  const TUnitCase cases[] = {
      {"Frequency", QStringLiteral("Hz")},
      {"Amplitude", QStringLiteral("V")},
      {"Symmetry", QStringLiteral("%")},
      {"Phase", QString(QChar(0x02DA))},
  };
  for (const TUnitCase& c : cases) {
    // Stays null when no row has the name, so a missing row fails with its name instead of
    // crashing on the label access.
    TGeneratorPropertyRowConnected* found = nullptr;
    for (TGeneratorPropertyRowConnected* row : frame->Rows())
      if (row->KxProperty()->GetItemName() == QLatin1String(c.row)) found = row;
    ASSERT_NE(found, nullptr) << c.row;
    const QLabel* label = found->UnitLabel();
    EXPECT_TRUE(label->text().endsWith(c.unit)) << c.row << ": \"" << label->text().toStdString() << '"';
    EXPECT_TRUE(label->isVisible()) << c.row;
    // The large unit font may reach past the row's top edge; across, the unit keeps to the row.
    const QRect unit = label->geometry();
    // QRect::right() is the last column inside the rectangle: a display 100 pixels wide at 0 gives
    // 99, and a unit that starts at 100 passes. Both geometries are relative to their parent
    // widget.
    EXPECT_GT(unit.width(), 0) << c.row;
    EXPECT_GE(unit.left(), found->Display()->geometry().right()) << c.row;
    EXPECT_LE(unit.right(), found->width()) << c.row;
  }
}

// The preview's grid: ten by eight divisions in the scheme's half colour; the sine spans the part
// of the output window its amplitude gives.
TEST_F(GeneratorDisplayFrameTest, ThePreviewShowsItsGridAndTheSineToScale) {
  frame->resize(900, 400);
  frame->show();
  QApplication::processEvents();
  TDXGraph* graph = frame->View()->GetGraph(0);
  EXPECT_TRUE(graph->Grid().Visible);
  EXPECT_EQ(graph->Grid().nHorDivs(), 10);
  EXPECT_EQ(graph->Grid().nVerDivs(), 8);
  const TLCDColors colors = frame->Colors();
  EXPECT_EQ(graph->Grid().Settings()->Color(), colors.Half);

  const QImage picture = frame->View()->grab().toImage();
  const QColor half = ToQColor(colors.Half), on = ToQColor(colors.On);
  // Starting with top at the height and bottom at -1 makes an image without any trace pixel end
  // with bottom < top, which the assertion below reports as a missing trace.
  int halfPixels = 0, top = picture.height(), bottom = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      // Colours must match exactly, so pixels blended with the background at a line's edge are not
      // counted; the tolerance of 3 pixels at the end leaves room for that.
      const QColor pixel = picture.pixelColor(x, y);
      if (pixel == half) ++halfPixels;
      if (pixel == on) top = std::min(top, y), bottom = std::max(bottom, y);
    }
  EXPECT_GT(halfPixels, 0) << "no grid in the half colour";
  ASSERT_GE(bottom, top) << "no trace";
  const TRect* plot = graph->Grid().Rect();
  ASSERT_NE(plot, nullptr);
  // The plot height stands for the whole output window and the sine covers twice its amplitude.
  // With a 20 V window, an amplitude of 1 V and a 300 pixel plot, for example, the trace would be
  // 300 * 2 / 20 = 30 pixels high.
  const double window = settings->GetOutputValueMax() - settings->GetOutputValueMin();
  const double expected = (plot->Bottom - plot->Top) * 2 * settings->GetAmplitude() / window;
  EXPECT_NEAR(bottom - top, expected, 3);
}

// Around the preview, eight pixels of the scheme's background and then the graph's own one-pixel
// frame in the half colour; a new scheme recolours both.
TEST_F(GeneratorDisplayFrameTest, ThePreviewSitsInABackgroundMarginFramedInTheHalfColour) {
  frame->resize(900, 400);
  frame->show();
  QApplication::processEvents();
  // The first scheme is the one already in use. The second has four different values, so a part
  // that keeps an old colour or takes the wrong one is noticed.
  const TLCDColors schemes[] = {frame->Colors(), {0x302010, 0x00FFFF, 0x4080C0, 0x202020}};
  for (const TLCDColors& colors : schemes) {
    SCOPED_TRACE(QString::number(colors.Half, 16).toStdString());
    frame->SetColors(colors);
    QApplication::processEvents();
    TDXView* view = frame->View();
    // RGB32 has no alpha channel, so each pixel reads back opaque and can be compared with the
    // scheme's colours.
    const QImage picture = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is written for viewing only when the environment variable names a folder; a
    // normal run leaves no files.
    if (const QByteArray folder = qgetenv("LUMETRA_TEST_OUTPUT"); !folder.isEmpty())
      picture.save(QString::fromLocal8Bit(folder) + QStringLiteral("/preview_border_%1.png").arg(colors.Half, 6, 16));
    EXPECT_EQ(view->GetGraph(0)->geometry(), view->rect().adjusted(8, 8, -8, -8));
    // Both names stand for what lies inside: margin is the area within the 8 pixel border,
    // graphFrame the area within the one-pixel frame. For a picture 100 pixels wide, margin spans
    // columns 8 to 91, and the frame is columns 8 and 91.
    const QRect margin = picture.rect().adjusted(8, 8, -8, -8), graphFrame = margin.adjusted(1, 1, -1, -1);
    // Wrong pixels are counted and checked once after the loops, so a wrong colour gives one
    // failure with a total and not thousands.
    int wrongMargin = 0, wrongFrame = 0;
    for (int y = 0; y < picture.height(); ++y)
      for (int x = 0; x < picture.width(); ++x) {
        const QColor pixel = picture.pixelColor(x, y);
        if (!margin.contains(x, y))
          wrongMargin += pixel != ToQColor(colors.BackGround);
        else if (!graphFrame.contains(x, y))
          wrongFrame += pixel != ToQColor(colors.Half);
      }
    EXPECT_EQ(wrongMargin, 0) << "pixels of the margin not in the background colour";
    EXPECT_EQ(wrongFrame, 0) << "pixels of the graph's frame not in the half colour";
  }
}
