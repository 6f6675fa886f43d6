/*
 * Maps between values, fractions of the full range, positions in the visible window and pixels,
 * and makes the label texts of an axis. The visible window is held as fractions of the full range,
 * so ValueAtFraction and FractionOfValue are the one place where linear and logarithmic axes part.
 * Label spacing, positions and texts build on this mapping, with half a pixel as the measure of
 * how exact a text has to be. Property setters store the value and then notify through Change,
 * update or the event callbacks.
 */
#include "graph/custom_scale.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

#include "core/iff/iff_helper.h"
#include "core/iff/iff_ids.h"
#include "core/iff/iff_stream.h"
#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/resources/small_controls.h"
#include "graph/scale_labels.h"
#include "graph/text_width_memo.h"
#include "graph/time_texts.h"
#include "objectmodel/values/decimal_digits.h"
#include "objectmodel/values/number_format.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/unit_constants.h"
#include "objectmodel/values/units.h"

TCustomScale::TCustomScale(QWidget* AOwner)
    : TCustomMinMax(AOwner),
      FSettings(new TScaleSettings(this)),
      FUnit_(UnitVolt),
      FBlinkColor(ScaleColor(RGBColor(255, 0, 0), 0.5)),
      FLabelWidths(std::make_unique<TTextWidthMemo>()) {
  // Qt no longer clears the background before painting, so the paint code has to cover the whole
  // widget.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetClip(false);
  resize(30, 30);
  CreateActions();
}

TCustomScale::~TCustomScale() {
  // A descendant may have begun the destruction already; the settings go in every case.
  if (!FDestroying) {
    FDestroying = true;
    if (OnDestroy) OnDestroy(this);
  }
  delete FSettings;
}

void TCustomScale::CreateActions() {
  acSetMinMax = new TKXAction(UIString(KXID_VISIBLE_RANGE) + QStringLiteral("..."), this);
  acSetMinMaxVal = new TKXAction(UIString(KXID_FULL_RANGE) + QStringLiteral("..."), this);
  actRangeFixed = new TKXAction(UIString(KXID_FIXED), this);
  actRangeFixed->setCheckable(true);
  connect(acSetMinMax, &QAction::triggered, this, &TCustomScale::EditVisibleRange);
  connect(acSetMinMaxVal, &QAction::triggered, this, &TCustomScale::EditFullRange);
}

// --- Range and mapping ---------------------------------------------------------------------

void TCustomScale::SetMinMaxVal(double rMinVal, double rMaxVal) {
  // Written as a negated comparison so that NaN is refused along with empty and reversed ranges.
  if (!(rMinVal < rMaxVal) || (rMinVal == FMinVal && rMaxVal == FMaxVal)) return;
  FMinVal = rMinVal;
  FMaxVal = rMaxVal;
  AdaptNumberFormat(rMinVal, rMaxVal, FSigFigures, FTextFormat, FBeforeDot);
  Change();
}

// A minimum of zero or less has no logarithm; 0 makes the logarithmic axis start at the value 1
// instead.
double TCustomScale::GetLnMinVal() const { return FMinVal > 0 ? std::log(FMinVal) : 0; }

// On a range of 1 to 10000 the fraction 0.5 is 5000.5 on a linear axis and 100 on a logarithmic
// one.
double TCustomScale::ValueAtFraction(double f) const {
  if (!MapsLogarithmically()) return FMinVal + f * (FMaxVal - FMinVal);
  const double lo = GetLnMinVal();
  return std::exp(lo + f * (std::log(FMaxVal) - lo));
}

double TCustomScale::FractionOfValue(double v) const {
  if (!MapsLogarithmically()) return (v - FMinVal) / (FMaxVal - FMinVal);
  const double lo = GetLnMinVal();
  // Values without a logarithm fall on the low end, fraction 0.
  if (v <= 0) v = std::exp(lo);
  return (std::log(v) - lo) / (std::log(FMaxVal) - lo);
}

void TCustomScale::SetMinMaxVisible(double dMin, double dMax) {
  if (MapsLogarithmically() && dMax <= 0) return;  // no logarithm: the window stays
  const double fMin = FractionOfValue(dMin), fMax = FractionOfValue(dMax);
  // A degenerate range divides by zero above; the infinite or NaN result must not become the
  // window.
  if (!std::isfinite(fMin) || !std::isfinite(fMax)) return;
  SetMinMax(fMin, fMax);
}

double TCustomScale::ValueAtPos(double dPosition) const {
  const TBounds& b = Bounds();
  // The position counts within the visible window: with bounds 0.25 to 0.75, position 0.1 is the
  // fraction 0.3 of the full range.
  return ValueAtFraction(b.rLow + dPosition * (b.rHigh - b.rLow));
}

int TCustomScale::ScaleLength() const {
  return (FOrientation == ooVertical ? height() : width()) - FBeginSpace - FEndSpace;
}

bool TCustomScale::GetPosAtPx(int APx, double& APos) const {
  if (FOrientation == ooVertical) return false;
  const int length = width() - FBeginSpace - FEndSpace;
  const int offset = APx - FBeginSpace;
  // Both ends count as inside. The zero length is refused here, before the division, and APos
  // stays untouched on failure.
  if (offset < 0 || offset > length || length == 0) return false;
  APos = double(offset) / length;
  return true;
}

bool TCustomScale::GetValueAtPx(int APx, double& AValue) const {
  double pos = 0;
  if (!GetPosAtPx(APx, pos)) return false;
  AValue = ValueAtPos(pos);
  return true;
}

double TCustomScale::ScaleValueUncertainty() const {
  // Half a pixel in value units: a visible span of 50 on 100 pixels gives 0.25. On a logarithmic
  // axis this is an average over the span.
  return (MaxVisible() - MinVisible()) / (2.0 * std::max(ScaleLength(), 1));
}

double TCustomScale::ToVisiblePos(double x) const {
  const TBounds& b = Bounds();
  return (x - b.rLow) / (b.rHigh - b.rLow);
}

double TCustomScale::ToVisiblePosClamped(double x) const { return std::clamp(ToVisiblePos(x), 0.0, 1.0); }

int TCustomScale::BarPos(double fraction) const {
  // Uses length - 1 so that the end of the window falls on the last pixel instead of one beyond
  // it.
  const int length = ScaleLength();
  const int p = int(std::nearbyint(ToVisiblePos(fraction) * (length - 1)));
  // Vertical pixels count down from the top while values rise, hence the reversal: with height 110
  // and spaces of 5, the low end is at 104 and the high end at 5.
  return FOrientation == ooHorizontal ? FBeginSpace + p : height() - FBeginSpace - p - 1;
}

// --- Labels --------------------------------------------------------------------------------

int TCustomScale::MaxLabelWidth(const QFontMetrics& metrics) const {
  int widest = 0;
  // Measures the labels at the positions held in FLabelPos; without any the width is 0.
  for (double p : FLabelPos) widest = std::max(widest, LabelWidth(metrics, LabelText(p)));
  return widest;
}

int TCustomScale::LabelWidth(const QFontMetrics& metrics, const QString& text) const {
  return FLabelWidths->Width(metrics, text);
}

double TCustomScale::GetLabelSpacing(const QFontMetrics& metrics, int L) const {
  // The spacing is a fraction of the axis length, so 1 leaves room for one label only. Labels 46
  // pixels wide on 500 pixels give 50 / 500 = 0.1.
  if (L == 0) return 1;
  try {
    if (FOrientation == ooVertical) return (metrics.height() + 3.0) / L;
    return (MaxLabelWidth(metrics) + 4.0) / L;
  } catch (...) {
    return 1;
  }
}

bool TCustomScale::ScaleGrid() const { return FOnGetAngleAt && FTextFormat == tfDegrees && FAngleStepSize != 0; }

void TCustomScale::CalcLabelPositions(const QFontMetrics& metrics, int L, QList<double>& LabelPositions) {
  if (!FGridPos) return;
  const double s = GetLabelSpacing(metrics, L);
  // The ends of the full range as seen in the window, so that labels do not run past the range
  // where the window reaches beyond it.
  const double b = ToVisiblePosClamped(0), c = ToVisiblePosClamped(1);
  LabelPositions = MapsLogarithmically()
                       ? LogLabelPositions(*FGridPos, b, c, s, [this](double p) { return ValueAtPos(p); })
                       : LinearLabelPositions(*FGridPos, b, c, s, ScaleGrid());
}

QString TCustomScale::LabelText(double Position) const {
  const QString unit = GetUnit();
  TTextFormat format = FTextFormat;
  // The fallbacks build on each other in this order: a date format needs seconds as its unit and a
  // start date, and without the date it becomes a time span.
  if ((format == tfTime || format == tfDateTime) && unit != UnitSecond) format = tfScaled;
  if (format == tfDegrees && !FOnGetAngleAt) format = tfScaled;
  if (format == tfDateTime && FDateTime <= 0) format = tfTime;

  const TBounds& b = Bounds();
  const double u = ScaleValueUncertainty();
  double value = format == tfDegrees ? FOnGetAngleAt(b.rLow + Position * (b.rHigh - b.rLow)) : ValueAtPos(Position);
  // Less than half a pixel from zero is zero: the grid's arithmetic leaves a residue there that
  // the label would otherwise write out in full ("4 µs" for the trigger moment on an axis of
  // hours).
  if (format != tfDegrees && !MapsLogarithmically() && std::fabs(value) < u) value = 0;
  auto engineering = [&] {
    // Labels between the two ends of a logarithmic axis get three digits, because the averaged
    // uncertainty says little about a single place there.
    if (MapsLogarithmically() && Position != 0 && Position != 1) return FloatToEngString(value, 3, 0, 0);
    return FloatToEngStringRange(value, u, FBeforeDot, 0);
  };
  switch (format) {
    case tfGeneral: {
      QString text = QString::number(value, 'g', FSigFigures);
      return text.replace(u'.', DecimalSeparator());
    }
    case tfFixed: return FormatFixed(value, FSigFigures, std::max(0, FSigFigures - FBeforeDot));
    case tfScaledNoUnit: return engineering();
    case tfScaled: return ValueWithUnitToUIString(engineering(), unit);
    case tfTime: return TimeSpanToString(value, u, FBeforeDot, kTimeSpanWithUnit);
    case tfDateTime: {
      // Only whole seconds go into the day number; the rest is passed separately, as a double
      // counting days would lose fine fractions. A value of -1.25 splits into -1 and -0.25.
      const double whole = std::trunc(value);
      return AbsoluteTimeToString(FDateTime + whole / 86400, value - whole, u);
    }
    case tfDegrees:
      if (ScaleGrid()) {
        // Snaps to the angle grid to remove arithmetic residue: with step 15 and offset 5, 34.9
        // becomes 2 * 15 + 5 = 35.
        const double snapped = std::nearbyint((value - FAngleOffset) / FAngleStepSize) * FAngleStepSize + FAngleOffset;
        return ValueWithUnitToUIString(QString::number(snapped, 'f', AngleStepDecimals(FAngleStepSize)), FAngleUnit);
      }
      // Takes as many decimals as half a pixel justifies: 0.03 gives 2, and 1 or more gives none.
      return ValueWithUnitToUIString(QString::number(value, 'f', std::max(0, int(std::ceil(-std::log10(u))))),
                                     UnitDegree);
  }
  return {};
}

// --- Properties ----------------------------------------------------------------------------

void TCustomScale::SetTextFormat(TTextFormat value) {
  if (value == FTextFormat) return;
  FTextFormat = value;
  TextFormatChanged();
  Change();
}

void TCustomScale::SetAxisType(TAxisType value) {
  const TBounds& b = Bounds();
  const bool partial = b.rLow > 0 || b.rHigh < 1;
  // Read before the type changes, because the same fractions then mean other values. On 1 to 10000
  // a logarithmic window from 0.5 shows 100 upwards; on a linear axis that start is about 0.0099.
  const double lo = MinVisible(), hi = MaxVisible();
  ApplyAxisType(value);
  if (partial) SetMinMaxVisible(lo, hi);
}

void TCustomScale::ApplyAxisType(TAxisType value) {
  FAxisType = value;
  Change();
  AxisTypeChanged();
}

void TCustomScale::AxisTypeChanged() {
  if (OnAxisTypeChanged) OnAxisTypeChanged(this);
}

void TCustomScale::AngleStepSizeChanged() {
  if (OnAngleStepSizeChanged) OnAngleStepSizeChanged(this);
}

void TCustomScale::DoSizeChanged() {
  if (OnSizeChanged) OnSizeChanged(this);
}

void TCustomScale::SetUnit_(const QString& value) {
  if (!UnitsDiffer(value, FUnit_)) return;
  FUnit_ = value;
  UnitChanged();
  Change();
  update();
}

void TCustomScale::SetShowBars(bool value) {
  FShowBars = value;
  if (parentWidget()) update();
}

bool TCustomScale::RangeFixed() const { return actRangeFixed->isChecked(); }
void TCustomScale::SetRangeFixed(bool value) { actRangeFixed->setChecked(value); }

void TCustomScale::SetPhaseCursorsUsed(bool value) {
  FPhaseCursorsUsed = value;
  update();
}

void TCustomScale::SetPhaseCursorPosition(int n, double r) {
  // The parity of n picks the entry, so 0 and 2 share one.
  FPhaseCursorPositions[n & 1] = r;
  if (FPhaseCursorsUsed) update();
}

void TCustomScale::SetAngleStepSize(double value) {
  if (value == FAngleStepSize) return;
  FAngleStepSize = value;
  AngleStepSizeChanged();
  AngleSettingsChanged();
}

void TCustomScale::SetAngleOffset(double value) {
  if (value == FAngleOffset) return;
  FAngleOffset = value;
  AngleStepSizeChanged();
}

void TCustomScale::SetAngleUnit(const QString& value) {
  if (value == FAngleUnit) return;
  FAngleUnit = value;
  // The unit appears only in angle labels, so other formats need no refresh.
  if (FTextFormat != tfDegrees) return;
  AngleSettingsChanged();
  update();
}

bool TCustomScale::HasSameUnit(const TCustomScale* Other) const { return UnitsEqual(GetUnit(), Other->GetUnit()); }

// --- Persistence ---------------------------------------------------------------------------

uint32_t TCustomScale::LoadFromIFFStream(TIFFStream* aiff, PChunkItem AChunk, uint32_t dwOptions) {
  const uint32_t result = TCustomMinMax::LoadFromIFFStream(aiff, AChunk, dwOptions);
  double range[2];
  // Stored numbers that are not finite are passed over, and SetMinMaxVal refuses an empty or
  // reversed pair, so the present range then stays.
  if (aiff->ReadChunkFrom(AChunk, "BNDS", range, sizeof range) && std::isfinite(range[0]) && std::isfinite(range[1]))
    SetMinMaxVal(range[0], range[1]);
  TIFFHelper h(aiff, AChunk);
  SetRangeFixed(h.ReadDWORD("FIXR", 0) != 0);
  const uint32_t axisType = h.ReadDWORD("AXTY", atLinear);
  // Any unknown code reads as linear. SetAxisType is not used, as it would convert the window's
  // values from the previous axis type.
  ApplyAxisType(axisType == atLog ? atLog : atLinear);
  return result;
}

uint32_t TCustomScale::SaveToIFFStream(TIFFStream* aiff, PChunkItem& AChunk, bool& bParentChunk, uint32_t dwOptions) {
  if (bParentChunk) {
    AChunk = aiff->AddStdChunkIn(AChunk, iffid::RIFF, "AXIS");
    bParentChunk = false;
  }
  const uint32_t result = TCustomMinMax::SaveToIFFStream(aiff, AChunk, bParentChunk, dwOptions);
  TIFFHelper h(aiff, AChunk);
  // A logarithmic axis is stored like a fixed one, so it comes back with RangeFixed set.
  const bool withRange = RangeFixed() || FAxisType == atLog;
  if (withRange) {
    const double range[2] = {FMinVal, FMaxVal};
    h.Write("BNDS", range, sizeof range);
  } else {
    // A range left in the chunk from earlier would be applied again on loading.
    h.Remove("BNDS");
  }
  h.WriteDWORD("FIXR", withRange ? 1 : 0);
  h.WriteDWORD("AXTY", FAxisType);
  return result;
}
