// SPDX-License-Identifier: GPL-3.0-or-later
// The divisions of a phase axis: a major line wherever the angle enters another cycle, jumps or
// turns, shaded bands for alternate cycles, and minor dots between the lines.

#include <cmath>

#include "graph/custom_scale.h"
#include "graph/grid.h"

// Walks the visible range one pixel column at a time, compares the angle with that of the previous
// column and records a major line where something changes. The angle in the middle of each
// interval between lines then decides its shading, and AngleMinorDots fills in the dots. GenX
// calls this only with a scale set and afterwards turns the fractions into pixels.
void TGrid::GenAngleX() {
  FXBands.clear();
  FrXLabel.clear();
  const double lo = FScaleX->Bounds().rLow, hi = FScaleX->Bounds().rHigh;
  const int w = FRect ? PlotWidth() : 0;
  const double span = hi - lo;
  if (w <= 0 || span == 0) return;
  const double step = FScaleX->AngleStepSize(), offs = FScaleX->AngleOffset();
  const auto& angle = FScaleX->OnGetAngleAt();
  // With step 360 and offset -180, an angle of 170 is in cycle 0 and one of 200 in cycle 1.
  auto cycle = [&](double a) { return std::floor((a - offs) / step); };

  double P = lo, A = angle(P), k = cycle(A);
  int dir = 0;
  bool firstJump = true, flag = true;
  for (int i = 1; i <= w - 1; ++i) {
    const double kprev = k;
    const int eprev = dir;
    const double Q = lo + span / w * i, G = angle(Q);
    k = cycle(G);
    // A change of more than half a step between columns counts as a wrap: 179 to -179 differs by
    // 358 of 360. It leaves dir alone, so a wrap is not taken for a turn.
    const bool jump = 2 * std::fabs(A - G) > step;
    if (!jump && G != A) dir = G > A ? 1 : -1;
    // dir is 0 until the angle first moves, and that first movement is no turn.
    const bool turn = !jump && dir != eprev && eprev != 0;
    if (jump || turn || k != kprev) {
      // A phase cursor within this column takes the line exactly. The interval is open at P and
      // closed at Q, so a cursor on a column's edge is matched once.
      auto cursorBetween = [&](int n) {
        const double c = FScaleX->GetPhaseCursorPosition(n);
        return FScaleX->PhaseCursorsUsed() && P < c && c <= Q;
      };
      double X;
      if (cursorBetween(0)) {
        X = FScaleX->GetPhaseCursorPosition(0);
      } else if (cursorBetween(1)) {
        X = FScaleX->GetPhaseCursorPosition(1);
      } else if (turn) {
        X = (P + Q) / 2;
      } else if (jump) {
        // The first jump handled here sets flag from the direction and each later one flips it. A
        // rising angle that wraps downwards gets its line at Q the first time and at P the second.
        if (firstJump) flag = dir >= 0;
        X = flag ? (G <= A ? Q : P) : (A < G ? Q : P);
        if (firstJump) flag = !flag;
        firstJump = false;
      } else {
        X = P;
      }
      FrXLabel.append((X - lo) / span);
    }
    P = Q;
    A = G;
  }

  // Cycles -2 to 2 give gbBand, gbNone, gbCycleBegin, gbNone, gbBand.
  auto bandAt = [&](double relative) {
    const double c = cycle(angle(lo + relative * span));
    if (c == 0) return gbCycleBegin;
    return std::fmod(std::fabs(c), 2.0) == 0 ? gbBand : gbNone;
  };
  if (FrXLabel.isEmpty()) {
    FXBands.append(bandAt(0.5));
  } else {
    // There is one more band than lines; drawing relies on this when it reads the bands on both
    // sides of a line.
    FXBands.append(bandAt(FrXLabel.first() / 2));
    for (qsizetype j = 0; j + 1 < FrXLabel.size(); ++j) FXBands.append(bandAt((FrXLabel[j] + FrXLabel[j + 1]) / 2));
    FXBands.append(bandAt((FrXLabel.last() + 1) / 2));
  }
  AngleMinorDots(w);
}

void TGrid::AngleMinorDots(int w) {
  const qsizetype m = FrXLabel.size();
  FrX.clear();
  if (w < 4 * m) {
    // Lines closer than 4 pixels on average: a dot every second pixel instead.
    FrXLabel.clear();
    // The bands go with the lines, since their count would no longer fit.
    FXBands.clear();
    for (int i = 0; i < w / 2; ++i) FrX.append(double(i) / (w / 2));
    return;
  }
  // Fewer than two lines leave no spacing to divide, so the linear divisions are used.
  if (m < 2) {
    for (int i = 0; i <= 5 * FHorDivs; ++i) FrX.append(double(i) / (5 * FHorDivs));
    return;
  }
  QList<double> dots;
  // Lines at 0.3 and 0.5 give a step of 0.04 and, before the first line, dots at 0.14, 0.18, 0.22
  // and 0.26.
  const double firstStep = (FrXLabel[1] - FrXLabel[0]) / 5;
  for (int q = 4; q >= 1; --q)
    if (const double x = FrXLabel[0] - q * firstStep; x >= 0) dots.append(x);
  double d = firstStep;
  for (qsizetype j = 0; j + 1 < m; ++j) {
    d = (FrXLabel[j + 1] - FrXLabel[j]) / 5;
    for (int q = 0; q <= 4; ++q) dots.append(FrXLabel[j] + q * d);
  }
  // Carries on with the last interval's spacing; q = 0 is the last line itself.
  for (int q = 0; q <= 4; ++q)
    if (const double x = FrXLabel.last() + q * d; x <= 1) dots.append(x);
  // Keeps a dot only if it is at least two pixels to the right of the one kept before.
  for (double x : dots)
    if (FrX.isEmpty() || std::nearbyint(x * w) > std::nearbyint(FrX.last() * w) + 1) FrX.append(x);
}
