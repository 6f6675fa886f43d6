#include "coregui/routines/canvas_text.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

namespace {

class CanvasText : public ::testing::Test {
 protected:
  void SetUp() override {
    image_.fill(Qt::white);
    painter_.begin(&image_);
    painter_.setPen(Qt::black);
  }
  QImage image_{300, 60, QImage::Format_RGB32};
  QPainter painter_;
};

TEST_F(CanvasText, MeasuresInThePaintersFont) {
  const QSize extent = CanvasTextExtentW(painter_, QStringLiteral("Measure"));
  EXPECT_GT(extent.width(), 0);
  EXPECT_GT(extent.height(), 0);
  EXPECT_EQ(CanvasTextWidthW(painter_, QStringLiteral("Measure")), extent.width());
  EXPECT_EQ(CanvasTextHeightW(painter_, QStringLiteral("Measure")), extent.height());
  EXPECT_EQ(CanvasTextWidthW(painter_, QString()), 0);
  EXPECT_EQ(TextWidthInFont(QStringLiteral("Measure"), painter_.font()), extent.width());
}

TEST_F(CanvasText, TruncatesToAWidth) {
  const QString text = QStringLiteral("A rather long caption");
  const int full = CanvasTextWidthW(painter_, text);
  EXPECT_EQ(TruncateToTextWidth(painter_, text, full), text);
  EXPECT_EQ(TruncateToTextWidth(painter_, text, 0), QString());
  const QString shorter = TruncateToTextWidth(painter_, text, full / 2);
  EXPECT_TRUE(shorter.endsWith(QStringLiteral("..."))) << shorter.toStdString();
  EXPECT_LE(CanvasTextWidthW(painter_, shorter), full / 2);
  EXPECT_TRUE(text.startsWith(shorter.chopped(3)));
}

TEST_F(CanvasText, TextOutDrawsBelowAndRightOfItsPoint) {
  CanvasTextOutW(painter_, 20, 15, QStringLiteral("WWW"));
  painter_.end();
  const int height = QFontMetrics(QFont()).height();
  int inside = 0, outside = 0;
  for (int y = 0; y < image_.height(); ++y)
    for (int x = 0; x < image_.width(); ++x) {
      if (image_.pixel(x, y) == qRgb(255, 255, 255)) continue;
      (x >= 20 && y >= 15 && y < 15 + height ? inside : outside)++;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(outside, 0);
}

TEST_F(CanvasText, WidthsOfStringsAndColumns) {
  const int a = CanvasTextWidthW(painter_, QStringLiteral("a")),
            wide = CanvasTextWidthW(painter_, QStringLiteral("wide text"));
  QList<int32_t> widths;
  CanvasTextWidths(painter_, {QStringLiteral("a"), QStringLiteral("wide text")}, widths, 3);
  EXPECT_EQ(widths, (QList<int32_t>{a + 6, wide + 6}));
  CanvasColumnWidths(painter_, {{"a", "wide text"}, {"wide text", "a", "a"}}, widths, 2);
  EXPECT_EQ(widths, (QList<int32_t>{wide + 4, wide + 4, a + 4}));
  CanvasColumnWidths(painter_, {{}, {}}, widths, 2);
  EXPECT_TRUE(widths.isEmpty());
}

TEST(CheckBoxes, SizeToCaptionAndChangeSilently) {
  QCheckBox box(QStringLiteral("Show the grid"));
  AutoSizeCheckBox(&box);
  EXPECT_EQ(box.width(), TextWidthInFont(box.text(), box.font()) + ScalePixelsForDpi(16));
  int toggled = 0;
  QObject::connect(&box, &QCheckBox::toggled, [&] { ++toggled; });
  SetCheckedSilently(&box, true);
  EXPECT_TRUE(box.isChecked());
  EXPECT_EQ(toggled, 0);
  box.setChecked(false);
  EXPECT_EQ(toggled, 1);  // the handler is back
}

// Where none of the named fonts is installed, the system's fixed font answers.
TEST(MonospaceFont, IsANamedCandidateOrTheSystemsFixedFont) {
  const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  ASSERT_TRUE(QFontDatabase::families().contains(fixed)) << fixed.toStdString();
  const QString name = GetMonospaceFontName();
  EXPECT_TRUE(QStringList({"Cascadia Mono", "Consolas", "Courier", fixed}).contains(name)) << name.toStdString();
  EXPECT_TRUE(QFontDatabase::isFixedPitch(name));
  EXPECT_EQ(GetMonospaceFontName(), name);
}

}  // namespace
