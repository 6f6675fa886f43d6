/*
 * Checks the shared glyphs against the icon set they are built from: caching, strip size, the
 * order of the cells and the icon state each cell serves. Expected pictures are drawn from
 * GlyphImages() itself, so the comparisons hold at whatever size the screen gives. The scaling
 * test makes lists of its own, because the shared list is sized once.
 */
#include "coregui/resources/speed_button_glyphs.h"

#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"

#include <QPainter>
#include <QPixmap>
#include <vector>

#include <gtest/gtest.h>

namespace {

struct TGlyphCase {
  const char* Name;
  // A function pointer, so filling the table builds no glyph; that waits until a test makes the
  // call.
  const TGlyph& (*Glyph)();
  int Cells;
};

const TGlyphCase kGlyphCases[] = {
    {"Clear", GlyphClear, 2},   {"Lock", GlyphLock, 4},     {"Edit", GlyphEdit, 1},     {"MoveDown", GlyphMoveDown, 1},
    {"MoveUp", GlyphMoveUp, 1}, {"Add", GlyphAdd, 1},       {"Remove", GlyphRemove, 1}, {"Apply", GlyphApply, 1},
    {"Left", GlyphLeft, 1},     {"Swap", GlyphSwap, 2},     {"Down", GlyphDown, 1},     {"Up", GlyphUp, 1},
    {"Open", GlyphOpen, 2},     {"Folder", GlyphFolder, 2},
};

// The list's image as the glyph cell shows it: opaque, 24 bits.
// A list image as a glyph cell holds it: drawn on the icon set's key colour.
QImage ListImageAsCell(int index) {
  // The format has to be that of the strip, since QImages of different formats do not compare
  // equal.
  QImage cell(GlyphImages()->Width(), GlyphImages()->Height(), QImage::Format_RGB888);
  cell.fill(QColor(255, 0, 255));
  // The temporary painter ends with this statement, before the image is returned.
  QPainter(&cell).drawImage(0, 0, GlyphImages()->Image(index));
  return cell;
}

}  // namespace

TEST(SpeedButtonGlyphs, EveryGlyphIsAStripOfItsCellsBuiltOnce) {
  const int size = ScaleImageSize(16);
  ASSERT_EQ(GlyphImages()->Width(), size);
  ASSERT_EQ(GlyphImages()->Count(), MainImageSet().nImageCount);
  for (const TGlyphCase& c : kGlyphCases) {
    const TGlyph& glyph = c.Glyph();
    EXPECT_EQ(&glyph, &c.Glyph()) << c.Name;
    // Equal addresses of the pixels show that the strip was neither drawn again nor copied.
    EXPECT_EQ(glyph.Strip.constBits(), c.Glyph().Strip.constBits()) << c.Name;
    EXPECT_EQ(glyph.CellCount, c.Cells) << c.Name;
    EXPECT_EQ(glyph.Strip.size(), QSize(c.Cells * size, size)) << c.Name;
    EXPECT_EQ(glyph.Strip.depth(), 24) << c.Name;
  }
}

TEST(SpeedButtonGlyphs, CellsHoldTheImagesInTheirOrder) {
  // The lock: unlocked, disabled, locked twice.
  const QImage& strip = GlyphLock().Strip;
  const int w = GlyphImages()->Width();
  const int expected[] = {19, 18, 17, 17};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(strip.copy(k * w, 0, w, w), ListImageAsCell(expected[k])) << "cell " << k;
  // If the two images were alike, the loop above would pass even with cells 0 and 1 swapped.
  EXPECT_NE(ListImageAsCell(19), ListImageAsCell(18)) << "the icon set draws distinct images";
}

TEST(SpeedButtonGlyphs, CellsAt96DotsPerInchAre16PixelsAndScaleOtherwise) {
  for (const int ppi : {96, 144, 192}) {
    TPNGImageList list;
    // The density is passed in, so the result does not depend on the screen the test runs on.
    const int size = ScaleImageSize(16, ppi);
    list.SetSize(size, size);
    list.SetListID(MainImageSet());
    const int indexes[] = {22, 23};
    const QImage strip = GlyphFromImages(list, indexes);
    EXPECT_EQ(strip.size(), QSize(2 * size, size)) << ppi;
    if (ppi == 96) {
      EXPECT_EQ(size, 16);
    }
  }
}

TEST(SpeedButtonGlyphs, IconStatesComeFromTheCells) {
  const int w = GlyphImages()->Width();
  const auto pixmapOf = [&](const QIcon& icon, QIcon::Mode mode, QIcon::State state) {
    // The ratio 1.0 keeps the pixmap at w pixels on a dense screen, and the common format makes
    // the images comparable.
    return icon.pixmap(QSize(w, w), 1.0, mode, state).toImage().convertToFormat(QImage::Format_ARGB32);
  };
  // Cuts out cell k and sends it through GlyphIcon as a strip of one cell. Both sides then have
  // the same masking, and a difference means the wrong cell was used for the state.
  const auto cellOf = [&](const TGlyph& glyph, int k) {
    return GlyphIcon(glyph.Strip.copy(k * w, 0, w, w), 1)
        .pixmap(QSize(w, w), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
  };
  const QIcon& lock = GlyphLock();
  EXPECT_EQ(pixmapOf(lock, QIcon::Normal, QIcon::Off), cellOf(GlyphLock(), 0));
  EXPECT_EQ(pixmapOf(lock, QIcon::Disabled, QIcon::Off), cellOf(GlyphLock(), 1));
  EXPECT_EQ(pixmapOf(lock, QIcon::Active, QIcon::Off), cellOf(GlyphLock(), 2));
  EXPECT_EQ(pixmapOf(lock, QIcon::Normal, QIcon::On), cellOf(GlyphLock(), 3));
  EXPECT_EQ(pixmapOf(GlyphOpen(), QIcon::Disabled, QIcon::Off), cellOf(GlyphOpen(), 1));
  // The corner colour of the icon set masks the icons.
  const QImage normal = pixmapOf(GlyphAdd(), QIcon::Normal, QIcon::Off);
  EXPECT_EQ(qAlpha(normal.pixel(0, w - 1)), 0);
  // The centre must stay opaque, or an icon cleared entirely would pass too.
  EXPECT_EQ(qAlpha(normal.pixel(w / 2, w / 2)), 255);
}
