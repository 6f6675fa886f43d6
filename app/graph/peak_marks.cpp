/*
 * Draws a leader line and a box turned by 45° for each peak and harmonic, and writes the text they
 * show. DrawPeaks refuses input with nothing to mark, then TPeakPainter::Run finds the marks,
 * measures one box size for all, sets the common baseline, ranks the marks and draws them. The
 * order matters: the baseline and the label footprints need the measured box, and the ranking
 * needs the peaks sorted by value. FormatPeakLabel serves the measuring, the drawing and the
 * hints, so measured and drawn texts agree.
 */
#include "graph/peak_marks.h"

#include "core/resources/kx_strings.h"
#include "core/resources/text_ids.h"
#include "coregui/routines/canvas_drawing.h"
#include "coregui/routines/canvas_text.h"
#include "graph/draw_shape.h"
#include "graph/region_list.h"
#include "graph/time_texts.h"
#include "objectmodel/values/number_texts.h"
#include "objectmodel/values/units.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The sine and cosine of 45° as single-precision arithmetic gives them.
const float kSin45 = std::sin(float(std::numbers::pi / 4));
const float kCos45 = std::cos(float(std::numbers::pi / 4));

// Averages each of the three colour bytes and leaves the top byte 0. Halves round to the even
// number in the default rounding mode: 255 and 0 give 127.5 and so 128.
TColor Blend(TColor a, TColor b) {
  TColor result = 0;
  for (int shift : {0, 8, 16}) {
    const double mixed = std::nearbyint(0.5 * ((a >> shift) & 0xFF) + 0.5 * ((b >> shift) & 0xFF));
    result |= TColor(std::clamp(mixed, 0.0, 255.0)) << shift;
  }
  return result;
}

// Points are row vectors with the offset in the third row, so the product applies a first and b
// second. Swapping the arguments changes the result.
D2D_MATRIX_3X2_F Multiply(const D2D_MATRIX_3X2_F& a, const D2D_MATRIX_3X2_F& b) {
  D2D_MATRIX_3X2_F m;
  m._11 = a._11 * b._11 + a._12 * b._21;
  m._12 = a._11 * b._12 + a._12 * b._22;
  m._21 = a._21 * b._11 + a._22 * b._21;
  m._22 = a._21 * b._12 + a._22 * b._22;
  m._31 = a._31 * b._11 + a._32 * b._21 + b._31;
  m._32 = a._31 * b._12 + a._32 * b._22 + b._32;
  return m;
}

D2D_MATRIX_3X2_F Translation(float dx, float dy) { return {1, 0, 0, 1, dx, dy}; }

// Turned 45° counter-clockwise on screen (rows grow downward).
D2D_MATRIX_3X2_F RotationUp45() { return {kCos45, -kSin45, kSin45, kCos45, 0, 0}; }

QPolygon ToPolygon(const TPointArray& points) {
  QPolygon polygon;
  for (const TPoint& p : points) polygon << QPoint(p.X, p.Y);
  return polygon;
}

class TPeakPainter {
 public:
  TPeakPainter(QPainter& ACanvas, const TPeakMarksInput& AInput, const TDrawList& AList, const TRect& ARect)
      : Canvas(ACanvas), In(AInput), R(ARect), Map(*AInput.Source, AInput.Bottom, AList.New, AInput.Search) {}

  void Run() {
    // Scales the spacings with the font: a text height of 15 gives 2, 3 and 5 pixels, a height of
    // 20 gives 3, 4 and 7.
    const double u = CanvasTextHeightW(Canvas, QStringLiteral("A")) / 15.0;
    s2 = int32_t(std::ceil(2 * u));
    s3 = int32_t(std::ceil(3 * u));
    s5 = int32_t(std::ceil(5 * u));
    if (In.MarkHarmonics) Harmonics = Map.FindHarmonics();
    if (In.MarkPeaks) {
      Peaks = Map.FindPeaks();
      // A harmonic is often a local maximum too; without this it would get two boxes at the same
      // column.
      for (const THarmonic& h : Harmonics)
        if (auto it = std::find(Peaks.begin(), Peaks.end(), h.SampleIndex); it != Peaks.end()) Peaks.erase(it);
    }
    if (Peaks.empty() && Harmonics.empty()) return;
    if (In.Regions) ListText = BuildListText();
    MeasureBox();
    // The smaller row is the higher one, so peaks and harmonics share a baseline that suits both.
    Baseline = std::min(ListBaseline(Peaks), ListBaseline(HarmonicIndexes()));
    // SelectPeakMarks expects ascending values. The list text does not depend on this order, as it
    // sorts a copy by index.
    SortPeaksByValue(Peaks, static_cast<const double*>(In.Source->pData));
    // Parallel boxes at 45° touch when their columns are the box height divided by sin 45° apart:
    // a height of 15 gives 21.2, rounded up to 22, plus 1 to spare. The margin is converted from
    // s3 in the same way, 3 giving 5.
    const int32_t half = int32_t(std::ceil(BoxBottom / kSin45)) + 1;
    const int32_t margin = int32_t(std::ceil(s3 / kSin45));
    for (const TPeakMark& mark : SelectPeakMarks(Map, Peaks, Harmonics, half, margin)) DrawMark(mark);
  }

 private:
  std::vector<int64_t> HarmonicIndexes() const {
    std::vector<int64_t> indexes;
    for (const THarmonic& h : Harmonics) indexes.push_back(h.SampleIndex);
    return indexes;
  }

  QString Hint(int64_t i, int32_t n) const {
    const QString line = FormatPeakLabel(In, Map, i, false);
    // Only harmonics pass a positive number; peaks pass -1 and get no number column.
    return n > 0 ? QString::number(n) + u'\t' + line : line;
  }

  QString BuildListText() const {
    const QString newLine = QStringLiteral("\r\n");
    QString text;
    if (!Harmonics.empty()) {
      text += UIString(KXID_HARMONICS) + u':' + newLine;
      for (const THarmonic& h : Harmonics) text += Hint(h.SampleIndex, h.HarmonicNr) + newLine;
    }
    if (!Peaks.empty()) {
      text += UIString(KXID_PEAKS) + u':' + newLine;
      // A copy, because Peaks itself must keep its order for the caller.
      std::vector<int64_t> byIndex = Peaks;
      std::sort(byIndex.begin(), byIndex.end());
      for (int64_t i : byIndex) text += Hint(i, -1) + newLine;
    }
    return text;
  }

  void MeasureBox() {
    int32_t wp = 0, hp = 0, wh = 0, hh = 0, numbers = 0;
    for (int64_t i : Peaks) {
      const QSize size = CanvasTextExtentW(Canvas, FormatPeakLabel(In, Map, i, true));
      wp = std::max(wp, size.width());
      hp = std::max(hp, size.height());
    }
    for (const THarmonic& h : Harmonics) {
      const QSize size = CanvasTextExtentW(Canvas, FormatPeakLabel(In, Map, h.SampleIndex, true));
      wh = std::max(wh, size.width());
      hh = std::max(hh, size.height());
      numbers = std::max(numbers, CanvasTextWidthW(Canvas, QString::number(h.HarmonicNr)));
    }
    // The number field has s2 on both sides of the widest number. With widths 14 for the number
    // and 80 for the text, s2 = 2 and s5 = 5, the field is 18 and the harmonic box 80 + 18 + 15 =
    // 113 wide.
    NumberWidth = numbers > 0 ? numbers + 2 * s2 : 0;
    BoxRight = std::max(Peaks.empty() ? 0 : wp + 3 * s5, Harmonics.empty() ? 0 : wh + NumberWidth + 3 * s5);
    BoxBottom = std::max(Peaks.empty() ? 0 : hp, Harmonics.empty() ? 0 : hh);
  }

  int32_t ListBaseline(const std::vector<int64_t>& AMarks) const {
    // Without marks the bottom edge is returned, which normally leaves the choice to the other
    // list in Run.
    if (AMarks.empty()) return R.Bottom;
    // The height of the turned box: 113 by 15 gives 128 * 0.7071 = 90.5, so 91 rows.
    const int32_t h45 = int32_t(std::ceil(BoxRight * double(kSin45) + BoxBottom * double(kCos45)));
    int32_t top = R.Bottom;
    for (int64_t i : AMarks) top = std::min(top, Map.TraceTopAt(i));
    // The baseline lies 2 * s5 above the highest marked trace point, but never so high that the
    // turned box would stick out over the top of R. Near the top edge it can therefore end up
    // below the trace.
    return std::max(R.Top + h45, top - 2 * s5);
  }

  void DrawMark(const TPeakMark& AMark) {
    const int32_t x = Map.SampleToColumn(AMark.SampleIndex);
    const bool pale = AMark.Style != plsUncovered;
    const QColor mark = ToQColor(pale ? Blend(In.MarkColor, In.BackGndColor) : In.MarkColor);
    const QColor text = ToQColor(pale ? Blend(In.TextColor, In.BackGndColor) : In.TextColor);
    const QColor back = ToQColor(In.BackGndColor);
    // Paired with the restore at the end, so that pen, brush and composition mode do not leak to
    // the caller or the next mark.
    Canvas.save();
    Canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
    Canvas.setPen(QPen(mark, 1));
    Canvas.setBrush(back);
    const int32_t g = Map.TraceTopAt(AMark.SampleIndex);
    // The line starts s5 away from the trace on the side that faces the baseline: with the trace
    // at row 200, the baseline at 120 and s5 = 5, it runs from 195 to 120.
    CanvasLine(Canvas, QPoint(x, Baseline < g ? g - s5 : g + s5), QPoint(x, Baseline));
    // First lifts the box by its height so that its lower left corner is the origin, then turns it
    // about that corner, then moves the corner to the leader line's end at (x, Baseline).
    const D2D_MATRIX_3X2_F m =
        Multiply(Multiply(Translation(0, float(-BoxBottom)), RotationUp45()), Translation(float(x), float(Baseline)));
    const TPointArray box = TransformRect({0, 0, BoxRight, BoxBottom}, m);
    Canvas.drawPolygon(ToPolygon(box));
    // Painted after the box, since the background fill would otherwise hide the number field.
    if (AMark.HarmonicNr > 0) {
      Canvas.setBrush(mark);
      Canvas.drawPolygon(ToPolygon(TransformRect({0, 0, NumberWidth, BoxBottom}, m)));
    }
    // A covered mark keeps its line and empty box but gets neither text nor hint.
    if (AMark.Style != plsCovered) {
      Canvas.setPen(text);
      const TPointArray at = TransformPoints({{s5 + NumberWidth, -s3}, {s2, -s3}}, m);
      TextOutRotated(&Canvas, at[0], FormatPeakLabel(In, Map, AMark.SampleIndex, true), -45);
      if (AMark.HarmonicNr > 0) {
        Canvas.setPen(back);
        TextOutRotated(&Canvas, at[1], QString::number(AMark.HarmonicNr), -45);
      }
      if (In.Regions) {
        // The same outline as the drawn box, moved by Origin because the hint list works in window
        // coordinates.
        const QRegion region(ToPolygon(OffsetPoints(box, In.Origin.X, In.Origin.Y)), Qt::WindingFill);
        In.Regions->AddRegion(region,
                              QVariant::fromValue(TPeakInfo{Hint(AMark.SampleIndex, AMark.HarmonicNr), ListText}));
      }
    }
    Canvas.restore();
  }

  QPainter& Canvas;
  const TPeakMarksInput& In;
  const TRect R;
  TPeakColumnMapping Map;
  int32_t s2 = 0, s3 = 0, s5 = 0;
  std::vector<int64_t> Peaks;
  std::vector<THarmonic> Harmonics;
  QString ListText;
  int32_t NumberWidth = 0, BoxRight = 0, BoxBottom = 0, Baseline = 0;
};

}  // namespace

QString FormatPeakLabel(const TPeakMarksInput& AInput, const TPeakColumnMapping& AMapping, int64_t i, bool bOneLine) {
  const TSourceData& d = *AInput.Source;
  // Logarithmic values get the decibel form of the unit unless the unit is logarithmic already.
  const QString unit =
      AInput.Search.LogValues && !IsLogarithmicUnit(AInput.Unit) ? DecibelUnit(AInput.Unit) : AInput.Unit;
  // An infinite peak has no digits for the range; it reads as infinity.
  const double v = AMapping.Value(i);
  const QString value = std::isfinite(v) ? FloatToFixedStringWithUnitForRange(v, int32_t(AInput.Resolution), d.MinVal,
                                                                              d.MaxVal, unit, false)
                                         : FloatToEngString(v, 6, 3, kEngNaNAsDash) + unit;
  // A position that the record cannot give (no bin width or sample frequency) reads "-".
  QString position = QStringLiteral("-");
  if (d.Domain != dmTime) {
    const double f = d.StartVal + AMapping.InterpolatedIndex(i) / d.BinsPerHz;
    // One hundredth of a bin with interpolation, one tenth without. At 2 bins per hertz, bin 101
    // with StartVal 0 lies at 50.5 Hz and is shown to 0.005 Hz.
    const double resolution = (AInput.Search.AdvancedPeakDetection ? 0.01 : 0.1) / d.BinsPerHz;
    // The divisions above may already have given infinity or NaN for a zero bin density; such a
    // position keeps the "-".
    if (d.BinsPerHz != 0 && std::isfinite(f) && std::isfinite(resolution))
      position = FloatToEngStringRange(f, resolution, 3, bOneLine ? 0 : kEngNaNAsDash) + UIString(KXID_UNIT_HERTZ);
  } else {
    // Sample number PreSamples lies at StartVal. With 100 of them, 1000 samples per second and
    // StartVal 0, sample 350 lies at 0.25 s.
    const double t = d.StartVal + double(i - d.PreSamples) / d.SampleFrequency;
    // The resolution is one sample period; the lower limit keeps the divisor above zero.
    const double resolution = 1 / std::max(d.SampleFrequency, 1e-6);
    if (d.SampleFrequency != 0 && std::isfinite(t) && std::isfinite(resolution))
      position = AInput.BottomShowsDateTime && AInput.DateTime > 0
                     ? AbsoluteTimeToString(AInput.DateTime, t, resolution)
                     : TimeSpanToString(t, resolution, 3, kTimeSpanWithUnit);
  }
  return value + (bOneLine ? QStringLiteral("  ") : QStringLiteral("\t")) + position;
}

void DrawPeaks(QPainter& ACanvas, const TPeakMarksInput& AInput, const TDrawList& AList, const TRect& ARect) {
  // The null test must come before the painter is built, because its constructor dereferences
  // Source.
  if (!AInput.Source || AInput.Source->DataSize <= 0 || (!AInput.MarkPeaks && !AInput.MarkHarmonics)) return;
  TPeakPainter(ACanvas, AInput, AList, ARect).Run();
}
