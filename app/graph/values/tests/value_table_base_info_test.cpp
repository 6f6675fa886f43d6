/*
 * Checks the position summary that a value table gives above its rows, and the printing of the
 * whole table. The summary is read as rows of texts: a caption followed by start, end, difference
 * and reciprocal. The positions come from the cursors when the sub range is in use, otherwise from
 * the span of the connected sources. Printing goes to an image whose pixels are then inspected.
 */
#include "graph/values/value_collection.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "graph/values/tests/sample_source.h"
#include "objectmodel/values/unit_constants.h"
#include "signals/tests/hide_at_end.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

class ValueTableBaseInfo : public ::testing::Test {
 protected:
  ComPtr<TValueCollection> NewTable() { return made(ComPtr<TValueCollection>(NewObject<TValueCollection>(nullptr))); }
  // Without options the result has the header first and the time row second, which is why the
  // tests index rows[0] and rows[1].
  TBaseInfoRows Rows(TValueCollection& table, TBaseInfoOptions options = bioHeader | bioValues) {
    TBaseInfoRows rows;
    table.FillBaseInfoRows(rows, options);
    return rows;
  }
  THideAtEnd made;
};

TEST_F(ValueTableBaseInfo, WithoutPositionsEveryColumnIsMissing) {
  auto table = NewTable();
  TBaseInfoRows rows = Rows(*table);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], UIString(KXID_POSITION));
  // The three times have a space between dash and unit, while the reciprocal has none.
  const TBaseInfoRow expected{UIString(KXID_TIME), "- " + UnitSecond, "- " + UnitSecond, "- " + UnitSecond,
                              "-" + UnitHertz};
  EXPECT_EQ(rows[1], expected);

  // Two sources starting at different times share no positions.
  auto a = made(SampleSource(std::vector<double>(10, 1.0), 1000, 0, UnitVolt, 0));
  // This source begins half a second after the first, so there is no common span to show.
  auto b = made(SampleSource(std::vector<double>(10, 1.0), 1000, 0, UnitVolt, 0.5));
  table->ConnectSource(a.get());
  table->ConnectSource(b.get());
  rows = Rows(*table, bioValues);
  // Without bioHeader the time row is the first and only one.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], expected);
}

TEST_F(ValueTableBaseInfo, PositionsOfTheDataAndOfTheCursors) {
  auto table = NewTable();
  // Two of the ten samples lie before the trigger. The remaining eight at 1 ms each span 8 ms,
  // whose reciprocal is 1 / 0.008 = 125 Hz.
  auto source = made(SampleSource(std::vector<double>(10, 1.0), 1000, 2));
  table->ConnectSource(source.get());
  TBaseInfoRow row = Rows(*table, bioValues)[0];
  // The post-trigger span: 0 .. 8 ms.
  EXPECT_TRUE(row[1].startsWith(u'0')) << row[1].toStdString();
  EXPECT_EQ(row[2], QStringLiteral("8 ms"));
  EXPECT_TRUE(row[4].startsWith(QStringLiteral("125"))) << row[4].toStdString();
  EXPECT_TRUE(row[4].endsWith(UnitHertz));
  // The clipboard form puts a tab between each number and its unit.
  const TBaseInfoRow clip = Rows(*table, bioValues | bioClipboard)[0];
  EXPECT_EQ(clip[2], QStringLiteral("8\tms"));
  EXPECT_EQ(clip[4], QString(row[4]).replace(u' ', u'\t'));

  // Cursors at one position: no reciprocal.
  table->SetUseSubRange(true);
  // The difference is 0, so the reciprocal is replaced by a word, and that word takes no unit.
  table->SetMinMaxVal(0.004, 0.004);
  row = Rows(*table, bioValues)[0];
  EXPECT_EQ(row[4], UIString(KXID_INFINITE));
  EXPECT_FALSE(row[4].contains(UnitHertz));
}

TEST_F(ValueTableBaseInfo, ClipboardFormAndPhaseRow) {
  auto table = NewTable();
  const TBaseInfoRows plain = Rows(*table);
  const TBaseInfoRows clip = Rows(*table, bioHeader | bioValues | bioClipboard);
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(clip[0][k], plain[0][k] + u'\t') << k;
  EXPECT_EQ(clip[1][1], "-\t" + UnitSecond);
  EXPECT_EQ(clip[1][4], "-\t" + UnitHertz);

  EXPECT_EQ(Rows(*table).size(), 2u);
  table->SetPhaseValUnit(UnitDegree);
  table->SetMinMaxPhaseVal(10, 40);
  const TBaseInfoRows rows = Rows(*table);
  // The phase row appears once a phase unit and phase values are given. The same call returned two
  // rows before.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[2][0], UIString(KXID_PHASE));
  EXPECT_EQ(rows[2][1], JoinValueAndUnit(QStringLiteral("10.00"), UnitDegree));
  // The difference of the phases, 40 - 10.
  EXPECT_EQ(rows[2][3], JoinValueAndUnit(QStringLiteral("30.00"), UnitDegree));
  // A phase has no reciprocal, so just the dash and a space remain.
  EXPECT_EQ(rows[2][4], QStringLiteral("- "));
}

TEST_F(ValueTableBaseInfo, PrintingStaysInsideItsRectangle) {
  auto table = NewTable();
  table->SetStdMeasurements(SetOf(smMean) | SetOf(smMax));
  auto source = made(SampleSource({1, 2, 3, 4}));
  table->ConnectSource(source.get());

  QImage image(400, 300, QImage::Format_RGB32);
  const QColor outside(0, 0, 255);
  // The background differs from the colours passed to PrintTo, so a stray pixel outside the
  // rectangle shows up.
  image.fill(outside);
  QPainter painter(&image);
  QFont font = painter.font();
  // A known size, to prove below that printing restores the painter's font.
  font.setPixelSize(12);
  painter.setFont(font);
  const QSize need = table->RequiredSize(painter, true);
  EXPECT_GT(need.width(), 0);
  // The flag adds the title, which needs extra height.
  EXPECT_EQ(need.height() > table->RequiredSize(painter, false).height(), true);
  const QRect rect(20, 30, 300, 200);
  table->PrintTo(painter, rect, Qt::white, QColor(200, 200, 200), Qt::black, true);
  EXPECT_EQ(painter.font().pixelSize(), 12);
  // The painter has to finish before the pixels of its image are read.
  painter.end();

  int text = 0, title = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (!rect.contains(x, y)) {
        ASSERT_EQ(c, outside) << x << "," << y;
        continue;
      }
      // Edges of letters may be blended, so just the pure black pixels are counted, and one is
      // enough.
      text += c == Qt::black;
      title += c == QColor(200, 200, 200);
    }
  EXPECT_GT(text, 0);
  EXPECT_GT(title, 0);
  // The table keeps its proportions: it touches the rectangle's top left corner.
  EXPECT_EQ(image.pixelColor(rect.topLeft()), Qt::black);
}

}  // namespace
