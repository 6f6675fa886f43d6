/*
 * Computes the grid as fractions of the plot, 0 to 1, and derives the pixel lists from them.
 * Changes to the divisions only mark the grid invalid; Validate regenerates it when it is next
 * needed. A new plot size needs just the pixel step, since the fractions do not depend on it for
 * linear and logarithmic axes. Without a plot rectangle nothing is generated.
 */
#include "graph/grid.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "graph/custom_scale.h"
#include "graph/round_even.h"

namespace {

// i / n for i = first .. last.
QList<double> EvenSteps(int first, int last, int n) {
  // The list is empty when last is below first, as for the inner lines of a single division.
  QList<double> steps;
  for (int i = first; i <= last; ++i) steps.append(double(i) / n);
  return steps;
}

}  // namespace

void TGridSettings::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  if (FGrid && FGrid->OnRedrawNeeded) FGrid->OnRedrawNeeded(FGrid);
}

TGrid::TGrid() : FSettings(new TGridSettings(this)) {}

TGrid::~TGrid() {
  // Takes back the callback that holds this, so a scale that outlives the grid does not call into
  // it.
  SetScaleX(nullptr);
  delete FSettings;
}

void TGrid::SetnHorDivs(int value) {
  if (value == FHorDivs) return;
  // At least 1, because the count is used as a divisor.
  FHorDivs = std::max(value, 1);
  Invalidate();
}

void TGrid::SetnVerDivs(int value) {
  if (value == FVerDivs) return;
  FVerDivs = std::max(value, 1);
  Invalidate();
}

void TGrid::SetSquared(bool value) {
  if (value == FSquared) return;
  FSquared = value;
  // With equal counts the switch changes no position.
  if (FHorDivs != FVerDivs) GenX();
}

void TGrid::SetScaleX(TCustomScale* value) {
  if (value == FScaleX) return;
  // Otherwise the old scale's end would clear the pointer to the new one.
  if (FScaleX) FScaleX->OnDestroy = nullptr;
  FScaleX = value;
  if (FScaleX)
    FScaleX->OnDestroy = [this](TCustomScale*) {
      FScaleX = nullptr;
      Invalidate();
    };
}

void TGrid::Invalidate() {
  // Several changes before the next Validate thus ask for one redraw only.
  if (!FValid) return;
  FValid = false;
  if (OnRedrawNeeded) OnRedrawNeeded(this);
}

void TGrid::Validate() {
  if (FValid) return;
  Generate();
  FValid = true;
}

void TGrid::Generate() {
  GenX();
  GenY();
}

void TGrid::GenX() {
  if (!FRect) return;
  const int n = FSquared ? FVerDivs : FHorDivs;
  if (FScaleX && FScaleX->AxisType() == atLog) {
    // The bounds are fractions of the axis and are interpolated between logarithms: on an axis
    // from 1 to 10000, bounds 0.25 and 0.75 give 10 and 1000.
    const double a = FScaleX->GetLnMinVal(), b = std::log(FScaleX->MaxVal());
    const double lo = std::exp(a + FScaleX->Bounds().rLow * (b - a));
    const double hi = std::exp(a + FScaleX->Bounds().rHigh * (b - a));
    FrX = LogGridPositions(lo, hi, true);
    FrXLabel = LogGridPositions(lo, hi, false);
    FXBands.clear();
  } else if (FScaleX && FScaleX->ScaleGrid()) {
    GenAngleX();
  } else {
    // Ten divisions give labels at 0.1 to 0.9 and 51 dots, 0.02 apart.
    FrXLabel = EvenSteps(1, n - 1, n);
    FrX = EvenSteps(0, 5 * n, 5 * n);
    FXBands.clear();
  }
  // Pixels come before the notification, so listeners find both lists in step.
  PixelsX();
  if (OnXChanged) OnXChanged(this);
}

void TGrid::GenY() {
  if (!FRect) return;
  const int V = FVerDivs;
  if (ScaleY && ScaleY->AxisType() == atLog) {
    // The visible values as the scale maps them, so lines and labels meet on a zoomed axis.
    const double lo = ScaleY->MinVisible(), hi = ScaleY->MaxVisible();
    // Written as negations so that NaN is refused too; the earlier positions then stay.
    if (!(lo > 0) || !(hi > lo)) return;
    FrY = LogGridPositions(lo, hi, true);
    FrYLabel = LogGridPositions(lo, hi, false);
  } else {
    // With a scale the two ends are labelled as well: 9 positions instead of 7 for 8 divisions.
    FrYLabel = ScaleY ? EvenSteps(0, V, V) : EvenSteps(1, V - 1, V);
    FrY = EvenSteps(0, 5 * V, 5 * V);
  }
  PixelsY();
  if (OnYChanged) OnYChanged(this);
}

void TGrid::PixelsX() {
  const int w = PlotWidth();
  FnX.clear();
  FnXLabel.clear();
  for (double r : FrX) FnX.append(RoundEven(r * w));
  for (double r : FrXLabel) FnXLabel.append(RoundEven(r * w));
}

void TGrid::PixelsY() {
  const int h = PlotHeight();
  FnY.clear();
  FnYLabel.clear();
  // Pixels count downwards, so 0.25 of a height of 200 lands at 150.
  for (double r : FrY) FnY.append(RoundEven((1 - r) * h));
  for (double r : FrYLabel) FnYLabel.append(RoundEven((1 - r) * h));
}

void TGrid::Resize() {
  if (!FRect) return;
  const int width = FRect->Right - FRect->Left + 1, height = FRect->Bottom - FRect->Top + 1;
  if (width != nOldWidth) {
    nOldWidth = width;
    PixelsX();
  }
  if (height != nOldHeight) {
    nOldHeight = height;
    PixelsY();
  }
}

QList<double> LogGridPositions(double lo, double hi, bool minor) {
  QList<double> positions;
  if (!(lo > 0) || !(hi > lo) || !std::isfinite(hi)) return positions;  // no logarithmic span
  // For 2 to 200, L0 is 0.301 and span 2, so 10 lands at (1 - 0.301) / 2 = 0.349. The loop starts
  // at the decade below lo and runs past hi; add drops what falls outside.
  const double L0 = std::log10(lo), L1 = std::log10(hi), span = L1 - L0;
  const double d0 = std::floor(L0), d1 = std::ceil(L1);
  auto add = [&](double x) {
    if (x > 0 && x < 1) positions.append(x);
  };
  for (int k = 0; k <= int(d1 - d0); ++k)
    for (int i = 1; i <= 9; ++i) {
      add((d0 + k - L0 + std::log10(double(i))) / span);
      if (minor)
        for (int j = 2; j <= 9; ++j) add((d0 + k - L0 + std::log10(i + j * 0.1)) / span);
    }
  return positions;
}
