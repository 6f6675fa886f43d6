/*
 * Rescales a label's geometry and font when the pixels per inch change, each aspect only if its
 * flag is set.
 */
#include "coregui/uibase/scaled_label.h"

#include <algorithm>

#include "coregui/uibase/dpi_scaling.h"

TKxSpTBXLabel::TKxSpTBXLabel(QWidget* parent)
    : QLabel(parent), FScaleFlags(DefaultScalingFlags()), FPixelsPerInch(ScreenPixelsPerInch()) {}

TScalingFlags TKxSpTBXLabel::DefaultScalingFlags() {
  return TScalingFlag::sfLeft | TScalingFlag::sfTop | TScalingFlag::sfWidth | TScalingFlag::sfHeight |
         TScalingFlag::sfFont;
}

void TKxSpTBXLabel::ScaleForPPI(int32_t ppi) {
  if (ppi <= 0 || ppi == FPixelsPerInch) return;
  // The old value is kept for the conversion, as each call scales from the previous state.
  const int32_t from = FPixelsPerInch;
  FPixelsPerInch = ppi;
  const auto scaled = [from, ppi](int value) { return ScaleBetweenDpi(value, from, ppi); };
  QRect bounds = geometry();
  // Moving an edge keeps the size, so position and size scale independently.
  if (FScaleFlags & TScalingFlag::sfLeft) bounds.moveLeft(scaled(bounds.left()));
  if (FScaleFlags & TScalingFlag::sfTop) bounds.moveTop(scaled(bounds.top()));
  if (FScaleFlags & TScalingFlag::sfWidth) bounds.setWidth(scaled(bounds.width()));
  if (FScaleFlags & TScalingFlag::sfHeight) bounds.setHeight(scaled(bounds.height()));
  setGeometry(bounds);
  // pixelSize is -1 for a font given in points.
  if (FScaleFlags & TScalingFlag::sfFont && font().pixelSize() > 0) {
    QFont scaledFont = font();
    // Qt needs a pixel size above 0.
    scaledFont.setPixelSize(std::max(1, scaled(scaledFont.pixelSize())));
    setFont(scaledFont);
  }
}
