#include "ui/editrows/shared_glyphs.h"

#include <QApplication>
#include <QIcon>
#include <QStyle>

#include <map>

namespace {

// The platform's own icon of that kind, so the glyphs match the style the rows are drawn in.
const QIcon& StandardGlyph(QStyle::StandardPixmap kind) {
  static std::map<QStyle::StandardPixmap, QIcon> glyphs;
  auto it = glyphs.find(kind);
  if (it == glyphs.end()) it = glyphs.emplace(kind, QApplication::style()->standardIcon(kind)).first;
  return it->second;
}

}  // namespace

const QIcon& GlyphClear() { return StandardGlyph(QStyle::SP_LineEditClearButton); }
const QIcon& GlyphDown() { return StandardGlyph(QStyle::SP_ArrowDown); }
const QIcon& GlyphUp() { return StandardGlyph(QStyle::SP_ArrowUp); }
const QIcon& GlyphOpen() { return StandardGlyph(QStyle::SP_DirOpenIcon); }
const QIcon& GlyphApply() { return StandardGlyph(QStyle::SP_DialogApplyButton); }
const QIcon& GlyphLeft() { return StandardGlyph(QStyle::SP_ArrowLeft); }
const QIcon& GlyphSwapInputs() { return StandardGlyph(QStyle::SP_BrowserReload); }
