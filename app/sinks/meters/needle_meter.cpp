/*
 * Draws an analog dial with a needle and repaints as little as it can. Setters such as
 * SetMinMaxValue and SetValueUnit change state and call RedrawBackground, which paints sectors,
 * hub, ticks, labels and unit into FBackGround once CreateWnd has run. SetValue turns a value into
 * FPos, a fraction from 0 to 1, and MovePointer asks for the two needle areas. paintEvent notices
 * a new widget size, recomputes pivot and scale reference, then copies the dirty parts of the dial
 * and draws the needle on top. The drawing methods share FBasePoint, FScaleReference and the angle
 * lists.
 */
#include "sinks/meters/needle_meter.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "objectmodel/values/number_texts.h"

namespace {
constexpr double kPi = std::numbers::pi;
constexpr double kEmptyRangeWidth = 1e-12;
// Share of the range the needle must travel before SetValue moves it; a smaller step changes
// FValue alone.
constexpr double kMinNeedleMove = 0.003;
// Ticks end just inside the rim of the coloured sectors, which lies at 0.5 of R.
constexpr double kTickOuter = 0.48;
constexpr int kAutoLabelCount = 5;
constexpr int kMediumTicksPerGap = 1;
constexpr int kSmallTicksPerInterval = 1;
constexpr int kNarrowDialLabels = 3;

// Halves to the even neighbour; saturates instead of overflowing.
int32_t RoundEven(double x) {
  // Only NaN differs from itself. It has to leave here, because std::clamp would pass it on and
  // converting NaN to an integer is undefined behaviour.
  if (!(x == x)) return 0;
  return int32_t(std::nearbyint(std::clamp(x, -1e9, 1e9)));
}

// QFont needs a point size above zero, so even a tiny dial gets 1.
int32_t FontPoints(double x) { return std::clamp(RoundEven(x), 1, 2000); }

QColor Shade(TColor c) { return ToQColor(c); }

// Qt measures pie angles counter-clockwise from three o'clock in sixteenths of a degree.
int QtAngle(double a) { return RoundEven((kPi - a) * 180.0 / kPi * 16.0); }

std::array<TColor, TAnameter::kShadeCount> Shades(TColor c) {
  // The factors run from 0.5 at i = 0 to 6 / 12 + 0.5 = 1 at i = 6, dark to full colour.
  std::array<TColor, TAnameter::kShadeCount> shades{};
  // System colours (negative) have no components to scale.
  for (int i = 0; i < TAnameter::kShadeCount; ++i) shades[size_t(i)] = ScaleColor(ColorToRGB(c), i / 12.0 + 0.5);
  return shades;
}

QString FixedLabel(double v) {
  // Three decimals first, then trailing zeros and a bare point go: 0.5 passes through "0.500" to
  // "0.5", and 100 through "100.000" and "100." to "100", keeping its own zeros.
  QString text = QString::number(v, 'f', 3);
  if (text.contains(u'.')) {
    while (text.endsWith(u'0')) text.chop(1);
    if (text.endsWith(u'.')) text.chop(1);
  }
  return text;
}
}  // namespace

TAnameter::TAnameter(QWidget* parent) : QWidget(parent), FBackGround(kReferenceSize, kReferenceSize) {
  resize(kReferenceSize, kReferenceSize);
  setMinimumSize(kReferenceSize, kReferenceSize);
  // Every pixel comes from the dial pixmap.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetLabels(
      {QStringLiteral("-1"), QStringLiteral("-0.5"), QStringLiteral("0"), QStringLiteral("0.5"), QStringLiteral("1")});
  FAxisType = atAuto;
  // The arc runs from lower left over the top to lower right. FValueUnitPlace below is derived
  // from it, so this call comes first: -pi/4 + 3 pi/4 = pi/2, straight above the pivot.
  SetStartMeterAngle(-kPi / 4, 3 * kPi / 2);
  SetLineColor(RGBColor(255, 255, 255));
  SetDotColor(RGBColor(128, 128, 128));
  // Filled directly, because SetPointerColor returns early for the colour FPointerColor already
  // holds and would leave the shades unset.
  FPointerColors = Shades(FPointerColor);
  SetValueUnit(QStringLiteral("V"));
  FValueUnitPlace = FStartAngle + FMeterAngle / 2;
  // With the present size on record, SizeChanged reports nothing until the widget is really
  // resized.
  FOldWidth = width();
  FOldHeight = height();
}

// Both terms are subtracted because angle 0 points left and y grows downwards. With the pivot at
// (75, 75) and R = 150, angle 0 and f = 0.5 give (0, 75); pi/2 gives (75, 0).
QPoint TAnameter::AngleToPoint(double a, double f) const {
  return {RoundEven(FBasePoint.x() - std::cos(a) * f * FScaleReference),
          RoundEven(FBasePoint.y() - std::sin(a) * f * FScaleReference)};
}

double TAnameter::PositionOf(double x) const {
  const double width = FMaxValue - FMinValue;
  // NaN and an empty or infinite range give 0 rather than a division without meaning. The result
  // is not limited to 0 to 1, so callers clamp it.
  if (std::isnan(x) || !(width != 0) || !std::isfinite(width)) return 0;
  return (x - FMinValue) / width;
}

void TAnameter::SetValue(double x) {
  // NaN never equals itself, so a repeated NaN needs its own test to count as unchanged.
  if ((std::isnan(x) && std::isnan(FValue)) || x == FValue) return;
  FValue = x;
  double p;
  if (std::isnan(x) || x < FMinValue)
    p = 0;
  else if (x > FMaxValue)
    p = 1;
  else
    p = std::clamp(PositionOf(x), 0.0, 1.0);
  // The move is measured from the needle's place, not from the last value, so small steps add up:
  // with the needle at 0.5, 0.502 leaves it there and 0.504 moves it.
  if (std::fabs(p - FPos) <= kMinNeedleMove) return;
  // The old place must be saved before FPos changes, or the old needle would stay on the screen.
  FBeforePos = FPos;
  FPos = p;
  MovePointer();
}

void TAnameter::MovePointer() {
  // A hidden meter drops the update anyway; its areas are not worth building.
  if (!FWindowExists || !isVisible()) return;
  // Qt joins pending update regions, so several moves before one paint still clear all the needles
  // in between.
  update(NeedleRegion(FBeforePos) | NeedleRegion(FPos));
}

void TAnameter::SetMinMaxValue(double dMin, double dMax) {
  if (dMin == FMinValue && dMax == FMaxValue) return;
  FMinValue = dMin;
  FMaxValue = dMax;
  UpdatePosition();
}

void TAnameter::SetAutoPrefix(bool b) {
  if (b == FAutoPrefix) return;
  FAutoPrefix = b;
  UpdatePosition();
}

void TAnameter::SetAutoPrefixUnit(bool b) {
  if (b == FAutoPrefixUnit) return;
  FAutoPrefixUnit = b;
  UpdatePosition();
}

void TAnameter::UpdatePosition() {
  // No minimum move applies here, since the whole dial is repainted. The labels must be rebuilt
  // before RedrawBackground, which draws their texts into the pixmap.
  FPos = std::clamp(PositionOf(FValue), 0.0, 1.0);
  if (FAxisType == atAuto) BuildAutoLabels();
  RedrawBackground();
  update();
}

// A start is accepted above -pi/2 up to 3 pi/2, a sweep from pi/2 to 2 pi; UpdateSizeConstraints
// relies on both ranges. Label and tick angles are not touched: SetLabels or BuildAutoLabels lays
// them out over the arc.
void TAnameter::SetStartMeterAngle(double dStart, double dMeter) {
  FStartAngle = (dStart <= -kPi / 2 || dStart > 3 * kPi / 2) ? 3 * kPi / 2 : dStart;
  FMeterAngle = (dMeter < kPi / 2 || dMeter > 2 * kPi) ? kPi / 2 : dMeter;
  UpdateSizeConstraints();
  RedrawBackground();
  update();
}

void TAnameter::SetLabels(const QStringList& labels) {
  if (labels.isEmpty()) return;
  FLabelStrings = labels;
  // The sweep is cut into equal slices with a label in the middle of each. Five labels on a sweep
  // of 3 pi/2 have slices of 3 pi/10, the first label standing 3 pi/20 after the start.
  FLabelAngles.resize(labels.size());
  for (qsizetype i = 0; i < labels.size(); ++i)
    FLabelAngles[i] = FStartAngle + (double(i) + 0.5) * FMeterAngle / double(labels.size());
  SetAxisType(atUser);
}

void TAnameter::SetAxisType(TAnaAxisType t) {
  if (t == FAxisType) return;
  FAxisType = t;
  if (t == atAuto) BuildAutoLabels();
  update();
}

void TAnameter::SetValueUnit(const QString& u) {
  if (u == FValueUnit) return;
  FValueUnit = u;
  RedrawBackground();
  update();
}

void TAnameter::SetValueUnitPlace(double x) {
  FValueUnitPlace = (x < 0 || x >= 2 * kPi || std::isnan(x)) ? FStartAngle + FMeterAngle / 2 : x;
}

void TAnameter::SetLineColor(TColor c) {
  FLineColor = c;
  RedrawBackground();
  update();
}

void TAnameter::SetBackgroundColor(TColor c) {
  if (c == FBackgroundColor) return;
  FBackgroundColor = c;
  RedrawBackground();
  update();
}

void TAnameter::SetDotColor(TColor c) {
  FDotColors = Shades(c);
  RedrawBackground();
  update();
}

void TAnameter::SetPointerColor(TColor c) {
  if (c == FPointerColor) return;
  FPointerColor = c;
  FPointerColors = Shades(c);
  // The needle is not part of the pixmap, so a new colour needs no redraw of the dial.
  if (FWindowExists) update(NeedleRegion(FPos));
}

// Finds how far the arc reaches from the pivot on each side. From these extents come the minimum
// size and the pivot's place as fractions of width and height.
void TAnameter::UpdateSizeConstraints() {
  const double R = FScaleReference;
  const double start = FStartAngle, end = FStartAngle + FMeterAngle;
  // Each flag tells whether the arc reaches the circle's outermost point on that side. A long
  // sweep can reach a point one turn later, hence tests such as 5 pi/2 beside pi/2.
  const bool down = start >= kPi || end >= 3 * kPi / 2;
  const bool left = start <= 0 || end > 2 * kPi;
  const bool up = (start <= kPi / 2 && end >= kPi / 2) || end >= 5 * kPi / 2;
  const bool right = (start <= kPi && end >= kPi) || end >= 3 * kPi;
  double D = down ? R / 2 : 0, L = left ? -R / 2 : 0, U = up ? -R / 2 : 0, Rt = right ? R / 2 : 0;
  const QPoint P = FBasePoint;
  const QPoint S = AngleToPoint(start, 0.5);
  // The start point limits the side that lies just before the first outermost point reached. The
  // initial arc starts below left, so D becomes 128 - 75 = 53.
  if (down && !right)
    Rt = std::max(Rt, double(S.x() - P.x()));
  else if (left && !down)
    D = std::max(D, double(S.y() - P.y()));
  else if (up && !left)
    L = std::min(L, double(S.x() - P.x()));
  else if (right && !up)
    U = std::min(U, double(S.y() - P.y()));
  const QPoint E = AngleToPoint(end - 2 * kPi * std::floor(end / (2 * kPi)), 0.5);
  // The end point does the same for the side just after the last outermost point reached.
  if (down && !left)
    L = std::min(L, double(E.x() - P.x()));
  else if (left && !up)
    U = std::min(U, double(E.y() - P.y()));
  else if (up && !right)
    Rt = std::max(Rt, double(E.x() - P.x()));
  else if (right && !down)
    D = std::max(D, double(E.y() - P.y()));
  for (double* extent : {&D, &L, &U, &Rt}) {
    // A side the arc hardly reaches still gets a tenth of R, room for the hub and the needle's
    // tail. It also keeps the divisors below from being zero.
    if (std::fabs(*extent) < 0.1 * R) *extent = *extent < 0 ? RoundEven(-0.1 * R) : RoundEven(0.1 * R);
    *extent = std::fabs(*extent);
  }
  const double horizontal = L + Rt, vertical = U + D;
  // The longer direction gets the reference size and the other keeps the proportion: the initial
  // arc spans 150 by 128, so the minimum size is 150 by 128.
  if (horizontal < vertical) {
    FMinWidth = RoundEven(horizontal / vertical * kReferenceSize);
    FMinHeight = kReferenceSize;
  } else {
    FMinWidth = kReferenceSize;
    FMinHeight = RoundEven(vertical / horizontal * kReferenceSize);
  }
  setMinimumSize(FMinWidth, FMinHeight);
  FBasePointXscale = L / (L + Rt);
  FBasePointYscale = U / (U + D);
}

// R is twice the distance from the pivot to the farthest edge. A quarter dial from 0 to pi/2 has
// pivot scales of 75 / 90, so at 150 by 150 the farthest edge is 125 away and R is 250.
int32_t TAnameter::ComputeScaleReference() const {
  const double xs = FBasePointXscale, ys = FBasePointYscale, w = width(), h = height();
  return RoundEven(2 * std::max({(1 - ys) * h, xs * w, ys * h, (1 - xs) * w}));
}

// Asking also records the new size, so a change is reported once and the caller must act on it at
// once.
bool TAnameter::SizeChanged() {
  if (width() == FOldWidth && height() == FOldHeight) return false;
  FOldWidth = width();
  FOldHeight = height();
  return true;
}

void TAnameter::CreateWnd() {
  if (FWindowExists) return;
  FWindowExists = true;
  RedrawBackground();
}

void TAnameter::RedrawBackground() {
  // Until CreateWnd has run, setters merely store their state; the constructor's calls draw
  // nothing.
  if (!FWindowExists) return;
  FBackGround = QPixmap(width() + 1, height() + 1);
  FBackGround.fill(ToQColor(FBackgroundColor));
  QPainter painter(&FBackGround);
  painter.setFont(font());
  // Sectors and hub are filled without outlines. A drawing step that sets a pen puts NoPen back
  // when it ends.
  painter.setPen(Qt::NoPen);
  DrawScaleBackground(painter);
  DrawScaleTicks(painter);
  DrawLabels(painter);
  DrawValueUnit(painter, FValueUnitPrefix + FValueUnit);
}

void TAnameter::DrawScaleBackground(QPainter& painter) const {
  const qsizetype n = BGColors.size();
  if (n == 0) {
    DrawColorSector(painter, FStartAngle, FStartAngle + FMeterAngle, RGBColor(0, 128, 0), RGBColor(255, 0, 0));
  } else if (n == 1) {
    DrawColorSector(painter, FStartAngle, FStartAngle + FMeterAngle, BGColors[0], BGColors[0]);
  } else {
    // Adjacent colours share a sector, so n colours make n - 1 of them: three colours on a sweep
    // of 3 pi/2 give two blends of 3 pi/4 each.
    const double step = FMeterAngle / double(n - 1);
    for (qsizetype k = 0; k + 1 < n; ++k) {
      const double a = FStartAngle + double(k) * step;
      // The next sector is drawn over the overlap, so no gap shows between two sectors.
      const double b = k + 2 < n ? FStartAngle + double(k + 1) * step * 1.01 : FStartAngle + double(k + 1) * step;
      DrawColorSector(painter, a, b, BGColors[k], BGColors[k + 1]);
    }
  }
  const double R = FScaleReference;
  const QPoint P = FBasePoint;
  // The hub is a stack of shrinking discs, dark outside and full colour inside, with radii from
  // 0.05 R down to 0.032 R.
  for (int i = 0; i < kShadeCount; ++i) {
    painter.setBrush(Shade(FDotColors[size_t(i)]));
    const double inset = 0.05 * R - 0.003 * i * R;
    painter.drawEllipse(QRect(QPoint(RoundEven(P.x() - inset), RoundEven(P.y() - inset)),
                              QPoint(RoundEven(P.x() + inset), RoundEven(P.y() + inset))));
  }
}

void TAnameter::DrawColorSector(QPainter& painter, double a, double b, TColor c1, TColor c2) const {
  const double radius = 0.5 * FScaleReference;
  const QRectF circle(FBasePoint.x() - radius, FBasePoint.y() - radius, 2 * radius, 2 * radius);
  auto slice = [&](double from, double to, TColor c) {
    painter.setBrush(Shade(c));
    // The span is the difference of two rounded angles, so slices sharing an angle meet exactly.
    // From 0 to pi/2 it is 1440 - 2880 = -1440, and Qt draws negative spans clockwise.
    painter.drawPie(circle, QtAngle(from), QtAngle(to) - QtAngle(from));
  };
  if (c1 == c2) {
    slice(a, 1.02 * b, c1);
    return;
  }
  // Without ring colours the steps are those of a single colour.
  const qsizetype colours = std::max<qsizetype>(BGColors.size(), 1);
  // The number of steps grows with the width and is shared among the colours: 300 pixels and four
  // colours give 300 / 150 * 100 / 4 = 50. At least one step keeps the divisions by N valid.
  const int32_t N = std::max(RoundEven(double(width()) / kReferenceSize * 100.0 / double(colours)), 1);
  const double d = (b - a) / N;
  const QColor q1 = ToQColor(c1), q2 = ToQColor(c2);
  for (int32_t i = 0; i < N; ++i) {
    auto mix = [&](int from, int to) { return from + RoundEven(double(i) * (to - from) / N); };
    const TColor c = RGBColor(mix(q1.red(), q2.red()), mix(q1.green(), q2.green()), mix(q1.blue(), q2.blue()));
    // Each slice runs half a step into the next, which is painted over it, so no gaps show. The
    // last one stops exactly at b.
    slice(a + i * d, a + (i + 1 == N ? i + 1.0 : i + 1.5) * d, c);
  }
}

void TAnameter::DrawScaleTicks(QPainter& painter) const {
  const double R = FScaleReference;
  auto tick = [&](double a, double from) { painter.drawLine(AngleToPoint(a, from), AngleToPoint(a, kTickOuter)); };
  // The line width follows the dial: R = 150 gives 1.3, rounded to 1, and R = 300 gives 2.6,
  // rounded to 3.
  painter.setPen(QPen(ToQColor(FLineColor), std::max(RoundEven(R * 1.3 / kReferenceSize), 1)));
  for (double a : FLabelAngles) tick(a, 0.38);
  for (double a : FLabelSubAngles) tick(a, 0.43);
  painter.setPen(QPen(ToQColor(FLineColor), 1));
  for (double a : FLabelSubSubAngles) tick(a, 0.455);
  painter.setPen(Qt::NoPen);
}

int32_t TAnameter::LabelFontPoints() const {
  const double R = FScaleReference;
  // The longest text sets one size for all labels. At R = 150 on a wide dial, four characters give
  // 10 / 4 * 2.3 = 5.75, so 6 points. Texts of up to two characters use a fixed factor, which also
  // avoids dividing by zero.
  qsizetype l = 0;
  for (const QString& label : FLabelStrings) l = std::max(l, label.size());
  if (FMeterAngle > 2 * kPi / 3)
    return FontPoints(l <= 2 ? R * 7.666666666666666 / kReferenceSize : 10.0 / double(l) * 2.3 * R / kReferenceSize);
  return FontPoints(l <= 2 ? R * 6 / kReferenceSize : 10.0 / double(l) * 1.8 * R / kReferenceSize);
}

QList<int> TAnameter::WrittenLabelIndexes() const {
  QList<int> indexes;
  const int count = int(FLabelStrings.size());
  if (FMeterAngle > 2 * kPi / 3) {
    for (int i = 0; i < count; ++i) indexes << i;
  } else {
    // Five labels give 0, 2 and 4. Four give 0, 1.5 rounded to the even 2, and 3. A single label
    // gives 0 three times and is drawn over itself.
    for (int k = 0; k < kNarrowDialLabels; ++k) indexes << RoundEven(k * (count - 1) / 2.0);
  }
  return indexes;
}

void TAnameter::DrawLabels(QPainter& painter) const {
  QFont f = painter.font();
  f.setPointSize(LabelFontPoints());
  painter.setFont(f);
  painter.setPen(ToQColor(FontColor));
  const QFontMetrics fm(f);
  for (int i : WrittenLabelIndexes()) {
    if (i < 0 || i >= FLabelStrings.size() || i >= FLabelAngles.size()) continue;
    const QPoint p = AngleToPoint(FLabelAngles[i], 0.3);
    const QString& text = FLabelStrings[i];
    // The text is centred on the point. drawText expects the baseline, hence the ascent added to
    // the top.
    const int left = p.x() - fm.horizontalAdvance(text) / 2, top = p.y() - fm.height() / 2;
    painter.drawText(left, top + fm.ascent(), text);
  }
  painter.setPen(Qt::NoPen);
}

int32_t TAnameter::ValueUnitFontPoints(const QString& text) const {
  const double R = FScaleReference, l = double(std::max<qsizetype>(text.size(), 1));
  if (l < 2) return FontPoints(10.0 / l * 1.8 * R / kReferenceSize);
  // The sine makes the text largest with the unit above the pivot. For "mV" there at R = 150 it is
  // (10 / 2 + 5) * 1.6 = 16 points. Below the pivot the product can turn negative, and FontPoints
  // lifts it to 1.
  return FontPoints((10.0 / l + 5) * (std::sin(FValueUnitPlace) + 0.6) * R / kReferenceSize);
}

void TAnameter::DrawValueUnit(QPainter& painter, const QString& text) const {
  if (text.isEmpty()) return;
  QFont f = painter.font();
  f.setPointSize(ValueUnitFontPoints(text));
  painter.setFont(f);
  painter.setPen(ToQColor(FontColor));
  const QFontMetrics fm(f);
  const QPoint q = AngleToPoint(FValueUnitPlace, 0.05);
  // The text box ends at q, so with the unit at the top it stands on the edge of the hub.
  painter.drawText(q.x() - fm.horizontalAdvance(text) / 2, q.y() - fm.height() + fm.ascent(), text);
  painter.setPen(Qt::NoPen);
}

double TAnameter::NeedleAngle(double pos) const {
  // Half a slice is left free at both ends, matching the label layout: position 0 points at the
  // first label and 1 at the last.
  const double s = FMeterAngle / double(std::max<qsizetype>(FLabelStrings.size(), 1));
  return FStartAngle + s / 2 + pos * (FMeterAngle - s);
}

void TAnameter::DrawPointer(QPainter& painter) const {
  const double a = NeedleAngle(FPos);
  painter.setPen(Qt::NoPen);
  // Nested triangles, each smaller and brighter than the one before, shade the needle. The tip
  // shrinks from 0.4 R to 0.1 R, while the two tail corners lie symmetrically behind the pivot.
  for (int i = 0; i < kShadeCount; ++i) {
    painter.setBrush(Shade(FPointerColors[size_t(i)]));
    const double spread = kPi / 12 - 0.025 * i;
    const QPoint triangle[3] = {AngleToPoint(a, 0.4 - 0.05 * i), AngleToPoint(a - kPi - spread, 0.1 - 0.003 * i),
                                AngleToPoint(a + kPi + spread, 0.1 - 0.003 * i)};
    painter.drawConvexPolygon(triangle, 3);
  }
}

QRegion TAnameter::NeedleRegion(double pos) const {
  const double a = NeedleAngle(pos);
  // The squares' centres are 0.1 R apart, from -0.1 R behind the pivot to 0.4 R at the tip. At R =
  // 150 they are 16 pixels wide and 15 apart, so they overlap. A longer or wider needle needs
  // larger squares, or traces of it remain.
  const int h = RoundEven(0.11 * FScaleReference / 2);
  QRegion region;
  for (int k = 0; k <= 5; ++k) {
    const QPoint c = AngleToPoint(a, (k - 1) / 10.0);
    region += QRect(c.x() - h, c.y() - h, 2 * h, 2 * h);
  }
  return region;
}

void TAnameter::BuildAutoLabels() {
  const int count = kAutoLabelCount;
  QList<double> values(count);
  for (int i = 0; i < count; ++i) values[i] = FMinValue + i * (FMaxValue - FMinValue) / (count - 1);
  // Cleared first, so no old prefix stays with the unit when none applies now.
  FValueUnitPrefix.clear();
  if (FAutoPrefixUnit) {
    // The unit can carry one prefix for all labels, so both ends of the range must agree on the
    // group. An end at zero has no say; differing groups give 0, which means no prefix.
    int32_t group;
    if (FMinValue == 0)
      group = EngExponentGroup(FMaxValue, 6, 3);
    else if (FMaxValue == 0)
      group = EngExponentGroup(FMinValue, 6, 3);
    else
      group = EngExponentGroup(FMinValue, 6, 3) == EngExponentGroup(FMaxValue, 6, 3) ? EngExponentGroup(FMinValue, 6, 3)
                                                                                     : 0;
    if (group != 0) {
      for (double& v : values) v /= std::pow(1000.0, group);
      FValueUnitPrefix = SIPrefixForExponentGroup(group);
    }
  }
  FLabelStrings.clear();
  for (double v : values) {
    // A label gets its own prefix only while the unit does not carry one, or the scaling would be
    // shown twice. Spaces are then removed, as LabelFontPoints shrinks the font with the text
    // length.
    QString text = FAutoPrefix && !FAutoPrefixUnit ? FloatToEngString(v, 3, 4, 0) : FixedLabel(v);
    text.remove(u' ');
    text.remove(QChar(0x2009));
    FLabelStrings << text;
  }
  // With five labels a medium tick stands halfway between neighbours and small ones at a quarter
  // and three quarters, making four medium and eight small ticks.
  const double step = FMeterAngle / count;
  const double o = step / (kMediumTicksPerGap + 1), t = o / (kSmallTicksPerInterval + 1);
  FLabelAngles.resize(count);
  FLabelSubAngles.resize((count - 1) * kMediumTicksPerGap);
  FLabelSubSubAngles.resize((count - 1) * (kMediumTicksPerGap + 1) * kSmallTicksPerInterval);
  for (int i = 0; i < count; ++i) FLabelAngles[i] = FStartAngle + (i + 0.5) * step;
  for (int i = 0; i + 1 < count; ++i) {
    // Each gap owns a run of slots in the small tick list: first the ticks after the label, then
    // those after each medium tick.
    const int smallBase = i * (kMediumTicksPerGap + 1) * kSmallTicksPerInterval;
    for (int k = 0; k < kSmallTicksPerInterval; ++k) FLabelSubSubAngles[smallBase + k] = FLabelAngles[i] + t * (k + 1);
    for (int j = 0; j < kMediumTicksPerGap; ++j) {
      const double medium = FLabelAngles[i] + o * (j + 1);
      FLabelSubAngles[i * kMediumTicksPerGap + j] = medium;
      for (int k = 0; k < kSmallTicksPerInterval; ++k)
        FLabelSubSubAngles[smallBase + (j + 1) * kSmallTicksPerInterval + k] = medium + t * (k + 1);
    }
  }
}

void TAnameter::paintEvent(QPaintEvent* event) {
  // A paint may come before showEvent, and the dial pixmap has to exist by then.
  CreateWnd();
  QRegion dirty = event->region();
  if (SizeChanged()) {
    // Pivot and scale must be renewed before the redraw, which places everything by them. The
    // whole widget is then dirty, because nothing keeps its place.
    FBasePoint = QPoint(RoundEven(FBasePointXscale * width()), RoundEven(FBasePointYscale * height()));
    FScaleReference = ComputeScaleReference();
    RedrawBackground();
    dirty = rect();
  }
  QPainter painter(this);
  PaintArea(painter, dirty);
}

void TAnameter::PaintArea(QPainter& painter, const QRegion& dirty) const {
  // Only the areas asked for are restored from the dial: a needle move asks for the squares
  // under the old and the new needle, and the new needle lies wholly inside its own squares.
  for (const QRect& r : dirty) painter.drawPixmap(r, FBackGround, r);
  DrawPointer(painter);
}

void TAnameter::showEvent(QShowEvent* event) {
  CreateWnd();
  QWidget::showEvent(event);
}
