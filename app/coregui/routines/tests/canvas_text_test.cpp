/*
 * Checks text measuring, cutting and drawing, check boxes and the search for a monospace font.
 * Fonts differ between machines, so expected widths come from measuring the same text again and
 * adding known margins, not from fixed totals. The fixture gives the text tests a painter open on
 * a white picture; the last test starts this program again to change the fonts it sees.
 */
#include "coregui/routines/canvas_text.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class CanvasText : public ::testing::Test {
 protected:
  void SetUp() override {
    image_.fill(Qt::white);
    painter_.begin(&image_);
    painter_.setPen(Qt::black);
  }
  // Members are destroyed in reverse order, so the painter, declared after the image, ends before
  // the image it paints on goes.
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
  // A width of 0 has no room even for the dots, so the result is empty and not three dots.
  EXPECT_EQ(TruncateToTextWidth(painter_, text, 0), QString());
  const QString shorter = TruncateToTextWidth(painter_, text, full / 2);
  EXPECT_TRUE(shorter.endsWith(QStringLiteral("..."))) << shorter.toStdString();
  EXPECT_LE(CanvasTextWidthW(painter_, shorter), full / 2);
  // Without its three dots the result must be an untouched beginning of the text.
  EXPECT_TRUE(text.startsWith(shorter.chopped(3)));
}

TEST_F(CanvasText, TextOutDrawsBelowAndRightOfItsPoint) {
  CanvasTextOutW(painter_, 20, 15, QStringLiteral("WWW"));
  painter_.end();
  const int height = QFontMetrics(QFont()).height();
  int inside = 0, outside = 0;
  for (int y = 0; y < image_.height(); ++y)
    for (int x = 0; x < image_.width(); ++x) {
      // Any shade but white counts, so the grey edges of smoothed letters are checked too.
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
  // The margin of 3 is added on both sides, hence 6 more than the text; an empty string below
  // still gets those 6.
  CanvasTextWidths(painter_, {QStringLiteral("a"), QStringLiteral("wide text")}, widths, 3);
  EXPECT_EQ(widths, (QList<int32_t>{a + 6, wide + 6}));
  // Each column takes its widest cell, and the rows may differ in length: the third column exists
  // in the second row alone and gets a + 4.
  CanvasColumnWidths(painter_, {{"a", "wide text"}, {"wide text", "a", "a"}}, widths, 2);
  EXPECT_EQ(widths, (QList<int32_t>{wide + 4, wide + 4, a + 4}));
  // Rows without cells make no columns, and the widths left from the call before are cleared.
  CanvasColumnWidths(painter_, {{}, {}}, widths, 2);
  EXPECT_TRUE(widths.isEmpty());
  CanvasTextWidths(painter_, {QString()}, widths, 3);
  EXPECT_EQ(widths, (QList<int32_t>{6}));
  CanvasTextWidths(painter_, {}, widths, 3);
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
  EXPECT_NO_THROW(SetCheckedSilently(nullptr, true));
}

// A narrow and a wide letter with the same advance stand for the whole font.
bool EvenlySpaced(const QString& family) {
  const QFontMetrics metrics{QFont(family)};
  return metrics.horizontalAdvance(QLatin1Char('i')) == metrics.horizontalAdvance(QLatin1Char('W'));
}

// Whatever fonts the machine has: a named candidate or the system's fixed font, and only one
// whose letters are equally wide; none when no such font is installed.
TEST(MonospaceFont, IsAnEvenlySpacedCandidateOrNone) {
  // QFontInfo gives the family that was really resolved, which can differ from the one asked for.
  const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  const QString name = GetMonospaceFontName();
  if (!name.isEmpty()) {
    EXPECT_TRUE(QStringList({"Cascadia Mono", "Consolas", "Courier", fixed}).contains(name)) << name.toStdString();
    EXPECT_TRUE(EvenlySpaced(name)) << name.toStdString();
  }
  EXPECT_EQ(GetMonospaceFontName(), name);
}

// A machine whose only font is proportional, so that even the system's fixed font resolves to
// it: the search answers none rather than that font. Run in a child with its own font set.
TEST(MonospaceFont, AMachineWithOnlyAProportionalFontHasNone) {
  const QString proportional = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (!QFile::exists(proportional)) GTEST_SKIP() << "needs the DejaVu fonts of the set-up";
  // The variable marks the child, which checks its fonts and returns here; without this branch it
  // would start a child of its own.
  if (qEnvironmentVariableIsSet("LUMETRA_PROPORTIONAL_FONTS_ONLY")) {
    ASSERT_FALSE(EvenlySpaced(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()))
        << "the child sees only the proportional font";
    EXPECT_EQ(GetMonospaceFontName(), QString());
    return;
  }
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("fonts"));
  // The directory holds this one font, and the configuration below names no other, so the child
  // finds no installed monospace font.
  ASSERT_TRUE(QFile::link(proportional, dir.filePath("fonts/DejaVuSans.ttf")));
  QFile config(dir.filePath("fonts.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE fontconfig SYSTEM \"fonts.dtd\"><fontconfig>"
                              "<dir>%1</dir><cachedir>%2</cachedir></fontconfig>")
                   .arg(dir.filePath("fonts"), dir.filePath("cache"))
                   .toUtf8());
  // Closing writes out the buffered text before the child reads the file.
  config.close();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("FONTCONFIG_FILE", config.fileName());
  environment.insert("LUMETRA_PROPORTIONAL_FONTS_ONLY", "1");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  // The link leads to this running program, and the filter limits the child to this very test.
  child.start(QFileInfo("/proc/self/exe").canonicalFilePath(),
              {"--gtest_filter=MonospaceFont.AMachineWithOnlyAProportionalFontHasNone"});
  ASSERT_TRUE(child.waitForFinished(60000)) << child.errorString().toStdString();
  EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

}  // namespace
