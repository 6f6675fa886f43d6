/*
 * Converts margins between the whole hundredths of a millimetre kept here and the millimetres of a
 * printer's page layout, in both directions.
 */
#include "services/page_setup.h"

#include <QPrinter>

#include <cmath>

namespace {

constexpr double kHundredthsPerMillimetre = 100.0;

// Zero and negative margins give 0, as the result is unsigned; others round to the nearest
// hundredth, so 12.346 mm becomes 1235.
uint32_t ToHundredths(double millimetres) {
  return millimetres <= 0 ? 0 : uint32_t(std::lround(millimetres * kHundredthsPerMillimetre));
}

}  // namespace

TPageSetup::TPageSetup(QObject* owner) : QObject(owner) {}

void TPageSetup::Assign(const TPageSetup& source) {
  FMarginLeft = source.FMarginLeft;
  FMarginRight = source.FMarginRight;
  FMarginBottom = source.FMarginBottom;
  FMarginTop = source.FMarginTop;
}

void TPageSetup::Assign(const QPrinter& printer) {
  const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
  FMarginLeft = ToHundredths(margins.left());
  FMarginRight = ToHundredths(margins.right());
  FMarginBottom = ToHundredths(margins.bottom());
  FMarginTop = ToHundredths(margins.top());
}

void TPageSetup::AssignTo(TPageSetup& target) const { target.Assign(*this); }

void TPageSetup::AssignTo(QPrinter& printer) const {
  QPageLayout layout = printer.pageLayout();
  // Must precede setMargins, which takes its numbers in the layout's current units: 2500 is passed
  // as 25.0, which a layout in points would read as 25 points.
  layout.setUnits(QPageLayout::Millimeter);
  layout.setMargins(QMarginsF(FMarginLeft / kHundredthsPerMillimetre, FMarginTop / kHundredthsPerMillimetre,
                              FMarginRight / kHundredthsPerMillimetre, FMarginBottom / kHundredthsPerMillimetre));
  printer.setPageLayout(layout);
}
