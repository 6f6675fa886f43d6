#include "coregui/uibase/dpi_scaling.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <cstdlib>

int32_t ScaleForDpi(int32_t Value) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int64_t ppi = screen ? std::llround(screen->logicalDotsPerInch()) : 96;
  const int64_t product = int64_t{Value} * ppi;
  const int64_t magnitude = (std::llabs(product) + 48) / 96;
  return int32_t(product < 0 ? -magnitude : magnitude);
}
