#pragma once
// SPDX-License-Identifier: GPL-3.0-or-later
// The glyphs of small speed buttons (steppers, reset, add, remove, open, lock), each built once
// from the main icon set at 16 pixels scaled to the screen and shared by every button. A glyph
// keeps the strip of its cells and the icon made from them; a glyph built before the screen's
// density changed keeps its size.

#include <QIcon>
#include <QImage>
#include <span>

class TImageList;

// A strip of cells side by side, one per image: one cell serves every state, a second is the
// disabled look, four are up, disabled, pressed and held down.
struct TGlyph {
  QImage Strip;
  int CellCount = 0;
  QIcon Icon;

  operator const QIcon&() const { return Icon; }
};

// The 16-pixel icon list, made on first use.
TImageList* GlyphImages();
// A new 24-bit strip with the list's image Indexes[k] drawn in cell k.
QImage GlyphFromImages(const TImageList& List, std::span<const int> Indexes);
// The icon of a strip's cells, their bottom-left colour taken as transparent.
QIcon GlyphIcon(const QImage& Strip, int CellCount);

const TGlyph& GlyphClear();
const TGlyph& GlyphLock();
const TGlyph& GlyphEdit();
const TGlyph& GlyphMoveDown();
const TGlyph& GlyphMoveUp();
const TGlyph& GlyphAdd();
const TGlyph& GlyphRemove();
const TGlyph& GlyphApply();
const TGlyph& GlyphLeft();
const TGlyph& GlyphSwap();
const TGlyph& GlyphDown();
const TGlyph& GlyphUp();
const TGlyph& GlyphOpen();
const TGlyph& GlyphFolder();
