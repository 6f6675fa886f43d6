/*
 * Converts sizes between pixel densities with one shared integer rounding, taking the screen's
 * density from an override or the primary screen. Icon sizes get an extra step that snaps standard
 * sizes to a fixed set.
 */
#include "coregui/uibase/dpi_scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <cstdlib>

namespace {

// Adds half the denominator to the magnitude and restores the sign afterwards, so 5 × 144 / 96 =
// 7.5 gives 8 and -5 gives -8. The denominator must be positive; the product is 64-bit to avoid
// overflow.
int32_t MulDivRounded(int32_t value, int64_t numerator, int64_t denominator) {
  const int64_t product = int64_t{value} * numerator;
  const int64_t magnitude = (std::llabs(product) + denominator / 2) / denominator;
  return int32_t(product < 0 ? -magnitude : magnitude);
}

int32_t gPixelsPerInch = 0;

}  // namespace

void SetScreenPixelsPerInch(int32_t ppi) { gPixelsPerInch = std::max(ppi, 0); }

int32_t ScreenPixelsPerInch() {
  if (gPixelsPerInch > 0) return gPixelsPerInch;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? int32_t(std::llround(screen->logicalDotsPerInch())) : 96;
}

int32_t ScaleForDpi(int32_t Value) { return MulDivRounded(Value, ScreenPixelsPerInch(), 96); }

int32_t ScaleFromDpi(int32_t X, int32_t FromDpi) {
  return MulDivRounded(X, ScreenPixelsPerInch(), FromDpi > 0 ? FromDpi : 96);
}

int32_t ScaleBetweenDpi(int32_t Value, int32_t FromDpi, int32_t ToDpi) {
  return MulDivRounded(Value, ToDpi, FromDpi > 0 ? FromDpi : 96);
}

TRect ScaleRectForDpi(const TRect& ARect, int32_t ADesignDPI) {
  const int64_t design = ADesignDPI > 0 ? ADesignDPI : 96;
  const int64_t ppi = ScreenPixelsPerInch();
  return TRect{MulDivRounded(ARect.Left, ppi, design), MulDivRounded(ARect.Top, ppi, design),
               MulDivRounded(ARect.Right, ppi, design), MulDivRounded(ARect.Bottom, ppi, design)};
}

int32_t ScaleImageSize(int32_t Size, int32_t PixelsPerInch) {
  // Leaves 16 as it is at 96 pixels per inch; the snapping below would turn it into 24.
  if (PixelsPerInch == 96 || PixelsPerInch <= 0) return Size;
  const int32_t scaled = MulDivRounded(Size, PixelsPerInch, 96);
  static constexpr int32_t standard[] = {16, 24, 32, 48, 64, 80, 96};
  if (std::find(std::begin(standard), std::end(standard), Size) == std::end(standard)) return scaled;
  int32_t best = 24;
  // Size 24 at 120 pixels per inch scales to 30 and snaps to 32, since 2/32 is less than 6/24. The
  // strict comparison keeps the smaller size on a tie.
  for (int32_t target : {24, 32, 48, 64, 80, 96})
    // |S - t| / t < |S - best| / best, compared without division
    if (int64_t{std::abs(scaled - target)} * best < int64_t{std::abs(scaled - best)} * target) best = target;
  return best;
}

int32_t ScaleImageSize(int32_t Size) { return ScaleImageSize(Size, ScreenPixelsPerInch()); }

int32_t UnscaleImageSize(int32_t Size, int32_t PixelsPerInch) {
  if (PixelsPerInch <= 0) return Size;
  int32_t n = int32_t(std::floor(double(Size) * 96 / PixelsPerInch));
  // Rounding down can fall short: 25 at 144 gives 16, which scales to only 24, so 17 is returned.
  // For 20 the first guess, 13, already scales to 20.
  if (MulDivRounded(n, PixelsPerInch, 96) < Size) ++n;
  return n;
}

int32_t UnscaleImageSize(int32_t Size) { return UnscaleImageSize(Size, ScreenPixelsPerInch()); }
