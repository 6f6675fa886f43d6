#include "coregui/uibase/dpi_scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

namespace {

int32_t MulDivRounded(int32_t value, int64_t numerator, int64_t denominator) {
  const int64_t product = int64_t{value} * numerator;
  const int64_t magnitude = (std::llabs(product) + denominator / 2) / denominator;
  return int32_t(product < 0 ? -magnitude : magnitude);
}

}  // namespace

int32_t ScreenPixelsPerInch() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int32_t(std::llround(screen->logicalDotsPerInch())) : 96;
}

int32_t ScaleForDpi(int32_t Value) { return MulDivRounded(Value, ScreenPixelsPerInch(), 96); }

TRect ScaleRectForDpi(const TRect& ARect, int32_t ADesignDPI) {
  const int64_t design = ADesignDPI > 0 ? ADesignDPI : 96;
  const int64_t ppi = ScreenPixelsPerInch();
  return TRect{MulDivRounded(ARect.Left, ppi, design), MulDivRounded(ARect.Top, ppi, design),
               MulDivRounded(ARect.Right, ppi, design), MulDivRounded(ARect.Bottom, ppi, design)};
}
