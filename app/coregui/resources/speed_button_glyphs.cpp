/*
 * Turns images of the main icon set into the strips and icons of speed buttons. A function such as
 * GlyphClear names its image indexes, and CachedGlyph builds the glyph for them once:
 * GlyphFromImages draws the images side by side, then GlyphIcon cuts them apart into icon states.
 * Magenta links the two steps, as it fills the strip and is then read from a cell's bottom-left
 * pixel as the colour to clear.
 */
#include "coregui/resources/speed_button_glyphs.h"

#include "coregui/objects/image_strips.h"
#include "coregui/objects/png_image_list.h"
#include "coregui/uibase/dpi_scaling.h"

#include <QPainter>
#include <QPixmap>
#include <initializer_list>
#include <memory>

namespace {

TGlyph BuildGlyph(std::initializer_list<int> indexes) {
  TGlyph glyph;
  glyph.Strip = GlyphFromImages(*GlyphImages(), std::span<const int>(indexes.begin(), indexes.size()));
  glyph.CellCount = int(indexes.size());
  glyph.Icon = GlyphIcon(glyph.Strip, glyph.CellCount);
  return glyph;
}

QPixmap GlyphCell(const QImage& strip, int width, int k) {
  // The conversion gives each pixel an alpha of 255, so 0 can then stand for fully transparent.
  QImage cell = strip.copy(k * width, 0, width, strip.height()).convertToFormat(QImage::Format_ARGB32);
  if (cell.isNull()) return QPixmap();
  // Read before the loop, which clears this very pixel too.
  const QRgb transparent = cell.pixel(0, cell.height() - 1);
  for (int y = 0; y < cell.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(cell.scanLine(y));
    for (int x = 0; x < cell.width(); ++x)
      if (line[x] == transparent) line[x] = 0;
  }
  return QPixmap::fromImage(cell);
}

// Built on the first call, then shared.
template <int... Indexes>
const TGlyph& CachedGlyph() {
  // Each index list is an instantiation with its own static, so functions naming the same indexes
  // would share one glyph.
  static const TGlyph glyph = BuildGlyph({Indexes...});
  return glyph;
}

}  // namespace

TImageList* GlyphImages() {
  static const std::unique_ptr<TPNGImageList> images = [] {
    auto list = std::make_unique<TPNGImageList>();
    const int size = ScaleImageSize(16);
    list->SetSize(size, size);
    list->SetListID(MainImageSet());
    return list;
  }();
  return images.get();
}

QImage GlyphFromImages(const TImageList& List, std::span<const int> Indexes) {
  QImage strip(int(Indexes.size()) * List.Width(), List.Height(), QImage::Format_RGB888);
  // The images' masked pixels take the icon set's key colour, which a glyph's bottom-left pixel
  // names as its transparent one.
  strip.fill(QColor(255, 0, 255));
  QPainter painter(&strip);
  // An index outside the list leaves its cell all magenta, which GlyphCell turns wholly
  // transparent.
  for (size_t k = 0; k < Indexes.size(); ++k)
    if (Indexes[k] >= 0 && Indexes[k] < List.Count())
      painter.drawImage(int(k) * List.Width(), 0, List.Image(Indexes[k]));
  return strip;
}

QIcon GlyphIcon(const QImage& Strip, int CellCount) {
  QIcon icon;
  if (CellCount <= 0) return icon;
  // A strip 64 pixels wide with 4 cells has cells of 16, starting at 0, 16, 32 and 48. Three cells
  // are treated like two.
  const int width = Strip.width() / CellCount;
  icon.addPixmap(GlyphCell(Strip, width, 0), QIcon::Normal, QIcon::Off);
  if (CellCount >= 2) icon.addPixmap(GlyphCell(Strip, width, 1), QIcon::Disabled, QIcon::Off);
  if (CellCount >= 4) {
    icon.addPixmap(GlyphCell(Strip, width, 2), QIcon::Active, QIcon::Off);
    icon.addPixmap(GlyphCell(Strip, width, 3), QIcon::Normal, QIcon::On);
  }
  return icon;
}

const TGlyph& GlyphClear() { return CachedGlyph<22, 23>(); }
// Pressed and held down share image 17.
const TGlyph& GlyphLock() { return CachedGlyph<19, 18, 17, 17>(); }
const TGlyph& GlyphEdit() { return CachedGlyph<15>(); }
const TGlyph& GlyphMoveDown() { return CachedGlyph<14>(); }
const TGlyph& GlyphMoveUp() { return CachedGlyph<29>(); }
const TGlyph& GlyphAdd() { return CachedGlyph<0>(); }
const TGlyph& GlyphRemove() { return CachedGlyph<7>(); }
const TGlyph& GlyphApply() { return CachedGlyph<383>(); }
const TGlyph& GlyphLeft() { return CachedGlyph<382>(); }
const TGlyph& GlyphSwap() { return CachedGlyph<27, 28>(); }
const TGlyph& GlyphDown() { return CachedGlyph<3>(); }
const TGlyph& GlyphUp() { return CachedGlyph<4>(); }
const TGlyph& GlyphOpen() { return CachedGlyph<173, 174>(); }
const TGlyph& GlyphFolder() { return CachedGlyph<44, 45>(); }
