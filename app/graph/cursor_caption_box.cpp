#include "graph/cursor_caption_box.h"

namespace {

// Integer division truncates toward zero, as the centred offset needs.
int AlignOffset(int ASize, int AAlign) {
  if (AAlign == 2) return -ASize / 2;
  if (AAlign == 3) return -ASize;
  return 0;
}

}  // namespace

QRect CursorCaptionBox(int ATextWidth, int ATextHeight, int X, int Y, int HAlign, int VAlign) {
  const int w = ATextWidth + 4, h = ATextHeight + 2;
  return QRect(X + AlignOffset(w, HAlign), Y + AlignOffset(h, VAlign), w, h);
}
